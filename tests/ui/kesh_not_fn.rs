// #[kesh] parses its item as a function: anything else is a syntax error
// reported at the offending token, and the item is gone from the crate.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[kesh]
struct Guard;

#[kesh]
static STATE: u32 = 0;

fn main() {}
