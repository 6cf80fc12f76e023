//! Priorities in a real program: tests/ordering/ (a binary whose start-up and
//! exit items are spread over two modules and a library crate, declared out
//! of their order) is built with cargo and run twice.  Its `main` checks the
//! order its start-up items ran in (lower priorities first, items without a
//! priority last, a priority-101 static already computed when a priority-200
//! function reads it) and prints one line; its exit functions print theirs
//! after `main` returns, and on `std::process::exit(0)` in the second run.
//! The exit function without a priority runs first, then from the highest
//! priority to the lowest.
//!
//! When these tests are built for another target, `VORN_TEST_TARGET` names
//! it: the fixture is built for it too, and run through the emulator that
//! `VORN_TEST_RUNNER` names, if any (see tests/runner).
#![cfg(target_os = "linux")]

mod runner;

use std::path::Path;
use std::process::Command;

const LINES: &[&str] =
    &["start-up order ok", "exit none", "exit 65535", "exit 300", "exit 101", "exit early"];

#[test]
fn priorities_order_start_up_and_exit_functions() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let target = root.join("target/ordering");
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    let triple = std::env::var("VORN_TEST_TARGET").ok();
    let mut build = Command::new(cargo);
    build.current_dir(root.join("tests/ordering")).env("CARGO_TARGET_DIR", &target);
    build.args(["build", "--quiet"]);
    if let Some(triple) = &triple {
        build.args(["--target", triple]);
    }
    let build = build.output().expect("cargo runs");
    assert!(build.status.success(), "{}", String::from_utf8_lossy(&build.stderr));
    let out_dir = match &triple {
        Some(triple) => target.join(triple),
        None => target.clone(),
    };
    let exe = out_dir.join("debug/vorn-ordering-fixture");

    // How `main` ends: the first argument is `exit` for std::process::exit(0).
    for ending in ["return", "exit"] {
        let run = runner::command(&exe).arg(ending).output().expect("the fixture runs");
        let stdout = String::from_utf8_lossy(&run.stdout);
        assert!(
            run.status.success() && stdout.lines().eq(LINES.iter().copied()),
            "main ends by {ending}: {}\n  stdout: {stdout:?}\n  stderr: {}",
            run.status,
            String::from_utf8_lossy(&run.stderr)
        );
    }
}
