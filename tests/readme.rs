//! The README's Rust examples, as written, each built as a crate of its own
//! with warnings denied: every block fenced ```` ```rust ```` or with an
//! info string that starts so (`rust,ignore` too), but for `compile_fail`
//! ones, as edition 2021; a block with `fn main` is a program, any other a
//! library.  The programs also run (the README's examples are complete
//! programs, and the one that walks a section of its own really walks it),
//! and must exit successfully, unless marked `no_run`.  A block whose info
//! string holds the word `output` (```` ```text output ````) is what the Rust
//! program before it prints on stdout, exactly.  README.md is read when the
//! check runs, so an edited example is checked as it stands.
//!
//! Examples of several crates are built as their users build them, one
//! crate after the other:
//!
//! - ```` ```rust,crate=NAME ```` is a library crate `NAME` that depends on
//!   `vorn`;
//! - ```` ```rust,uses=NAME ```` is a crate that depends on `NAME` alone,
//!   not on `vorn` (a library's users);
//! - ```` ```rust,cdylib ```` is a shared library, as `crate-type =
//!   ["cdylib"]` builds it.
//!
//! Two ways in, one set of rules:
//!
//! - `cargo test --test readme` builds the blocks with the compiler beside
//!   the cargo that runs it, against the `vorn` rlib that cargo builds with
//!   the default features;
//! - scripts/msrv.sh compiles this file with the oldest compiler as a
//!   program of its own and runs
//!
//!   ```text
//!   readme README.md RUSTC OUT_DIR RUSTC_ARGS...
//!   ```
//!
//!   which builds the blocks with RUSTC, RUSTC_ARGS naming the crate
//!   (`--extern vorn=RLIB -L dependency=DIR`, as scripts/rustc-macro.sh
//!   prints it).  So this file itself builds with rustc 1.63 under
//!   `-D warnings`.
//!
//! The examples that name a section of their own are ELF ones: the cargo
//! test runs on Linux only.
#![cfg_attr(not(target_os = "linux"), allow(dead_code))]

use std::ffi::OsString;
use std::fs;
use std::path::Path;
use std::process::{Command, Output};

/// A fenced code block of the README.
struct Block {
    /// The line of its opening fence, from 1.
    line: usize,
    /// What follows the opening fence's backticks.
    info: String,
    code: String,
}

impl Block {
    fn words(&self) -> Vec<&str> {
        self.info.split(|c: char| c == ',' || c.is_whitespace()).filter(|w| !w.is_empty()).collect()
    }

    /// Whether it is one of the examples to build.
    fn is_rust(&self) -> bool {
        self.info.starts_with("rust") && !self.words().contains(&"compile_fail")
    }

    fn is_program(&self) -> bool {
        self.code.lines().any(|line| {
            let line = line.trim_start();
            let line = line.strip_prefix("pub ").unwrap_or(line);
            line.strip_prefix("fn main").map_or(false, |rest| rest.trim_start().starts_with('('))
        })
    }

    fn runs(&self) -> bool {
        self.is_program() && !self.words().contains(&"no_run")
    }

    /// The value of the word `key=VALUE` of its info string.
    fn value(&self, key: &str) -> Option<&str> {
        self.words().into_iter().find_map(|w| w.strip_prefix(key)?.strip_prefix('='))
    }

    /// The crate type rustc builds it as.
    fn crate_type(&self) -> &'static str {
        if self.is_program() {
            "bin"
        } else if self.words().contains(&"cdylib") {
            "cdylib"
        } else {
            "lib"
        }
    }

    /// Whether it is the output of the Rust block before it.
    fn is_output(&self) -> bool {
        !self.is_rust() && self.words().contains(&"output")
    }
}

/// The Rust examples of `blocks`, each with the output that the block after
/// it shows, if one does; or what is wrong with the output blocks.
fn examples(blocks: Vec<Block>) -> Result<Vec<(Block, Option<String>)>, String> {
    let mut examples: Vec<(Block, Option<String>)> = Vec::new();
    for block in blocks {
        if block.is_rust() {
            examples.push((block, None));
        } else if block.is_output() {
            match examples.last_mut() {
                Some((program, shown @ None)) if program.runs() => *shown = Some(block.code),
                _ => {
                    return Err(format!(
                        "the output block at line {} follows no Rust program that runs, or \
                         one that has its output already",
                        block.line
                    ))
                }
            }
        }
    }
    Ok(examples)
}

