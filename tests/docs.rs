//! The documents against the sources they describe, so that neither can
//! change alone:
//!
//! - the table of supported targets, the rows of macros/core/src/targets.def
//!   (one per system: its `cfg`, section, ordered section or the wording of
//!   the refusal of a priority, how `#[kesh]` registers there), against
//!   the targets table of the crate docs (src/lib.rs): each system in
//!   exactly one row, with its section, its ordered section or the refusal,
//!   its exit registration; no row for a system the engine lacks;
//! - every message of the crate's own that README.md and the crate docs
//!   quote, against the messages the compiler printed in tests/ui/*.stderr
//!   and those that the engine composes from targets.def; a message with a
//!   static's name in it ("... `NAME` ..."), against the string literals of
//!   the engine or the run-time crate that it is made of;
//! - that rustdoc shows the crate docs' quoted messages as written: their
//!   `[` and `]` are escaped, or rustdoc takes `[vorn]` for a link;
//! - the compilers the build script falls back on (`COMPILERS` in
//!   macros/build.rs), against the crate docs.

mod targets_def;

use std::fs;
use std::path::Path;

fn read(path: &str) -> String {
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join(path);
    fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e))
}

fn readme() -> String {
    read("README.md")
}

/// The crate docs as rustdoc shows them: `raw_crate_docs` with the
/// escaped brackets of its prose unescaped.
fn crate_docs() -> String {
    raw_crate_docs().replace("\\[", "[").replace("\\]", "]")
}

/// The crate docs: the `//!` and `///` lines of src/lib.rs, then those of
/// macros/src/lib.rs (the attributes' own, which rustdoc shows in vorn's
/// docs) and rt/src/*.rs (`Lazy`'s among them), without their markers.  A
/// fence chosen by `#[cfg_attr(..., doc = "```")]` counts once for the run
/// of such lines.
fn raw_crate_docs() -> String {
    let mut docs = String::new();
    let mut cfg_fence = false;
    let mut sources = vec![read("src/lib.rs"), read("macros/src/lib.rs")];
    let rt = Path::new(env!("CARGO_MANIFEST_DIR")).join("rt/src");
    let mut runtime: Vec<_> = fs::read_dir(&rt)
        .expect("rt/src")
        .map(|entry| entry.expect("a directory entry").path())
        .filter(|path| path.extension().map_or(false, |e| e == "rs"))
        .collect();
    runtime.sort();
    for path in runtime {
        sources.push(fs::read_to_string(&path).expect("a source file"));
    }
    let sources = sources.join("\n");
    for line in sources.lines() {
        let line = line.trim_start();
        if (line.starts_with("#[cfg_attr(") || line.starts_with("#![cfg_attr("))
            && line.contains("doc = \"```")
        {
            if !cfg_fence {
                docs.push_str("```\n");
            }
            cfg_fence = true;
            continue;
        }
        cfg_fence = false;
        if let Some(text) = line.strip_prefix("//!").or_else(|| line.strip_prefix("///")) {
            docs.push_str(text.strip_prefix(' ').unwrap_or(text));
            docs.push('\n');
        }
    }
    docs
}

/// Text with every run of white space made one space, so that a phrase
/// wrapped over lines is still found.
fn flat(text: &str) -> String {
    text.split_whitespace().collect::<Vec<_>>().join(" ")
}

/// A document's prose, its lines outside fenced blocks, and the lines inside
/// them.
fn split_fences(doc: &str) -> (String, Vec<&str>) {
    let mut prose = String::new();
    let mut code = Vec::new();
    let mut in_code = false;
    for line in doc.lines() {
        if line.trim_start().starts_with("```") {
            in_code = !in_code;
        } else if in_code {
            code.push(line);
        } else {
            prose.push_str(line);
            prose.push('\n');
        }
    }
    (prose, code)
}

// ---- macros/core/src/targets.def

/// One row of targets.def.
#[derive(Debug)]
struct Target {
    /// The predicate as Rust reads it: `target_os = "linux"`.
    cfg: String,
    section: String,
    ordered: Option<String>,
    /// The end of the refusal of a priority.
    unordered: Option<String>,
    exit: bool,
    /// Exit functions go to `__cxa_atexit`, with the image's handle.
    cxa_atexit: bool,
}

