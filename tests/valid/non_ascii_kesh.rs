// Shutdown functions with names beyond ASCII (Devanagari has marks that are
// neither letters nor digits).  `main` ends with status 3, which only the
// second of them to run changes, by ending the process with 0 from inside
// the exit list.
use std::sync::atomic::{AtomicU32, Ordering::SeqCst};
use vorn::kesh;

extern "C" {
    fn _exit(status: i32) -> !;
}

static RUNS: AtomicU32 = AtomicU32::new(0);

fn ran() {
    if RUNS.fetch_add(1, SeqCst) == 1 {
        unsafe { _exit(0) }
    }
}

#[kesh]
fn 清理() {
    ran();
}

#[kesh]
fn समाप्त() {
    ran();
}

fn main() {
    std::process::exit(3);
}
