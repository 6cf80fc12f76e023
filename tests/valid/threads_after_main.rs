// Eight threads, released together, race on the first read of a static
// whose entry goes to a section that no loader runs, so nothing computed it
// before `main`.  Its initializer sleeps, so the other threads come while it
// runs: they wait for it, they do not take it for a cycle.  One run, and
// every thread sees the value.
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use std::sync::Barrier;
use std::time::Duration;
use vorn::vorn;

const THREADS: usize = 8;
static RUNS: AtomicUsize = AtomicUsize::new(0);

#[vorn(link_section = "vorn_never_run")]
static SLOW: Vec<u64> = {
    RUNS.fetch_add(1, SeqCst);
    std::thread::sleep(Duration::from_millis(50));
    (1..=10).collect()
};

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
    assert_eq!(RUNS.load(SeqCst), 0, "nothing computed it before main");
    let barrier = Barrier::new(THREADS);
    let seen: Vec<u64> = std::thread::scope(|s| {
        let readers: Vec<_> = (0..THREADS)
            .map(|_| {
                s.spawn(|| {
                    barrier.wait();
                    SLOW.iter().sum()
                })
            })
            .collect();
        readers.into_iter().map(|r| r.join().unwrap()).collect()
    });
    assert_eq!(seen, [55; THREADS]);
    assert_eq!(RUNS.load(SeqCst), 1);
}
