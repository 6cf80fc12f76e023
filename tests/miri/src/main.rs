//! Run under Miri (scripts/miri.sh): a start-up function and load-time
//! statics, called from the unnumbered `.init_array` as the loader would,
//! and statics computed by their first reads.  Miri runs no numbered
//! `.init_array` section and no `atexit` list, so priorities and `#[kesh]`
//! stay out of this program.  The statics read first in `main` have their
//! entries in a section that no loader runs: there `main` races eight
//! threads on a first read, and meets a cycle and panicking initializers,
//! whose panics the reader catches.  Then threads contend for statics with
//! nothing (no sleep, no barrier) putting them in order: each reads its
//! static as soon as it starts, whether another thread is computing it or
//! has stored it.  Miri checks the code the attributes generate for
//! undefined behaviour and data races all along; scripts/miri.sh runs the
//! program with many seeds, each a different interleaving of the threads.

use std::cell::Cell;
use std::panic::{self, AssertUnwindSafe};
use std::sync::atomic::{AtomicU32, AtomicUsize, Ordering::SeqCst};
use std::sync::Barrier;
use std::time::Duration;

use vorn::vorn;

static RUNS: AtomicU32 = AtomicU32::new(0);

#[vorn]
fn start() {
    RUNS.fetch_add(1, SeqCst);
}

#[vorn]
static GREETING: String = format!("hello from {}", "load time");

// Dependent statics in both source orders, computed at load: whichever is
// read before its entry ran is computed by that read.
static DEPENDENT_RUNS: [AtomicUsize; 4] =
    [AtomicUsize::new(0), AtomicUsize::new(0), AtomicUsize::new(0), AtomicUsize::new(0)];

#[vorn]
static READER_FIRST: u32 = {
    DEPENDENT_RUNS[0].fetch_add(1, SeqCst);
    *READ_LATER + 1
};
#[vorn]
static READ_LATER: u32 = {
    DEPENDENT_RUNS[1].fetch_add(1, SeqCst);
    41
};
#[vorn]
static READ_EARLIER: u32 = {
    DEPENDENT_RUNS[2].fetch_add(1, SeqCst);
    41
};
#[vorn]
static READER_LAST: u32 = {
    DEPENDENT_RUNS[3].fetch_add(1, SeqCst);
    *READ_EARLIER + 1
};

const THREADS: usize = 8;
static SLOW_RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn(link_section = "vorn_never_run")]
static SLOW: u64 = {
    SLOW_RUNS.fetch_add(1, SeqCst);
    std::thread::sleep(Duration::from_millis(50));
    (1..=10).sum()
};

static CYCLE_RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn(link_section = "vorn_never_run")]
static CYCLE: u32 = {
    CYCLE_RUNS.fetch_add(1, SeqCst);
    *CYCLE + 1
};

static POISONED_RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn(link_section = "vorn_never_run")]
static POISONED: u32 = {
    if POISONED_RUNS.fetch_add(1, SeqCst) < usize::MAX {
        panic!("the initializer failed");
    }
    0
};

/// Panics after a sleep, while other threads wait for it.
static POISONED_WAITED_RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn(link_section = "vorn_never_run")]
static POISONED_WAITED: u32 = {
    std::thread::sleep(Duration::from_millis(50));
    if POISONED_WAITED_RUNS.fetch_add(1, SeqCst) < usize::MAX {
        panic!("the slow initializer failed");
    }
    0
};

std::thread_local! {
    // Set while a panic is expected: the hook writes nothing for it.
    static EXPECTED: Cell<bool> = const { Cell::new(false) };
}

/// The message of the panic that `read` raised, or the value it read.
fn panic_of<T: std::fmt::Debug>(read: impl FnOnce() -> T) -> String {
    EXPECTED.with(|e| e.set(true));
    let outcome = panic::catch_unwind(AssertUnwindSafe(read));
    EXPECTED.with(|e| e.set(false));
    match outcome {
        Ok(value) => format!("no panic, value {value:?}"),
        Err(payload) => payload
            .downcast_ref::<String>()
            .cloned()
            .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
            .unwrap_or_else(|| "a panic without a message".into()),
    }
}

