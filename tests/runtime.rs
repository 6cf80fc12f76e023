//! Start-up functions and load-time statics, as the tests see them: every one
//! in this binary has run before the test harness's `main`, so each test only
//! reads what they left behind.  The order among start-up items is not fixed,
//! and nothing here depends on it: a static read before its own entry has run
//! is computed by that read.  Some statics have their entries in a section
//! that no loader runs: their tests read them first, after `main`.
//!
//! One test runs this binary again with `VORN_RUNTIME_CYCLE` set, which makes
//! a static's initializer read itself back; that child ends at load time,
//! before the harness starts.  Built for another target, the child starts
//! through the same emulator (see tests/runner).

// `℘` below is such a name on purpose.
#![allow(uncommon_codepoints)]

mod runner;

use std::borrow::Cow;
use std::collections::HashMap;
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use std::sync::{Barrier, Mutex};
use std::time::Duration;

use vorn::vorn;

/// Counts the runs of one start-up function.
struct Runs(AtomicUsize);

impl Runs {
    const fn new() -> Self {
        Runs(AtomicUsize::new(0))
    }
    fn record(&self) {
        self.0.fetch_add(1, SeqCst);
    }
    fn get(&self) -> usize {
        self.0.load(SeqCst)
    }
}

// ---- start-up functions of every shape ----

static PLAIN: Runs = Runs::new();
#[vorn]
fn plain() {
    PLAIN.record();
}

static UNSAFE_FN: Runs = Runs::new();
#[vorn]
unsafe fn unsafe_start() {
    UNSAFE_FN.record();
}

static WITH_ARGS: Runs = Runs::new();
#[vorn(unsafe)]
fn with_args() {
    WITH_ARGS.record();
}

static INNER_ATTR: Runs = Runs::new();
#[vorn]
fn inner_attribute() {
    #![allow(unused_variables)]
    let unused = 1;
    INNER_ATTR.record();
}

static RAW_NAME: Runs = Runs::new();
#[vorn]
fn r#match() {
    RAW_NAME.record();
}

static NON_ASCII: Runs = Runs::new();
#[vorn]
fn grüßen() {
    NON_ASCII.record();
}

// A name the compiler takes though its first character is no letter
// (U+2118, an identifier start by Unicode's own list), and one that names it.
static NOT_A_LETTER: Runs = Runs::new();
#[vorn]
fn ℘() {
    NOT_A_LETTER.record();
}

static AFTER_NOT_A_LETTER: Runs = Runs::new();
#[vorn(after = ℘)]
fn after_weierstrass() {
    assert_eq!(NOT_A_LETTER.get(), 1, "℘ ran first");
    AFTER_NOT_A_LETTER.record();
}

/// Two start-up functions and two load-time statics side by side.
mod pair {
    use super::Runs;
    use vorn::vorn;

    pub static FIRST: Runs = Runs::new();
    pub static SECOND: Runs = Runs::new();

    #[vorn]
    fn first() {
        FIRST.record();
    }

    #[vorn]
    fn second() {
        SECOND.record();
    }

    #[vorn]
    pub static SQUARES: Vec<u32> = (1..=4).map(|n| n * n).collect();

    #[vorn]
    pub static WORDS: Vec<String> = "load time".split(' ').map(str::to_uppercase).collect();
}

/// The same names in two modules: two independent items each.
mod left {
    use vorn::vorn;

    pub static SETUP: super::Runs = super::Runs::new();

    #[vorn]
    fn setup() {
        SETUP.record();
    }

    #[vorn]
    pub static NAME: String = "left".repeat(2);
}

mod right {
    use vorn::vorn;

    pub static SETUP: super::Runs = super::Runs::new();

    #[vorn]
    fn setup() {
        SETUP.record();
    }

    #[vorn]
    pub static NAME: String = "right".to_uppercase();
}

#[test]
fn every_start_up_function_ran_once_before_the_tests() {
    let table: [(&str, &Runs); 12] = [
        ("plain", &PLAIN),
        ("unsafe fn", &UNSAFE_FN),
        ("#[vorn(unsafe,)]", &WITH_ARGS),
        ("inner attribute in the body", &INNER_ATTR),
        ("r#match", &RAW_NAME),
        ("grüßen", &NON_ASCII),
        ("℘", &NOT_A_LETTER),
        ("after = ℘", &AFTER_NOT_A_LETTER),
        ("pair::first", &pair::FIRST),
        ("pair::second", &pair::SECOND),
        ("left::setup", &left::SETUP),
        ("right::setup", &right::SETUP),
    ];
    let wrong: Vec<String> = table
        .iter()
        .filter(|(_, runs)| runs.get() != 1)
        .map(|(name, runs)| format!("{name}: {} runs", runs.get()))
        .collect();
    assert!(wrong.is_empty(), "expected one run each, got {wrong:?}");
}

