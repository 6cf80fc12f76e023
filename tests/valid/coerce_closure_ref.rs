// A reference to a closure initializes a trait-object reference.
use vorn::vorn;

#[vorn]
static D: &'static (dyn Fn(u8) -> u8 + Sync) = &|x| x * 3;

fn main() {
    assert_eq!(D(4), 12);
}
