//! The fixture under tests/editions, built as a crate of each edition: it
//! must build with warnings denied, pass clippy with warnings denied, and
//! show at run time that every start-up function, load-time static and
//! shutdown function did its work.
//!
//! The editions are the packages `tests/editions/e<edition>`, and what the
//! fixture prints is `tests/editions/fixture/expected-output`: its first line
//! once `main`'s checks passed, then one line per shutdown function, sorted
//! (the exit list runs them in no promised order).  scripts/msrv.sh reads
//! both the same way.
//!
//! The packages share one target directory, under the outer build's, so the
//! crate and its engine build once.

mod edition_dirs;

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

fn editions_dir() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/editions")
}

/// The editions with a package: the directories `e<digits>`, in order.
fn editions() -> Vec<String> {
    edition_dirs::editions(&editions_dir())
}

/// The fixture's expected output: the start-up line, then the sorted
/// shutdown lines.
fn expected_output() -> Vec<String> {
    let path = editions_dir().join("fixture/expected-output");
    let text = fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
    text.lines().map(str::to_string).collect()
}

fn target_dir() -> PathBuf {
    // CARGO_TARGET_TMPDIR is `<target dir>/tmp`.
    Path::new(env!("CARGO_TARGET_TMPDIR"))
        .parent()
        .expect("the tmp dir sits in the target dir")
        .join("editions")
}

fn manifest(edition: &str) -> PathBuf {
    editions_dir().join(format!("e{}", edition)).join("Cargo.toml")
}

/// The package in `e<edition>` must declare that edition.
fn declared(edition: &str) -> Result<(), String> {
    let path = manifest(edition);
    let text = fs::read_to_string(&path).map_err(|e| format!("{}: {}", path.display(), e))?;
    let want = format!("edition = \"{}\"", edition);
    if text.lines().any(|line| line.trim() == want) {
        Ok(())
    } else {
        Err(format!("{} does not declare {}", path.display(), want))
    }
}

/// Runs `cargo SUBCOMMAND` on the edition's package with warnings denied;
/// on failure, the error holds cargo's whole output.
fn cargo(subcommand: &str, edition: &str, extra: &[&str]) -> Result<(), String> {
    let cargo = env::var_os("CARGO").unwrap_or_else(|| env!("CARGO").into());
    let output = Command::new(cargo)
        .arg(subcommand)
        .arg("--manifest-path")
        .arg(manifest(edition))
        .arg("--target-dir")
        .arg(target_dir())
        .args(extra)
        // The outer build's flags would take precedence over RUSTFLAGS.
        .env_remove("CARGO_ENCODED_RUSTFLAGS")
        .env_remove("CARGO_TARGET_DIR")
        .env("RUSTFLAGS", "-D warnings")
        .output()
        .map_err(|e| format!("cargo {}: {}", subcommand, e))?;
    if output.status.success() {
        Ok(())
    } else {
        Err(format!(
            "cargo {} failed ({}):\n{}{}",
            subcommand,
            output.status,
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        ))
    }
}

/// Runs the built fixture and checks what it printed, before and after `main` returned.
fn run(edition: &str, expected: &[String]) -> Result<(), String> {
    let binary = target_dir().join("debug").join(format!(
        "vorn-edition-{}{}",
        edition,
        env::consts::EXE_SUFFIX
    ));
    let output =
        Command::new(&binary).output().map_err(|e| format!("{}: {}", binary.display(), e))?;
    let stdout = String::from_utf8_lossy(&output.stdout);
    let mut lines: Vec<&str> = stdout.lines().collect();
    if lines.len() > 1 {
        lines[1..].sort_unstable();
    }
    if output.status.success() && lines == expected {
        Ok(())
    } else {
        Err(format!(
            "the fixture ({}) printed, expecting {:?} (after the first line, in any order):\n{}{}",
            output.status,
            expected,
            stdout,
            String::from_utf8_lossy(&output.stderr)
        ))
    }
}

fn check(edition: &str, expected: &[String]) -> Result<(), String> {
    declared(edition)?;
    cargo("build", edition, &[])?;
    run(edition, expected)?;
    cargo("clippy", edition, &["--", "-D", "warnings"])
}

#[test]
fn every_edition_builds_lints_clean_and_runs() {
    let editions = editions();
    assert!(!editions.is_empty(), "no package tests/editions/e<edition>");
    let expected = expected_output();
    let failures: Vec<String> = editions
        .iter()
        .filter_map(|edition| {
            check(edition, &expected).err().map(|e| format!("edition {}: {}", edition, e))
        })
        .collect();
    assert!(failures.is_empty(), "\n{}", failures.join("\n\n"));
}
