//! What the published packages carry for their READMEs, which crates.io and
//! a reader of the package see without the repository: every relative link
//! of README.md (vorn's) and macros/README.md (vorn-macros') goes to a file
//! that `cargo package --list` lists for that package, and every file or
//! directory of the repository that such a README names in backticks is in
//! the package too, or named in a sentence that says it is the
//! repository's.  Every package names the one repository, every link of the
//! READMEs and the crate docs into it goes to a file that the checkout has,
//! and `cargo package --workspace` has no warning to give.

use std::path::{Path, PathBuf};
use std::process::Command;

fn root() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

/// The files of `package`, as `cargo package --list` gives them.
fn package_files(package: &str) -> Vec<String> {
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let out = Command::new(cargo)
        .current_dir(root())
        .args(["package", "--list", "--allow-dirty", "--quiet", "-p", package])
        .output()
        .expect("cargo starts");
    assert!(out.status.success(), "{}", String::from_utf8_lossy(&out.stderr));
    String::from_utf8_lossy(&out.stdout).lines().map(str::to_owned).collect()
}

/// The document's prose: its lines outside fenced blocks, white space made
/// single spaces.
fn prose(doc: &str) -> String {
    let mut text = String::new();
    let mut in_code = false;
    for line in doc.lines() {
        if line.trim_start().starts_with("```") {
            in_code = !in_code;
        } else if !in_code {
            text.push_str(line);
            text.push('\n');
        }
    }
    text.split_whitespace().collect::<Vec<_>>().join(" ")
}

/// The targets of the inline links `[text](target)` of `prose` that stay
/// inside the package: no scheme, no fragment alone.
fn relative_links(prose: &str) -> Vec<String> {
    prose
        .split("](")
        .skip(1)
        .filter_map(|rest| rest.split(')').next())
        .filter(|target| !target.contains("://") && !target.starts_with('#'))
        .map(|target| target.split('#').next().unwrap_or("").to_owned())
        .collect()
}

/// Each backticked word of `prose` with the sentence it stands in.
fn backticked(prose: &str) -> Vec<(String, String)> {
    let mut found = Vec::new();
    let spans: Vec<(usize, &str)> = prose.split('`').enumerate().collect();
    let mut offset = 0;
    for (i, span) in spans {
        if i % 2 == 1 {
            let start = prose[..offset].rfind(". ").map_or(0, |at| at + 2);
            let end = prose[offset..].find(". ").map_or(prose.len(), |at| offset + at);
            found.push((span.to_owned(), prose[start..end].to_owned()));
        }
        offset += span.len() + 1;
    }
    found
}

/// Whether `path` is among `files` or the directory of one.
fn shipped(path: &str, files: &[String]) -> bool {
    let dir = format!("{}/", path.trim_end_matches('/'));
    files.iter().any(|f| f == path || f.starts_with(&dir))
}

/// What is wrong with the README of the package at `dir`.
fn faults(package: &str, dir: &Path) -> Vec<String> {
    let files = package_files(package);
    let readme = std::fs::read_to_string(dir.join("README.md")).expect("the README reads");
    let text = prose(&readme);
    let mut faults = Vec::new();
    for link in relative_links(&text) {
        if !shipped(&link, &files) {
            faults.push(format!("links to `{link}`, which the package does not hold"));
        }
    }
    for (word, sentence) in backticked(&text) {
        let named = !word.is_empty()
            && !word.contains(' ')
            && !word.starts_with('/')
            && (word.contains('/') || word.contains('.'))
            && dir.join(&word).exists();
        if named && !shipped(&word, &files) && !sentence.contains("repository") {
            faults.push(format!(
                "names `{word}`, which the package does not hold, as if it did: {sentence:?}"
            ));
        }
    }
    faults.into_iter().map(|f| format!("{package}'s README {f}")).collect()
}

#[test]
fn the_readmes_name_only_what_their_packages_hold() {
    let mut all = faults("vorn", &root());
    all.extend(faults("vorn-macros", &root().join("macros")));
    assert!(all.is_empty(), "\n{}", all.join("\n"));
}

