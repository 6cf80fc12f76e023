// Every spelling that exports a start-up static under a chosen symbol is
// refused: the symbol would name the zero-sized wrapper, not the value.
// Edition 2024 accepts only the `unsafe(...)` forms.
#![allow(unused_imports)]

use vorn::{vorn, kesh};

#[vorn]
#[unsafe(no_mangle)]
pub static UNMANGLED: u32 = 7;

#[vorn]
#[export_name = "exported_value"]
pub static NAMED: u32 = 8;

#[vorn]
#[unsafe(export_name = "exported_too")]
pub static UNSAFE_NAMED: u32 = 9;

fn main() {}
