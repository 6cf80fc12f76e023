// A module without the prelude: the user writes every path in full, and so
// does the expansion.
#[no_implicit_prelude]
mod bare {
    use ::std::sync::atomic::{AtomicBool, Ordering::SeqCst};
    use ::vorn::vorn;

    #[vorn]
    pub static NAME: ::std::string::String = ::std::format!("{}{}", "ba", "re");

    pub static RAN: AtomicBool = AtomicBool::new(false);

    #[vorn]
    fn start() {
        RAN.store(true, SeqCst);
    }
}

fn main() {
    assert_eq!(*bare::NAME, "bare");
    assert!(bare::RAN.load(std::sync::atomic::Ordering::SeqCst));
}