/// The fenced blocks of `text`, with their content moved left by the
/// opening fence's indentation (a block inside a list item); or what is
/// wrong with the fences.
fn blocks(text: &str) -> Result<Vec<Block>, String> {
    let mut blocks = Vec::new();
    let mut open: Option<(usize, usize, Block)> = None;
    for (at, line) in text.lines().enumerate() {
        let trimmed = line.trim_start();
        let indent = line.len() - trimmed.len();
        let fence = trimmed.starts_with("```");
        match open.take() {
            None if fence => {
                let info = trimmed.trim_start_matches('`').trim().to_owned();
                open = Some((indent, at + 1, Block { line: at + 1, info, code: String::new() }));
            }
            None => {}
            Some((_, _, block)) if fence && trimmed.trim_end() == "```" => blocks.push(block),
            Some((indent, start, mut block)) => {
                let cut = line.len() - line.trim_start_matches(' ').len();
                block.code.push_str(&line[cut.min(indent)..]);
                block.code.push('\n');
                open = Some((indent, start, block));
            }
        }
    }
    match open {
        Some((_, start, _)) => Err(format!("the block opened at line {} is never closed", start)),
        None => Ok(blocks),
    }
}

fn text(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

fn output(mut command: Command) -> Output {
    command.output().unwrap_or_else(|e| panic!("{:?} does not start: {}", command, e))
}

/// Builds, and runs where it should, every Rust block of the README at
/// `readme` with `rustc` and `crate_args` in `out`; returns what failed.
fn check(readme: &Path, rustc: &Path, out: &Path, crate_args: &[OsString]) -> Vec<String> {
    let source =
        fs::read_to_string(readme).unwrap_or_else(|e| panic!("{}: {}", readme.display(), e));
    let examples = match blocks(&source).and_then(examples) {
        Ok(examples) => examples,
        Err(problem) => return vec![format!("{}: {}", readme.display(), problem)],
    };
    if examples.is_empty() {
        return vec![format!("{}: no ```rust block found", readme.display())];
    }
    // Only this run's blocks, named by their lines, in `out`.
    let _ = fs::remove_dir_all(out);
    fs::create_dir_all(out).unwrap_or_else(|e| panic!("{}: {}", out.display(), e));
    let mut failures = Vec::new();
    // The library crates built so far, by name.
    let mut libraries: Vec<String> = Vec::new();
    for (block, shown) in &examples {
        let library = block.value("crate");
        let name = library.map_or_else(|| format!("readme_line_{}", block.line), str::to_owned);
        let what = format!(
            "README.md:{} (```{}, a {})",
            block.line,
            block.info,
            if block.is_program() { "program" } else { "library" }
        );
        let file = out.join(format!("{}.rs", name));
        fs::write(&file, &block.code).unwrap_or_else(|e| panic!("{}: {}", file.display(), e));
        let exe = out.join(&name);
        let mut build = Command::new(rustc);
        build.args(["--edition", "2021", "-D", "warnings", "--crate-name", &name]);
        build.args(["--crate-type", block.crate_type()]);
        if block.is_program() {
            build.arg("-o").arg(&exe);
        } else {
            build.arg("--out-dir").arg(out);
        }
        match block.value("uses") {
            Some(dependency) if !libraries.iter().any(|l| l == dependency) => {
                failures.push(format!(
                    "{} uses `{}`, which no block before it builds",
                    what, dependency
                ));
                continue;
            }
            Some(dependency) => {
                build.args(without_vorn(crate_args)).arg("-L").arg(out);
                build.arg("--extern").arg(format!(
                    "{}={}",
                    dependency,
                    out.join(format!("lib{}.rlib", dependency)).display()
                ));
            }
            None => {
                build.args(crate_args);
            }
        }
        build.arg(&file);
        let built = output(build);
        if !built.status.success() {
            failures.push(format!("{} does not build:\n{}", what, text(&built.stderr)));
            continue;
        }
        if let Some(library) = library {
            libraries.push(library.to_owned());
        }
        if block.runs() {
            let mut run = Command::new(&exe);
            run.current_dir(out).env_remove("VORN_TRACE");
            let ran = output(run);
            if !ran.status.success() {
                failures.push(format!(
                    "{} ends with {}:\n  stdout: {}\n  stderr: {}",
                    what,
                    ran.status,
                    text(&ran.stdout),
                    text(&ran.stderr)
                ));
            } else if let Some(shown) = shown {
                if text(&ran.stdout) != *shown {
                    failures.push(format!(
                        "{} prints, not what the README shows:\n{}\n  README:\n{}",
                        what,
                        text(&ran.stdout),
                        shown
                    ));
                }
            }
        }
    }
    failures
}

/// `crate_args` without the `--extern vorn=...` pair: what a crate that
/// depends on a library of the README, and not on `vorn`, is built with.
fn without_vorn(crate_args: &[OsString]) -> Vec<OsString> {
    let mut args = Vec::new();
    let mut rest = crate_args.iter();
    while let Some(arg) = rest.next() {
        if arg == "--extern" {
            match rest.next() {
                Some(name) if name.to_string_lossy().starts_with("vorn=") => {}
                Some(name) => args.extend([arg.clone(), name.clone()]),
                None => args.push(arg.clone()),
            }
        } else {
            args.push(arg.clone());
        }
    }
    args
}

/// The check as scripts/msrv.sh runs it: prints what failed, and fails.
#[cfg(not(test))]
fn main() {
    let args: Vec<OsString> = std::env::args_os().skip(1).collect();
    if args.len() < 3 {
        eprintln!("usage: readme README.md RUSTC OUT_DIR RUSTC_ARGS...");
        std::process::exit(2);
    }
    let failures = check(Path::new(&args[0]), Path::new(&args[1]), Path::new(&args[2]), &args[3..]);
    for failure in &failures {
        println!("{}", failure);
    }
    if !failures.is_empty() {
        std::process::exit(1);
    }
}

/// The cargo test's side: the compiler and the crate as cargo has them.
#[cfg(test)]
mod cargo_vorn;

#[cfg(test)]
mod with_cargo {
    use super::*;
    use std::path::PathBuf;

    pub fn root() -> &'static Path {
        Path::new(env!("CARGO_MANIFEST_DIR"))
    }

    fn cargo() -> PathBuf {
        std::env::var_os("CARGO").map_or_else(|| "cargo".into(), PathBuf::from)
    }

    /// The rustc beside the cargo that runs the tests.
    pub fn rustc() -> PathBuf {
        let beside = cargo().with_file_name("rustc");
        if beside.is_file() {
            beside
        } else {
            "rustc".into()
        }
    }

    /// A directory of this test's own in the target directory cargo builds
    /// it in (its executable is `<target dir>/<profile>/deps/readme-<hash>`).
    pub fn work_dir() -> PathBuf {
        let exe = std::env::current_exe().expect("the test's executable");
        exe.ancestors().nth(3).expect("the target directory").join("readme")
    }

    /// The `vorn` rlib as cargo builds it for a dependent with the default
    /// features, found in cargo's messages, as rustc arguments: the rlib,
    /// and every directory of the build's artifacts for its dependencies.
    pub fn vorn(target_dir: &Path) -> Vec<OsString> {
        let mut build = Command::new(cargo());
        build.current_dir(root()).env("CARGO_TARGET_DIR", target_dir);
        build.args(["build", "--quiet", "--message-format=json", "-p", "vorn", "--lib"]);
        let built = output(build);
        assert!(built.status.success(), "cargo build -p vorn: {}", text(&built.stderr));
        super::cargo_vorn::from_messages(&text(&built.stdout)).args
    }
}

