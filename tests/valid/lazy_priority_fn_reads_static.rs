// A start-up function with a priority runs before every load-time entry
// without one: the static it reads has not been computed yet, and is
// computed by that read.  Its own entry later leaves the value alone.
use std::sync::atomic::{AtomicU32, AtomicUsize, Ordering::SeqCst};
use vorn::vorn;

static RUNS: AtomicUsize = AtomicUsize::new(0);
/// What the start-up function saw: the runs before and after its read, and the value.
static BEFORE: AtomicUsize = AtomicUsize::new(usize::MAX);
static AFTER: AtomicUsize = AtomicUsize::new(usize::MAX);
static SEEN: AtomicU32 = AtomicU32::new(0);

#[vorn(priority = 101)]
fn early() {
    BEFORE.store(RUNS.load(SeqCst), SeqCst);
    SEEN.store(*LATE, SeqCst);
    AFTER.store(RUNS.load(SeqCst), SeqCst);
}

#[vorn]
static LATE: u32 = {
    RUNS.fetch_add(1, SeqCst);
    6 * 7
};

fn main() {
    assert_eq!(
        BEFORE.load(SeqCst),
        0,
        "the static's entry had not run before the priority 101 function"
    );
    assert_eq!(AFTER.load(SeqCst), 1, "the read computed it");
    assert_eq!(SEEN.load(SeqCst), 42);
    assert_eq!(RUNS.load(SeqCst), 1, "its own entry did not compute it again");
    assert_eq!(*LATE, 42);
    assert_eq!(RUNS.load(SeqCst), 1);
}
