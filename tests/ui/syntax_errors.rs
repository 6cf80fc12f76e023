// Items that the compiler's parser lets through but that are not complete
// items: the engine answers with a syntax error at the offending token.
// (#[vorn] on a bodiless function: see vorn_item_kinds.rs.)
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[kesh]
fn teardown();

#[vorn]
static VALUE: u32;

fn main() {}