// ---- load-time statics ----

static GREETING_BUILDS: Runs = Runs::new();

/// A block of non-const calls, run at load time rather than on first use.
#[vorn]
static GREETING: String = {
    GREETING_BUILDS.record();
    let mut s = String::from("hello");
    s.push_str(", ");
    s.push_str(&"world".to_uppercase());
    s
};

#[test]
fn a_static_is_computed_once_at_load_time() {
    assert_eq!(GREETING_BUILDS.get(), 1, "computed before its first use");
    assert_eq!(*GREETING, "hello, WORLD");
    assert_eq!(GREETING.len(), 12, "methods of the value through deref");
    assert_eq!(GREETING_BUILDS.get(), 1, "reading it does not compute it again");
}

#[test]
fn two_statics_in_one_module() {
    assert_eq!(*pair::SQUARES, [1, 4, 9, 16]);
    assert_eq!(*pair::WORDS, ["LOAD", "TIME"]);
}

#[test]
fn statics_of_one_name_in_two_modules_are_independent() {
    assert_eq!(*left::NAME, "leftleft");
    assert_eq!(*right::NAME, "RIGHT");
}

mod config {
    use std::collections::HashMap;
    use vorn::vorn;

    #[vorn]
    pub static LENGTHS: HashMap<&'static str, usize> =
        ["one", "three", "seven"].into_iter().map(|w| (w, w.len())).collect();

    #[vorn]
    pub(crate) static LIMIT: usize = LIMIT_BASE.iter().sum();

    const LIMIT_BASE: [usize; 3] = [10, 20, 30];
}

/// The statics are named from outside their module: by path, and imported.
mod reader {
    use super::config::LENGTHS;
    use std::collections::HashMap;

    pub fn lengths() -> &'static HashMap<&'static str, usize> {
        &LENGTHS
    }

    pub fn limit() -> usize {
        *crate::config::LIMIT
    }
}

#[test]
fn pub_and_pub_crate_statics_from_another_module() {
    let expected: HashMap<&str, usize> = [("one", 3), ("three", 5), ("seven", 5)].into();
    assert_eq!(*reader::lengths(), expected);
    assert_eq!(reader::limit(), 60);
}

/// A documented static, with an attribute after `#[vorn]` that silences the
/// lint its lower-case name would otherwise raise.
#[vorn]
#[allow(non_upper_case_globals)]
static documented: Vec<u8> = b"doc".to_vec();

#[vorn]
static ÜBERSICHT: String = format!("{}-{}", "über", 1);

#[test]
fn attributed_and_non_ascii_statics() {
    assert_eq!(*documented, b"doc");
    assert_eq!(*ÜBERSICHT, "über-1");
}

// ---- statics read before their own entry has run ----

/// Dependent statics in both source orders: the one read first is computed
/// by that read, its entry later finds the value.
mod dependents {
    use super::Runs;
    use vorn::vorn;

    pub static RUNS: [Runs; 4] = [Runs::new(), Runs::new(), Runs::new(), Runs::new()];

    #[vorn]
    pub static READER_FIRST: u32 = {
        RUNS[0].record();
        *READ_LATER + 1
    };
    #[vorn]
    pub static READ_LATER: u32 = {
        RUNS[1].record();
        41
    };

    #[vorn]
    pub static READ_EARLIER: u32 = {
        RUNS[2].record();
        41
    };
    #[vorn]
    pub static READER_LAST: u32 = {
        RUNS[3].record();
        *READ_EARLIER + 1
    };
}

/// A chain over three modules: `A` has a priority, so its entry runs before
/// the other two and computes both of them on demand.
mod chain {
    use super::Runs;
    use vorn::vorn;

    pub static RUNS: [Runs; 3] = [Runs::new(), Runs::new(), Runs::new()];

    #[vorn(priority = 101)]
    pub static A: String = {
        RUNS[0].record();
        format!("A({})", *middle::B)
    };

    pub mod middle {
        use vorn::vorn;

        #[vorn]
        pub static B: String = {
            super::RUNS[1].record();
            format!("B({})", *super::super::chain_end::C)
        };
    }
}

mod chain_end {
    use vorn::vorn;

    #[vorn]
    pub static C: u32 = {
        super::chain::RUNS[2].record();
        3
    };
}

