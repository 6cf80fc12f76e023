// A type nested deeper than the engine's parser descends (600 levels of
// Option, ten to a line) is a syntax error at the token where the bound is
// reached, not a crash of the compiler.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
static DEEP:
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<
    u8
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>
    = None;

fn main() {}