impl Target {
    /// What the documents name the system by: the `target_os` value, or the
    /// bare predicate (`windows`).
    fn system(&self) -> String {
        let pairs = cfg_pairs(&self.cfg);
        match pairs.iter().find(|(key, _)| key == "target_os") {
            Some((_, value)) => value.clone(),
            None if pairs.is_empty() => self.cfg.clone(),
            None => panic!("a row without target_os: {:?}", self.cfg),
        }
    }

    /// The rest of the predicate, each as written in Rust: `target_family = "wasm"`.
    fn conditions(&self) -> Vec<String> {
        cfg_pairs(&self.cfg)
            .into_iter()
            .filter(|(key, _)| key != "target_os")
            .map(|(key, value)| format!("{} = \"{}\"", key, value))
            .collect()
    }
}

/// The `key = "value"` pairs of a predicate.
fn cfg_pairs(cfg: &str) -> Vec<(String, String)> {
    let mut pairs = Vec::new();
    let mut rest = cfg;
    while let Some(eq) = rest.find(" = \"") {
        let key_start =
            rest[..eq].rfind(|c: char| !(c.is_alphanumeric() || c == '_')).map_or(0, |i| i + 1);
        let key = rest[key_start..eq].to_string();
        let value_start = eq + 4;
        let value_end = value_start + rest[value_start..].find('"').expect("a closing quote");
        pairs.push((key, rest[value_start..value_end].to_string()));
        rest = &rest[value_end + 1..];
    }
    pairs
}

fn targets() -> Vec<Target> {
    targets_def::rows()
        .into_iter()
        .map(|row| Target {
            exit: row.exit_list(),
            cxa_atexit: row.exit == "CXA_ATEXIT",
            cfg: row.predicate,
            section: row.section,
            ordered: row.ordered,
            unordered: row.unordered,
        })
        .collect()
}

// ---- the documents' tables

/// A markdown table: its header cells and its rows' cells.
struct Table {
    header: Vec<String>,
    rows: Vec<Vec<String>>,
}

impl Table {
    /// The table whose first header cell is `first`.
    fn find(doc: &str, first: &str) -> Option<Table> {
        let lines: Vec<&str> = doc.lines().map(str::trim).collect();
        let start = lines.iter().position(|l| l.starts_with('|') && cells(l)[0] == first)?;
        let rows = lines[start + 2..]
            .iter()
            .take_while(|l| l.starts_with('|'))
            .map(|l| cells(l))
            .collect();
        Some(Table { header: cells(lines[start]), rows })
    }

    fn column(&self, name: &str) -> usize {
        self.header
            .iter()
            .position(|h| h == name)
            .unwrap_or_else(|| panic!("no column {:?} in {:?}", name, self.header))
    }
}

fn cells(line: &str) -> Vec<String> {
    let inner = line.trim().trim_start_matches('|').trim_end_matches('|');
    inner.split('|').map(|c| c.trim().to_string()).collect()
}

/// The systems a first cell names: the words in backticks outside
/// parentheses that are plain names (not `target_family = "wasm"`).
fn systems(cell: &str) -> Vec<String> {
    let mut outside = String::new();
    let mut depth = 0;
    for c in cell.chars() {
        match c {
            '(' => depth += 1,
            ')' => depth -= 1,
            c if depth == 0 => outside.push(c),
            _ => {}
        }
    }
    outside
        .split('`')
        .skip(1)
        .step_by(2)
        .filter(|w| !w.is_empty() && w.chars().all(|c| c.is_ascii_lowercase() || c == '_'))
        .map(str::to_string)
        .collect()
}

