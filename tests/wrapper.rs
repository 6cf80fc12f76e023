//! Libraries that wrap the attributes in their own `macro_rules!` macros:
//! tests/wrapper/lib is such a library (`$crate::` paths in bodies, in a
//! static's type and initializer and in `crate = ...`, every kind of
//! fragment, the attributes named through `$crate` in each way a library
//! re-exports them), and tests/wrapper/app an application that depends on
//! that library alone and calls every one of its macros, built as a crate of
//! each edition: the packages `tests/wrapper/e<edition>`, which share its
//! source.  All of them form one workspace of their own, built in one
//! target directory under the outer build's.
//!
//! - Each edition's application builds with warnings denied, runs, and
//!   passes clippy with warnings denied (the library with it).  `main`
//!   checks what ran before it and the statics' values, then prints
//!   `start-up ok`; the exit functions print their lines at exit.
//!   tests/wrapper/app/expected-output has every line: `start-up ok`, then
//!   the exit lines without a priority, which may come in any order, then
//!   those with one, in the order they must come.
//! - The compiler's expanded view of the library and of each edition's
//!   application holds no `compile_error!` and no internal error, and one
//!   registration static (`NAME___rust_vorn___vorn`,
//!   `NAME___rust_kesh___kesh`) for each item the macros wrote.
//!
//! When these tests are built for another target, or `VORN_TEST_TARGET`
//! names one, the packages are built for it, and the applications run
//! through the emulator that `VORN_TEST_RUNNER` names, if any (see
//! tests/runner; scripts/platforms.sh sets both).
#![cfg(target_os = "linux")]

mod edition_dirs;
mod runner;

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

fn suite_dir() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/wrapper")
}

fn target_dir() -> PathBuf {
    // CARGO_TARGET_TMPDIR is `<target dir>/tmp`.
    Path::new(env!("CARGO_TARGET_TMPDIR"))
        .parent()
        .expect("the tmp dir sits in the target dir")
        .join("wrapper")
}

/// The target the packages are built for, when not the host's.
fn triple() -> Option<String> {
    env::var("VORN_TEST_TARGET").ok().filter(|t| !t.is_empty())
}

/// The editions with a package: the directories `e<digits>`, in order.
fn editions() -> Vec<String> {
    edition_dirs::editions(&suite_dir())
}

fn package(edition: &str) -> String {
    format!("vorn-wrapper-{edition}")
}

/// The package in `e<edition>` must declare that edition.
fn declared(edition: &str) -> Result<(), String> {
    let path = suite_dir().join(format!("e{edition}")).join("Cargo.toml");
    let text = fs::read_to_string(&path).map_err(|e| format!("{}: {e}", path.display()))?;
    let want = format!("edition = \"{edition}\"");
    if text.lines().any(|line| line.trim() == want) {
        Ok(())
    } else {
        Err(format!("{} does not declare {want}", path.display()))
    }
}