/// The readers above, on the forms the READMEs use.
#[test]
fn links_and_names_are_read_from_the_prose() {
    let doc = "See [the table](#supported-targets), [docs](https://docs.rs/vorn) and\n\
               [guide](CONTRIBUTING.md#tests).\n```sh\n[no](code.md)\n```\nThen `a/b.rs`. \
               The repository's `c.sh` and `x`.";
    let text = prose(doc);
    assert_eq!(relative_links(&text), ["CONTRIBUTING.md"]);
    let words: Vec<(String, String)> = backticked(&text);
    let pairs: Vec<(&str, &str)> = words.iter().map(|(w, s)| (w.as_str(), s.as_str())).collect();
    assert_eq!(
        pairs,
        [
            ("a/b.rs", "Then `a/b.rs`"),
            ("c.sh", "The repository's `c.sh` and `x`."),
            ("x", "The repository's `c.sh` and `x`.")
        ]
    );
    let files = vec!["src/lib.rs".to_owned(), "README.md".to_owned()];
    assert!(shipped("src", &files) && shipped("src/", &files) && shipped("README.md", &files));
    assert!(!shipped("sr", &files) && !shipped("tests", &files));
}

/// The packages of the workspace, by directory.
const PACKAGES: [&str; 4] = [".", "rt", "macros", "macros/bridge"];

/// The `repository = "..."` of the manifest in `dir`.
fn repository(dir: &str) -> Option<String> {
    let manifest = std::fs::read_to_string(root().join(dir).join("Cargo.toml")).ok()?;
    let line = manifest.lines().find_map(|l| l.strip_prefix("repository = \""))?;
    Some(line.trim_end_matches('"').to_owned())
}

/// The absolute links of `text` into the repository at `url`, as the
/// repository's paths (`CONTRIBUTING.md`), and the links to anything else
/// of the host that are not the repository's.
fn repository_links(text: &str, url: &str) -> (Vec<String>, Vec<String>) {
    let host = url.split('/').take(3).collect::<Vec<_>>().join("/");
    let mut paths = Vec::new();
    let mut strangers = Vec::new();
    for (at, _) in text.match_indices(&host) {
        let link: String = text[at..]
            .chars()
            .take_while(|c| !c.is_whitespace() && !matches!(c, ')' | '>' | '"' | '`'))
            .collect();
        let link = link.split('#').next().unwrap_or("").to_owned();
        match link.strip_prefix(url) {
            Some(rest) => {
                match rest.strip_prefix("/blob/main/").or_else(|| rest.strip_prefix("/tree/main/"))
                {
                    Some(path) => paths.push(path.to_owned()),
                    None if rest.is_empty() => {}
                    None => strangers.push(link),
                }
            }
            None => strangers.push(link),
        }
    }
    (paths, strangers)
}

#[test]
fn every_package_names_the_repository_and_its_links_hold() {
    let urls: Vec<Option<String>> = PACKAGES.iter().map(|dir| repository(dir)).collect();
    let url = urls[0].clone().expect("vorn's manifest names its repository");
    assert!(urls.iter().all(|u| u.as_deref() == Some(&url[..])), "{:?}: {:?}", PACKAGES, urls);
    let mut faults = Vec::new();
    for doc in
        ["README.md", "macros/README.md", "src/lib.rs", "macros/src/lib.rs", "rt/src/lazy.rs"]
    {
        let text = std::fs::read_to_string(root().join(doc)).expect("the document reads");
        let (paths, strangers) = repository_links(&text, &url);
        for path in paths.iter().filter(|p| !root().join(p).exists()) {
            faults.push(format!("{doc} links to the repository's `{path}`, which is not there"));
        }
        for link in strangers {
            faults.push(format!("{doc} links to {link}, not into {url}"));
        }
    }
    assert!(faults.is_empty(), "\n{}", faults.join("\n"));
}

/// The link reader on the forms the documents use.
#[test]
fn repository_links_are_read_as_paths() {
    let url = "https://github.com/o/r";
    let text = "[a](https://github.com/o/r/blob/main/CONTRIBUTING.md#tests), \
                <https://github.com/o/r#readme> and https://github.com/x/y.";
    let (paths, strangers) = repository_links(text, url);
    assert_eq!(paths, ["CONTRIBUTING.md"]);
    assert_eq!(strangers, ["https://github.com/x/y."]);
}

#[test]
fn packaging_the_workspace_gives_no_warning() {
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let exe = std::env::current_exe().expect("the test's executable");
    let target = exe.ancestors().nth(3).expect("the target directory").join("package");
    let out = Command::new(cargo)
        .current_dir(root())
        .env("CARGO_TARGET_DIR", &target)
        .args(["package", "--workspace", "--no-verify", "--allow-dirty", "--offline"])
        .output()
        .expect("cargo starts");
    let stderr = String::from_utf8_lossy(&out.stderr);
    assert!(out.status.success(), "{stderr}");
    let warnings: Vec<&str> = stderr.lines().filter(|l| l.contains("warning")).collect();
    assert!(warnings.is_empty(), "\n{}", warnings.join("\n"));
}
