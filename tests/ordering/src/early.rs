use ordering_log::{record, say, BASE, CHAIN_C, CHAIN_RUNS};
use vorn::{kesh, vorn};

// The portable form: a priority where the target supports one.
#[cfg_attr(not(target_vendor = "apple"), vorn(priority = 200))]
#[cfg_attr(target_vendor = "apple", vorn)]
fn read_base() {
    record(format!("200 read {}", *BASE));
}

// `unsafe` is read and changes nothing.
#[kesh(unsafe, priority = 300)]
fn exit_300() {
    say("exit 300");
}

#[vorn(priority = 150)]
fn main_150() {
    record("main 150");
}

#[vorn]
pub static CHAIN_B: u32 = {
    CHAIN_RUNS[1].fetch_add(1, std::sync::atomic::Ordering::SeqCst);
    *CHAIN_C + 1
};
