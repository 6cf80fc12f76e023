// A function item initializes a function-pointer static.
use vorn::vorn;

fn three() -> u8 {
    3
}

#[vorn]
static F: fn() -> u8 = three;

fn main() {
    assert_eq!((*F)(), 3);
}
