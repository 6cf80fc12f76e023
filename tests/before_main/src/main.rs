//! What std offers to start-up code: a `#[vorn]` function records what it
//! finds before `main`, and `main` prints one line per check, comparing with
//! what it sees itself.  Run it with the arguments `one two` and the
//! environment variable `VORN_FIXTURE_VAR=before-main`.
//!
//! Start-up code writes one line to stdout itself; everything else it only
//! records, so that a check that fails before `main` still ends as a line
//! that `main` prints.

use std::io::Write;
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::Mutex;
use std::time::Instant;
use vorn::vorn;

#[derive(Default)]
struct Seen {
    alloc: String,
    args: Vec<String>,
    var: Option<Result<String, std::env::VarError>>,
    thread: String,
    stdout: Option<std::io::Result<()>>,
    clock: Option<Instant>,
}

// A Mutex with a const constructor: locking it before `main` is one of the
// checks.
static SEEN: Mutex<Option<Seen>> = Mutex::new(None);

// A thread-local with a lazy initializer on the loader's thread, which is
// `main`'s, and one with a destructor on a thread that start-up code spawns.
#[allow(clippy::missing_const_for_thread_local)]
mod locals {
    use std::cell::Cell;
    thread_local! {
        pub static NUMBER: Cell<u32> = Cell::new(0);
    }
}
use locals::NUMBER;
thread_local! {
    static GUARD: Guard = const { Guard };
}

static GUARD_DROPPED: AtomicBool = AtomicBool::new(false);
struct Guard;
impl Drop for Guard {
    fn drop(&mut self) {
        GUARD_DROPPED.store(true, Ordering::SeqCst);
    }
}

#[vorn]
fn before_main() {
    let v: Vec<u32> = (1..=10).collect();
    let b = Box::new(v.iter().sum::<u32>());
    let alloc = format!("Vec, String and Box work (sum {})", b);

    let thread = match std::thread::Builder::new().spawn(|| {
        GUARD.with(|_| ());
        6 * 7
    }) {
        Ok(handle) => match handle.join() {
            Ok(n) => format!(
                "spawned and joined, returned {}, its thread-local {}",
                n,
                if GUARD_DROPPED.load(Ordering::SeqCst) { "dropped" } else { "NOT dropped" }
            ),
            Err(_) => "spawned, but it panicked".to_string(),
        },
        Err(e) => format!("spawn failed: {:?}", e.kind()),
    };

    NUMBER.with(|n| n.set(7));

    let stdout = std::io::stdout().write_all(b"stdout: written before main\n");

    *SEEN.lock().unwrap() = Some(Seen {
        alloc,
        args: std::env::args().collect(),
        var: Some(std::env::var("VORN_FIXTURE_VAR")),
        thread,
        stdout: Some(stdout),
        clock: Some(Instant::now()),
    });
}

fn main() {
    let seen = SEEN.lock().unwrap().take().unwrap_or_default();
    println!("alloc: {}", seen.alloc);

    let args: Vec<String> = std::env::args().collect();
    if seen.args == args {
        println!("args: {} before main, the same as in main", seen.args.len());
    } else {
        println!("args: {} before main, {} in main", seen.args.len(), args.len());
    }

    let var = std::env::var("VORN_FIXTURE_VAR");
    match seen.var {
        Some(v) if v == var => println!("env::var: {:?} before main, the same as in main", v),
        Some(v) => println!("env::var: {:?} before main, {:?} in main", v, var),
        None => println!("env::var: not read"),
    }

    println!("thread: {}", seen.thread);
    println!("thread-local: set before main, main reads {}", NUMBER.with(|n| n.get()));

    match seen.stdout {
        Some(Ok(())) => println!("stdout: write before main succeeded"),
        Some(Err(e)) => match e.raw_os_error() {
            Some(code) => println!("stdout: write before main failed: OS error {:#x}", code),
            None => println!("stdout: write before main failed: {}", e),
        },
        None => println!("stdout: not written"),
    }

    match seen.clock {
        Some(t) => println!(
            "Instant: taken before main, {} one taken in main",
            if t <= Instant::now() { "no later than" } else { "LATER than" }
        ),
        None => println!("Instant: not taken"),
    }
    println!("Mutex: locked before main and in main");
}
