// The run-time crate's path: a path, or a string literal holding one, once.
#![allow(unused_imports)]

use vorn::{kesh, vorn};

#[vorn(crate)]
static NO_VALUE: u8 = 0;

#[vorn(crate = 1)]
static NUMBER: u8 = 0;

#[vorn(crate = "a b")]
static SPACES: u8 = 0;

#[vorn(crate = "vorn::")]
static OPEN_END: u8 = 0;

// By its value: an escape that spells a blank.
#[vorn(crate = "a\x20b")]
static ESCAPED_SPACE: u8 = 0;

#[vorn(crate = ::vorn, crate = ::vorn)]
static TWICE: u8 = 0;

#[vorn(crate = vorn::<u8>)]
static GENERIC: u8 = 0;

#[kesh(crate = (vorn))]
fn at_exit() {}

fn main() {}
