// A priority that comes in as a `$m:meta` fragment is kept: the static with
// priority 150 is computed before the priority-200 function reads it.  With
// the priority lost it would come after every numbered item, and the read
// would panic before `main`.  Apple targets refuse priorities.
#[cfg(not(target_vendor = "apple"))]
mod ordered {
    use std::sync::atomic::{AtomicU32, Ordering::SeqCst};
    use vorn::vorn;

    macro_rules! with_priority {
        ($m:meta) => {
            #[vorn($m)]
            static A: u32 = 1;
        };
    }

    with_priority!(priority = 150);

    pub static SEEN: AtomicU32 = AtomicU32::new(0);

    #[vorn(priority = 200)]
    fn read() {
        SEEN.store(*A + 1, SeqCst);
    }
}

fn main() {
    #[cfg(not(target_vendor = "apple"))]
    assert_eq!(ordered::SEEN.load(std::sync::atomic::Ordering::SeqCst), 2);
}
