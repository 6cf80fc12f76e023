// #[vorn] takes functions and statics only; every other kind of item is
// refused with the same message, reported at the attribute.  A function
// without a body is no function item to it either.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
struct Settings;

#[vorn]
enum Mode {
    Fast,
}

#[vorn]
const LIMIT: u32 = 8;

#[vorn]
mod plugins {}

#[vorn]
trait Hook {}

#[vorn]
type Id = u64;

#[vorn]
fn declared();

fn main() {}
