//! The `trace` feature's run-time part: whether tracing is on, the trace's
//! clock, and its lines.  The process's decision and the first event's time
//! are statics of this crate, so one image (a program, a shared library)
//! shares them across every crate linked into it.
//!
//! A line is `vorn: START ms +DURATION ms EVENT PATH::NAME (FILE:LINE)`, then
//! ` priority N` (or ` priority early`) for an item with a priority; START counts from the first
//! traced event's start.  It is written to stderr with the C library, which
//! works before the standard library has set itself up, and never ends the
//! process: a broken pipe's signal is blocked in the writing thread and
//! taken back, and a failed write turns the trace off.
//!
//! A traced function's expansion reaches this module through C symbols of
//! its own (`c_symbols` below), not through a path to this crate, which the
//! crate it expands in may not have; a traced static's storage is this
//! crate's `Lazy`, which reaches it directly.

use core::sync::atomic::{AtomicU32, AtomicUsize, Ordering};

/// Where a traced item stands: the expansions write one for each.
pub struct Site {
    /// The item's name as written (`r#` kept).
    pub name: &'static str,
    /// Its `module_path!()`.
    pub path: &'static str,
    /// The attribute's `file!()` and `line!()`.
    pub file: &'static str,
    /// See `file`.
    pub line: u32,
    /// The item's priority, 0 without one; `priority = early` is 100.
    pub priority: u32,
}

// 0 undecided, 1 off, 2 on, 3 the first event's time being kept, 4 kept.
static STATE: AtomicU32 = AtomicU32::new(0);
// The first event's time, in seconds and nanoseconds (usize: every target
// has atomics of that width).
static EPOCH_SECS: AtomicUsize = AtomicUsize::new(0);
static EPOCH_NANOS: AtomicUsize = AtomicUsize::new(0);

/// Whether tracing is on: VORN_TRACE set to anything but an off word (see
/// `turns_on`).  Once decided, one load.
#[inline]
pub fn on() -> bool {
    match STATE.load(Ordering::Acquire) {
        0 => decide(),
        1 => false,
        _ => true,
    }
}

#[cold]
#[inline(never)]
fn decide() -> bool {
    let next = if sys::enabled() { 2 } else { 1 };
    crate::sys::advance(&STATE, 0, next);
    STATE.load(Ordering::Acquire) != 1
}

/// The time now, in nanoseconds of a monotonic clock.
pub fn now() -> u64 {
    sys::now()
}

/// The start of an event: the first one's is the trace's zero.
pub fn start() -> u64 {
    let time = sys::now();
    if crate::sys::advance(&STATE, 2, 3) {
        EPOCH_SECS.store((time / 1_000_000_000) as usize, Ordering::Relaxed);
        EPOCH_NANOS.store((time % 1_000_000_000) as usize, Ordering::Relaxed);
        STATE.store(4, Ordering::Release);
    }
    time
}

fn epoch() -> u64 {
    while STATE.load(Ordering::Acquire) == 3 {
        core::hint::spin_loop();
    }
    EPOCH_SECS.load(Ordering::Relaxed) as u64 * 1_000_000_000
        + EPOCH_NANOS.load(Ordering::Relaxed) as u64
}

/// Whether `value` of VORN_TRACE turns the trace on: anything but nothing,
/// `0`, `false`, `no` and `off`, in any case.  At most its first six bytes
/// are looked at (a longer value turns it on).
#[cfg(any(unix, windows, target_os = "wasi"))]
fn turns_on(value: &[u8]) -> bool {
    let mut lower = [0u8; 6];
    if value.len() >= lower.len() {
        return true;
    }
    for (l, b) in lower.iter_mut().zip(value) {
        *l = b.to_ascii_lowercase();
    }
    !matches!(&lower[..value.len()], b"" | b"0" | b"false" | b"no" | b"off")
}

