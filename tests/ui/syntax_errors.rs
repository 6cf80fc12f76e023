// Items that the compiler's parser lets through but that are not complete
// items: the engine answers with a syntax error at the offending token.
use vorn::{vorn, kesh};

#[kesh]
fn teardown();

#[vorn]
fn setup();

#[vorn]
static VALUE: u32;

fn main() {}
