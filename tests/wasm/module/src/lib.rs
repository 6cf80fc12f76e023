//! A module for wasm32-unknown-unknown, instantiated without imports by
//! run-module.mjs.  It has no `_start`: wasm-ld runs the start-up code at
//! the top of every exported function, unless the host calls an exported
//! `__wasm_call_ctors` itself; either way each item runs once.  A host that
//! never calls an exported `__wasm_call_ctors` runs no start-up code at all,
//! and the statics are computed by their first reads.

use std::sync::atomic::{AtomicU32, Ordering::SeqCst};

use vorn::vorn;

static RUNS: AtomicU32 = AtomicU32::new(0);
static SEEN: AtomicU32 = AtomicU32::new(0);
static SQUARES_RUNS: AtomicU32 = AtomicU32::new(0);

#[vorn(priority = 101)]
static SQUARES: u32 = {
    SQUARES_RUNS.fetch_add(1, SeqCst);
    (1..=10).map(|n: u32| n * n).sum()
};

/// Reads `SQUARES`, which it may find computed or not.
#[vorn]
static DOUBLE: u32 = *SQUARES * 2;

/// Runs after the static is computed (a lower priority runs first).
#[vorn(priority = 200)]
fn read_squares() {
    SEEN.store(*SQUARES, SeqCst);
}

#[vorn]
fn count() {
    RUNS.fetch_add(1, SeqCst);
}

/// The order of three start-up functions ordered by dependency, each
/// dependent declared before what it runs after: one digit each.
static AFTER: AtomicU32 = AtomicU32::new(0);

fn ran(digit: u32) {
    AFTER.store(AFTER.load(SeqCst) * 10 + digit, SeqCst);
}

#[vorn(after = middle)]
fn top() {
    ran(3);
}

#[vorn(after = base)]
fn middle() {
    ran(2);
}

#[vorn]
fn base() {
    ran(1);
}

/// The order the three ran in: 123.
#[no_mangle]
pub extern "C" fn after_order() -> u32 {
    AFTER.load(SeqCst)
}

/// The load-time static's value.
#[no_mangle]
pub extern "C" fn squares() -> u32 {
    *SQUARES
}

/// What `read_squares` found in the static at start-up.
#[no_mangle]
pub extern "C" fn seen() -> u32 {
    SEEN.load(SeqCst)
}

/// How often `count` ran.
#[no_mangle]
pub extern "C" fn runs() -> u32 {
    RUNS.load(SeqCst)
}

/// How often the initializer of `SQUARES` ran.
#[no_mangle]
pub extern "C" fn squares_runs() -> u32 {
    SQUARES_RUNS.load(SeqCst)
}

/// The value of `DOUBLE`.
#[no_mangle]
pub extern "C" fn double() -> u32 {
    *DOUBLE
}
