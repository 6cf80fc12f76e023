// An initializer that panics when its first read comes after `main` has
// started: the panic reaches that reader, the static is poisoned, and every
// later read panics with the poisoned static's message, without running the
// initializer again.  Threads waiting for an initializer that panics get the
// same message.  The entries go to a section that no loader runs.
use std::panic::{self, AssertUnwindSafe};
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use std::sync::Barrier;
use std::time::Duration;
use vorn::vorn;

static RUNS: AtomicUsize = AtomicUsize::new(0);
static SLOW_RUNS: AtomicUsize = AtomicUsize::new(0);
const THREADS: usize = 8;

fn fail(runs: &AtomicUsize, message: &str) -> u32 {
    if runs.fetch_add(1, SeqCst) < usize::MAX {
        panic!("{message}");
    }
    0
}

#[vorn(link_section = "vorn_never_run")]
static FAILS: u32 = fail(&RUNS, "the initializer failed");

#[vorn(link_section = "vorn_never_run")]
static FAILS_SLOWLY: u32 = {
    std::thread::sleep(Duration::from_millis(50));
    fail(&SLOW_RUNS, "the slow initializer failed")
};

/// The message of the panic that `read` raised, or the value it read.
fn outcome(read: impl FnOnce() -> u32) -> String {
    match panic::catch_unwind(AssertUnwindSafe(read)) {
        Ok(value) => format!("no panic, value {value}"),
        Err(payload) => payload
            .downcast_ref::<String>()
            .cloned()
            .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
            .unwrap_or_default(),
    }
}

/// Ends the program if `main` has not finished within a minute: a cycle or a
/// waiter must not hang.
fn watchdog() {
    std::thread::spawn(|| {
        std::thread::sleep(std::time::Duration::from_secs(60));
        eprintln!("still running after 60 s");
        std::process::exit(2);
    });
}

fn main() {
    watchdog();
    let poisoned = "#[vorn] static `FAILS` is poisoned: its initializer panicked";
    assert_eq!(outcome(|| *FAILS), "the initializer failed");
    assert_eq!(outcome(|| *FAILS), poisoned);
    assert_eq!(outcome(|| *FAILS + 1), poisoned);
    assert_eq!(RUNS.load(SeqCst), 1, "not run again");

    let barrier = Barrier::new(THREADS);
    let mut seen: Vec<String> = std::thread::scope(|s| {
        let readers: Vec<_> = (0..THREADS)
            .map(|_| {
                s.spawn(|| {
                    barrier.wait();
                    outcome(|| *FAILS_SLOWLY)
                })
            })
            .collect();
        readers.into_iter().map(|r| r.join().unwrap()).collect()
    });
    seen.sort();
    let mut want =
        vec!["#[vorn] static `FAILS_SLOWLY` is poisoned: its initializer panicked".to_string(); 7];
    want.push("the slow initializer failed".to_string());
    want.sort();
    assert_eq!(seen, want, "one thread ran it, the others waited and found it poisoned");
    assert_eq!(SLOW_RUNS.load(SeqCst), 1);
}
