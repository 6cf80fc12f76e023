// Start-up functions, a load-time static and a shutdown function built with
// the used_linker feature of vorn, beside a second crate (other/) that uses
// the attributes too.
#![feature(used_with_arg)]

use std::sync::atomic::{AtomicU32, Ordering};
use vorn::{kesh, vorn};

static STARTS: AtomicU32 = AtomicU32::new(0);

#[vorn]
fn first() {
    STARTS.fetch_add(1, Ordering::SeqCst);
}

#[vorn]
fn second() {
    STARTS.fetch_add(10, Ordering::SeqCst);
}

#[vorn]
static LIMIT: u32 = 64;

#[kesh]
fn farewell() {
    println!("exit: main");
}

fn main() {
    println!("starts={} limit={}", STARTS.load(Ordering::SeqCst), *LIMIT);
    println!(
        "other: starts={} greeting={}",
        used_linker_other::STARTS.load(Ordering::SeqCst),
        *used_linker_other::GREETING
    );
}