/// Every disagreement between targets.def and one document's table.
fn table_faults(name: &str, doc: &str, targets: &[Target]) -> Vec<String> {
    let table = match Table::find(doc, "`target_os`") {
        Some(table) => table,
        None => return vec![format!("{}: no table whose first column is `target_os`", name)],
    };
    let start_up = table.column("Start-up pointer goes to");
    let exit = table.column("Exit registration");
    let ordering = table.column("Ordering (priority)");
    let mut faults = Vec::new();
    let mut fault = |text: String| faults.push(format!("{}: {}", name, text));

    for t in targets {
        let system = t.system();
        let rows: Vec<&Vec<String>> =
            table.rows.iter().filter(|row| systems(&row[0]).contains(&system)).collect();
        let row = match rows.as_slice() {
            [row] => row,
            _ => {
                fault(format!("`{}` ({}) is in {} rows, not one", system, t.cfg, rows.len()));
                continue;
            }
        };
        for condition in t.conditions() {
            if !row[0].contains(&format!("`{}`", condition)) {
                fault(format!("the row of `{}` does not say `{}`", system, condition));
            }
        }
        if !row[start_up].contains(&format!("`{}`", t.section)) {
            fault(format!("`{}` starts up from `{}`: {:?}", system, t.section, row[start_up]));
        }
        match &t.ordered {
            Some(prefix) => {
                let ordered = format!("`{}NNNNN`", prefix);
                if !row[ordering].contains(&ordered) || row[ordering].contains("refused") {
                    fault(format!("`{}` orders in {}: {:?}", system, ordered, row[ordering]));
                }
            }
            None => {
                if !row[ordering].contains("refused") {
                    fault(format!("`{}` refuses a priority: {:?}", system, row[ordering]));
                }
            }
        }
        let cxa = row[exit].contains("`__cxa_atexit`");
        let registration = if !t.exit {
            row[exit].contains("#[kesh] is not supported on the current target")
        } else if t.cxa_atexit {
            cxa
        } else {
            row[exit].contains("`atexit`") && !cxa
        };
        if !registration {
            let want = match (t.exit, t.cxa_atexit) {
                (false, _) => "none, #[kesh] refused",
                (true, true) => "`__cxa_atexit`",
                (true, false) => "`atexit`",
            };
            fault(format!("`{}` registers exit code with {}: {:?}", system, want, row[exit]));
        }
    }

    let known: Vec<String> = targets.iter().map(Target::system).collect();
    let mut rest_refused = false;
    for row in &table.rows {
        let named = systems(&row[0]);
        if named.is_empty() {
            rest_refused |=
                row[start_up].contains("#[vorn] is not supported on the current target");
        }
        for system in named.iter().filter(|s| !known.contains(s)) {
            fault(format!("a row for `{}`, which targets.def does not have", system));
        }
    }
    if !rest_refused {
        fault("no row says that any other target gets \"#[vorn] is not supported on the current target\"".into());
    }
    faults
}

#[test]
fn targets_table_follows_the_engine() {
    let faults = table_faults("src/lib.rs", &crate_docs(), &targets());
    assert!(
        faults.is_empty(),
        "the table disagrees with macros/core/src/targets.def:\n{}",
        faults.join("\n")
    );
}

// ---- quoted messages

/// What the compiler printed for the crate's refusals and the parser's
/// errors, in tests/ui, and the messages composed from targets.def.
fn known_messages() -> Vec<String> {
    let ui = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/ui");
    let mut messages = Vec::new();
    for entry in fs::read_dir(&ui).expect("tests/ui") {
        let path = entry.expect("a directory entry").path();
        if path.extension().map_or(true, |e| e != "stderr") {
            continue;
        }
        for line in fs::read_to_string(&path).expect("a .stderr file").lines() {
            let line = line.trim();
            let message =
                line.strip_prefix("= help: message: ").or_else(|| line.strip_prefix("error: "));
            if let Some(message) = message {
                messages.push(message.to_string());
            }
        }
    }
    let mut unordered: Vec<String> = targets().into_iter().filter_map(|t| t.unordered).collect();
    unordered.dedup();
    for attr in ["vorn", "kesh"] {
        messages.push(format!("#[{}] is not supported on the current target", attr));
        for why in &unordered {
            messages.push(format!("#[{}(priority)] is not supported on {}", attr, why));
        }
    }
    messages
}

/// The messages a document quotes: the double-quoted phrases of its prose
/// that start with `#[` or "expected `" (the parser's), or with "... " for
/// the end of one, and in its code the comments `// error: MESSAGE`.
fn quoted_messages(doc: &str) -> Vec<String> {
    let (prose, code) = split_fences(doc);
    let mut quoted: Vec<String> = code
        .iter()
        .filter_map(|line| line.find("// error: ").map(|at| &line[at + "// error: ".len()..]))
        .map(|message| message.trim().to_string())
        .collect();
    let prose = flat(&prose);
    quoted.extend(
        prose
            .split('"')
            .skip(1)
            .step_by(2)
            .filter(|q| q.starts_with("#[") || q.starts_with("expected `") || q.starts_with("... "))
            .map(str::to_string),
    );
    quoted
}