#[test]
fn a_static_read_before_its_entry_ran_is_computed_by_that_read() {
    let runs = |table: &[Runs]| table.iter().map(Runs::get).collect::<Vec<_>>();
    assert_eq!(runs(&dependents::RUNS), [1; 4], "each computed once before main");
    assert_eq!((*dependents::READER_FIRST, *dependents::READ_LATER), (42, 41));
    assert_eq!((*dependents::READER_LAST, *dependents::READ_EARLIER), (42, 41));
    assert_eq!(runs(&chain::RUNS), [1; 3]);
    assert_eq!((&**chain::A, &**chain::middle::B, *chain_end::C), ("A(B(3))", "B(3)", 3));
    assert_eq!(runs(&dependents::RUNS), [1; 4], "reads do not compute again");
    assert_eq!(runs(&chain::RUNS), [1; 3]);
}

/// A start-up function with a priority reads a static without one: the
/// static's entry has not run yet, and the read computes it.
static LATE_RUNS: Runs = Runs::new();
static EARLY_SAW: Mutex<Option<(usize, u32, usize)>> = Mutex::new(None);

#[vorn(priority = 101)]
fn early_reader() {
    let before = LATE_RUNS.get();
    let value = *LATE;
    *EARLY_SAW.lock().unwrap() = Some((before, value, LATE_RUNS.get()));
}

#[vorn]
static LATE: u32 = {
    LATE_RUNS.record();
    6 * 7
};

#[test]
fn a_start_up_function_with_a_priority_computes_the_static_it_reads() {
    assert_eq!(*EARLY_SAW.lock().unwrap(), Some((0, 42, 1)), "(runs before, value, runs after)");
    assert_eq!(*LATE, 42);
    assert_eq!(LATE_RUNS.get(), 1, "the static's own entry left the value alone");
}

/// Eight threads started by a start-up function with a priority, released
/// together, race on the first read of a static whose entry has not run;
/// its initializer sleeps, so the others come while it runs and wait for it.
const THREADS: usize = 8;
static SLOW_RUNS: Runs = Runs::new();
static SLOW_SEEN: Mutex<Vec<u64>> = Mutex::new(Vec::new());

#[vorn]
static SLOW: u64 = {
    SLOW_RUNS.record();
    std::thread::sleep(Duration::from_millis(50));
    (1..=10).sum()
};

#[vorn(priority = 101)]
fn start_readers() {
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
    *SLOW_SEEN.lock().unwrap() = seen;
}

#[test]
fn threads_at_load_time_see_one_run_of_a_slow_static() {
    assert_eq!(*SLOW_SEEN.lock().unwrap(), [55; THREADS]);
    assert_eq!(SLOW_RUNS.get(), 1);
    assert_eq!(*SLOW, 55);
}

// Types that leave their lifetimes out, as a plain static's may.
#[vorn]
static ELIDED_STR: &str = "str";
#[vorn]
static ELIDED_BYTES: &[u8] = b"bytes";
#[vorn]
static ELIDED_OPTION: Option<&str> = Some("option");
#[vorn]
static ELIDED_CLOSURE: &(dyn Fn(&str) -> &str + Sync) = &|s| s.trim();
#[vorn]
static ELIDED_COW: Cow<str> = Cow::Owned("cow".to_uppercase());
#[vorn]
static ELIDED_FN: fn(&str) -> usize = str::len;

#[test]
fn statics_whose_types_elide_lifetimes() {
    assert_eq!(
        (*ELIDED_STR, *ELIDED_BYTES, *ELIDED_OPTION),
        ("str", &b"bytes"[..], Some("option"))
    );
    let local = String::from(" local ");
    assert_eq!(ELIDED_CLOSURE(&local), "local");
    assert_eq!(*ELIDED_COW, "COW");
    assert_eq!(ELIDED_FN(&local), 7);
}

// ---- statics first read after `main` ----
//
// Their entries go to a section that no loader runs, so nothing computes
// them before `main`: each test here reads them first.  (Apple targets
// spell a section "segment,section".)
#[cfg(not(target_vendor = "apple"))]
mod after_main {
    use super::{Runs, THREADS};
    use std::sync::Barrier;
    use std::time::Duration;
    use vorn::vorn;

    /// The message of the panic that `read` raised, or the value it read.
    fn outcome<T: std::fmt::Debug>(read: impl FnOnce() -> T) -> String {
        match std::panic::catch_unwind(std::panic::AssertUnwindSafe(read)) {
            Ok(value) => format!("no panic, value {value:?}"),
            Err(payload) => payload
                .downcast_ref::<String>()
                .cloned()
                .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
                .unwrap_or_default(),
        }
    }

    static UNREAD_RUNS: Runs = Runs::new();

    #[vorn(link_section = "vorn_runtime_never_run")]
    static UNREAD: u64 = {
        UNREAD_RUNS.record();
        std::thread::sleep(Duration::from_millis(50));
        (1..=20).sum()
    };

