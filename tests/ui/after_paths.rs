// What `after` takes: a path to a #[vorn] function, never one to a module
// or a crate; a misspelt name is the compiler's error at the path.

use vorn::vorn;

#[vorn]
fn open_log() {}

#[vorn(after = open_logg)]
fn misspelt() {}

#[vorn(after = crate)]
fn the_crate() {}

#[vorn(after = self)]
fn this_module() {}

#[vorn(after = super::super)]
fn a_module() {}

fn main() {}
