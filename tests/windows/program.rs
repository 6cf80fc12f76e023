//! Every form of both attributes in a Windows program, with and without a
//! priority.  Each start-up item and shutdown function records an event (see
//! events.rs); `main` records the statics' values, then ends the way its
//! first argument says: `return`, `panic` or `exit3` (`std::process::exit(3)`).
//! The items of `lazy` read statics before their own entries have run, and
//! `main` records what they found, and the panics of a cycle and of a
//! failing initializer first read after `main` started.

#[path = "events.rs"]
mod events;

use events::event;
use vorn::{kesh, vorn};

#[vorn]
fn plain_start() {
    event("load: plain_start");
}

#[vorn]
unsafe fn unsafe_start() {
    event("load: unsafe_start");
}

mod config {
    use super::event;
    use vorn::vorn;

    #[vorn]
    pub static GREETING: String = {
        event("load: GREETING");
        format!("hello from {}", "load time")
    };

    #[vorn]
    pub(crate) static PRIMES: Vec<u32> = {
        event("load: PRIMES");
        (2..12).filter(|n| (2..*n).all(|d| n % d != 0)).collect()
    };
}

#[vorn]
static ANSWER: u64 = {
    event("load: ANSWER");
    "42".parse().unwrap()
};

// Priorities: `early` first, then lower numbers first, all before the items
// without one;
// at exit, the functions without a priority run first, then from the
// highest priority down.
#[vorn(priority = 101)]
static BASE: u32 = {
    event("load 101: BASE");
    41
};

// Before every numbered priority; the arguments are there already.
#[vorn(priority = early)]
fn first_of_all() {
    event(&format!("load early: first_of_all sees {} arguments", std::env::args().count()));
}

// Registered first, so it runs last.
#[kesh(priority = early)]
fn very_last() {
    event("exit early: very_last");
}

#[vorn(priority = 200)]
fn after_base() {
    event(&format!("load 200: after_base reads BASE = {}", *BASE));
}

#[kesh(priority = 101)]
fn last_farewell() {
    event("exit 101: last_farewell");
}

#[kesh(priority = 300)]
fn earlier_farewell() {
    event("exit 300: earlier_farewell");
}

#[kesh]
fn farewell() {
    event("exit: farewell");
}

#[kesh]
unsafe fn unsafe_farewell() {
    event("exit: unsafe_farewell");
}

/// Statics read before their entries have run, which computes them at that
/// read: dependent statics in both source orders, a chain over three modules
/// whose head has a priority, a start-up function with a priority reading a
/// static without one, and eight threads started by such a function racing
/// on a slow static's first read.  Statics whose types leave lifetimes out.
/// Functions with qualifiers, and a shutdown function declared in `main`.
mod lazy {
    use std::borrow::Cow;
    use std::sync::atomic::{AtomicU32, AtomicUsize, Ordering::SeqCst};
    use std::sync::{Barrier, Mutex};
    use std::time::Duration;

    use super::event;
    use vorn::{kesh, vorn};

