// Functions with qualifiers: an ABI, `unsafe`, `const`, `extern` without an
// ABI.  Each is re-emitted with its own qualifiers (`extern "C"` where no ABI
// was written) and still runs: the start-up functions before `main`, the
// shutdown functions at exit.  `main` ends with status 3; the last shutdown
// function checks that all the others ran and ends the process with 0.
#![allow(missing_abi)]

use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use vorn::{kesh, vorn};

extern "C" {
    fn _exit(status: i32) -> !;
}

static STARTED: [AtomicUsize; 5] = [
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
];
static FINISHED: AtomicUsize = AtomicUsize::new(0);

#[vorn]
extern "C" fn c_abi() {
    STARTED[0].fetch_add(1, SeqCst);
}

#[vorn]
unsafe extern "C" fn unsafe_c_abi() {
    STARTED[1].fetch_add(1, SeqCst);
}

#[vorn]
unsafe fn unsafe_plain() {
    STARTED[2].fetch_add(1, SeqCst);
}

#[vorn]
#[rustfmt::skip] // which would write the ABI
extern fn no_abi() {
    STARTED[3].fetch_add(1, SeqCst);
}

#[vorn]
extern "system" fn system_abi() {
    STARTED[4].fetch_add(1, SeqCst);
}

// A `const fn` has nothing to show at run time; it must stay a `const fn`.
#[vorn]
const fn constant() {}

#[vorn]
const unsafe fn constant_unsafe() {}

#[vorn]
const extern "C" fn constant_c_abi() {}

const _: () = constant();
const _: () = unsafe { constant_unsafe() };
const _: () = constant_c_abi();

#[kesh]
unsafe extern "C" fn finish_unsafe_c_abi() {
    FINISHED.fetch_add(1, SeqCst);
}

#[kesh]
#[rustfmt::skip]
extern fn finish_no_abi() {
    FINISHED.fetch_add(1, SeqCst);
}

#[kesh]
extern "C" fn finish_c_abi() {
    FINISHED.fetch_add(1, SeqCst);
}

#[kesh]
unsafe fn finish_unsafe() {
    FINISHED.fetch_add(1, SeqCst);
}

// Runs last: lower priorities run later at exit, all after those without one.
#[kesh(priority = 101)]
fn verdict() {
    let finished = FINISHED.load(SeqCst);
    if finished != 4 {
        eprintln!("{finished} of 4 shutdown functions ran before the last one");
        unsafe { _exit(1) }
    }
    unsafe { _exit(0) }
}

fn main() {
    let started: Vec<usize> = STARTED.iter().map(|s| s.load(SeqCst)).collect();
    assert_eq!(started, [1; 5], "each start-up function ran once");
    // The functions keep their ABI and qualifiers.
    let _: extern "C" fn() = c_abi;
    let _: unsafe extern "C" fn() = unsafe_c_abi;
    let _: extern "C" fn() = no_abi;
    let _: extern "system" fn() = system_abi;
    let _: unsafe extern "C" fn() = finish_unsafe_c_abi;
    std::process::exit(3);
}
