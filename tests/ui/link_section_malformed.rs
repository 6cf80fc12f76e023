// A section of the user's takes one string literal, no priority beside it,
// and only on #[vorn].
#![allow(unused_imports)]

use vorn::{kesh, vorn};

#[vorn(link_section = "a", priority = 200)]
fn with_priority() {}

#[vorn(link_section = 5)]
fn not_a_string() {}

#[vorn(link_section = b"bytes")]
static BYTES: u8 = 0;

#[vorn(link_section)]
fn no_value() {}

#[vorn(link_section = "a", link_section = "b")]
fn twice() {}

#[kesh(link_section = "a")]
fn at_exit() {}

fn main() {}
