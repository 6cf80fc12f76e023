// Start-up functions built with the used_linker feature of vorn.
#![feature(used_with_arg)]

use std::sync::atomic::{AtomicU32, Ordering};
use vorn::vorn;

static STARTS: AtomicU32 = AtomicU32::new(0);

#[vorn]
fn first() {
    STARTS.fetch_add(1, Ordering::SeqCst);
}

#[vorn]
fn second() {
    STARTS.fetch_add(10, Ordering::SeqCst);
}

fn main() {
    println!("starts={}", STARTS.load(Ordering::SeqCst));
}
