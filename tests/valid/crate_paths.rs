// The run-time crate named by other paths: a module that re-exports it, a
// renamed extern crate, a string in any spelling, a path through `self`.  Start-up functions
// and exit functions need no run-time crate at all, with the trace or without.
mod rt {
    pub use vorn::*;
}
extern crate vorn as renamed;

use std::sync::atomic::{AtomicU32, Ordering};

#[vorn::vorn(crate = crate::rt)]
static THROUGH_MODULE: u32 = 1;

#[vorn::vorn(crate = renamed)]
static RENAMED: u32 = *THROUGH_MODULE + 1;

#[vorn::vorn(crate = "self::rt")]
static FROM_A_STRING: u32 = *RENAMED + 1;

#[vorn::vorn(crate = ::vorn, priority = 200)]
static WITH_A_PRIORITY: u32 = *FROM_A_STRING + 1;

// A literal is read by its value.
#[vorn::vorn(crate = r"::vorn")]
static RAW: u32 = 5;
#[vorn::vorn(crate = r#"renamed"#)]
static RAW_WITH_HASHES: u32 = 6;
#[vorn::vorn(crate = "\x76orn")]
static ESCAPED: u32 = 7;

static RAN: AtomicU32 = AtomicU32::new(0);

#[vorn::vorn(crate = crate::rt)]
fn start() {
    RAN.fetch_add(*WITH_A_PRIORITY, Ordering::SeqCst);
}

#[vorn::kesh(crate = "does::not::matter")]
fn stop() {}

fn main() {
    assert_eq!(RAN.load(Ordering::SeqCst), 4);
    assert_eq!((*THROUGH_MODULE, *RENAMED, *FROM_A_STRING, *WITH_A_PRIORITY), (1, 2, 3, 4));
    assert_eq!((*RAW, *RAW_WITH_HASHES, *ESCAPED), (5, 6, 7));
}
