//! Statics read before their own entries have run, which computes them at
//! that read: dependent statics in both source orders, a chain that ends in
//! the library crate and whose head has a priority (its entry runs first),
//! a start-up function with a priority that reads a static without one;
//! statics whose types leave lifetimes out; functions with qualifiers; a
//! static that reads itself when the program's argument is `cycle`.
//! `summary` puts what they left behind on one line.

use std::borrow::Cow;
use std::sync::atomic::{AtomicU32, AtomicUsize, Ordering::SeqCst};

use vorn::{kesh, vorn};
use vorn_wasm_lib::{say, CHAIN_END, CHAIN_END_RUNS};

/// Initializer runs: the pair read first, the pair read last, the chain's
/// head and middle, `LATE`.
static RUNS: [AtomicUsize; 7] = [
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
    AtomicUsize::new(0),
];

fn run(i: usize) {
    RUNS[i].fetch_add(1, SeqCst);
}

#[vorn]
static READER_FIRST: u32 = {
    run(0);
    *READ_LATER + 1
};
#[vorn]
static READ_LATER: u32 = {
    run(1);
    41
};

#[vorn]
static READ_EARLIER: u32 = {
    run(2);
    41
};
#[vorn]
static READER_LAST: u32 = {
    run(3);
    *READ_EARLIER + 1
};

#[vorn(priority = 101)]
static CHAIN_HEAD: u32 = {
    run(4);
    *CHAIN_MIDDLE + 1
};
#[vorn]
static CHAIN_MIDDLE: u32 = {
    run(5);
    *CHAIN_END + 1
};

static EARLY_SAW: AtomicU32 = AtomicU32::new(0);

#[vorn(priority = 150)]
fn early_reader() {
    EARLY_SAW.store(*LATE, SeqCst);
}

#[vorn]
static LATE: u32 = {
    run(6);
    6 * 7
};

#[vorn]
static ELIDED_STR: &str = "str";
#[vorn]
static ELIDED_OPTION: Option<&str> = Some("option");
#[vorn]
static ELIDED_COW: Cow<str> = Cow::Owned("cow".to_uppercase());

static QUALIFIED: AtomicUsize = AtomicUsize::new(0);

#[vorn]
extern "C" fn c_abi() {
    QUALIFIED.fetch_add(1, SeqCst);
}

#[vorn]
unsafe fn unsafe_plain() {
    QUALIFIED.fetch_add(1, SeqCst);
}

#[vorn]
const fn constant() {}

const _: () = constant();

#[vorn]
static CYCLE: u32 =
    if std::env::args().nth(1).as_deref() == Some("cycle") { *CYCLE + 1 } else { 0 };

#[kesh(priority = 250)]
unsafe extern "C" fn exit_250() {
    say("exit 250");
}

pub fn summary() -> String {
    let mut runs: Vec<usize> = RUNS.iter().map(|r| r.load(SeqCst)).collect();
    runs.push(CHAIN_END_RUNS.load(SeqCst));
    format!(
        "lazy: pairs {} {} {} {}, chain {} {} {}, early read {}, {} {:?} {}, qualified {}, cycle {}, runs {:?}",
        *READER_FIRST,
        *READ_LATER,
        *READER_LAST,
        *READ_EARLIER,
        *CHAIN_HEAD,
        *CHAIN_MIDDLE,
        *CHAIN_END,
        EARLY_SAW.load(SeqCst),
        *ELIDED_STR,
        *ELIDED_OPTION,
        *ELIDED_COW,
        QUALIFIED.load(SeqCst),
        *CYCLE,
        runs
    )
}
