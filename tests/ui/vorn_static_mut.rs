// A start-up static is computed once and then only read.  Mutability is
// checked first, so it wins over #[no_mangle] on the same item.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
static mut COUNTER: u32 = 0;

#[vorn]
#[no_mangle]
static mut TABLE: u32 = 0;

fn main() {}
