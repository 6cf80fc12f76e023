// The same shape rules hold for shutdown functions.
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

fn main() {}
