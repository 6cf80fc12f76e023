//! Every kind of item, in a crate that does not enable `used_linker` itself.
#![cfg_attr(feature = "gate", feature(used_with_arg))]

use std::sync::atomic::{AtomicU32, Ordering};
use vorn::{kesh, vorn};

pub static STARTS: AtomicU32 = AtomicU32::new(0);

#[vorn]
fn other_start() {
    STARTS.fetch_add(100, Ordering::SeqCst);
}

#[vorn]
pub static GREETING: String = format!("other {}", "greets");

#[kesh]
fn other_exit() {
    println!("exit: other");
}
