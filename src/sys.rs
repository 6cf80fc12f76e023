// What a static's slow path needs of the system: a name for the running
// thread, and a way to wait until another thread has computed a value.
//
// With `std`: the running thread is the address of a thread-local byte, and
// waiters sleep on one condition variable that every static shares (no lock
// is taken and nothing is signalled while nobody waits).  Without it, the C
// library names the thread and waiters back off: a short spin, then the C
// library's yield, then sleeps of growing length.  A target with neither an
// operating system nor threads is taken to run one thread.

use core::sync::atomic::AtomicU32;
#[cfg(feature = "std")]
use core::sync::atomic::{AtomicUsize, Ordering};

#[cfg(feature = "std")]
mod imp {
    use super::*;
    use std::sync::{Condvar, Mutex, PoisonError};

    std::thread_local! {
        // Never dropped (a byte), so reachable in every thread's whole life.
        static ME: u8 = const { 0 };
    }

    pub fn current_thread() -> usize {
        ME.with(|me| me as *const u8 as usize)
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
    use core::sync::atomic::Ordering;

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

pub use imp::{current_thread, wait, wake};
