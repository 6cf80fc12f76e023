//! A `#![no_std]` library with start-up code, linked into the traced program.
#![no_std]

use core::sync::atomic::{AtomicU32, Ordering};

static STARTS: AtomicU32 = AtomicU32::new(0);

#[vorn::vorn]
fn bare_start() {
    STARTS.fetch_add(1, Ordering::Relaxed);
}

#[vorn::vorn]
pub static BARE_LIMIT: u32 = 64;

/// How many times `bare_start` ran.
pub fn starts() -> u32 {
    STARTS.load(Ordering::Relaxed)
}
