// A priority is `early` or an unsuffixed integer literal from 101 to 65535,
// given once as `priority = N`; anything else after the word `priority` is
// refused.

use vorn::{kesh, vorn};

#[vorn(priority = "200")]
fn string() {}

#[vorn(priority = -200)]
static NEGATIVE: u32 = 0;

#[vorn(priority = 200u16)]
fn suffixed() {}

#[vorn(priority = 100)]
static TOO_LOW: u32 = 0;

#[vorn(priority = 65536)]
fn too_high() {}

#[vorn(priority = 200, priority = 300)]
static TWICE: u32 = 0;

#[vorn(priority)]
fn bare() {}

#[kesh(priority = 0)]
fn exit_too_low() {}

#[kesh(priority = "300")]
fn exit_string() {}

#[vorn(priority = Early)]
fn early_capitalised() {}

fn main() {}
