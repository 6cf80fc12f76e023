//! The log that the start-up items of the ordering fixture append to, and
//! start-up and exit items of a second crate of the same executable.

use std::io::Write;
use std::sync::atomic::AtomicUsize;
use std::sync::Mutex;

use vorn::{kesh, vorn};

/// What the start-up items did, in the order they ran.
pub static LOG: Mutex<Vec<String>> = Mutex::new(Vec::new());

pub fn record(event: impl Into<String>) {
    LOG.lock().unwrap().push(event.into());
}

/// One line on stdout, flushed at once: exit functions run while the process
/// exits, after the runtime's own final flush.
pub fn say(line: &str) {
    let mut out = std::io::stdout().lock();
    writeln!(out, "{line}").and_then(|()| out.flush()).expect("write to stdout");
}

#[vorn]
fn lib_unordered() {
    record("lib none");
}

#[vorn(priority = early)]
static LIB_EARLY: () = record("lib early");

#[vorn(priority = 150)]
fn lib_150() {
    record("lib 150");
}

/// Read by a start-up function of the binary with a higher priority.
#[vorn(priority = 101)]
pub static BASE: u32 = {
    record("base 101");
    41
};

#[kesh(priority = 101)]
fn exit_101() {
    say("exit 101");
}

/// A start-up function that other crates may run after.
pub mod deps {
    #[vorn::vorn(export)]
    fn exported() {
        crate::ran("lib exported");
    }
}

/// What the dependency-ordered start-up functions of the binary and of
/// `deps` did, in the order they ran.
pub static AFTER: Mutex<Vec<&str>> = Mutex::new(Vec::new());

fn ran(name: &'static str) {
    AFTER.lock().unwrap().push(name);
}

/// The last link of a chain of statics over this crate and two modules of
/// the binary (`late::CHAIN_A` reads `early::CHAIN_B`, which reads this);
/// each counts its runs here.
pub static CHAIN_RUNS: [AtomicUsize; 3] =
    [AtomicUsize::new(0), AtomicUsize::new(0), AtomicUsize::new(0)];

#[vorn]
pub static CHAIN_C: u32 = {
    CHAIN_RUNS[2].fetch_add(1, std::sync::atomic::Ordering::SeqCst);
    1
};
