// A static's type is never descended into: 600 levels of Option (ten to a
// line) expand like any other type, and the value is there at run time.  The
// compiler itself needs a higher recursion limit to check such a type.
#![recursion_limit = "2048"]

use vorn::vorn;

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

#[test]
fn a_deeply_nested_type_expands_and_runs() {
    assert!(DEEP.is_none());
}
