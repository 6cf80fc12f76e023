// A load-time static's initializer is checked against the declared type,
// and a mismatch is reported at the user's expression.
use vorn::vorn;

#[vorn]
static X: u8 = "text";

fn main() {}
