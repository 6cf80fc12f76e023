// Shutdown functions named like the items of the exit registration, and
// constants in scope named like the locals it could use.  Every one must
// build and run at exit: `main` ends with status 3, and only the last
// shutdown function, which checks that all the others ran, ends the process
// with 0 from inside the exit list.
#![allow(non_upper_case_globals)]

use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use vorn::kesh;

extern "C" {
    fn _exit(status: i32) -> !;
}

static RAN: AtomicUsize = AtomicUsize::new(0);
const EXPECTED: usize = 8;

#[kesh]
fn do_atexit() {
    RAN.fetch_add(1, SeqCst);
}

#[kesh]
fn atexit() {
    RAN.fetch_add(1, SeqCst);
}

#[kesh]
fn __cxa_atexit() {
    RAN.fetch_add(1, SeqCst);
}

#[kesh]
fn __kesh_export() {
    RAN.fetch_add(1, SeqCst);
}

#[kesh]
fn __kesh_atexit() {
    RAN.fetch_add(1, SeqCst);
}

#[kesh]
fn cb() {
    RAN.fetch_add(1, SeqCst);
}

mod locals {
    use super::{SeqCst, RAN};
    use vorn::kesh;

    pub const cb: u32 = 1;
    pub const arg: u32 = 2;
    pub const f: u32 = 3;
    pub const state: u32 = 4;
    pub const once: u32 = 5;
    pub const guard: u32 = 6;

    #[kesh]
    fn finish() {
        assert_eq!(cb + arg + f + state + once + guard, 21);
        RAN.fetch_add(1, SeqCst);
    }

    // The same name as a shutdown function at the crate root.
    #[kesh]
    fn do_atexit() {
        RAN.fetch_add(1, SeqCst);
    }
}

// Lower priorities run later at exit, and all after those without one.
#[kesh(priority = 101)]
fn verdict() {
    let ran = RAN.load(SeqCst);
    if ran != EXPECTED {
        eprintln!("{ran} of {EXPECTED} shutdown functions ran before the last one");
        unsafe { _exit(1) }
    }
    unsafe { _exit(0) }
}

fn main() {
    std::process::exit(3);
}
