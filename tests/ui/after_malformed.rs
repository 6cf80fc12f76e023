// `after` takes a path to a #[vorn] function, and `export` marks one, on
// #[vorn] functions only.

use vorn::{kesh, vorn};

fn not_start_up() {}

#[vorn(after = not_start_up)]
fn needs_a_start_up_function() {}

#[vorn(after = "first")]
fn not_a_path() {}

#[vorn(after = first)]
static STATIC: u32 = 0;

#[kesh(after = first)]
fn exit_fn() {}

#[vorn(export, anonymous)]
fn both() {}

#[vorn(export)]
static EXPORTED: u32 = 0;

#[kesh(export)]
fn exported_exit() {}

#[vorn]
fn first() {}

fn main() {}
