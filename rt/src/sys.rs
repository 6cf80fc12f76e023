// What a static's slow path needs of the system: a name for the running
// thread, a way to wait until another thread has computed a value, and a way
// to end the process.
//
// With `std`: the running thread is a number that a thread takes on its
// first use, never given twice in a process or its forked children, and
// waiters sleep on one condition variable that every static shares (no lock
// is taken and nothing is signalled while nobody waits).  Without it, the C
// library names the thread and waiters back off: a short spin, then the C
// library's yield, then sleeps of growing length.  A target with neither an
// operating system nor threads is taken to run one thread.
//
// After `fork`, the child's one thread is the one that forked.  A static
// that another thread of the parent was computing stays running for ever in
// the child, and a thread of the child that reads it waits for ever, as with
// the standard library's lazy statics.  Without `std` on Unix, where a new
// thread of the child may get the name that the parent's computing thread
// had, the owner's process tells such a thread from the owner itself, and
// it panics with a message naming the fork instead of the cycle.

use core::sync::atomic::{AtomicU32, AtomicUsize, Ordering};

/// Which thread computes a static: set by the thread that claims the
/// computation, read by threads that find the static running.  A reader
/// that sees an older name than the owner's is another thread all the same;
/// only the owner itself must see its own name, which it wrote.  Where names
/// repeat across a fork, the owner's process is kept beside its name.
pub struct Owner {
    thread: AtomicUsize,
    #[cfg(all(not(feature = "std"), unix))]
    process: AtomicU32,
}

/// Whose computation a reader meets.
pub enum Whose {
    /// The reader's own: its initializer reads its own static.
    Mine,
    /// Another thread's, which the reader waits for.
    Another,
    /// A thread of the parent process whose name the reader has.
    #[cfg_attr(not(all(not(feature = "std"), unix)), allow(dead_code))]
    BeforeFork,
}

impl Owner {
    pub const fn new() -> Owner {
        Owner {
            thread: AtomicUsize::new(0),
            #[cfg(all(not(feature = "std"), unix))]
            process: AtomicU32::new(0),
        }
    }

    /// Records `me`, the running thread, as the owner.
    pub fn set(&self, me: usize) {
        self.thread.store(me, Ordering::Relaxed);
        #[cfg(all(not(feature = "std"), unix))]
        self.process.store(imp::process(), Ordering::Relaxed);
    }

    /// Whose computation the running thread `me` meets.
    pub fn of(&self, me: usize) -> Whose {
        if self.thread.load(Ordering::Relaxed) != me {
            return Whose::Another;
        }
        #[cfg(all(not(feature = "std"), unix))]
        if self.process.load(Ordering::Relaxed) != imp::process() {
            return Whose::BeforeFork;
        }
        Whose::Mine
    }
}

#[cfg(feature = "std")]
mod imp {
    use super::*;
    use std::cell::Cell;
    use std::sync::{Condvar, Mutex, PoisonError};

    std::thread_local! {
        // This thread's number, 0 until its first use.  Nothing to drop, so
        // reachable in every thread's whole life.
        static ME: Cell<usize> = const { Cell::new(0) };
    }
    // The next number.  A forked child copies it, so its new threads get
    // numbers that no thread of the parent had.
    static NEXT: AtomicUsize = AtomicUsize::new(1);

    pub fn current_thread() -> usize {
        ME.with(|me| {
            let mut id = me.get();
            if id == 0 {
                id = NEXT.fetch_add(1, Ordering::Relaxed);
                me.set(id);
            }
            id
        })
    }

    pub fn abort() -> ! {
        std::process::abort()
    }

    static LOCK: Mutex<()> = Mutex::new(());
    static WOKEN: Condvar = Condvar::new();
    static WAITERS: AtomicUsize = AtomicUsize::new(0);

    // Sleeps while `state` holds `value`.  A waiter counts itself before it
    // reads the state under the lock, and `wake` reads the count after the
    // state has changed (both sequentially consistent), so either the waiter
    // sees the new state or `wake` sees the waiter and signals under the
    // lock.
    pub fn wait(state: &AtomicU32, value: u32) {
        WAITERS.fetch_add(1, Ordering::SeqCst);
        let mut guard = LOCK.lock().unwrap_or_else(PoisonError::into_inner);
        while state.load(Ordering::SeqCst) == value {
            guard = WOKEN.wait(guard).unwrap_or_else(PoisonError::into_inner);
        }
        drop(guard);
        WAITERS.fetch_sub(1, Ordering::SeqCst);
    }

