use ordering_log::{record, say, CHAIN_RUNS};
use vorn::{kesh, vorn};

#[vorn(priority = 65535)]
fn main_65535() {
    record("65535");
}

/// The program's arguments as the first start-up item saw them.
pub static EARLY_ARGS: std::sync::Mutex<Vec<String>> = std::sync::Mutex::new(Vec::new());

// Before every numbered priority, after the standard library's own start-up:
// the arguments are there already.
#[vorn(priority = early)]
fn main_early() {
    *EARLY_ARGS.lock().unwrap() = std::env::args().collect();
    record("main early");
}

#[kesh(priority = early)]
fn exit_early() {
    say("exit early");
}

#[vorn]
static UNORDERED: () = record("main none");

#[kesh]
fn exit_unordered() {
    say("exit none");
}

#[kesh(priority = 65535)]
fn exit_65535() {
    say("exit 65535");
}

// The head of the chain has a priority: its entry runs before those of
// `early::CHAIN_B` and `ordering_log::CHAIN_C`, and computes both on demand.
#[vorn(priority = 101)]
pub static CHAIN_A: u32 = {
    CHAIN_RUNS[0].fetch_add(1, std::sync::atomic::Ordering::SeqCst);
    *super::early::CHAIN_B + 1
};
