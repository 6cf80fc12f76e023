//! A panic in start-up or exit code, in a real program (tests/panics/): it
//! never unwinds out of the generated code into the loader, the C runtime or
//! a caller's `catch_unwind`, but ends the process with SIGABRT after its
//! message is printed, on every compiler.  Since rustc 1.81 the compiler
//! aborts a panic that would leave an `extern "C"` function; before, the
//! re-emitted function's own guard does, and for a static the run-time
//! crate's load path does on every compiler.  A panic in a start-up function
//! or in a static's initializer ends the process before `main`; one in a
//! shutdown function ends it after `main`; one in such a function that
//! `main` calls, or in the work of a static's entry done by `main`, ends it
//! there.  A panic caught at load time leaves the static poisoned, which its
//! entry then leaves alone; and the cycle and poison panics report the
//! user's read as their location.  The fixture's `VORN_PANIC_IN` chooses the
//! case; unset, the same program runs to the end.
//!
//! The test builds the fixture with cargo, or runs `VORN_PANICS_PROGRAM`,
//! the fixture built by another compiler (scripts/msrv.sh builds it with
//! rustc 1.63).  Built for another target (`VORN_TEST_TARGET`), the fixture
//! runs through `VORN_TEST_RUNNER` (see tests/runner).
#![cfg(target_os = "linux")]

mod runner;

use std::os::unix::process::ExitStatusExt;
use std::path::PathBuf;

const SIGABRT: i32 = 6;

/// Builds the fixture and returns the path of its program.
fn build() -> PathBuf {
    if let Some(program) = std::env::var_os("VORN_PANICS_PROGRAM") {
        return program.into();
    }
    runner::build_fixture("panics", "vorn-panics-fixture")
}

const MAIN_RAN: &str = "main ran, limit 64\n";

#[test]
fn a_panic_in_start_up_or_exit_code_aborts_with_its_message() {
    let exe = build();
    // VORN_PANIC_IN, the panic's message (none: the program ends normally),
    // and all that the program writes to stdout.  "caught" on stdout would
    // be a panic that unwound out of the generated code.
    let cases: &[(Option<&str>, Option<&str>, &str)] = &[
        (None, None, MAIN_RAN),
        (Some("fn"), Some("start-up function fails: no config"), ""),
        (Some("static"), Some("load-time static fails: limit missing"), ""),
        (Some("exit"), Some("shutdown function fails: log closed"), MAIN_RAN),
        (Some("call fn"), Some("start-up function fails: no config"), ""),
        (Some("call exit"), Some("shutdown function fails: log closed"), ""),
        (Some("load"), Some("late static fails: no data"), ""),
        (
            Some("caught"),
            None,
            "caught at load: flaky initializer fails\n\
             read in main: #[vorn] static `FLAKY` is poisoned: its initializer panicked\n\
             main ran, limit 64\n",
        ),
    ];
    let mut failures = Vec::new();
    for &(panic_in, message, want_stdout) in cases {
        let mut command = runner::command(&exe);
        command.env_remove("VORN_PANIC_IN").env("RUST_BACKTRACE", "0");
        if let Some(item) = panic_in {
            command.env("VORN_PANIC_IN", item);
        }
        let run = command.output().expect("the fixture runs");
        let stdout = String::from_utf8_lossy(&run.stdout);
        let stderr = String::from_utf8_lossy(&run.stderr);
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

/// The cycle's panic names the read that closed the cycle, in the
/// initializer; the poison panics name `main`'s reads, through `*` and
/// through a method.
#[test]
fn cycle_and_poison_panics_report_the_users_read() {
    let exe = build();
    let run = runner::command(&exe).env("VORN_PANIC_IN", "locations").output().expect("runs");
    let stdout = String::from_utf8_lossy(&run.stdout);
    let cycle = "#[vorn] static `CYCLE` was read while its initializer was running";
    let poisoned = "#[vorn] static `CYCLE` is poisoned: its initializer panicked";
    let messages = [cycle, poisoned, poisoned];
    let lines: Vec<&str> = stdout.lines().collect();
    let mut wrong = Vec::new();
    for (k, message) in messages.iter().enumerate() {
        let line = lines.get(k).copied().unwrap_or("");
        // "MESSAGE: reported at FILE:LINE, read at FILE:LINE"
        let located =
            line.strip_prefix(*message).and_then(|rest| rest.strip_prefix(": reported at "));
        let same = located
            .and_then(|rest| rest.split_once(", read at "))
            .filter(|(reported, read)| reported == read && reported.contains("src/main.rs:"));
        if same.is_none() {
            wrong.push(format!(
                "line {}: {line:?}, expected {message:?} reported at its read",
                k + 1
            ));
        }
    }
    assert!(
        run.status.success() && wrong.is_empty(),
        "{}\n{}\n{stdout}",
        run.status,
        wrong.join("\n")
    );
}
