// `after` takes a path to a #[vorn] function, on a #[vorn] function.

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

#[vorn]
fn first() {}

fn main() {}
