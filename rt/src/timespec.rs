// The C library's `struct timespec` on the Unix targets that the trace runs
// on: what `clock_gettime` writes and `sigtimedwait` reads.  Its own file so
// that tests/trace.rs can build it beside the C library's headers and
// compare the two layouts.
//
// `time_t` is 64 bits on every 64-bit target, on NetBSD, OpenBSD and
// FreeBSD but for x86 on their 32-bit targets, and on the Linux targets
// whose C library has only a 64-bit one: x32 and riscv32.  Elsewhere it is
// a `long`.  `tv_nsec` is a `long` but on those two Linux targets: x32's
// is 64 bits (glibc's `__syscall_slong_t`); riscv32's is a 32-bit `long`
// and 32 bits of padding, which on that little-endian target read as the
// upper half of a 64-bit value, zero (as initialised, and as the kernel
// writes them).  Either way the struct is 16 bytes there.

#[cfg(any(
    target_pointer_width = "64",
    target_os = "netbsd",
    target_os = "openbsd",
    all(target_os = "freebsd", not(target_arch = "x86")),
    all(target_os = "linux", any(target_arch = "x86_64", target_arch = "riscv32"))
))]
pub type TimeT = i64;
#[cfg(not(any(
    target_pointer_width = "64",
    target_os = "netbsd",
    target_os = "openbsd",
    all(target_os = "freebsd", not(target_arch = "x86")),
    all(target_os = "linux", any(target_arch = "x86_64", target_arch = "riscv32"))
)))]
pub type TimeT = isize;

#[cfg(all(target_os = "linux", any(target_arch = "x86_64", target_arch = "riscv32")))]
pub type Nanos = i64;
#[cfg(not(all(target_os = "linux", any(target_arch = "x86_64", target_arch = "riscv32"))))]
pub type Nanos = isize;

#[repr(C)]
pub struct Timespec {
    pub secs: TimeT,
    pub nanos: Nanos,
}