/// The C functions that a traced function's expansion declares and calls,
/// under symbols that carry this crate's version (every character but a
/// letter or digit written `_`), so that the run-time crates of two
/// versions in one program keep apart.  The expansion cannot count on a
/// path to this crate (a library's macro may expand in a crate that does
/// not depend on it), but wherever it expands this crate is linked: the
/// attributes come from it.  tests/versions.rs checks the names against the
/// version in Cargo.toml.
///
/// ```c
/// bool vorn_trace_0_1_0_on(void);
/// uint64_t vorn_trace_0_1_0_start(void);
/// void vorn_trace_0_1_0_line(const char *event, const char *path,
///                            const char *name, const char *file,
///                            uint32_t line, uint32_t priority, uint64_t start);
/// ```
///
/// The strings are NUL-terminated UTF-8 that lives as long as the program
/// (string literals of the expansion).
///
/// Every image keeps its own trace (its decision, its clock's zero), so the
/// calls of its traced functions must bind to its own copy of these, and
/// turning the trace on must not change what a shared library exports.
/// rustc exports every function of an unmangled name from a cdylib, with default
/// visibility, so on ELF a library's calls could bind to the first loaded
/// library's copy (which could then not be unloaded) and the symbols would
/// show in its dynamic table.  An ELF object's `.hidden` directive makes
/// the linker give the symbol hidden visibility, whatever the version
/// script says: it stays out of the dynamic table and every call of it in
/// the image binds to the image's own.  (Stable Rust has no attribute for
/// that; `global_asm!` is stable on the architectures below.  On Mach-O
/// and PE a call inside an image binds to the image's own definition
/// anyway; there, and on the other ELF architectures, the symbols stay
/// exported.)  The directives sit in the functions' module, so in their
/// codegen unit.
mod c_symbols {
    use super::Site;

    #[cfg(all(
        not(any(target_vendor = "apple", windows, target_family = "wasm", target_os = "uefi")),
        any(
            target_arch = "x86",
            target_arch = "x86_64",
            target_arch = "arm",
            target_arch = "aarch64",
            target_arch = "riscv32",
            target_arch = "riscv64",
            target_arch = "loongarch64"
        )
    ))]
    core::arch::global_asm!(
        ".hidden vorn_trace_0_1_0_on",
        ".hidden vorn_trace_0_1_0_start",
        ".hidden vorn_trace_0_1_0_line",
    );

    #[no_mangle]
    extern "C" fn vorn_trace_0_1_0_on() -> bool {
        super::on()
    }

    #[no_mangle]
    extern "C" fn vorn_trace_0_1_0_start() -> u64 {
        super::start()
    }

    #[no_mangle]
    unsafe extern "C" fn vorn_trace_0_1_0_line(
        event: *const u8,
        path: *const u8,
        name: *const u8,
        file: *const u8,
        line: u32,
        priority: u32,
        start: u64,
    ) {
        // The expansion hands over NUL-terminated literals.  (No `unsafe`
        // blocks inside an `unsafe fn`: rustc 1.63 calls them unused.)
        let (event, path, name, file) = (text(event), text(path), text(name), text(file));
        super::line(event, &Site { name, path, file, line, priority }, start);
    }

    /// The text of a NUL-terminated string that lives as long as the
    /// program, `?` if it is not UTF-8.
    ///
    /// # Safety
    ///
    /// `p` points at such a string.
    unsafe fn text(p: *const u8) -> &'static str {
        let mut len = 0;
        // The string goes on up to its NUL.
        while *p.add(len) != 0 {
            len += 1;
        }
        // The `len` bytes before the NUL, which live on.
        core::str::from_utf8(core::slice::from_raw_parts(p, len)).unwrap_or("?")
    }
}

