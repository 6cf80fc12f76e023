//! A traced program (Linux) that sets SIGPIPE's action itself before the
//! trace writes a line: a handler with `SA_SIGINFO | SA_ONSTACK` and
//! SIGUSR1 in its mask.  A later start-up function, after two trace lines,
//! reads the action back; `main` prints whether the handler, the flags and
//! the mask are as set, and how often the handler ran.  (The standard
//! library sets SIGPIPE aside only when `main` begins, after all of this.)
//! The layout of `struct sigaction` is glibc's and musl's on x86, Arm and
//! RISC-V.
use std::sync::atomic::{AtomicUsize, Ordering};

use vorn::vorn;

const SIGUSR1: i32 = 10;
const SIGPIPE: i32 = 13;
const SA_SIGINFO: i32 = 4;
const SA_ONSTACK: i32 = 0x0800_0000;

#[repr(C)]
struct SigAction {
    handler: usize,
    mask: [u32; 32],
    flags: i32,
    restorer: usize,
}

extern "C" {
    fn sigaction(signal: i32, new: *const SigAction, old: *mut SigAction) -> i32;
    fn sigemptyset(set: *mut [u32; 32]) -> i32;
    fn sigaddset(set: *mut [u32; 32], signal: i32) -> i32;
    fn sigismember(set: *const [u32; 32], signal: i32) -> i32;
}

static CAUGHT: AtomicUsize = AtomicUsize::new(0);
/// What `check` found: handler, flags, mask, each 1 when as set.
static FOUND: [AtomicUsize; 3] = [AtomicUsize::new(0), AtomicUsize::new(0), AtomicUsize::new(0)];

extern "C" fn caught(_: i32, _: *mut u8, _: *mut u8) {
    CAUGHT.fetch_add(1, Ordering::SeqCst);
}

fn empty() -> SigAction {
    SigAction { handler: 0, mask: [0; 32], flags: 0, restorer: 0 }
}

#[vorn(priority = early)]
fn install() {
    let mut action = empty();
    action.handler = caught as usize;
    action.flags = SA_SIGINFO | SA_ONSTACK;
    // SAFETY: the sets and the action are this function's own.
    let set = unsafe {
        sigemptyset(&mut action.mask);
        sigaddset(&mut action.mask, SIGUSR1);
        sigaction(SIGPIPE, &action, std::ptr::null_mut())
    };
    assert_eq!(set, 0, "sigaction");
}

#[vorn(priority = 200)]
fn between() {}

#[vorn(priority = 65535)]
fn check() {
    let mut now = empty();
    // SAFETY: `now` is this function's own.
    assert_eq!(unsafe { sigaction(SIGPIPE, std::ptr::null(), &mut now) }, 0, "sigaction");
    let both = SA_SIGINFO | SA_ONSTACK;
    let kept = [
        now.handler == caught as usize,
        now.flags & both == both,
        // SAFETY: the mask that sigaction filled in.
        unsafe { sigismember(&now.mask, SIGUSR1) } == 1,
    ];
    for (found, kept) in FOUND.iter().zip(kept) {
        found.store(kept as usize, Ordering::SeqCst);
    }
}

fn main() {
    let word = |i: usize| if FOUND[i].load(Ordering::SeqCst) == 1 { "kept" } else { "lost" };
    println!(
        "sigaction: handler {}, flags {}, mask {}, caught {}",
        word(0),
        word(1),
        word(2),
        CAUGHT.load(Ordering::SeqCst)
    );
}