/// Eight threads, released together, each reading once through `read`.
fn race<T: Send>(read: impl Fn() -> T + Sync) -> Vec<T> {
    let barrier = Barrier::new(THREADS);
    std::thread::scope(|s| {
        let readers: Vec<_> = (0..THREADS)
            .map(|_| {
                s.spawn(|| {
                    barrier.wait();
                    read()
                })
            })
            .collect();
        readers.into_iter().map(|r| r.join().unwrap()).collect()
    })
}

// Statics that threads contend for, first read after `main`.
const CONTENDERS: usize = 4;
static CONTENDED_RUNS: AtomicUsize = AtomicUsize::new(0);

macro_rules! contended {
    ($($name:ident)*) => {
        $(
            #[vorn(link_section = "vorn_never_run")]
            static $name: Box<[u64; 4]> = {
                CONTENDED_RUNS.fetch_add(1, SeqCst);
                Box::new([1, 2, 3, 4])
            };
        )*
        fn contended() -> Vec<&'static vorn::Lazy<Box<[u64; 4]>>> {
            vec![$(&$name),*]
        }
    };
}
contended!(C0 C1 C2 C3 C4 C5 C6 C7);

fn main() {
    let default_hook = panic::take_hook();
    panic::set_hook(Box::new(move |info| {
        if !EXPECTED.with(Cell::get) {
            default_hook(info);
        }
    }));

    let after_main = [&SLOW_RUNS, &CYCLE_RUNS, &POISONED_RUNS, &POISONED_WAITED_RUNS];
    assert!(
        after_main.iter().all(|r| r.load(SeqCst) == 0),
        "nothing computes the statics of a section that no loader runs before main"
    );

    assert_eq!(RUNS.load(SeqCst), 1);
    assert_eq!(*GREETING, "hello from load time");
    let dependents: Vec<usize> = DEPENDENT_RUNS.iter().map(|r| r.load(SeqCst)).collect();
    assert_eq!(dependents, [1; 4], "each dependent static computed once");
    assert_eq!((*READER_FIRST, *READ_LATER, *READER_LAST, *READ_EARLIER), (42, 41, 42, 41));

    assert_eq!(race(|| *SLOW), [55; THREADS], "every racing thread sees the value");
    assert_eq!(SLOW_RUNS.load(SeqCst), 1, "one run for eight racing threads");

    let cycle = "#[vorn] static `CYCLE` was read while its initializer was running";
    assert_eq!(panic_of(|| *CYCLE), cycle);
    assert_eq!(CYCLE_RUNS.load(SeqCst), 1);

    let poisoned = "#[vorn] static `POISONED` is poisoned: its initializer panicked";
    assert_eq!(panic_of(|| *POISONED), "the initializer failed");
    assert_eq!(panic_of(|| *POISONED), poisoned);
    assert_eq!(panic_of(|| *POISONED), poisoned);
    assert_eq!(POISONED_RUNS.load(SeqCst), 1, "a poisoned static is not computed again");

    // The threads that waited for the panicking initializer panic too.
    let mut messages = race(|| panic_of(|| *POISONED_WAITED));
    messages.sort();
    let waited = "#[vorn] static `POISONED_WAITED` is poisoned: its initializer panicked";
    let mut want = vec![waited.to_string(); THREADS - 1];
    want.push("the slow initializer failed".into());
    want.sort();
    assert_eq!(messages, want);
    assert_eq!(POISONED_WAITED_RUNS.load(SeqCst), 1);

    // Each thread reads its static as soon as it runs: the first computes
    // it, the others wait for it or read it stored.  A value read without
    // the store of its state ordered before the read is a data race, which
    // Miri reports.
    let statics = contended();
    for lazy in &statics {
        let sums: Vec<u64> = std::thread::scope(|s| {
            let readers: Vec<_> =
                (0..CONTENDERS).map(|_| s.spawn(|| lazy.iter().sum::<u64>())).collect();
            readers.into_iter().map(|r| r.join().unwrap()).collect()
        });
        assert_eq!(sums, [10; CONTENDERS]);
    }
    assert_eq!(CONTENDED_RUNS.load(SeqCst), statics.len(), "each contended static computed once");

    println!("start-up ran once, static = {:?}; statics computed on first read", *GREETING);
}
