//! A contended first read: THREADS threads, released together, read a
//! static whose initializer takes 200 ms, sleeping or computing, while the
//! first of them computes it and the others wait.  One read per process (the
//! value is computed once): bench/read/run starts it again for every sample.
//!
//!     contend vorn|lazylock THREADS sleep|compute
//!
//! `vorn` is the storage of a `#[vorn] static` without its load-time entry,
//! which would have computed the value before `main`; `lazylock` is
//! `std::sync::LazyLock`.  Prints one line: the wall time from the release of
//! the threads to the end of the last read, the CPU time of the initializing
//! thread's read, and the CPU time of all the other threads' reads (the
//! waiters), in microseconds.
use std::cell::Cell;
use std::hint::black_box;
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::{Arc, Barrier, LazyLock};
use std::time::{Duration, Instant};

const WORK: Duration = Duration::from_millis(200);

static COMPUTE: AtomicBool = AtomicBool::new(false);

thread_local! {
    static INITIALIZER: Cell<bool> = const { Cell::new(false) };
}

fn value() -> u64 {
    INITIALIZER.with(|me| me.set(true));
    let start = Instant::now();
    if COMPUTE.load(Ordering::Relaxed) {
        let mut x = 1u64;
        while start.elapsed() < WORK {
            for _ in 0..1000 {
                x = black_box(x.wrapping_mul(6364136223846793005).wrapping_add(1));
            }
        }
        black_box(x);
    } else {
        std::thread::sleep(WORK);
    }
    7
}

static VORN: vorn::Lazy<u64> = vorn::Lazy::new(value, "VORN");
static LAZY: LazyLock<u64> = LazyLock::new(value);

#[repr(C)]
struct ClockTime {
    sec: i64,
    nsec: i64,
}

extern "C" {
    fn clock_gettime(clock: i32, now: *mut ClockTime) -> i32;
}

// CLOCK_THREAD_CPUTIME_ID on Linux.
const THREAD_CPU: i32 = 3;

fn thread_cpu_ns() -> u64 {
    let mut now = ClockTime { sec: 0, nsec: 0 };
    assert_eq!(unsafe { clock_gettime(THREAD_CPU, &mut now) }, 0);
    now.sec as u64 * 1_000_000_000 + now.nsec as u64
}

fn main() {
    let args: Vec<String> = std::env::args().skip(1).collect();
    let usage = "usage: contend vorn|lazylock THREADS sleep|compute";
    assert!(args.len() == 3, "{}", usage);
    let vorn = match args[0].as_str() {
        "vorn" => true,
        "lazylock" => false,
        _ => panic!("{}", usage),
    };
    let threads: usize = args[1].parse().expect(usage);
    COMPUTE.store(
        match args[2].as_str() {
            "compute" => true,
            "sleep" => false,
            _ => panic!("{}", usage),
        },
        Ordering::Relaxed,
    );

    let barrier = Arc::new(Barrier::new(threads));
    let handles: Vec<_> = (0..threads)
        .map(|_| {
            let barrier = Arc::clone(&barrier);
            std::thread::spawn(move || {
                barrier.wait();
                let start = Instant::now();
                let cpu = thread_cpu_ns();
                let got = if vorn { *VORN } else { *LAZY };
                let cpu = thread_cpu_ns() - cpu;
                let end = Instant::now();
                assert_eq!(got, 7);
                (start, end, cpu, INITIALIZER.with(|me| me.get()))
            })
        })
        .collect();
    let reads: Vec<_> = handles.into_iter().map(|h| h.join().unwrap()).collect();
    let first = reads.iter().map(|r| r.0).min().unwrap();
    let last = reads.iter().map(|r| r.1).max().unwrap();
    let initializer: u64 = reads.iter().filter(|r| r.3).map(|r| r.2).sum();
    let waiters: u64 = reads.iter().filter(|r| !r.3).map(|r| r.2).sum();
    assert_eq!(reads.iter().filter(|r| r.3).count(), 1);
    println!(
        "{} {} {}",
        (last - first).as_micros(),
        initializer / 1000,
        waiters / 1000
    );
}