#[cfg(all(test, target_os = "linux"))]
#[test]
fn readme_examples_build_without_warnings_and_run() {
    let work = with_cargo::work_dir();
    let crate_args = with_cargo::vorn(&work.join("target"));
    let readme = with_cargo::root().join("README.md");
    let failures = check(&readme, &with_cargo::rustc(), &work.join("blocks"), &crate_args);
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// The fence reader itself, on fences of every kind the README uses.
#[cfg(test)]
#[test]
fn blocks_are_read_as_a_markdown_reader_would() {
    let text = [
        "intro",
        "```rust",
        "fn main() {}",
        "```",
        "- item",
        "",
        "  ```rust,ignore",
        "  fn f() {",
        "      g();",
        "  }",
        "  ```",
        "```toml",
        "[dependencies]",
        "```",
        "```rust,compile_fail",
        "fn main() { x }",
        "```",
        "```rust,no_run",
        "pub fn main () {}",
        "```",
        "```text output",
        "shown",
        "```",
    ]
    .join("\n");
    let found = blocks(&text).expect("the fences pair up");
    // Line of the fence, info, code, built, a program, run.
    let expected: &[(usize, &str, &str, bool, bool, bool)] = &[
        (2, "rust", "fn main() {}\n", true, true, true),
        (7, "rust,ignore", "fn f() {\n    g();\n}\n", true, false, false),
        (12, "toml", "[dependencies]\n", false, false, false),
        (15, "rust,compile_fail", "fn main() { x }\n", false, true, true),
        (18, "rust,no_run", "pub fn main () {}\n", true, true, false),
        (21, "text output", "shown\n", false, false, false),
    ];
    let got: Vec<_> = found
        .iter()
        .map(|b| (b.line, b.info.as_str(), b.code.as_str(), b.is_rust(), b.is_program(), b.runs()))
        .collect();
    assert_eq!(got, expected);
    assert!(blocks("```rust\nfn main() {}\n").is_err(), "an unclosed block is an error");
    let outputs: Vec<bool> = found.iter().map(Block::is_output).collect();
    assert_eq!(outputs, [false, false, false, false, false, true]);
}

/// An output block belongs to the Rust program just before it, which must
/// run; any other is an error.
#[cfg(test)]
#[test]
fn output_blocks_belong_to_the_program_before_them() {
    let read = |lines: &[&str]| blocks(&lines.join("\n")).and_then(examples);
    let program = ["```rust", "fn main() {}", "```"];
    let output = ["```text output", "hi", "```"];
    let library = ["```rust", "pub fn f() {}", "```"];
    let not_run = ["```rust,no_run", "fn main() {}", "```"];
    let text = ["```text", "hi", "```"];
    let shown = |lines: &[&str]| -> Vec<Option<String>> {
        read(lines).expect("the blocks pair up").into_iter().map(|(_, shown)| shown).collect()
    };
    assert_eq!(shown(&[&program[..], &output].concat()), [Some("hi\n".to_owned())]);
    assert_eq!(shown(&[&program[..], &text, &output].concat()), [Some("hi\n".to_owned())]);
    assert_eq!(shown(&[&program[..], &text].concat()), [None]);
    assert_eq!(shown(&[&output[..], &program].concat()[3..]), [None]);
    for wrong in [
        [&output[..], &program].concat(),
        [&library[..], &output].concat(),
        [&not_run[..], &output].concat(),
        [&program[..], &output, &output].concat(),
    ] {
        assert!(read(&wrong).is_err(), "{:?}", wrong);
    }
}

/// What a block's info string makes of it: a crate type, a library's name,
/// the library it uses.
#[cfg(test)]
#[test]
fn info_strings_name_the_crates_of_several_crate_examples() {
    // Info, code, then the crate type, `crate=` and `uses=`.
    type Read<'a> = (&'a str, Option<&'a str>, Option<&'a str>);
    let cases: &[(&str, &str, Read)] = &[
        ("rust", "fn main() {}", ("bin", None, None)),
        ("rust", "pub fn f() {}", ("lib", None, None)),
        ("rust,crate=plugins", "pub fn f() {}", ("lib", Some("plugins"), None)),
        ("rust,uses=plugins", "fn main() {}", ("bin", None, Some("plugins"))),
        ("rust,uses=plugins", "pub fn f() {}", ("lib", None, Some("plugins"))),
        ("rust,cdylib", "pub fn f() {}", ("cdylib", None, None)),
        ("rust,crate", "pub fn f() {}", ("lib", None, None)),
    ];
    for &(info, code, read) in cases {
        let block = Block { line: 1, info: info.to_owned(), code: code.to_owned() };
        let got = (block.crate_type(), block.value("crate"), block.value("uses"));
        assert_eq!(got, read, "{:?} {:?}", info, code);
    }
    let args: Vec<OsString> = ["--extern", "vorn=/t/libvorn.rlib", "-L", "dependency=/t"]
        .iter()
        .map(OsString::from)
        .collect();
    assert_eq!(without_vorn(&args), [OsString::from("-L"), OsString::from("dependency=/t")]);
}
