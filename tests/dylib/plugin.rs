//! A traced shared library with a start-up function and an exit function,
//! built twice under two names (`one/`, `two/`).  Each prints a marker
//! line with its crate's name, straight to file descriptor 1 with
//! `write(2)`, so that the library leaves no per-thread state behind that
//! could keep it loaded.

use vorn::{kesh, vorn};

extern "C" {
    fn write(fd: i32, buf: *const u8, count: usize) -> isize;
}

fn marker(what: &str) {
    let line = format!("[{} {what}]\n", env!("CARGO_PKG_NAME"));
    // SAFETY: `line` is a live buffer of `line.len()` bytes.
    unsafe { write(1, line.as_ptr(), line.len()) };
}

#[vorn]
fn plugin_start() {
    marker("start-up function");
}

#[kesh]
fn plugin_stop() {
    marker("exit function");
}
