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

const LINES: &[&str] =
    &["start-up order ok", "exit none", "exit 65535", "exit 300", "exit 101", "exit early"];

#[test]
fn priorities_order_start_up_and_exit_functions() {
    let exe = runner::build_fixture("ordering", "vorn-ordering-fixture");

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
