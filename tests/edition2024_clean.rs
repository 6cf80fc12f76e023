//! The expansions as plain source: tests/edition2024_clean/fixture.rs (every
//! form of both attributes) is expanded by the compiler
//! (`-Zunpretty=expanded`), and the text it prints, less the prelude lines
//! that only the compiler may write, is compiled as an edition-2024 crate
//! with `rustc -D warnings` and with `clippy-driver -D warnings`.  Pasted
//! so, the generated code has the user's edition and lints at every token:
//! nothing of it may count on the macro crate's own edition (2021), which
//! spares the tokens the attribute writes from edition 2024's rules.
//!
//! The compiler expands the macros that the generated code calls as well; a
//! `panic!` comes out as a call of the standard library's internal
//! `panic_fmt`, which plain source may not name, and is written back as the
//! `panic!` it was.  Any other internal path left in the text fails the test.
//!
//! Neither check can pass on a text that was not expanded or on a compiler
//! that ignores `-D warnings`: the text must have lost both attributes and
//! hold the registrations; it may not silence whole lint groups; each
//! command must fail on the same text with one lint of its own added; and
//! the program built from it must run its start-up and exit code.

use std::path::{Path, PathBuf};
use std::process::{Command, Output};

mod macro_lib;
use macro_lib::vorn_rlib;

/// The lines of `-Zunpretty=expanded` that make it a crate only the
/// compiler may build (the prelude import is a nightly feature; the
/// standard library is there anyway).
const PRELUDE: [&str; 4] = [
    "#![feature(prelude_import)]",
    "extern crate std;",
    "#[prelude_import]",
    "use std::prelude::rust_2024::*;",
];

/// How `-Zunpretty=expanded` prints a `panic!` with a message (editions 2021
/// and 2024), and the macro call it came from.
const PANIC: (&str, &str) = ("::core::panicking::panic_fmt(format_args!(", "::core::panic!(");

/// Paths that only the standard library's own macros may use.
const INTERNAL: [&str; 4] =
    ["::core::panicking::", "::std::panicking::", "::std::io::_", "::std::rt::"];

/// Lint groups that an expansion must not allow wholesale.
const BLANKET_ALLOWS: &[&str] = &[
    "warnings",
    "unused",
    "clippy::all",
    "clippy::style",
    "clippy::complexity",
    "clippy::perf",
    "clippy::suspicious",
    "clippy::correctness",
];

