// A boxed closure initializes a boxed trait object.
use vorn::vorn;

#[vorn]
static C: Box<dyn Fn(u8) -> u8 + Send + Sync> = Box::new(|x| x + 1);

fn main() {
    assert_eq!(C(4), 5);
}
