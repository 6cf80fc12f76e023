// An array of distinct function items initializes a slice of pointers.
use vorn::vorn;

fn one() -> u8 {
    1
}

fn two() -> u8 {
    2
}

#[vorn]
static T: &'static [fn() -> u8] = &[one, two];

fn main() {
    assert_eq!(T.iter().map(|f| f()).collect::<Vec<_>>(), [1, 2]);
}
