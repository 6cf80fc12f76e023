// Threads started by start-up code read statics that nobody has computed
// yet.  A function with a priority runs before every entry without one, so
// both statics below are still empty when it starts its threads:
//
// - `JOINED`: eight threads, released together, race on its first read; the
//   function joins them before it returns.
// - `RACED`: eight threads are left running; the function waits until one
//   of them is inside the initializer, then reads it itself, and returns,
//   so the loader goes on to `RACED`'s own entry while that initializer may
//   still be sleeping in another thread.  `main` joins them.
//
// Each initializer sleeps 50 ms, so the other readers (and the entry) come
// while it runs: they wait for it, they do not take it for a cycle.  Each
// runs once, and every reader sees its value.
use std::sync::atomic::{AtomicBool, AtomicUsize, Ordering::SeqCst};
use std::sync::{Barrier, Mutex};
use std::thread::{self, JoinHandle};
use std::time::Duration;
use vorn::vorn;

const THREADS: usize = 8;

static JOINED_RUNS: AtomicUsize = AtomicUsize::new(0);
static RACED_RUNS: AtomicUsize = AtomicUsize::new(0);
static RACED_STARTED: AtomicBool = AtomicBool::new(false);

static JOINED_SEEN: Mutex<Vec<u64>> = Mutex::new(Vec::new());
static RACED_THREADS: Mutex<Vec<JoinHandle<u64>>> = Mutex::new(Vec::new());
static RACED_SEEN_AT_LOAD: Mutex<Option<u64>> = Mutex::new(None);

#[vorn]
static JOINED: u64 = {
    JOINED_RUNS.fetch_add(1, SeqCst);
    thread::sleep(Duration::from_millis(50));
    (1..=10).sum()
};

#[vorn]
static RACED: u64 = {
    RACED_STARTED.store(true, SeqCst);
    RACED_RUNS.fetch_add(1, SeqCst);
    thread::sleep(Duration::from_millis(50));
    (1..=20).sum()
};

#[vorn(priority = 101)]
fn start_threads() {
    // A wait that never ends must not hang the test: end the program.
    thread::spawn(|| {
        thread::sleep(Duration::from_secs(60));
        eprintln!("still running after 60 s");
        std::process::exit(2);
    });
    let barrier = Barrier::new(THREADS);
    let seen: Vec<u64> = thread::scope(|s| {
        let readers: Vec<_> = (0..THREADS)
            .map(|_| {
                s.spawn(|| {
                    barrier.wait();
                    *JOINED
                })
            })
            .collect();
        readers.into_iter().map(|r| r.join().unwrap()).collect()
    });
    *JOINED_SEEN.lock().unwrap() = seen;

    let barrier: &'static Barrier = Box::leak(Box::new(Barrier::new(THREADS)));
    let handles = (0..THREADS).map(|_| {
        thread::spawn(move || {
            barrier.wait();
            *RACED
        })
    });
    RACED_THREADS.lock().unwrap().extend(handles);
    while !RACED_STARTED.load(SeqCst) {
        thread::yield_now();
    }
    *RACED_SEEN_AT_LOAD.lock().unwrap() = Some(*RACED);
}

fn main() {
    assert_eq!(*JOINED_SEEN.lock().unwrap(), [55; THREADS]);
    assert_eq!(JOINED_RUNS.load(SeqCst), 1);

    let raced: Vec<u64> =
        RACED_THREADS.lock().unwrap().drain(..).map(|t| t.join().unwrap()).collect();
    assert_eq!(raced, [210; THREADS]);
    assert_eq!(*RACED_SEEN_AT_LOAD.lock().unwrap(), Some(210));
    assert_eq!(RACED_RUNS.load(SeqCst), 1);
    assert_eq!((*JOINED, *RACED), (55, 210));
}
