//! A static library for the C program in main.c, linked without
//! `--whole-archive`: the linker takes only the objects that the functions
//! called from C need.  Each function reads statics and prints what it
//! found.  `SUM` is a plain load-time static; the others have their entries
//! in a section that no loader runs, so that they are first read after the
//! C `main` started, by eight threads at once, or by a reader that catches
//! the panic of a cycle or of a failing initializer.  Run by
//! scripts/platforms.sh.

use std::io::Write;
use std::panic::{self, AssertUnwindSafe};
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use std::sync::Barrier;
use std::time::Duration;

use vorn::vorn;

/// One line on stdout, flushed at once: the C program prints too.
fn say(line: &str) {
    let mut out = std::io::stdout().lock();
    writeln!(out, "{line}").and_then(|()| out.flush()).expect("write to stdout");
}

/// The message of the panic that `read` raised, or the value it read.
fn outcome<T: std::fmt::Debug>(read: impl FnOnce() -> T) -> String {
    match panic::catch_unwind(AssertUnwindSafe(read)) {
        Ok(value) => format!("value {value:?}"),
        Err(payload) => payload
            .downcast_ref::<String>()
            .cloned()
            .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
            .unwrap_or_else(|| "a panic without a message".into()),
    }
}

static SUM_RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn]
static SUM: u64 = {
    SUM_RUNS.fetch_add(1, SeqCst);
    (1..=10).map(|n: u64| n * n).sum()
};

#[no_mangle]
pub extern "C" fn vorn_lazy_sum() {
    say(&format!("sum: {}, {} run", *SUM, SUM_RUNS.load(SeqCst)));
}

const THREADS: usize = 8;
static SLOW_RUNS: AtomicUsize = AtomicUsize::new(0);

/// Sleeps, so that the other threads come while it runs.
#[vorn(link_section = "vorn_never_run")]
static SLOW: u64 = {
    SLOW_RUNS.fetch_add(1, SeqCst);
    std::thread::sleep(Duration::from_millis(50));
    (1..=20).sum()
};

/// Eight threads, released together, race on the first read of `SLOW`.
#[no_mangle]
pub extern "C" fn vorn_lazy_race() {
    let before = SLOW_RUNS.load(SeqCst);
    let barrier = Barrier::new(THREADS);
    let seen: Vec<u64> = std::thread::scope(|s| {
        let readers: Vec<_> = (0..THREADS)
            .map(|_| {
                s.spawn(|| {
                    barrier.wait();
                    *SLOW
                })
            })
            .collect();
        readers.into_iter().map(|r| r.join().unwrap()).collect()
    });
    let agree = seen.iter().filter(|&&v| v == 210).count();
    let runs = SLOW_RUNS.load(SeqCst);
    say(&format!(
        "race: {agree} of {THREADS} threads saw 210, runs {before} before and {runs} after"
    ));
}

#[vorn(link_section = "vorn_never_run")]
static CYCLE: u32 = *CYCLE + 1;

#[no_mangle]
pub extern "C" fn vorn_lazy_cycle() {
    say(&format!("cycle: {}", outcome(|| *CYCLE)));
}

static POISONED_RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn(link_section = "vorn_never_run")]
static POISONED: u32 = {
    if POISONED_RUNS.fetch_add(1, SeqCst) < usize::MAX {
        panic!("the initializer failed");
    }
    0
};

/// The first reader gets the initializer's panic, every later one the
/// poisoned static's.
#[no_mangle]
pub extern "C" fn vorn_lazy_poison() {
    for read in ["first", "second", "third"] {
        say(&format!("poison, {read} read: {}", outcome(|| *POISONED)));
    }
    say(&format!("poison: {} run", POISONED_RUNS.load(SeqCst)));
}
