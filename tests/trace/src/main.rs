//! The traced program of tests/trace.rs, built with the `trace` feature by
//! cargo (natively and for wasm32-wasip1) and by rustc 1.63 for Windows.
//!
//! Every item notes on stderr, before anything else, that its work begins,
//! so the test can compare the order of those notes with the START of the
//! trace lines; a trace line comes when its event ends.  `early` (priority
//! 101) reads EARLY_READ before that static's own start-up entry runs, so it
//! is computed on first read, inside `early`'s event, begun at least a
//! millisecond after it.
use vorn::{kesh, vorn};

mod sub;

/// One line on stderr, the stream the trace lines go to.
#[cfg(not(windows))]
pub fn note(what: &str) {
    eprintln!("fixture: {what}");
}

/// One line on stderr, the stream the trace lines go to.  Through the
/// kernel's handle, as the trace writes: with rustc 1.63's Windows std,
/// writes through std's handles fail before `main`.
#[cfg(windows)]
pub fn note(what: &str) {
    extern "system" {
        fn GetStdHandle(which: u32) -> *mut u8;
        fn WriteFile(
            file: *mut u8,
            buf: *const u8,
            len: u32,
            written: *mut u32,
            overlapped: *mut u8,
        ) -> i32;
    }
    let line = format!("fixture: {what}\n");
    let mut written = 0;
    // SAFETY: the buffer is `line`, valid for its length; a failed write is
    // seen by the test as a missing line.
    unsafe {
        let err = GetStdHandle(-12i32 as u32); // STD_ERROR_HANDLE
        WriteFile(err, line.as_ptr(), line.len() as u32, &mut written, std::ptr::null_mut());
    }
}

#[vorn]
static EARLY_READ: u32 = {
    note("begin EARLY_READ");
    41
};

#[vorn]
static CONFIG: &str = {
    note("begin CONFIG");
    "config"
};

#[vorn(priority = 200)]
static RANKED: u32 = {
    note("begin RANKED");
    *EARLY_READ + 1
};

#[vorn(priority = 101)]
fn early() {
    note("begin early");
    // EARLY_READ's event begins a clear millisecond after this one, so that
    // their STARTs, three decimals of a millisecond, must differ.
    let begun = std::time::Instant::now();
    while begun.elapsed() < std::time::Duration::from_millis(1) {
        std::hint::spin_loop();
    }
    assert_eq!(*EARLY_READ, 41);
}

#[vorn]
fn plain_start() {
    note("begin plain_start");
}

#[kesh]
fn farewell() {
    note("begin farewell");
}

fn main() {
    note(&format!(
        "main: EARLY_READ={} RANKED={} CONFIG={} BARE_LIMIT={} bare starts={}",
        *EARLY_READ,
        *RANKED,
        *CONFIG,
        *vorn_trace_bare::BARE_LIMIT,
        vorn_trace_bare::starts()
    ));
}