fn rustc() -> Command {
    Command::new(std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
}

/// The run-time crate, which the expansions of statics name, and beside it
/// the proc macro it re-exports.
fn extern_vorn() -> Vec<String> {
    let rlib = vorn_rlib();
    let deps = rlib.parent().expect("deps directory");
    vec![
        "--extern".into(),
        format!("vorn={}", rlib.display()),
        "-L".into(),
        format!("dependency={}", deps.display()),
    ]
}

fn work_dir() -> PathBuf {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("edition2024_clean");
    std::fs::create_dir_all(&dir).expect("create the work directory");
    dir
}

fn text(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

/// The fixture as the compiler expands it, prelude lines removed and panics
/// written back as `panic!`.
fn expanded_source() -> String {
    let fixture = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/edition2024_clean/fixture.rs");
    let out = rustc()
        .env("RUSTC_BOOTSTRAP", "1")
        .args(["--edition", "2024", "--crate-type", "bin", "-Zunpretty=expanded"])
        .args(extern_vorn())
        .arg(&fixture)
        .output()
        .expect("run rustc");
    assert!(out.status.success(), "expanding the fixture failed:\n{}", text(&out.stderr));
    let expanded = text(&out.stdout);
    let mut missing: Vec<&str> = PRELUDE.to_vec();
    let kept: Vec<&str> = expanded
        .lines()
        .filter(|line| match missing.iter().position(|p| line.trim() == *p) {
            Some(at) => {
                missing.remove(at);
                false
            }
            None => true,
        })
        .collect();
    assert!(missing.is_empty(), "the expanded text lacks {missing:?}:\n{expanded}");
    fold_panics(&(kept.join("\n") + "\n"))
}

/// `text` with every `panic_fmt(format_args!(ARGS))` written as `panic!(ARGS)`.
fn fold_panics(text: &str) -> String {
    let mut out = String::with_capacity(text.len());
    let mut rest = text;
    while let Some(at) = rest.find(PANIC.0) {
        out.push_str(&rest[..at]);
        out.push_str(PANIC.1);
        rest = &rest[at + PANIC.0.len()..];
        // The arguments end at the `)` that closes `format_args!(`, which
        // the `)` of `panic_fmt(` follows; string literals hold no parens.
        let (mut depth, mut in_string, mut escaped) = (0usize, false, false);
        let end = rest
            .char_indices()
            .find(|&(_, c)| {
                if in_string {
                    match (escaped, c) {
                        (true, _) => escaped = false,
                        (false, '\\') => escaped = true,
                        (false, '"') => in_string = false,
                        _ => {}
                    }
                    return false;
                }
                match c {
                    '"' => in_string = true,
                    '(' => depth += 1,
                    ')' if depth == 0 => return true,
                    ')' => depth -= 1,
                    _ => {}
                }
                false
            })
            .map(|(i, _)| i)
            .expect("format_args! closes");
        assert!(rest[end + 1..].starts_with(')'), "panic_fmt closes after format_args!");
        out.push_str(&rest[..=end]);
        rest = &rest[end + 2..];
    }
    out.push_str(rest);
    out
}

/// Everything that says the text is not a full, honest expansion.
fn not_an_expansion(source: &str) -> Vec<String> {
    let mut wrong = Vec::new();
    for gone in ["vorn::vorn", "vorn::kesh", "#![feature"].iter().chain(&INTERNAL) {
        if source.contains(gone) {
            wrong.push(format!("`{gone}` is still in the text"));
        }
    }
    // Four start-up registrations (two functions, two statics) and two
    // exit registrations, each a `#[used]` static in a section.
    let used = source.matches("#[used]").count();
    if used < 6 {
        wrong.push(format!("{used} `#[used]` registrations, expected at least 6"));
    }
    if !source.contains("link_section") {
        wrong.push("no `link_section`".into());
    }
    let flat: String = source.split_whitespace().collect();
    for group in BLANKET_ALLOWS {
        if flat.contains(&format!("allow({group}"))
            || flat.contains(&format!(",{group})"))
            || flat.contains(&format!(",{group},"))
        {
            wrong.push(format!("allows the lint group `{group}`"));
        }
    }
    wrong
}

/// Compiles `source` as an edition-2024 binary with warnings denied, with
/// `tool` (`rustc` or `clippy-driver`).
fn build(tool: &str, source: &str, name: &str) -> (Output, PathBuf) {
    let dir = work_dir();
    let file = dir.join(format!("{name}.rs"));
    std::fs::write(&file, source).expect("write the source");
    let exe = dir.join(format!("{name}{}", std::env::consts::EXE_SUFFIX));
    let mut command = if tool == "rustc" { rustc() } else { Command::new(tool) };
    let out = command
        .env_remove("RUSTC_BOOTSTRAP")
        .args(["--edition", "2024", "--crate-type", "bin", "-D", "warnings"])
        .args(extern_vorn())
        .arg("-o")
        .arg(&exe)
        .arg(&file)
        .output()
        .unwrap_or_else(|e| panic!("run {tool}: {e}"));
    (out, exe)
}

/// Lints that only one of the two commands raises, added to the text to
/// show that the command reports them as errors.
const PROBES: [(&str, &str, &str); 2] = [
    ("rustc", "fn unused_probe() {}\n", "dead_code"),
    (
        "clippy-driver",
        "#[allow(dead_code)]\nfn probe() -> u32 {\n    return 1;\n}\n",
        "needless_return",
    ),
];

#[test]
fn the_expansion_is_clean_edition_2024_source() {
    let source = expanded_source();
    let wrong = not_an_expansion(&source);
    assert!(wrong.is_empty(), "{}\n--- expanded text:\n{source}", wrong.join("\n"));

    let mut failures = Vec::new();
    for (tool, probe, lint) in PROBES {
        let name = tool.replace('-', "_");
        let (out, exe) = build(tool, &source, &name);
        let stderr = text(&out.stderr);
        if !out.status.success() || !stderr.trim().is_empty() {
            failures.push(format!("{tool} -D warnings: {}\n{stderr}", out.status));
            continue;
        }
        let run = Command::new(&exe).output().expect("run the built program");
        let stdout = text(&run.stdout);
        // `main`'s line, then the exit functions' in either order.
        let mut lines: Vec<&str> = stdout.lines().collect();
        let exit_lines = 1.min(lines.len());
        lines[exit_lines..].sort_unstable();
        if !run.status.success() || lines != ["main ok", "finish", "finish_unsafe"] {
            failures.push(format!(
                "the program built by {tool}: {}, stdout {stdout:?}, stderr {}",
                run.status,
                text(&run.stderr)
            ));
        }
        // The same command refuses the same text with one lint added.
        let (out, _) = build(tool, &format!("{source}{probe}"), &format!("{name}_probe"));
        if out.status.success() || !text(&out.stderr).contains(lint) {
            failures.push(format!(
                "{tool} -D warnings did not refuse the text with `{lint}` added: {}\n{}",
                out.status,
                text(&out.stderr)
            ));
        }
    }
    assert!(failures.is_empty(), "{}\n--- expanded text:\n{source}", failures.join("\n\n"));
}