    /// Initializer runs: the pair read first, the pair read last, the
    /// chain's three links, `LATE`, `SLOW`.
    static RUNS: [AtomicUsize; 9] = [
        AtomicUsize::new(0),
        AtomicUsize::new(0),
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

    mod head {
        use vorn::vorn;

        #[vorn(priority = 101)]
        pub static CHAIN_A: u32 = {
            super::run(4);
            *super::middle::CHAIN_B + 1
        };
    }

    mod middle {
        use vorn::vorn;

        #[vorn]
        pub static CHAIN_B: u32 = {
            super::run(5);
            *super::CHAIN_C + 1
        };
    }

    #[vorn]
    static CHAIN_C: u32 = {
        run(6);
        1
    };

    static EARLY_SAW: AtomicU32 = AtomicU32::new(0);

    #[vorn(priority = 150)]
    fn early_reader() {
        EARLY_SAW.store(*LATE, SeqCst);
    }

    #[vorn]
    static LATE: u32 = {
        run(7);
        6 * 7
    };

    const THREADS: usize = 8;
    static THREADS_SAW: Mutex<Vec<u64>> = Mutex::new(Vec::new());

    /// Sleeps, so that the other threads come while it runs.
    #[vorn]
    static SLOW: u64 = {
        run(8);
        std::thread::sleep(Duration::from_millis(50));
        55
    };

    // Threads spawned and joined, not scoped: rustc 1.63's std records the
    // current thread's handle when a scope starts, which `main` then finds
    // taken ("assertion failed: thread_info.is_none()").
    #[vorn(priority = 150)]
    fn start_threads() {
        let barrier: &'static Barrier = Box::leak(Box::new(Barrier::new(THREADS)));
        let readers: Vec<_> = (0..THREADS)
            .map(|_| {
                std::thread::spawn(move || {
                    barrier.wait();
                    *SLOW
                })
            })
            .collect();
        let seen = readers.into_iter().map(|r| r.join().unwrap()).collect();
        *THREADS_SAW.lock().unwrap() = seen;
    }

    #[vorn]
    static ELIDED_STR: &str = "str";
    #[vorn]
    static ELIDED_OPTION: Option<&str> = Some("option");
    #[vorn]
    static ELIDED_COW: Cow<str> = Cow::Owned("cow".to_uppercase());

    #[vorn]
    extern "C" fn c_abi_start() {
        event("load: c_abi_start");
    }

    #[vorn]
    unsafe extern "C" fn unsafe_c_abi_start() {
        event("load: unsafe_c_abi_start");
    }

    #[vorn]
    const fn constant_start() {}

    const _: () = constant_start();

    #[kesh]
    unsafe extern "C" fn unsafe_c_abi_farewell() {
        event("exit: unsafe_c_abi_farewell");
    }

    #[kesh]
    #[rustfmt::skip] // which would write the ABI
    extern fn no_abi_farewell() {
        event("exit: no_abi_farewell");
    }

    // Entries in a section that no loader runs: first read in `main`.
    #[vorn(link_section = "vorn_never_run")]
    static CYCLE: u32 = *CYCLE + 1;

    static FAILING_RUNS: AtomicUsize = AtomicUsize::new(0);

    #[vorn(link_section = "vorn_never_run")]
    static FAILING: u32 = {
        if FAILING_RUNS.fetch_add(1, SeqCst) < usize::MAX {
            panic!("the initializer failed");
        }
        0
    };

    /// The message of the panic that `read` raised.
    fn panic_of(read: fn() -> u32) -> String {
        match std::panic::catch_unwind(read) {
            Ok(value) => format!("no panic, value {}", value),
            Err(payload) => payload
                .downcast_ref::<String>()
                .cloned()
                .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
                .unwrap_or_default(),
        }
    }

    /// A cycle, and a failing initializer read twice, after `main` started.
    pub fn panics() -> String {
        format!(
            "main: cycle: {}; failing: {}, then: {}",
            panic_of(|| *CYCLE),
            panic_of(|| *FAILING),
            panic_of(|| *FAILING)
        )
    }

    pub fn summary() -> String {
        let runs: Vec<usize> = RUNS.iter().map(|r| r.load(SeqCst)).collect();
        let saw = THREADS_SAW.lock().unwrap();
        format!(
            "main: lazy pairs {} {} {} {}, chain {} {} {}, early read {}, {} of {} threads saw {}, {} {:?} {}, runs {:?}",
            *READER_FIRST,
            *READ_LATER,
            *READER_LAST,
            *READ_EARLIER,
            *head::CHAIN_A,
            *middle::CHAIN_B,
            *CHAIN_C,
            EARLY_SAW.load(SeqCst),
            saw.iter().filter(|&&v| v == 55).count(),
            saw.len(),
            *SLOW,
            *ELIDED_STR,
            *ELIDED_OPTION,
            *ELIDED_COW,
            runs
        )
    }
}

/// Start-up functions ordered by dependency, each dependent declared before
/// what it runs after, so that link order alone would run it first; `main`
/// records the order they ran in.
mod deps {
    use std::sync::Mutex;
    use vorn::vorn;

    pub static RAN: Mutex<Vec<&str>> = Mutex::new(Vec::new());

    fn ran(name: &'static str) {
        RAN.lock().unwrap().push(name);
    }

    #[vorn(after = middle)]
    fn top() {
        ran("top");
    }

    #[vorn(after = base)]
    fn middle() {
        ran("middle");
    }

    #[vorn(priority = 150, after = ranked_base)]
    fn ranked() {
        ran("ranked");
    }

    #[vorn(priority = 150)]
    fn ranked_base() {
        ran("ranked base");
    }

    #[vorn]
    fn base() {
        ran("base");
    }
}

fn main() {
    #[kesh]
    fn in_main_farewell() {
        event("exit: in_main_farewell");
    }

    event(&lazy::summary());
    event(&lazy::panics());
    event(&format!("main: after {:?}", deps::RAN.lock().unwrap()));
    event(&format!(
        "main: GREETING={:?} PRIMES={:?} ANSWER={}",
        *config::GREETING,
        *config::PRIMES,
        *ANSWER
    ));
    match std::env::args().nth(1).as_deref() {
        Some("return") => {}
        Some("panic") => panic!("main panics"),
        Some("exit3") => std::process::exit(3),
        other => panic!("unknown ending {:?}", other),
    }
}
