// An item that a macro writes with `$crate` paths, and deprecated items the
// crate never uses itself, build with warnings denied and run.
#![deny(warnings)]

use std::sync::atomic::{AtomicU32, Ordering};

pub static HELLO: AtomicU32 = AtomicU32::new(0);

pub fn hello() {
    HELLO.fetch_add(1, Ordering::SeqCst);
}

macro_rules! reg {
    () => {
        #[vorn::vorn]
        fn start() {
            $crate::hello();
        }
    };
}
reg!();

#[deprecated]
#[vorn::vorn]
static OLD_LIMIT: u32 = 3;

#[deprecated]
#[vorn::vorn]
fn old_start() {}

#[deprecated]
#[vorn::kesh]
fn old_end() {}

fn main() {
    assert_eq!(HELLO.load(Ordering::SeqCst), 1);
}
