// A byte string literal (`&[u8; 3]`) initializes a slice static.
use vorn::vorn;

#[vorn]
static B: &'static [u8] = b"abc";

fn main() {
    assert_eq!(*B, b"abc");
}
