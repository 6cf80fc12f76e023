//! The log that the program's start-up items append to, and start-up items
//! of a second crate of the same program.  On WebAssembly the linker takes
//! a library's object only for a symbol that something calls, so in a debug
//! build the registrations of this module run because the program calls
//! `record`; an exit function here (its registration sits in a module of its
//! own) would be left out but with LTO.

use std::io::Write;
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use std::sync::Mutex;

use vorn::vorn;

/// What the start-up items did, in the order they ran.
pub static LOG: Mutex<Vec<String>> = Mutex::new(Vec::new());

pub fn record(event: impl Into<String>) {
    LOG.lock().unwrap().push(event.into());
}

/// One line on stdout, flushed at once: exit functions run while the
/// program exits.
pub fn say(line: &str) {
    let mut out = std::io::stdout().lock();
    writeln!(out, "{line}").and_then(|()| out.flush()).expect("write to stdout");
}

#[vorn]
fn lib_unordered() {
    record("lib none");
}

/// What the dependency-ordered start-up functions did, in order.
pub static AFTER: Mutex<Vec<&str>> = Mutex::new(Vec::new());

/// A start-up function that the program's run after.
pub mod deps {
    #[vorn::vorn(export)]
    fn exported() {
        super::AFTER.lock().unwrap().push("lib");
    }
}

/// Read by a start-up function of the program with a higher priority.
#[vorn(priority = 101)]
pub static BASE: u32 = {
    record("base 101");
    41
};

/// The end of a chain of statics that the program's statics read; counts
/// its runs.
pub static CHAIN_END_RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn]
pub static CHAIN_END: u32 = {
    CHAIN_END_RUNS.fetch_add(1, SeqCst);
    1
};