fn text(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

/// `cargo ARGS` in the suite's workspace, with warnings denied and for the
/// target under test.
fn cargo(args: &[&str], bootstrap: bool) -> Result<Output, String> {
    let cargo: OsString = env::var_os("CARGO").unwrap_or_else(|| env!("CARGO").into());
    let (subcommand, rest) = args.split_first().expect("a cargo subcommand");
    let mut command = Command::new(cargo);
    command
        .current_dir(suite_dir())
        .arg(subcommand)
        .arg("--target-dir")
        .arg(target_dir())
        // The outer build's flags would take precedence over RUSTFLAGS.
        .env_remove("CARGO_ENCODED_RUSTFLAGS")
        .env_remove("CARGO_TARGET_DIR")
        .env("RUSTFLAGS", "-D warnings");
    // Before the caller's arguments, which may end in `-- ...` for rustc or
    // clippy.
    if let Some(triple) = triple() {
        command.args(["--target", &triple]);
    }
    command.args(rest);
    if bootstrap {
        command.env("RUSTC_BOOTSTRAP", "1");
    }
    command.output().map_err(|e| format!("cargo {subcommand}: {e}"))
}

/// `cargo ARGS`, which must succeed; the error holds its whole output.
fn cargo_ok(args: &[&str]) -> Result<(), String> {
    let output = cargo(args, false)?;
    if output.status.success() {
        Ok(())
    } else {
        Err(format!(
            "cargo {} failed ({}):\n{}{}",
            args.join(" "),
            output.status,
            text(&output.stdout),
            text(&output.stderr)
        ))
    }
}

/// `lines` with the `unordered` ones after the first sorted: the exit lines
/// that may come in any order.  The program's lines made so must equal the
/// expected ones made so.
fn canonical(lines: &[&str], unordered: usize) -> Vec<String> {
    let mut lines: Vec<String> = lines.iter().map(|line| line.to_string()).collect();
    if lines.len() > unordered {
        lines[1..=unordered].sort_unstable();
    }
    lines
}

/// The expected lines, made canonical, and how many after the first may come
/// in any order: those before the first line with a priority.
fn expected_output() -> (Vec<String>, usize) {
    let path = suite_dir().join("app/expected-output");
    let text = fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
    let lines: Vec<&str> = text.lines().collect();
    let unordered = lines.iter().skip(1).take_while(|line| !line.contains("(priority ")).count();
    (canonical(&lines, unordered), unordered)
}

fn run(edition: &str, expected: &[String], unordered: usize) -> Result<(), String> {
    let (dir, suffix) = match triple() {
        Some(triple) => {
            let suffix = if triple.starts_with("wasm32") {
                ".wasm"
            } else if triple.contains("windows") {
                ".exe"
            } else {
                ""
            };
            (target_dir().join(&triple), suffix)
        }
        None => (target_dir(), std::env::consts::EXE_SUFFIX),
    };
    let exe = dir.join("debug").join(format!("{}{suffix}", package(edition)));
    let output = runner::command(&exe).output().map_err(|e| format!("{}: {e}", exe.display()))?;
    let stdout = text(&output.stdout);
    let lines: Vec<&str> = stdout.lines().collect();
    if output.status.success() && canonical(&lines, unordered) == expected {
        Ok(())
    } else {
        Err(format!(
            "the application ({}) printed, expecting {expected:?} (the {unordered} lines after \
             the first in any order):\n{stdout}{}",
            output.status,
            text(&output.stderr)
        ))
    }
}

fn check(edition: &str, expected: &[String], unordered: usize) -> Result<(), String> {
    declared(edition)?;
    let package = package(edition);
    cargo_ok(&["build", "--quiet", "-p", &package])?;
    run(edition, expected, unordered)?;
    cargo_ok(&["clippy", "--quiet", "-p", &package, "--", "-D", "warnings"])
}

#[test]
fn every_edition_builds_runs_and_lints_clean() {
    let editions = editions();
    assert!(!editions.is_empty(), "no package tests/wrapper/e<edition>");
    let (expected, unordered) = expected_output();
    let failures: Vec<String> = editions
        .iter()
        .filter_map(|edition| {
            check(edition, &expected, unordered).err().map(|e| format!("edition {edition}: {e}"))
        })
        .collect();
    assert!(failures.is_empty(), "\n{}", failures.join("\n\n"));
}

/// The items each crate's macros wrote, by the name of the item; a raw name
/// goes without its `r#`.
struct Items {
    vorn: &'static [&'static str],
    kesh: &'static [&'static str],
}

