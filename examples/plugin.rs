//! A shared library with a start-up function, a load-time static and a
//! shutdown function.  Loading it (dlopen) runs the first two; unloading it
//! (dlclose) runs the shutdown function.  Each one prints a marker line, so a
//! host can see when they run.
//!
//! The markers go straight to file descriptor 1 with `write(2)`, with no
//! buffer in between: they reach the host's stdout at the moment they are
//! written, and the library leaves no per-thread state behind that could
//! keep it from being unloaded.

use vorn::{kesh, vorn};

extern "C" {
    fn write(fd: i32, buf: *const u8, count: usize) -> isize;
}

fn marker(line: &str) {
    let line = format!("{line}\n");
    // SAFETY: `line` is a live buffer of `line.len()` bytes.
    unsafe { write(1, line.as_ptr(), line.len()) };
}

#[vorn]
fn plugin_start() {
    marker("[plugin start-up function]");
}

#[vorn]
static PLUGIN_STATIC: u64 = {
    marker("[plugin static initializer]");
    "plugin".bytes().map(u64::from).sum::<u64>() * 1000 + 7
};

#[kesh]
fn plugin_stop() {
    marker("[plugin shutdown function]");
}

/// The load-time static's value.
#[no_mangle]
pub extern "C" fn plugin_value() -> u64 {
    *PLUGIN_STATIC
}
