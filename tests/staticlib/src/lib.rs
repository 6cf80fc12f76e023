//! A static library for the C program in main.c, linked with
//! `--whole-archive`.  Its start-up and exit items live in `startup`, which
//! nothing else names: only the archive being linked whole brings them into
//! the program.  The C side calls `vorn_staticlib_value` and prints what it
//! returns.  Run by scripts/platforms.sh.

use std::io::Write;
use std::sync::atomic::{AtomicU64, Ordering::SeqCst};

mod startup;

/// What the start-up function found in the load-time static; 0 until it ran.
static VALUE: AtomicU64 = AtomicU64::new(0);

/// One line on stdout, flushed at once: the C program prints too, and exit
/// functions run while the process exits.
fn say(line: &str) {
    let mut out = std::io::stdout().lock();
    writeln!(out, "{line}").and_then(|()| out.flush()).expect("write to stdout");
}

#[no_mangle]
pub extern "C" fn vorn_staticlib_value() -> u64 {
    VALUE.load(SeqCst)
}
