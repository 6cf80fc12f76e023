// A start-up function whose body comes in as a `$b:block` fragment.
use std::sync::atomic::{AtomicU32, Ordering::SeqCst};
use vorn::vorn;

static RUNS: AtomicU32 = AtomicU32::new(0);

macro_rules! start_up {
    ($n:ident $b:block) => {
        #[vorn]
        fn $n() $b
    };
}

start_up!(count {
    RUNS.fetch_add(1, SeqCst);
});

fn main() {
    assert_eq!(RUNS.load(SeqCst), 1);
}
