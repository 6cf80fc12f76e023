//! Run under Miri (scripts/miri.sh): a start-up function and a load-time
//! static, called from the unnumbered `.init_array` as the loader would.
//! Miri runs no numbered `.init_array` section and no `atexit` list, so
//! priorities and `#[kesh]` stay out of this program.

use std::sync::atomic::{AtomicU32, Ordering::SeqCst};

use vorn::vorn;

static RUNS: AtomicU32 = AtomicU32::new(0);

#[vorn]
fn start() {
    RUNS.fetch_add(1, SeqCst);
}

#[vorn]
static GREETING: String = format!("hello from {}", "load time");

fn main() {
    assert_eq!(RUNS.load(SeqCst), 1);
    assert_eq!(*GREETING, "hello from load time");
    println!("start-up ran once, static = {:?}", *GREETING);
}
