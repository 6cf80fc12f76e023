// The tiny program of the clean-build benchmark.  Its three builds differ only
// in which crate the manifest calls `vorn`; this source is the same for all.
#![allow(dead_code)]

use std::sync::atomic::{AtomicUsize, Ordering};

use vorn::{kesh, vorn};

static STARTS: AtomicUsize = AtomicUsize::new(0);

#[vorn]
fn count_start() {
    STARTS.fetch_add(1, Ordering::Relaxed);
}

#[vorn]
static GREETING: &'static str = "hello";

#[kesh]
fn say_goodbye() {
    println!("exit");
}

fn main() {
    let _ = &GREETING;
    println!("starts={}", STARTS.load(Ordering::Relaxed));
}