/// The value of a NUL-terminated string (the C library's), as far as
/// `turns_on` looks, whether it turns the trace on.
///
/// # Safety
///
/// `p` is null or points at such a string.
#[cfg(any(unix, target_os = "wasi"))]
unsafe fn c_value_turns_on(p: *const u8) -> bool {
    if p.is_null() {
        return false;
    }
    let mut len = 0;
    // The string goes on up to its NUL; nothing past it is read.
    while len < 6 && *p.add(len) != 0 {
        len += 1;
    }
    // The `len` bytes read above.
    turns_on(core::slice::from_raw_parts(p, len))
}

struct Line {
    buf: [u8; 512],
    len: usize,
}

impl Line {
    fn byte(&mut self, b: u8) {
        if self.len < self.buf.len() - 1 {
            self.buf[self.len] = b;
            self.len += 1;
        }
    }
    fn text(&mut self, s: &str) {
        for &b in s.as_bytes() {
            self.byte(b);
        }
    }
    fn number(&mut self, mut v: u64) {
        let mut digits = [0u8; 20];
        let mut n = digits.len();
        loop {
            n -= 1;
            digits[n] = b'0' + (v % 10) as u8;
            v /= 10;
            if v == 0 {
                break;
            }
        }
        for &d in &digits[n..] {
            self.byte(d);
        }
    }
    // Nanoseconds as milliseconds with three decimals.
    fn millis(&mut self, ns: u64) {
        self.number(ns / 1_000_000);
        self.text(".");
        let micros = ns / 1_000 % 1_000;
        if micros < 100 {
            self.text("0");
        }
        if micros < 10 {
            self.text("0");
        }
        self.number(micros);
        self.text(" ms");
    }
}

/// Writes the line of `event` at `site`, which began at `start` and ends
/// now.
#[cold]
#[inline(never)]
pub fn line(event: &str, site: &Site, start: u64) {
    let end = sys::now();
    if !on() {
        return;
    }
    let mut l = Line { buf: [0; 512], len: 0 };
    l.text("vorn: ");
    l.millis(start.saturating_sub(epoch()));
    l.text(" +");
    l.millis(end.saturating_sub(start));
    l.text(" ");
    l.text(event);
    l.text(" ");
    l.text(site.path);
    l.text("::");
    l.text(site.name);
    l.text(" (");
    l.text(site.file);
    l.text(":");
    l.number(site.line as u64);
    l.text(")");
    match site.priority {
        0 => {}
        100 => l.text(" priority early"),
        n => {
            l.text(" priority ");
            l.number(n as u64);
        }
    }
    l.buf[l.len] = b'\n';
    if !sys::write_err(&l.buf[..l.len + 1]) {
        STATE.store(1, Ordering::Release);
    }
}

#[cfg(all(unix, not(target_os = "wasi")))]
#[path = "timespec.rs"]
mod timespec;

#[cfg(all(unix, not(target_os = "wasi")))]
mod sys {
    use super::timespec::Timespec;

