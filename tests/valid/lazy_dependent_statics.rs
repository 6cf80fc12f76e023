// Statics whose initializers read other statics, in both source orders.  The
// load-time entries run in some order; whichever static is read before its
// entry has run is computed at that read, and its entry, when it comes, finds
// the value and does nothing: every initializer runs exactly once.
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use vorn::vorn;

/// The reader declared before the static it reads.
mod reader_first {
    use super::*;

    pub static A_RUNS: AtomicUsize = AtomicUsize::new(0);
    pub static B_RUNS: AtomicUsize = AtomicUsize::new(0);

    #[vorn]
    pub static A: u32 = {
        A_RUNS.fetch_add(1, SeqCst);
        *B + 1
    };

    #[vorn]
    pub static B: u32 = {
        B_RUNS.fetch_add(1, SeqCst);
        41
    };
}

/// The reader declared after the static it reads.
mod reader_last {
    use super::*;

    pub static B_RUNS: AtomicUsize = AtomicUsize::new(0);
    pub static A_RUNS: AtomicUsize = AtomicUsize::new(0);

    #[vorn]
    pub static B: u32 = {
        B_RUNS.fetch_add(1, SeqCst);
        41
    };

    #[vorn]
    pub static A: u32 = {
        A_RUNS.fetch_add(1, SeqCst);
        *B + 1
    };
}

fn runs() -> [usize; 4] {
    [
        reader_first::A_RUNS.load(SeqCst),
        reader_first::B_RUNS.load(SeqCst),
        reader_last::A_RUNS.load(SeqCst),
        reader_last::B_RUNS.load(SeqCst),
    ]
}

fn main() {
    assert_eq!(runs(), [1; 4], "each initializer ran once before main");
    assert_eq!((*reader_first::A, *reader_first::B), (42, 41));
    assert_eq!((*reader_last::A, *reader_last::B), (42, 41));
    assert_eq!(runs(), [1; 4], "reading does not compute again");
}
