// The storage of a `#[vorn]` static.  The generic part is what a read
// inlines (one acquire load and a branch once the value is stored) and a
// small cold function that hands the slow path a closure writing the value;
// the slow path itself (claiming the computation, cycles, poisoning,
// waiting, the trace) is one non-generic function for every static.

use core::cell::UnsafeCell;
use core::mem::MaybeUninit;
use core::sync::atomic::{AtomicU32, Ordering};

use crate::sys;

// The state of a static: empty, being computed by the thread in `owner`,
// stored, or poisoned (its initializer panicked).  STORED is 0 because it
// is the one state that every read tests for: the inlined read is then a
// test against zero and a branch, as `LazyLock`'s is, where a compare with
// another number made it measurably slower (bench/README.md, Reads).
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
/// its own static, directly or through others, panics with "#\[vorn\] static
/// `NAME` was read while its initializer was running"; if the initializer
/// panics, that reader gets the panic and every later read panics with
/// "#\[vorn\] static `NAME` is poisoned: its initializer panicked". The
/// rest (threads, `fork`, what a static passes on from its value) is in
/// [Statics](https://docs.rs/vorn/latest/vorn/#statics).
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
    owner: sys::Owner,
    value: UnsafeCell<MaybeUninit<T>>,
    init: fn() -> T,
    name: &'static str,
    #[cfg(feature = "trace")]
    site: Option<&'static crate::__private::trace::Site>,
}

// SAFETY: every thread that reads the static shares it.  The value is
// written once, by the one thread whose compare-exchange moved the state
// from EMPTY to RUNNING (no state leads back to EMPTY), before that thread
// publishes STORED; a reader touches the value only after it has seen
// STORED with acquire ordering, and only through `&T`.  So threads share
// the value and never hand it over: `T: Sync` suffices.  It would not if a
// value could move or drop after it is stored: a `Drop` for `Lazy` or an
// `into_inner` would run the value's drop on another thread than the one
// that made it, and would need `T: Send` as well.
unsafe impl<T: Sync> Sync for Lazy<T> {}

impl<T> Lazy<T> {
    /// The storage of the static `name` whose value `init` computes.
    #[doc(hidden)]
    pub const fn new(init: fn() -> T, name: &'static str) -> Lazy<T> {
        Lazy {
            state: AtomicU32::new(EMPTY),
            owner: sys::Owner::new(),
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

    /// The start-up entry's work: computes the value if nothing has begun
    /// to.  A static that a read has stored, that another thread computes,
    /// or whose initializer panicked (a start-up function may have caught
    /// that panic) is left as it is.  (Not a method: nothing of the static's
    /// own type may hide a method of the value's.)
    #[doc(hidden)]
    #[inline]
    pub fn load(this: &Lazy<T>) {
        // Only a hint: claiming the computation is what orders.
        if this.state.load(Ordering::Relaxed) == EMPTY {
            Lazy::compute_at_load(this);
        }
    }

    // The start-up entry's slow path.  An initializer's panic never unwinds
    // out of it: the slow path aborts first (see `Poison`), on compilers that
    // would let it unwind out of an `extern "C"` function too.  Being
    // `extern "C"`, it needs no landing pad in the entries that call it.
    #[cold]
    #[inline(never)]
    extern "C" fn compute_at_load(this: &Lazy<T>) {
        Lazy::compute(this, true);
    }

    #[inline]
    #[track_caller]
    fn get(this: &Lazy<T>) -> &T {
        if this.state.load(Ordering::Acquire) != STORED {
            Lazy::compute(this, false);
        }
        // SAFETY: the state is STORED, read with acquire ordering (here or
        // in `compute`, which returns only then): the value was written
        // before it was published, and nothing writes it again.
        unsafe { &*(*this.value.get()).as_ptr() }
    }

    #[cold]
    #[inline(never)]
    #[track_caller]
    fn compute(this: &Lazy<T>, at_load: bool) {
        let init = this.init;
        let slot = this.value.get();
        // SAFETY: `slow` calls it at most once in the static's life, on the
        // thread that claimed the computation (EMPTY to RUNNING), before
        // any reader can see STORED: no other reference to the value
        // exists while it is written.
        let mut write = || unsafe { (*slot).as_mut_ptr().write(init()) };
        let computation = Computation {
            name: this.name,
            at_load,
            #[cfg(feature = "trace")]
            site: this.site,
        };
        slow(&this.state, &this.owner, &computation, &mut write);
    }
}

impl<T> core::ops::Deref for Lazy<T> {
    type Target = T;
    // The read's location is what the cycle and poison panics report.
    #[inline]
    #[track_caller]
    fn deref(&self) -> &T {
        Lazy::get(self)
    }
}

// The computation asked of the slow path: the static's name (its panics
// name it), whether the start-up entry asks, and what its trace reports.
struct Computation {
    name: &'static str,
    at_load: bool,
    #[cfg(feature = "trace")]
    site: Option<&'static crate::__private::trace::Site>,
}

// Marks the static poisoned, and wakes its waiters, if the initializer
// unwinds (it is forgotten otherwise).  In the start-up entry it then ends
// the process: the panic's message is written, and the panic must not
// unwind into the loader.
struct Poison<'a> {
    state: &'a AtomicU32,
    at_load: bool,
}

impl Drop for Poison<'_> {
    fn drop(&mut self) {
        if self.state.load(Ordering::Relaxed) == RUNNING {
            self.state.store(POISONED, Ordering::SeqCst);
            sys::wake();
        }
        if self.at_load {
            sys::abort();
        }
    }
}

