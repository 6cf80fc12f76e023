// The attributes take free items: an associated function is refused by the
// compiler itself, whose errors do not name the attribute's rule.
struct Driver;

impl Driver {
    #[vorn::vorn]
    fn init() {}
}

fn main() {}
