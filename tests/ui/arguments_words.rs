// `anonymous` and `unsafe` take no value and come once; a static needs its
// name; only a trailing comma may stand without an argument.

use vorn::{kesh, vorn};

#[vorn(anonymous)]
static NAMED: u32 = 0;

#[vorn(unsafe = true)]
fn with_value() {}

#[kesh(anonymous, anonymous)]
fn twice() {}

#[vorn(anonymous = "yes")]
fn anonymous_with_value() {}

#[vorn(, unsafe)]
fn leading_comma() {}

fn main() {}
