// A load-time static is shared by every thread that reads it, as a plain
// static is: a type that is not `Sync` is refused, at the user's type.
use std::cell::Cell;
use vorn::vorn;

#[vorn]
static COUNTER: Cell<u32> = Cell::new(0);

#[vorn]
static CALLBACK: &'static dyn Fn() = &|| {};

fn main() {}
