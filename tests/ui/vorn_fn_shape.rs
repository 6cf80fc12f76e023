// A start-up function is called with no arguments and its result is dropped,
// and it is never called by the user's code: no visibility, no parameters,
// no return type.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
pub fn exported() {}

#[vorn]
fn configure(level: u32) {}

#[vorn]
fn answer() -> u32 {
    42
}

fn main() {}
