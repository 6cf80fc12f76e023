//! The fixture under tests/editions, built as a crate of each edition: it
//! must build with warnings denied, pass clippy with warnings denied, and
//! show at run time that every start-up function, load-time static and
//! shutdown function did its work.
//!
//! The four packages share one target directory, under the outer build's,
//! so the crate and its engine build once.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

const EDITIONS: [&str; 4] = ["2015", "2018", "2021", "2024"];

/// What `main` prints once all its checks passed.
const STARTUP_LINE: &str = "start-up ok";

/// What the shutdown functions print after that, in the order the exit list
/// runs them, which nothing promises; compared sorted.
const SHUTDOWN_LINES: [&str; 6] = [
    "shutdown: documented_farewell",
    "shutdown: farewell",
    "shutdown: from_macro_exit",
    "shutdown: in_module",
    "shutdown: private_from_macro_exit",
    "shutdown: unsafe_farewell",
];

fn target_dir() -> PathBuf {
    // CARGO_TARGET_TMPDIR is `<target dir>/tmp`.
    Path::new(env!("CARGO_TARGET_TMPDIR"))
        .parent()
        .expect("the tmp dir sits in the target dir")
        .join("editions")
}

fn manifest(edition: &str) -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR"))
        .join("tests/editions")
        .join(format!("e{}", edition))
        .join("Cargo.toml")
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
fn run(edition: &str) -> Result<(), String> {
    let binary = target_dir().join("debug").join(format!(
        "vorn-edition-{}{}",
        edition,
        env::consts::EXE_SUFFIX
    ));
    let output =
        Command::new(&binary).output().map_err(|e| format!("{}: {}", binary.display(), e))?;
    let stdout = String::from_utf8_lossy(&output.stdout);
    let mut lines: Vec<&str> = stdout.lines().collect();
    let shutdown = if lines.first() == Some(&STARTUP_LINE) {
        let mut rest = lines.split_off(1);
        rest.sort_unstable();
        rest
    } else {
        Vec::new()
    };
    if output.status.success() && shutdown == SHUTDOWN_LINES {
        Ok(())
    } else {
        Err(format!(
            "the fixture ({}) printed, expecting {:?} then {:?}:\n{}{}",
            output.status,
            STARTUP_LINE,
            SHUTDOWN_LINES,
            stdout,
            String::from_utf8_lossy(&output.stderr)
        ))
    }
}

fn check(edition: &str) -> Result<(), String> {
    cargo("build", edition, &[])?;
    run(edition)?;
    cargo("clippy", edition, &["--", "-D", "warnings"])
}

#[test]
fn every_edition_builds_lints_clean_and_runs() {
    let failures: Vec<String> = EDITIONS
        .iter()
        .filter_map(|edition| check(edition).err().map(|e| format!("edition {}: {}", edition, e)))
        .collect();
    assert!(failures.is_empty(), "\n{}", failures.join("\n\n"));
}
