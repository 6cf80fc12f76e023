// Start-up functions and a load-time static with names beyond ASCII.
#![allow(uncommon_codepoints)]

use std::sync::atomic::{AtomicU32, Ordering::SeqCst};
use vorn::vorn;

static RUNS: AtomicU32 = AtomicU32::new(0);

#[vorn]
static ℘: u8 = 1;

#[vorn]
fn नमस्ते() {
    RUNS.fetch_add(1, SeqCst);
}

#[vorn]
fn café() {
    RUNS.fetch_add(10, SeqCst);
}

fn main() {
    assert_eq!(*℘, 1);
    assert_eq!(RUNS.load(SeqCst), 11);
}
