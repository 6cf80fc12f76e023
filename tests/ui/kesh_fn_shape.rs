// The same shape rules hold for shutdown functions, and the name of the
// registration function inside the generated module is taken.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[kesh]
pub(crate) fn flush() {}

#[kesh]
fn close(fd: i32) {}

#[kesh]
fn status() -> bool {
    true
}

#[kesh]
fn __kesh_atexit() {}

fn main() {}