    pub fn wake() {
        if WAITERS.load(Ordering::SeqCst) != 0 {
            drop(LOCK.lock().unwrap_or_else(PoisonError::into_inner));
            WOKEN.notify_all();
        }
    }
}

#[cfg(not(feature = "std"))]
mod imp {
    use super::*;

    #[cfg(any(windows, unix, target_os = "wasi"))]
    extern "C" {
        #[link_name = "abort"]
        fn c_abort() -> !;
    }
    #[cfg(windows)]
    extern "system" {
        fn GetCurrentThreadId() -> u32;
        fn SwitchToThread() -> i32;
        fn Sleep(milliseconds: u32);
    }
    #[cfg(any(unix, target_os = "wasi"))]
    extern "C" {
        // A pointer or an unsigned long everywhere but illumos, whose
        // `pthread_t` is an unsigned int; wasi-libc has it with and without
        // threads.
        #[cfg(not(target_os = "illumos"))]
        fn pthread_self() -> usize;
        #[cfg(target_os = "illumos")]
        fn pthread_self() -> u32;
        #[cfg_attr(target_os = "netbsd", link_name = "__libc_thr_yield")]
        fn sched_yield() -> i32;
        fn usleep(microseconds: u32) -> i32;
        #[cfg(unix)]
        fn getpid() -> i32;
    }

    #[cfg(unix)]
    pub fn process() -> u32 {
        unsafe { getpid() as u32 }
    }

    #[cfg(any(windows, unix, target_os = "wasi"))]
    pub fn abort() -> ! {
        unsafe { c_abort() }
    }
    // Without a C library: a panic while the initializer's panic unwinds.
    #[cfg(not(any(windows, unix, target_os = "wasi")))]
    pub fn abort() -> ! {
        panic!("a #[vorn] static's initializer panicked at load time")
    }

    #[cfg(windows)]
    pub fn current_thread() -> usize {
        unsafe { GetCurrentThreadId() as usize }
    }
    // `as usize` widens illumos' unsigned int and is the identity elsewhere.
    #[cfg(any(unix, target_os = "wasi"))]
    #[allow(clippy::unnecessary_cast)]
    pub fn current_thread() -> usize {
        unsafe { pthread_self() as usize }
    }
    #[cfg(not(any(windows, unix, target_os = "wasi")))]
    pub fn current_thread() -> usize {
        1
    }

    // Spins a little, yields a little, then sleeps from 1 µs up to 1 ms
    // (Windows: from 0 to 1 ms), checking `state` between each.
    pub fn wait(state: &AtomicU32, value: u32) {
        let mut round = 0u32;
        while state.load(Ordering::Acquire) == value {
            if round < 64 {
                core::hint::spin_loop();
            } else {
                pause(round - 64);
            }
            round = round.saturating_add(1);
        }
    }

    #[cfg(windows)]
    fn pause(round: u32) {
        unsafe {
            if round < 16 {
                SwitchToThread();
            } else {
                Sleep(if round < 32 { 0 } else { 1 });
            }
        }
    }
    #[cfg(any(unix, target_os = "wasi"))]
    fn pause(round: u32) {
        unsafe {
            if round < 16 {
                sched_yield();
            } else {
                usleep(1 << (round - 16).min(10));
            }
        }
    }
    #[cfg(not(any(windows, unix, target_os = "wasi")))]
    fn pause(_: u32) {
        core::hint::spin_loop();
    }

    pub fn wake() {}
}

pub use imp::{abort, current_thread, wait, wake};

/// Moves `state` from `from` to `to` if it holds `from`, and says whether it
/// did.  A target without compare-and-swap (Cortex-M0 and the like) has no
/// operating system and, as the crate's documentation says, runs its
/// entries and reads its statics from one thread: there a load and a store
/// do.
#[cfg(target_has_atomic = "32")]
pub fn advance(state: &AtomicU32, from: u32, to: u32) -> bool {
    state.compare_exchange(from, to, Ordering::AcqRel, Ordering::Acquire).is_ok()
}
#[cfg(not(target_has_atomic = "32"))]
pub fn advance(state: &AtomicU32, from: u32, to: u32) -> bool {
    let at = state.load(Ordering::Acquire) == from;
    if at {
        state.store(to, Ordering::Release);
    }
    at
}
