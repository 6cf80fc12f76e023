// The function is re-emitted as `extern fn`, with the user's own qualifiers
// after `extern`: an ABI string or `const` there is refused by the compiler.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
extern "C" fn c_abi() {}

#[vorn]
const fn constant() {}

fn main() {}
