//! The `used_linker` feature: the registration statics of start-up functions
//! become `#[used(linker)]`, and the program still runs its start-up and exit
//! code.  `used(linker)` is unstable, so the fixture (tests/used_linker/) is
//! built with `RUSTC_BOOTSTRAP=1`, as on a nightly compiler.
//!
//! The feature is not additive: cargo builds vorn once per build, with the
//! features of every crate that depends on it, so a second crate of the
//! build (tests/used_linker/other/, which asks for no feature) gets the same
//! expansions, and fails with E0658 unless it enables
//! `#![feature(used_with_arg)]` too (the fixture's default feature
//! `other-gate` has it do so).

use std::path::{Path, PathBuf};
use std::process::{Command, Output};

fn cargo(args: &[&str]) -> Output {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let target: PathBuf = root.join("target/used_linker");
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    Command::new(cargo)
        .current_dir(root.join("tests/used_linker"))
        .env("CARGO_TARGET_DIR", target)
        .env("RUSTC_BOOTSTRAP", "1")
        .args(args)
        .output()
        .expect("cargo runs")
}

#[test]
fn only_start_up_functions_change() {
    let expanded = cargo(&[
        "rustc",
        "--quiet",
        "--bin",
        "vorn-used-linker-fixture",
        "--",
        "-Zunpretty=expanded",
    ]);
    let text = String::from_utf8_lossy(&expanded.stdout);
    assert!(expanded.status.success(), "{}", String::from_utf8_lossy(&expanded.stderr));
    // Two start-up functions; the static's and the shutdown function's
    // registrations keep `#[used]`.
    assert_eq!(text.matches("#[used(linker)]").count(), 2, "{text}");
    assert_eq!(text.matches("#[used]").count(), 2, "{text}");
}

#[test]
fn every_crate_of_the_build_needs_the_feature_gate() {
    // With the gate in both crates, everything runs.
    let run = cargo(&["run", "--quiet"]);
    assert!(run.status.success(), "{}", String::from_utf8_lossy(&run.stderr));
    let stdout = String::from_utf8_lossy(&run.stdout);
    let mut lines: Vec<&str> = stdout.lines().collect();
    // The two shutdown functions have no order between them.
    lines[2..].sort_unstable();
    assert_eq!(
        lines,
        [
            "starts=11 limit=64",
            "other: starts=100 greeting=other greets",
            "exit: main",
            "exit: other"
        ],
        "{stdout}"
    );

    // Without it in the second crate, that crate does not build.
    let build = cargo(&["build", "--quiet", "--no-default-features"]);
    let stderr = String::from_utf8_lossy(&build.stderr);
    assert!(!build.status.success(), "built without the gate in other/:\n{stderr}");
    assert!(stderr.contains("error[E0658]"), "{stderr}");
    assert!(stderr.contains("other/src/lib.rs"), "{stderr}");
}
