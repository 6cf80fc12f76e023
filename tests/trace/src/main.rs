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

/// Whether the notes go to stdout: with VORN_TRACE_FIXTURE_NOTES=stdout,
/// for the runs whose stderr is closed or a pipe nobody reads, where only
/// the trace writes to stderr and the notes still show what ran.
fn notes_to_stdout() -> bool {
    std::env::var_os("VORN_TRACE_FIXTURE_NOTES").map_or(false, |v| v == "stdout")
}

/// One line on stderr, the stream the trace lines go to (or stdout).
#[cfg(not(windows))]
pub fn note(what: &str) {
    if notes_to_stdout() {
        println!("fixture: {what}");
    } else {
        eprintln!("fixture: {what}");
    }
}

/// One line on stderr, the stream the trace lines go to (or stdout).
/// Through the kernel's handle, as the trace writes: with rustc 1.63's
/// Windows std, writes through std's handles fail before `main`.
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
    // STD_OUTPUT_HANDLE, STD_ERROR_HANDLE
    let which = if notes_to_stdout() { -11i32 } else { -12i32 };
    let line = format!("fixture: {what}\n");
    let mut written = 0;
    // SAFETY: the buffer is `line`, valid for its length; a failed write is
    // seen by the test as a missing line.
    unsafe {
        let handle = GetStdHandle(which as u32);
        WriteFile(handle, line.as_ptr(), line.len() as u32, &mut written, std::ptr::null_mut());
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
