//! Shutdown functions, seen from outside the process.  This binary has its
//! own `main`: run plainly, it re-runs itself once per case with
//! `VORN_EXIT_CASE` naming how the child's `main` ends, and checks the lines
//! the child printed and its exit status.  Command-line arguments (cargo's
//! filters and flags) are ignored.
//!
//! Every child prints one line from its start-up function, one from `main`,
//! and one from each of its three shutdown functions (two of them written by
//! one macro, under the same name); each case checks all of them: start-up,
//! then main, then every shutdown function once (in any order).
//!
//! Built for another target and run under an emulator, the binary starts its
//! children through the same emulator (see tests/runner).

mod runner;

use std::io::Write;
use std::process::ExitCode;

use vorn::{kesh, vorn};

const CASE_VAR: &str = "VORN_EXIT_CASE";

/// True in a child.  The start-up and shutdown functions run in the parent
/// too, and stay silent there.
fn in_child() -> bool {
    std::env::var_os(CASE_VAR).is_some()
}

/// One line on stdout, flushed at once: the shutdown functions run while the
/// process exits, after the runtime's own final flush.
fn say(line: &str) {
    let mut out = std::io::stdout().lock();
    writeln!(out, "{line}").and_then(|()| out.flush()).expect("write to stdout");
}

#[vorn]
fn startup() {
    if in_child() {
        say("start-up");
    }
}

#[kesh]
fn shutdown_a() {
    if in_child() {
        say("shutdown a");
    }
}

// A macro may write the same name any number of times in one module with
// `anonymous`; the acknowledgement, `unsafe`, changes nothing.
macro_rules! on_exit {
    ($line:literal) => {
        #[kesh(unsafe, anonymous)]
        fn shutdown() {
            if in_child() {
                say($line);
            }
        }
    };
}

on_exit!("shutdown b");
on_exit!("shutdown c");

/// How the child's `main` ends, and the exit status that should come of it.
struct Case {
    name: &'static str,
    ending: fn() -> ExitCode,
    status: i32,
}

const CASES: &[Case] = &[
    Case { name: "main returns", ending: || ExitCode::SUCCESS, status: 0 },
    Case { name: "main returns ExitCode 7", ending: || ExitCode::from(7), status: 7 },
    Case { name: "process::exit(0)", ending: || std::process::exit(0), status: 0 },
    Case { name: "process::exit(3)", ending: || std::process::exit(3), status: 3 },
    // The runtime catches the panic, returns 101 from the C main, and the
    // exit list runs as on any return.
    Case { name: "main panics", ending: || panic!("the child's main panics"), status: 101 },
];

fn child(name: &str) -> ExitCode {
    let case = CASES.iter().find(|c| c.name == name).expect("a known case");
    say("main");
    (case.ending)()
}

/// Runs one case in a child; the error says what went wrong.
fn check(case: &Case) -> Result<(), String> {
    let exe = std::env::current_exe().map_err(|e| format!("current_exe: {e}"))?;
    let out = runner::command(&exe)
        .env(CASE_VAR, case.name)
        .output()
        .map_err(|e| format!("spawn: {e}"))?;
    let stdout = String::from_utf8_lossy(&out.stdout);
    let stderr = String::from_utf8_lossy(&out.stderr);
    let context =
        || format!("\n  status: {}\n  stdout: {stdout:?}\n  stderr: {stderr:?}", out.status);

    if out.status.code() != Some(case.status) {
        return Err(format!("expected exit status {}{}", case.status, context()));
    }
    let mut lines: Vec<&str> = stdout.lines().collect();
    if lines.len() > 2 {
        lines[2..].sort_unstable();
    }
    if lines != ["start-up", "main", "shutdown a", "shutdown b", "shutdown c"] {
        return Err(format!(
            "expected start-up, main, then the three shutdown functions once each{}",
            context()
        ));
    }
    Ok(())
}

fn main() -> ExitCode {
    if let Ok(name) = std::env::var(CASE_VAR) {
        return child(&name);
    }
    let mut failed = 0;
    for case in CASES {
        match check(case) {
            Ok(()) => println!("case {} ... ok", case.name),
            Err(why) => {
                failed += 1;
                println!("case {} ... FAILED: {why}", case.name);
            }
        }
    }
    println!("{} passed, {failed} failed", CASES.len() - failed);
    if failed == 0 {
        ExitCode::SUCCESS
    } else {
        ExitCode::FAILURE
    }
}
