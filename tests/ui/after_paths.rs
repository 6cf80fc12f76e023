// What `after` takes: the path to a #[vorn] function where it is defined,
// never one to a module or a crate; a misspelt name, or one that a `use`
// brought in, is the compiler's error at the path.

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

mod inner {
    use super::open_log;

    #[vorn::vorn(after = open_log)]
    fn through_an_import() {}

    #[vorn::vorn(after = super::open_log)]
    fn where_it_is_defined() {}
}

fn main() {}
