// The storage of a `#[vorn]` static.  The generic part is what a read
// inlines (one acquire load and a branch once the value is stored) and a
// small cold function that hands the slow path a closure writing the value;
// the slow path itself (claiming the computation, cycles, poisoning,
// waiting, the trace) is one non-generic function for every static.

use core::cell::UnsafeCell;
use core::mem::MaybeUninit;
use core::sync::atomic::{AtomicU32, AtomicUsize, Ordering};

use crate::sys;

// The state of a static: empty, being computed by the thread in `owner`,
// stored, or poisoned (its initializer panicked).
const EMPTY: u32 = 3;
const RUNNING: u32 = 1;
const STORED: u32 = 0;
const POISONED: u32 = 2;

/// The value of a `#[vorn]` static, which dereferences to it.
///
/// `#[vorn] static NAME: T = expr;` declares `static NAME: vorn::Lazy<T>`.
/// The value is computed once, from `expr`, by whichever comes first: the
/// static's start-up entry, when the program or library is loaded, or the
/// first read (`*NAME`, `NAME.method()`). A thread that reads it while
/// another thread computes it waits for the value. An initializer that reads
/// its own static, directly or through others, panics with "#[vorn] static
/// `NAME` was read while its initializer was running"; if the initializer
/// panics, that reader gets the panic and every later read panics with
/// "#[vorn] static `NAME` is poisoned: its initializer panicked".
///
/// [vorn]: crate::vorn
///
/// ```
/// #[vorn::vorn]
/// static GREETING: String = format!("hello from {}", "load time");
///
/// fn main() {
///     let text: &String = &GREETING;
///     assert_eq!(text, "hello from load time");
///     assert_eq!(GREETING.len(), 20);
/// }
/// ```
pub struct Lazy<T> {
    state: AtomicU32,
    owner: AtomicUsize,
    value: UnsafeCell<MaybeUninit<T>>,
    init: fn() -> T,
    name: &'static str,
    #[cfg(feature = "trace")]
    site: Option<&'static crate::__private::trace::Site>,
}

// Shared by every thread that reads the static; the value is written once,
// by the thread that moved the state from EMPTY to RUNNING, before it
// publishes STORED with release ordering.
unsafe impl<T: Sync> Sync for Lazy<T> {}

impl<T> Lazy<T> {
    /// The storage of the static `name` whose value `init` computes.
    #[doc(hidden)]
    pub const fn new(init: fn() -> T, name: &'static str) -> Lazy<T> {
        Lazy {
            state: AtomicU32::new(EMPTY),
            owner: AtomicUsize::new(0),
            value: UnsafeCell::new(MaybeUninit::uninit()),
            init,
            name,
            #[cfg(feature = "trace")]
            site: None,
        }
    }

    /// The same, for a static whose computation the trace reports.
    #[cfg(feature = "trace")]
    #[doc(hidden)]
    pub const fn traced(init: fn() -> T, site: &'static crate::__private::trace::Site) -> Lazy<T> {
        Lazy { site: Some(site), ..Lazy::new(init, site.name) }
    }

    /// The start-up entry's work: computes the value unless a read has.
    /// (Not a method: nothing of the static's own type may hide a method of
    /// the value's.)
    #[doc(hidden)]
    #[inline]
    pub fn load(this: &Lazy<T>) {
        if this.state.load(Ordering::Acquire) != STORED {
            Lazy::compute_at_load(this);
        }
    }

    // The start-up entry's slow path.  A panic cannot leave an entry (it is
    // `extern "C"`), so nothing that calls this needs a landing pad.
    #[cold]
    #[inline(never)]
    extern "C" fn compute_at_load(this: &Lazy<T>) {
        Lazy::compute(this, true);
    }

    #[inline]
    fn get(this: &Lazy<T>) -> &T {
        if this.state.load(Ordering::Acquire) != STORED {
            Lazy::compute(this, false);
        }
        // STORED, read with acquire ordering: the value is written.
        unsafe { &*(*this.value.get()).as_ptr() }
    }

    #[cold]
    #[inline(never)]
    fn compute(this: &Lazy<T>, at_load: bool) {
        let init = this.init;
        let slot = this.value.get();
        // Called at most once, by the thread that claimed the computation.
        let mut write = || unsafe { (*slot).as_mut_ptr().write(init()) };
        let how = How {
            name: this.name,
            at_load,
            #[cfg(feature = "trace")]
            site: this.site,
        };
        slow(&this.state, &this.owner, &how, &mut write);
    }
}

impl<T> core::ops::Deref for Lazy<T> {
    type Target = T;
    #[inline]
    fn deref(&self) -> &T {
        Lazy::get(self)
    }
}

// What the slow path reports and traces.
struct How {
    name: &'static str,
    at_load: bool,
    #[cfg(feature = "trace")]
    site: Option<&'static crate::__private::trace::Site>,
}

// Marks the static poisoned, and wakes its waiters, if the initializer
// unwinds.
struct Poison<'a>(&'a AtomicU32);

impl Drop for Poison<'_> {
    fn drop(&mut self) {
        if self.0.load(Ordering::Relaxed) == RUNNING {
            self.0.store(POISONED, Ordering::SeqCst);
            sys::wake();
        }
    }
}

// Runs `write` if this thread is the first to find the static empty;
// otherwise waits until another thread has stored it.  Returns once the
// value is stored, or panics: a cycle, a poisoned static.
fn slow(state: &AtomicU32, owner: &AtomicUsize, how: &How, write: &mut dyn FnMut()) {
    let me = sys::current_thread();
    if state.compare_exchange(EMPTY, RUNNING, Ordering::Acquire, Ordering::Acquire).is_ok() {
        owner.store(me, Ordering::Relaxed);
        let poison = Poison(state);
        #[cfg(feature = "trace")]
        let traced = how
            .site
            .filter(|_| crate::__private::trace::on())
            .map(|site| (site, crate::__private::trace::start()));
        write();
        state.store(STORED, Ordering::SeqCst);
        core::mem::forget(poison);
        sys::wake();
        #[cfg(feature = "trace")]
        if let Some((site, start)) = traced {
            let event = if how.at_load {
                "static computed at load"
            } else {
                "static computed on first read"
            };
            crate::__private::trace::line(event, site, start);
        }
        return;
    }
    let _ = how.at_load;
    loop {
        match state.load(Ordering::Acquire) {
            STORED => return,
            RUNNING => {
                // Only the computing thread itself has written its name here.
                if owner.load(Ordering::Relaxed) == me {
                    cycle(how.name);
                }
                sys::wait(state, RUNNING);
            }
            _ => poisoned(how.name),
        }
    }
}

#[cold]
#[inline(never)]
fn cycle(name: &str) -> ! {
    panic!("#[vorn] static `{}` was read while its initializer was running", name)
}

#[cold]
#[inline(never)]
fn poisoned(name: &str) -> ! {
    panic!("#[vorn] static `{}` is poisoned: its initializer panicked", name)
}

/// Formats the value as `{:?}` of `&*STATIC` does, flags and all, computing
/// it first if no read has.
impl<T: core::fmt::Debug> core::fmt::Debug for Lazy<T> {
    fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
        core::fmt::Debug::fmt(Lazy::get(self), f)
    }
}

/// Formats the value as `{}` of `&*STATIC` does, flags and all, computing it
/// first if no read has.
impl<T: core::fmt::Display> core::fmt::Display for Lazy<T> {
    fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
        core::fmt::Display::fmt(Lazy::get(self), f)
    }
}