// Runs `write` if this thread is the first to find the static empty.
// Otherwise, on a read, waits until another thread has stored it; the
// start-up entry leaves it alone.  Returns once the value is stored (or at
// load, once it is not empty), or panics at the caller's read: a cycle, a
// poisoned static.
#[track_caller]
fn slow(state: &AtomicU32, owner: &sys::Owner, computation: &Computation, write: &mut dyn FnMut()) {
    let me = sys::current_thread();
    if sys::advance(state, EMPTY, RUNNING) {
        owner.set(me);
        let poison = Poison { state, at_load: computation.at_load };
        #[cfg(feature = "trace")]
        let traced = computation
            .site
            .filter(|_| crate::__private::trace::on())
            .map(|site| (site, crate::__private::trace::start()));
        write();
        state.store(STORED, Ordering::SeqCst);
        core::mem::forget(poison);
        sys::wake();
        #[cfg(feature = "trace")]
        if let Some((site, start)) = traced {
            let event = if computation.at_load {
                "static computed at load"
            } else {
                "static computed on first read"
            };
            crate::__private::trace::line(event, site, start);
        }
        return;
    }
    if computation.at_load {
        return;
    }
    loop {
        match state.load(Ordering::Acquire) {
            STORED => return,
            RUNNING => {
                // Only the computing thread itself has written its name here.
                match owner.of(me) {
                    sys::Whose::Mine => cycle(computation.name),
                    sys::Whose::BeforeFork => forked(computation.name),
                    sys::Whose::Another => sys::wait(state, RUNNING),
                }
            }
            _ => poisoned(computation.name),
        }
    }
}

#[cold]
#[inline(never)]
#[track_caller]
fn cycle(name: &str) -> ! {
    panic!("#[vorn] static `{}` was read while its initializer was running", name)
}

#[cold]
#[inline(never)]
#[track_caller]
fn poisoned(name: &str) -> ! {
    panic!("#[vorn] static `{}` is poisoned: its initializer panicked", name)
}

// A thread of a forked child whose name is the one that a thread of the
// parent computing the static had (see `sys::Owner`).
#[cold]
#[inline(never)]
#[track_caller]
fn forked(name: &str) -> ! {
    panic!(
        "#[vorn] static `{}` was read in a process forked while its initializer was running",
        name
    )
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
