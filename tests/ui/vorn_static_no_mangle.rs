// The public static is a zero-sized wrapper, not the value, so exporting it
// unmangled would hand C code the wrong object.  Any path segment named
// no_mangle counts, wherever the attribute stands.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
#[no_mangle]
static EXPORTED: u32 = 1;

#[vorn]
/// Documented.
#[inline]
#[no_mangle]
static LATE: u32 = 2;

#[vorn]
#[a::no_mangle]
static PATHED: u32 = 3;

fn main() {}
