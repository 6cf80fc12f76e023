// A module whose glob import brings in its own `Some` and `None`: the user's
// initializer means those, the expansion still means `Option`'s.
use vorn::vorn;

mod maybe {
    use std::sync::atomic::{AtomicBool, Ordering::SeqCst};
    use vorn::vorn;

    #[derive(Debug, PartialEq)]
    pub enum Maybe {
        Some(u8),
        None,
    }
    use Maybe::*;

    #[vorn]
    pub static VALUE: Maybe = Some(4);

    #[vorn]
    pub static EMPTY: Maybe = None;

    pub static RAN: AtomicBool = AtomicBool::new(false);

    #[vorn]
    fn start() {
        RAN.store(true, SeqCst);
    }
}

#[vorn]
static OUTSIDE: Option<u8> = Some(5);

fn main() {
    use maybe::Maybe;
    assert_eq!(*maybe::VALUE, Maybe::Some(4));
    assert_eq!(*maybe::EMPTY, Maybe::None);
    assert!(maybe::RAN.load(std::sync::atomic::Ordering::SeqCst));
    assert_eq!(*OUTSIDE, Some(5));
}
