//! A panic in start-up or exit code, in a real program (tests/panics/): the
//! generated entries are `extern "C"`, so the panic cannot unwind into the
//! loader or the C runtime, and since rustc 1.81 the process aborts there,
//! after printing the panic's message.  A panic in a start-up function or in
//! a static's initializer ends the process before `main`; one in a shutdown
//! function ends it after `main`.  The fixture's `VORN_PANIC_IN` chooses the
//! item that panics; unset, the same program runs to the end.
//!
//! Built for another target (`VORN_TEST_TARGET`), the fixture runs through
//! `VORN_TEST_RUNNER` (see tests/runner).
#![cfg(target_os = "linux")]

mod runner;

use std::os::unix::process::ExitStatusExt;
use std::path::{Path, PathBuf};
use std::process::Command;

const SIGABRT: i32 = 6;

/// Builds the fixture and returns the path of its program.
fn build() -> PathBuf {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let target = root.join("target/panics");
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    let triple = std::env::var("VORN_TEST_TARGET").ok();
    let mut build = Command::new(cargo);
    build.current_dir(root.join("tests/panics")).env("CARGO_TARGET_DIR", &target);
    build.args(["build", "--quiet"]);
    if let Some(triple) = &triple {
        build.args(["--target", triple]);
    }
    let build = build.output().expect("cargo runs");
    assert!(build.status.success(), "{}", String::from_utf8_lossy(&build.stderr));
    match &triple {
        Some(triple) => target.join(triple),
        None => target,
    }
    .join("debug/vorn-panics-fixture")
}

#[test]
fn a_panic_in_start_up_or_exit_code_aborts_with_its_message() {
    let exe = build();
    // VORN_PANIC_IN, the panic's message (none: the program ends normally),
    // and whether `main` runs.
    let cases: &[(Option<&str>, Option<&str>, bool)] = &[
        (None, None, true),
        (Some("fn"), Some("start-up function fails: no config"), false),
        (Some("static"), Some("load-time static fails: limit missing"), false),
        (Some("exit"), Some("shutdown function fails: log closed"), true),
    ];
    let mut failures = Vec::new();
    for &(panic_in, message, main_runs) in cases {
        let mut command = runner::command(&exe);
        command.env_remove("VORN_PANIC_IN").env("RUST_BACKTRACE", "0");
        if let Some(item) = panic_in {
            command.env("VORN_PANIC_IN", item);
        }
        let run = command.output().expect("the fixture runs");
        let stdout = String::from_utf8_lossy(&run.stdout);
        let stderr = String::from_utf8_lossy(&run.stderr);
        let want_stdout = if main_runs { "main ran, limit 64\n" } else { "" };
        let (ended_right, want_end) = match message {
            None => (run.status.success(), "success".to_string()),
            Some(message) => (
                run.status.signal() == Some(SIGABRT) && stderr.contains(message),
                format!("SIGABRT and {message:?} on stderr"),
            ),
        };
        if stdout != want_stdout || !ended_right {
            failures.push(format!(
                "VORN_PANIC_IN={panic_in:?}: {}, expected {want_end}\n  stdout: {stdout:?} (expected {want_stdout:?})\n  stderr: {stderr}",
                run.status,
            ));
        }
    }
    assert!(failures.is_empty(), "\n{}", failures.join("\n"));
}