    #[test]
    fn threads_after_main_race_on_a_first_read() {
        let barrier = Barrier::new(THREADS);
        let seen: Vec<u64> = std::thread::scope(|s| {
            let readers: Vec<_> = (0..THREADS)
                .map(|_| {
                    s.spawn(|| {
                        barrier.wait();
                        *UNREAD
                    })
                })
                .collect();
            readers.into_iter().map(|r| r.join().unwrap()).collect()
        });
        assert_eq!(seen, [210; THREADS]);
        assert_eq!(UNREAD_RUNS.get(), 1);
    }

    #[vorn(link_section = "vorn_runtime_never_run")]
    static LATE_CYCLE: u32 = *LATE_CYCLE_OTHER + 1;
    #[vorn(link_section = "vorn_runtime_never_run")]
    static LATE_CYCLE_OTHER: u32 = *LATE_CYCLE + 1;

    static FAILING_RUNS: Runs = Runs::new();

    #[vorn(link_section = "vorn_runtime_never_run")]
    static FAILING: u32 = {
        FAILING_RUNS.record();
        if FAILING_RUNS.get() > 0 {
            panic!("the initializer failed");
        }
        0
    };

    #[test]
    fn after_main_a_cycle_and_a_failed_initializer_panic_in_the_reader() {
        let running = "#[vorn] static `LATE_CYCLE` was read while its initializer was running";
        assert_eq!(outcome(|| *LATE_CYCLE), running);
        let poisoned =
            |name: &str| format!("#[vorn] static `{name}` is poisoned: its initializer panicked");
        assert_eq!(outcome(|| *LATE_CYCLE), poisoned("LATE_CYCLE"));
        assert_eq!(outcome(|| *LATE_CYCLE_OTHER), poisoned("LATE_CYCLE_OTHER"));

        assert_eq!(outcome(|| *FAILING), "the initializer failed");
        assert_eq!(outcome(|| *FAILING), poisoned("FAILING"));
        assert_eq!(FAILING_RUNS.get(), 1, "a poisoned static is not computed again");
    }
}

// ---- cycles at load time ----

const CYCLE_VAR: &str = "VORN_RUNTIME_CYCLE";

/// True in the child that closes this cycle.
fn closes(case: &str) -> bool {
    std::env::var(CYCLE_VAR).map_or(false, |c| c == case)
}

#[vorn]
static SELF_READ: u32 = if closes("direct") { *SELF_READ + 1 } else { 1 };

// `RING_A` has a priority: its entry runs first, so the cycle closes on it.
#[vorn(priority = 101)]
static RING_A: u32 = *RING_B + 1;
#[vorn]
static RING_B: u32 = *RING_C + 1;
#[vorn]
static RING_C: u32 = if closes("ring") { *RING_A } else { 1 };

#[vorn]
#[allow(non_upper_case_globals)]
static r#loop: u32 = if closes("raw") { *r#loop } else { 1 };

#[test]
#[cfg(unix)]
fn a_cycle_at_load_time_aborts_with_the_static_s_name() {
    use std::io::Read;
    use std::process::Stdio;
    use std::time::Instant;

    assert_eq!((*SELF_READ, *RING_A, *r#loop), (1, 3, 1), "no cycle without the variable");
    let exe = std::env::current_exe().expect("test executable");
    let mut wrong = Vec::new();
    for (case, name) in [("direct", "SELF_READ"), ("ring", "RING_A"), ("raw", "r#loop")] {
        let mut child = runner::command(&exe)
            .env(CYCLE_VAR, case)
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .expect("start the child");
        let deadline = Instant::now() + Duration::from_secs(120);
        let status = loop {
            if let Some(status) = child.try_wait().expect("wait for the child") {
                break status;
            }
            if Instant::now() > deadline {
                child.kill().expect("kill the child");
                child.wait().expect("reap the child");
                panic!("{case}: the child still runs after 120 s; a cycle must not hang");
            }
            std::thread::sleep(Duration::from_millis(20));
        };
        let (mut stdout, mut stderr) = (String::new(), String::new());
        child.stdout.take().unwrap().read_to_string(&mut stdout).unwrap();
        child.stderr.take().unwrap().read_to_string(&mut stderr).unwrap();
        let message = format!("#[vorn] static `{name}` was read while its initializer was running");
        let aborted = {
            use std::os::unix::process::ExitStatusExt;
            status.signal() == Some(6)
        };
        // The harness never started: nothing on stdout.
        if !aborted || !stdout.is_empty() || !stderr.contains(&message) {
            wrong.push(format!(
                "{case}: {status} (expected SIGABRT), stdout {stdout:?}, \
                 stderr without {message:?}:\n{stderr}"
            ));
        }
    }
    assert!(wrong.is_empty(), "{}", wrong.join("\n"));
}
