// Errors in the user's own code are reported where the user wrote them,
// not at the attribute.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
fn init() {
    let port: u16 = "8080";
}

#[vorn]
static RETRIES: u32 = {
    let base: u32 = "3";
    base + 1
};

#[kesh]
fn cleanup() {
    let done: bool = 0;
}

fn main() {}
