// A user trait, implemented for every type and in scope where the
// attributes expand, whose by-value methods carry the names of methods an
// expansion might call on its own values (a by-value method is found before
// an inherent method that takes `&self`).  Each returns `Hijacked`, so an
// expansion calling any of them by method syntax would not compile; the
// statics, start-up and shutdown functions here must build and work.
#![allow(dead_code)]

mod user {
    use std::sync::atomic::{AtomicU32, Ordering::SeqCst};
    use vorn::{kesh, vorn};

    pub struct Hijacked;

    macro_rules! hijack {
        ($($name:ident)*) => {
            pub trait Everything: Sized {
                $(fn $name(self) -> Hijacked { Hijacked })*
            }
            impl<X> Everything for X {}
        };
    }
    hijack! {
        get get_mut set load store swap compare_exchange compare_exchange_weak fetch_add
        fetch_or as_ref as_mut as_ptr unwrap expect unwrap_unchecked is_some is_none take
        replace map deref deref_mut borrow init get_or_init call call_once write read
        assume_init as_mut_ptr into with lock wait wake
    }

    pub static STARTED: AtomicU32 = AtomicU32::new(0);

    #[vorn]
    pub static WORDS: Vec<&'static str> = vec!["a", "b"];

    #[vorn]
    pub static COUNT: usize = WORDS.len() + 1;

    // Called by path: the user's own calls would meet the trait too.
    #[vorn]
    fn start() {
        AtomicU32::fetch_add(&STARTED, 1, SeqCst);
    }

    #[vorn(priority = 150)]
    fn start_ordered() {
        AtomicU32::fetch_add(&STARTED, 1, SeqCst);
    }

    #[kesh]
    fn finish() {}
}

fn main() {
    assert_eq!(*user::WORDS, ["a", "b"]);
    assert_eq!(*user::COUNT, 3);
    assert_eq!(user::STARTED.load(std::sync::atomic::Ordering::SeqCst), 2);
}