    #[cfg(any(target_os = "linux", target_os = "android"))]
    const CLOCK_MONOTONIC: i32 = 1;
    #[cfg(target_vendor = "apple")]
    const CLOCK_MONOTONIC: i32 = 6;
    #[cfg(any(
        target_os = "freebsd",
        target_os = "dragonfly",
        target_os = "illumos",
        target_os = "solaris"
    ))]
    const CLOCK_MONOTONIC: i32 = 4;
    #[cfg(any(target_os = "netbsd", target_os = "openbsd"))]
    const CLOCK_MONOTONIC: i32 = 3;
    #[cfg(target_os = "haiku")]
    const CLOCK_MONOTONIC: i32 = 0;
    #[cfg(not(any(
        target_os = "linux",
        target_os = "android",
        target_vendor = "apple",
        target_os = "freebsd",
        target_os = "dragonfly",
        target_os = "illumos",
        target_os = "solaris",
        target_os = "netbsd",
        target_os = "openbsd",
        target_os = "haiku"
    )))]
    const CLOCK_MONOTONIC: i32 = 1;

    extern "C" {
        fn getenv(name: *const u8) -> *const u8;
        fn write(fd: i32, buf: *const u8, len: usize) -> isize;
        #[cfg_attr(target_os = "netbsd", link_name = "__clock_gettime50")]
        fn clock_gettime(clock: i32, ts: *mut Timespec) -> i32;
    }

    pub fn enabled() -> bool {
        unsafe { super::c_value_turns_on(getenv(b"VORN_TRACE\0".as_ptr())) }
    }

    pub fn now() -> u64 {
        let mut t = Timespec { secs: 0, nanos: 0 };
        unsafe { clock_gettime(CLOCK_MONOTONIC, &mut t) };
        t.secs as u64 * 1_000_000_000 + t.nanos as u64
    }

    // Items for the systems whose C library `write_err` blocks SIGPIPE with
    // (`when`, named once), and for every other Unix.
    macro_rules! by_sigmask {
        (when: $systems:meta; blocks: { $($blocks:item)* } others: { $($others:item)* }) => {
            $(#[cfg($systems)] $blocks)*
            $(#[cfg(not($systems))] $others)*
        };
    }

    by_sigmask! {
        when: any(
            target_os = "linux",
            target_os = "android",
            target_vendor = "apple",
            target_os = "freebsd",
            target_os = "dragonfly",
            target_os = "netbsd",
            target_os = "openbsd",
            target_os = "illumos",
            target_os = "solaris",
            target_os = "haiku"
        );
        blocks: {
            /// Writes `bytes` to stderr, whether or not a reader is there.  A write
            /// to a pipe whose reader is gone raises SIGPIPE for the writing thread,
            /// which ends the process before the standard library has set the signal
            /// aside (start-up code), and in a C program that never does.  So the
            /// signal is blocked in this thread for the write, and one that the
            /// write raised is taken back before it is unblocked: the process's
            /// disposition of it, which other threads share, is never touched.  A
            /// SIGPIPE pending before the write stays pending.
            pub fn write_err(bytes: &[u8]) -> bool {
                use signals::*;
                // SAFETY: each set is initialised by `sigemptyset` before any other
                // use, and the C functions take them by pointer (see `SigSet`).
                unsafe {
                    let mut pipe = SigSet([0; 128]);
                    let mut old = SigSet([0; 128]);
                    let mut pending = SigSet([0; 128]);
                    sigemptyset(&mut pipe);
                    sigaddset(&mut pipe, SIGPIPE);
                    sigemptyset(&mut old);
                    if pthread_sigmask(SIG_BLOCK, &pipe, &mut old) != 0 {
                        return write(2, bytes.as_ptr(), bytes.len()) >= 0;
                    }
                    sigemptyset(&mut pending);
                    let before =
                        sigpending(&mut pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
                    let written = write(2, bytes.as_ptr(), bytes.len());
                    if written < 0 && !before {
                        take_back(&pipe, &mut pending);
                    }
                    pthread_sigmask(SIG_SETMASK, &old, core::ptr::null_mut());
                    written >= 0
                }
            }

            /// The signal functions of the systems that `write_err` blocks SIGPIPE
            /// on, declared with their C signatures.
            mod signals {
                #[cfg(not(any(
                    target_vendor = "apple",
                    target_os = "openbsd",
                    target_os = "android"
                )))]
                use super::Timespec;

                #[cfg(not(target_os = "haiku"))]
                pub const SIGPIPE: i32 = 13;
                #[cfg(target_os = "haiku")]
                pub const SIGPIPE: i32 = 7;

                // `pthread_sigmask`'s SIG_BLOCK and SIG_SETMASK: Linux's numbers
                // (but on MIPS and SPARC), and everyone else's.
                #[cfg(all(
                    any(target_os = "linux", target_os = "android"),
                    not(any(
                        target_arch = "mips",
                        target_arch = "mips64",
                        target_arch = "sparc",
                        target_arch = "sparc64"
                    ))
                ))]
                const HOW: (i32, i32) = (0, 2);
                #[cfg(all(
                    any(target_os = "linux", target_os = "android"),
                    any(target_arch = "mips", target_arch = "mips64")
                ))]
                const HOW: (i32, i32) = (1, 3);
                #[cfg(all(
                    any(target_os = "linux", target_os = "android"),
                    any(target_arch = "sparc", target_arch = "sparc64")
                ))]
                const HOW: (i32, i32) = (1, 4);
                #[cfg(not(any(target_os = "linux", target_os = "android")))]
                const HOW: (i32, i32) = (1, 3);
                pub const SIG_BLOCK: i32 = HOW.0;
                pub const SIG_SETMASK: i32 = HOW.1;

                /// A `sigset_t` of any of these C libraries: room for glibc's and
                /// musl's, the largest (1024 bits); the others' (bionic's 4 or 8
                /// bytes, Apple's 4, Haiku's 8, the BSDs' and illumos' 16) fit in its
                /// start, and the C library's functions touch only their own part.
                #[repr(C, align(8))]
                pub struct SigSet(pub [u8; 128]);

                extern "C" {
                    #[cfg_attr(target_os = "netbsd", link_name = "__sigemptyset14")]
                    pub fn sigemptyset(set: *mut SigSet) -> i32;
                    #[cfg_attr(target_os = "netbsd", link_name = "__sigaddset14")]
                    pub fn sigaddset(set: *mut SigSet, signal: i32) -> i32;
                    #[cfg_attr(target_os = "netbsd", link_name = "__sigismember14")]
                    pub fn sigismember(set: *const SigSet, signal: i32) -> i32;
                    #[cfg_attr(target_os = "netbsd", link_name = "__sigpending14")]
                    pub fn sigpending(set: *mut SigSet) -> i32;
                    pub fn pthread_sigmask(how: i32, set: *const SigSet, old: *mut SigSet) -> i32;
                }

                // Where the C library has it, a pending SIGPIPE is taken back by a
                // wait that does not wait.
                #[cfg(not(any(
                    target_vendor = "apple",
                    target_os = "openbsd",
                    target_os = "android"
                )))]
                extern "C" {
                    #[cfg_attr(target_os = "netbsd", link_name = "__sigtimedwait50")]
                    fn sigtimedwait(
                        set: *const SigSet,
                        info: *mut u8,
                        timeout: *const Timespec,
                    ) -> i32;
                }

                /// Takes back the SIGPIPE that a failed write raised, if one is
                /// pending now.
                ///
                /// # Safety
                ///
                /// SIGPIPE is blocked in this thread; `pipe` holds it alone.
                #[cfg(not(any(
                    target_vendor = "apple",
                    target_os = "openbsd",
                    target_os = "android"
                )))]
                pub unsafe fn take_back(pipe: &SigSet, pending: &mut SigSet) {
                    sigemptyset(pending);
                    if sigpending(pending) == 0 && sigismember(pending, SIGPIPE) == 1 {
                        let zero = Timespec { secs: 0, nanos: 0 };
                        sigtimedwait(pipe, core::ptr::null_mut(), &zero);
                    }
                }

                // Apple's and OpenBSD's C libraries have no `sigtimedwait`, and
                // bionic only from API level 23; `sigwait` returns at once with a
                // signal that is pending for the thread, as the one that a write
                // to a pipe without a reader raised (EPIPE) is.
                #[cfg(any(target_vendor = "apple", target_os = "openbsd", target_os = "android"))]
                extern "C" {
                    fn sigwait(set: *const SigSet, signal: *mut i32) -> i32;
                    #[cfg_attr(target_vendor = "apple", link_name = "__error")]
                    #[cfg_attr(
                        any(target_os = "openbsd", target_os = "android"),
                        link_name = "__errno"
                    )]
                    fn errno_location() -> *mut i32;
                }

                /// Takes back the SIGPIPE that a write to a pipe without a reader
                /// has just raised.
                ///
                /// # Safety
                ///
                /// As above, and called right after the failed write, whose errno
                /// it reads.
                #[cfg(any(target_vendor = "apple", target_os = "openbsd", target_os = "android"))]
                pub unsafe fn take_back(pipe: &SigSet, _: &mut SigSet) {
                    const EPIPE: i32 = 32;
                    if *errno_location() == EPIPE {
                        let mut signal = 0;
                        sigwait(pipe, &mut signal);
                    }
                }
            }
        }
        others: {
            /// Another Unix: written as it comes.
            pub fn write_err(bytes: &[u8]) -> bool {
                unsafe { write(2, bytes.as_ptr(), bytes.len()) >= 0 }
            }
        }
    }
}