const APPLICATION: Items = Items {
    vorn: &[
        // Functions.
        "alpha",
        "early",
        "ordinal",
        "match",
        "grüße",
        "from_block",
        "from_meta",
        "unsafe_start",
        "forwarded",
        "hooked",
        "in_module",
        "in_main",
        "register",
        "register",
        "register",
        "needy",
        // Statics.
        "PRIMES",
        "SHOUT",
        "GREETING",
        "LIMIT",
        "ORDERED",
        "STARTS",
        "CODEC",
        "PRIVATE_CODEC",
        "PLUGINS",
        "NAME",
        "TITLE",
        "TABLE_VALUE",
        "TABLE_TEXT",
        "LOCAL",
    ],
    kesh: &[
        "forwarded_exit",
        "nested_exit",
        "bye",
        "late",
        "so_long",
        "hook_exit",
        "in_main_exit",
        "at_exit",
        "at_exit",
    ],
};

/// The application's statics whose entries go to a section of their own.
const OWN_SECTION: [&str; 2] = ["TABLE_VALUE", "TABLE_TEXT"];

const LIBRARY: Items = Items {
    vorn: &["builtin_start", "setup", "BUILTINS", "builtin_plugin", "BUILTIN_SETTING"],
    kesh: &["builtin_exit", "builtin_farewell"],
};

/// The items whose registration statics `expanded` declares for `suffix`,
/// sorted.
fn registrations(expanded: &str, suffix: &str) -> Vec<String> {
    let words: Vec<&str> = expanded.split_whitespace().collect();
    let mut names: Vec<String> = words
        .windows(2)
        .filter(|pair| pair[0] == "static")
        .filter_map(|pair| pair[1].trim_end_matches(':').strip_suffix(suffix))
        .map(str::to_string)
        .collect();
    names.sort();
    names
}

fn sorted(names: &[&str]) -> Vec<String> {
    let mut names: Vec<String> = names.iter().map(|name| name.to_string()).collect();
    names.sort();
    names
}

/// The compiler's expanded view of one crate of the suite.
fn expansion_of(what: &str, target: &[&str], items: &Items) -> Result<(), String> {
    let mut args = vec!["rustc", "--quiet"];
    args.extend_from_slice(target);
    args.extend_from_slice(&["--", "-Zunpretty=expanded"]);
    let output = cargo(&args, true)?;
    let expanded = text(&output.stdout);
    let stderr = text(&output.stderr);
    let mut problems = Vec::new();
    if !output.status.success() {
        problems.push(format!("cargo rustc failed ({})", output.status));
    }
    for word in ["internal error", "compile_error"] {
        if expanded.contains(word) || stderr.contains(word) {
            problems.push(format!("the expansion holds `{word}`"));
        }
    }
    // WebAssembly takes entry pointers in `.init_array` only: the application
    // leaves its entries in a section of its own out there.
    let wasm = triple().map_or(false, |t| t.starts_with("wasm"));
    let vorn: Vec<&str> =
        items.vorn.iter().copied().filter(|name| !(wasm && OWN_SECTION.contains(name))).collect();
    for (suffix, want) in [("___rust_vorn___vorn", &vorn[..]), ("___rust_kesh___kesh", items.kesh)]
    {
        let got = registrations(&expanded, suffix);
        if got != sorted(want) {
            problems.push(format!(
                "registrations `NAME{suffix}`: {got:?}, expected one for each of {:?}",
                sorted(want)
            ));
        }
    }
    if problems.is_empty() {
        Ok(())
    } else {
        Err(format!("{what}: {}\n{stderr}", problems.join("\n")))
    }
}

#[test]
fn expansions_register_every_item_without_an_error() {
    let packages: Vec<String> = editions().iter().map(|edition| package(edition)).collect();
    let mut cases =
        vec![("the library".to_string(), vec!["-p", "vorn-wrapper-lib", "--lib"], &LIBRARY)];
    for package in &packages {
        cases.push((format!("{package}, the application"), vec!["-p", package], &APPLICATION));
    }
    let failures: Vec<String> = cases
        .iter()
        .filter_map(|(what, target, items)| expansion_of(what, target, items).err())
        .collect();
    assert!(failures.is_empty(), "\n{}", failures.join("\n\n"));
}
