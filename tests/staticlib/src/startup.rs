//! Start-up and exit items that the C side never calls.

use vorn::{kesh, vorn};

/// Computed at load time, before `publish` (a lower priority runs first).
#[vorn(priority = 101)]
static SQUARES: u64 = (1..=10).map(|n: u64| n * n).sum();

#[vorn]
fn publish() {
    super::VALUE.store(*SQUARES, std::sync::atomic::Ordering::SeqCst);
    super::say("start-up");
}

#[kesh]
fn finish() {
    super::say("exit");
}