#[cfg(target_os = "wasi")]
mod sys {
    #[repr(C)]
    struct Timespec {
        secs: i64,
        nanos: isize,
    }
    extern "C" {
        fn getenv(name: *const u8) -> *const u8;
        fn write(fd: i32, buf: *const u8, len: usize) -> isize;
        // wasi-libc's clocks are not integers but the addresses of these.
        static _CLOCK_MONOTONIC: u8;
        fn clock_gettime(clock: *const u8, ts: *mut Timespec) -> i32;
    }
    pub fn enabled() -> bool {
        unsafe { super::c_value_turns_on(getenv(b"VORN_TRACE\0".as_ptr())) }
    }
    pub fn now() -> u64 {
        let mut t = Timespec { secs: 0, nanos: 0 };
        unsafe { clock_gettime(core::ptr::addr_of!(_CLOCK_MONOTONIC), &mut t) };
        t.secs as u64 * 1_000_000_000 + t.nanos as u64
    }
    pub fn write_err(bytes: &[u8]) -> bool {
        unsafe { write(2, bytes.as_ptr(), bytes.len()) >= 0 }
    }
}

#[cfg(windows)]
mod sys {
    extern "system" {
        fn GetEnvironmentVariableA(name: *const u8, buf: *mut u8, size: u32) -> u32;
        fn QueryPerformanceCounter(count: *mut i64) -> i32;
        fn QueryPerformanceFrequency(freq: *mut i64) -> i32;
        fn GetStdHandle(which: u32) -> *mut u8;
        fn WriteFile(
            file: *mut u8,
            buf: *const u8,
            len: u32,
            written: *mut u32,
            overlapped: *mut u8,
        ) -> i32;
    }
    pub fn enabled() -> bool {
        // The value's length when it fits, with its NUL, in `buf`; else the
        // size it needs; 0 when the variable is unset or empty.
        let mut buf = [0u8; 8];
        let n = unsafe { GetEnvironmentVariableA(b"VORN_TRACE\0".as_ptr(), buf.as_mut_ptr(), 8) };
        match n as usize {
            0 => false,
            n if n < buf.len() => super::turns_on(&buf[..n]),
            _ => true,
        }
    }
    pub fn now() -> u64 {
        let (mut count, mut freq) = (0i64, 0i64);
        unsafe {
            QueryPerformanceCounter(&mut count);
            QueryPerformanceFrequency(&mut freq);
        }
        if count <= 0 || freq <= 0 {
            return 0;
        }
        let (count, freq) = (count as u64, freq as u64);
        count / freq * 1_000_000_000 + count % freq * 1_000_000_000 / freq
    }
    pub fn write_err(bytes: &[u8]) -> bool {
        let mut written = 0u32;
        unsafe {
            let err = GetStdHandle(-12i32 as u32); // STD_ERROR_HANDLE
            WriteFile(err, bytes.as_ptr(), bytes.len() as u32, &mut written, core::ptr::null_mut())
                != 0
        }
    }
}

// No C library: nothing is written.
#[cfg(not(any(unix, windows, target_os = "wasi")))]
mod sys {
    pub fn enabled() -> bool {
        false
    }
    pub fn now() -> u64 {
        0
    }
    pub fn write_err(_: &[u8]) -> bool {
        true
    }
}