/// Whether the engine's sources hold each part of a message around `NAME`
/// as a string literal of its own (`"#[vorn] static \`" + name + "\` is ..."`).
fn engine_composes(quote: &str, engine: &str) -> bool {
    quote.split("NAME").all(|part| engine.contains(&format!("\"{}\"", part)))
}

#[test]
fn quoted_messages_are_the_compilers() {
    let known = known_messages();
    let dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("macros/core/src");
    // The run-time crate's panics, whose messages are format strings.
    let runtime = read("rt/src/lazy.rs");
    let mut engine = String::new();
    for entry in fs::read_dir(&dir).expect("macros/core/src") {
        let path = entry.expect("a directory entry").path();
        if path.extension().map_or(false, |e| e == "cpp") {
            engine.push_str(&fs::read_to_string(&path).expect("a source file"));
        }
    }
    let mut faults = Vec::new();
    for (name, doc) in [("README.md", readme()), ("src/lib.rs", crate_docs())] {
        let quoted = quoted_messages(&doc);
        assert!(!quoted.is_empty(), "{} quotes no message", name);
        for quote in quoted {
            // "...: ..." ends where the document stops quoting.
            let found = if quote.contains("`NAME`") {
                engine_composes(&quote, &engine)
                    || runtime.contains(&format!("\"{}\"", quote.replace("NAME", "{}")))
            } else {
                match quote.strip_prefix("... ") {
                    Some(end) => known.iter().any(|m| m.ends_with(end)),
                    None => match quote.strip_suffix(": ...") {
                        Some(start) => known.iter().any(|m| m.starts_with(&format!("{}: ", start))),
                        None => known.contains(&quote),
                    },
                }
            };
            if !found {
                faults.push(format!("{}: {:?}", name, quote));
            }
        }
    }
    assert!(faults.is_empty(), "quoted, but not what the compiler says:\n{}", faults.join("\n"));
}

/// The unescaped `[` of the prose of `doc` (outside fences and code spans)
/// that follow a `#`, each with the text around it: rustdoc reads `[vorn]`
/// in "#[vorn] ..." as a link to the attribute and shows "#vorn ...".
fn unescaped_brackets(doc: &str) -> Vec<String> {
    let (prose, _) = split_fences(doc);
    // The parts outside code spans, which may wrap, are the even ones.
    flat(&prose)
        .split('`')
        .step_by(2)
        .flat_map(|part| {
            part.match_indices("#[").map(move |(at, _)| part[at..].chars().take(40).collect())
        })
        .collect()
}

#[test]
fn quoted_messages_render_as_written() {
    let faults = unescaped_brackets(&raw_crate_docs());
    assert!(
        faults.is_empty(),
        "write `#\\[vorn\\]` at these places of the crate docs:\n{}",
        faults.join("\n")
    );
    let doc = "\"#\\[vorn\\] fails\" and `#[vorn]`\n\"#[kesh] fails\"\n```\n#[vorn]\n```\n";
    assert_eq!(unescaped_brackets(doc), ["#[kesh] fails\""]);
}

// ---- the build script

/// The compilers the build script tries, in order (`COMPILERS` in
/// macros/build.rs), as the crate docs name them.
#[test]
fn fallback_compilers_as_documented() {
    let script = fs::read_to_string(Path::new(env!("CARGO_MANIFEST_DIR")).join("macros/build.rs"))
        .expect("macros/build.rs");
    let line = script.lines().find_map(|l| l.strip_prefix("const COMPILERS: ")).expect("COMPILERS");
    let line = line.split_once(" = [").expect("a list").1.trim_end_matches("];");
    let list: Vec<String> =
        line.split(", ").map(|c| format!("`{}`", c.trim_matches('"'))).collect();
    let (last, first) = list.split_last().expect("fallback compilers");
    let said = format!("{} or {}", first.join(", "), last);
    let listed = list.join(", ");
    let doc = flat(&crate_docs());
    assert!(
        doc.contains(&said) || doc.contains(&listed),
        "the crate docs do not name the fallback compilers as {} (or {})",
        said,
        listed
    );
}
