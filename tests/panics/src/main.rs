//! A program whose start-up function, load-time static or shutdown function
//! panics, as `VORN_PANIC_IN` says; unset, nothing panics.  Each panic
//! message names the item, and `main` prints one line, so the test can tell
//! which code ran.
//!
//! - `fn`, `static`, `exit`: that item panics at load time (at exit).
//! - `call fn`, `call exit`: `main` calls the start-up (shutdown) function
//!   itself, inside `catch_unwind`, and it panics there; `load`: `main` does
//!   the work of a static's start-up entry (`Lazy::load`) inside
//!   `catch_unwind`, and the initializer panics.  Nothing may unwind out of
//!   them into the catch: `main` prints "caught" if it does.
//! - `caught`: a start-up function with a priority catches the panic of a
//!   static's first read; the static's own entry, later, leaves the poisoned
//!   static alone, and `main` reads it.
//! - `locations`: `main` reads statics that panic (a cycle, a poisoned
//!   static, read through `*` and through a method) and prints where each
//!   panic says it happened beside where the read is.

use std::panic::{self, AssertUnwindSafe};
use std::sync::atomic::{AtomicBool, Ordering::SeqCst};
use std::sync::Mutex;

use vorn::{kesh, vorn};

fn panics_in(item: &str) -> bool {
    std::env::var("VORN_PANIC_IN").as_deref() == Ok(item)
}

/// Set once `main` runs.
static IN_MAIN: AtomicBool = AtomicBool::new(false);

fn in_main() -> bool {
    IN_MAIN.load(SeqCst)
}

#[vorn]
fn start() {
    if panics_in("fn") || (panics_in("call fn") && in_main()) {
        panic!("start-up function fails: no config");
    }
}

#[vorn]
static LIMIT: u32 = {
    if panics_in("static") {
        panic!("load-time static fails: limit missing");
    }
    64
};

#[kesh]
fn stop() {
    if panics_in("exit") || (panics_in("call exit") && in_main()) {
        panic!("shutdown function fails: log closed");
    }
}

// Its entry is in a section that no loader runs: `main` does its work.
#[vorn(link_section = "vorn_panics_never_run")]
static LATE: u32 = {
    if panics_in("load") {
        panic!("late static fails: no data");
    }
    1
};

// ---- a panic caught at load time ----

static CAUGHT: Mutex<Option<String>> = Mutex::new(None);

#[vorn(priority = 101)]
fn catch_flaky() {
    if panics_in("caught") {
        let hook = panic::take_hook();
        panic::set_hook(Box::new(|_| {}));
        let read = panic::catch_unwind(|| *FLAKY);
        panic::set_hook(hook);
        *CAUGHT.lock().unwrap() = Some(message(read.map(|_| ())));
    }
}

#[vorn]
static FLAKY: u32 = {
    if panics_in("caught") {
        panic!("flaky initializer fails");
    }
    7
};

// ---- where a panic says it happened ----

// Where the last panic said it happened.
static REPORTED: Mutex<Option<(String, u32)>> = Mutex::new(None);
// Where the read that closed a cycle stands: the initializer's one line
// notes its own place, then reads the static.
static CYCLE_READ: Mutex<Option<(&'static str, u32)>> = Mutex::new(None);

#[vorn(link_section = "vorn_panics_never_run")]
static CYCLE: u32 = {
    *CYCLE_READ.lock().unwrap() = Some((file!(), line!())); *CYCLE + 1
};

/// The message of the panic of `read`, where the panic said it happened,
/// and where the read is (`read_at`, asked after the read).
fn located<T>(read_at: impl FnOnce() -> (&'static str, u32), read: impl FnOnce() -> T) -> String {
    let text = message(panic::catch_unwind(AssertUnwindSafe(|| drop(read()))));
    let reported = REPORTED.lock().unwrap().take();
    let reported = reported.map_or("nowhere".into(), |(file, line)| format!("{file}:{line}"));
    let (file, line) = read_at();
    format!("{text}: reported at {reported}, read at {file}:{line}")
}

fn message(result: std::thread::Result<()>) -> String {
    match result {
        Ok(()) => "no panic".into(),
        Err(payload) => payload
            .downcast_ref::<String>()
            .cloned()
            .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
            .unwrap_or_default(),
    }
}

fn main() {
    IN_MAIN.store(true, SeqCst);
    let call = |what: &str, run: &dyn Fn()| {
        if panics_in(what) {
            let _ = panic::catch_unwind(AssertUnwindSafe(run));
            println!("caught");
        }
    };
    call("call fn", &|| start());
    call("call exit", &|| stop());
    call("load", &|| vorn::Lazy::load(&LATE));

    if panics_in("caught") {
        let caught = CAUGHT.lock().unwrap().take().unwrap_or_default();
        println!("caught at load: {caught}");
        panic::set_hook(Box::new(|_| {}));
        println!("read in main: {}", message(panic::catch_unwind(|| *FLAKY).map(|_| ())));
    }
    if panics_in("locations") {
        panic::set_hook(Box::new(|info| {
            let at = info.location().map(|l| (l.file().to_string(), l.line()));
            *REPORTED.lock().unwrap() = at;
        }));
        let cycle_read = || CYCLE_READ.lock().unwrap().unwrap_or(("nowhere", 0));
        println!("{}", located(cycle_read, || *CYCLE));
        println!("{}", located(|| (file!(), line!()), || *CYCLE));
        println!("{}", located(|| (file!(), line!()), || CYCLE.count_ones()));
    }
    println!("main ran, limit {}", *LIMIT);
}
