// A crate that forbids unsafe code uses every form of both attributes: the
// lint does not look at what another crate's macro writes (the expansions'
// `link_section`s and `unsafe` blocks).
#![forbid(unsafe_code)]

use std::sync::atomic::{AtomicBool, Ordering};

static STARTED: AtomicBool = AtomicBool::new(false);

#[vorn::vorn]
fn start() {
    STARTED.store(true, Ordering::SeqCst);
}

#[cfg_attr(not(target_vendor = "apple"), vorn::vorn(priority = 200))]
#[cfg_attr(target_vendor = "apple", vorn::vorn)]
static LIMIT: u32 = 64;

#[vorn::kesh]
fn stop() {}

fn main() {
    assert!(STARTED.load(Ordering::SeqCst));
    assert_eq!(*LIMIT, 64);
}
