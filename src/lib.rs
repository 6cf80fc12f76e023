//! Run code when a program or shared library is loaded, and when the process exits.
//!
//! * [`#[vorn]`](macro@vorn) on a function runs it before `main`, or when the
//!   shared library that holds it is loaded.
//! * [`#[vorn]`](macro@vorn) on a static computes the static's value once,
//!   from an initializer that may call any function: at load time, or at the
//!   static's first read if that comes earlier. The static dereferences to
//!   the value and formats as it does (`Debug`, `Display`): see [`Lazy`].
//! * [`#[kesh]`](macro@kesh) on a function runs it when the process exits, or
//!   when the shared library that holds it is unloaded.
//!
//! ```
//! use vorn::{kesh, vorn};
//! use std::sync::atomic::{AtomicBool, Ordering};
//!
//! static READY: AtomicBool = AtomicBool::new(false);
//!
//! #[vorn]
//! fn init() {
//!     READY.store(true, Ordering::SeqCst);
//! }
//!
//! #[vorn]
//! static GREETING: String = format!("hello from {}", "load time");
//!
//! #[kesh]
//! fn cleanup() {
//!     eprintln!("bye");
//! }
//!
//! fn main() {
//!     assert!(READY.load(Ordering::SeqCst));
//!     assert_eq!(*GREETING, "hello from load time");
//! }
//! ```
//!
//! # Building
//!
//! Every machine that builds a crate depending on `vorn` needs a C++17
//! compiler: the attributes' engine is C++, and the build script compiles
//! it there, for the machine running the build (it runs inside the
//! compiler); it needs only the C library, so no C++ runtime is linked. By
//! default, on Unix-like hosts, the first of `c++`, `g++` or `clang++` that
//! is found (`CXX` and `HOST_CXX` choose another); on Windows hosts, the
//! compiler that the `cc` crate finds (MSVC on `*-windows-msvc` hosts). The README's "Building and
//! cross-compiling" lists every variable read.
//!
//! # How it works
//!
//! Each attribute turns the item into the item plus a hidden static holding a
//! pointer to a generated function, placed in the section that the platform's
//! loader or C runtime runs at load time. Shutdown functions are handed to the
//! C runtime's exit list from such a load-time function. The attributes do
//! their work while your crate compiles (they live in the `vorn-macros`
//! crate, which this one re-exports); this crate holds the small run-time part
//! that their expansions share: [`Lazy`], the storage of a `#[vorn]` static,
//! and the `trace` feature's writer.
//!
//! | `target_os` | Start-up pointer goes to | Ordering (priority) | Exit registration |
//! |---|---|---|---|
//! | `linux`, `android`, `freebsd`, `netbsd`, `openbsd`, `dragonfly`, `illumos`, `haiku` | `.init_array` | `.init_array.NNNNN` | `atexit` |
//! | `macos`, `ios`, `visionos`, `tvos` | `__DATA,__mod_init_func` | refused: a compile error | `__cxa_atexit` |
//! | the `windows` family | `.CRT$XCU` | `.CRT$XCTNNNNN` | `atexit` |
//! | `wasi` (rustc 1.85 or later) | `.init_array` | `.init_array.NNNNN` | `atexit` of wasi-libc |
//! | `unknown` with `target_family = "wasm"` (`wasm32-unknown-unknown`, rustc 1.85 or later) | `.init_array` | `.init_array.NNNNN` | none: "#[kesh] is not supported on the current target" |
//! | anything else | none: "#[vorn] is not supported on the current target" (or `#[kesh]`) | | |
//!
//! Start-up and exit code runs only if the linker keeps it: name a
//! dependency in code (`use dep as _;`), link a static library whole
//! (`-Wl,--whole-archive`), and on WebAssembly build libraries with LTO. The
//! README's "The link model" has the details.
//!
//! # Before `main`
//!
//! Code that runs at load time runs before the Rust runtime has finished
//! setting up, and before `main` gets a chance to configure anything:
//!
//! * Keep it small. Plain computation, atomics, allocation and
//!   `std::env::var` work on the supported platforms, and so does writing to
//!   stderr, except on Windows with the oldest toolchain tested: with rustc
//!   1.63's Windows standard library, std's handles (stdout, stderr, writes to
//!   files) fail in start-up code, which runs before std has set itself up,
//!   and `eprintln!` panics there; the C runtime's `fopen`/`fputs` work (the
//!   README's "Things to know" has what was measured). Threads, locks held
//!   across the start-up code of other libraries, and anything that expects
//!   `main` to have run (a logger, an async runtime, command-line parsing by a
//!   framework) do not belong there.
//! * A panic cannot unwind out of a load-time function, nor out of a shutdown
//!   function: both are `extern "C"`. The process prints the panic's message
//!   and aborts, before `main` (after it, for a shutdown function), with
//!   every supported compiler: rustc 1.81 and later abort a panic that would
//!   leave an `extern "C"` function, and for older ones the attribute gives
//!   the function a guard that aborts. The same holds when your code calls
//!   such a function, inside `catch_unwind` too. A panic that start-up code
//!   catches itself is its own: around a static's first read it leaves the
//!   static poisoned, and the static's load-time entry leaves it so.
//! * Without `after` or a priority there is **no order** among start-up
//!   items, neither within a crate nor between crates, nor among shutdown
//!   functions. A `#[vorn]` static that is read before its start-up entry has
//!   run is computed by that read, so reading statics needs no order.
//!   `#[vorn(after = path)]` runs another start-up function first, on every
//!   platform; a priority, `#[vorn(priority = N)]` or `#[kesh(priority = N)]`,
//!   orders them by number within one executable or shared library: see
//!   [`vorn`'s order](macro@vorn#order) and [`kesh`'s](macro@kesh#order).
//!
//! # Shared libraries
//!
//! In a `cdylib` or `dylib`, start-up items run when the library is loaded
//! (at program start for a linked library, at `dlopen` for a plugin), and
//! shutdown functions run when it is unloaded (`dlclose`) or at process exit,
//! whichever comes first.
//!
//! # Features
//!
//! * `used_linker`: the registration statics of start-up *functions* become
//!   `#[used(linker)]` instead of `#[used]`, so that the linker keeps them even
//!   where it would drop unreferenced sections; those of statics and shutdown
//!   functions stay `#[used]`. `used(linker)` is unstable: the feature needs a
//!   nightly compiler and `#![feature(used_with_arg)]`. It is not additive:
//!   cargo builds `vorn` once per build, with the features that all the crates
//!   depending on it ask for, so once any crate of a build enables it, every
//!   crate of that build that uses the attributes must enable
//!   `#![feature(used_with_arg)]`, or fails with E0658 (on stable, it cannot).
//!   Enable it only in a crate that controls its whole build, such as a
//!   binary.
//! * `trace`: every start-up and exit entry writes one line to stderr per
//!   event (a start-up function run, a static computed at load or on first
//!   read, an exit function registered and run) when the environment variable
//!   `VORN_TRACE` is set at run time to anything but nothing, `0` or `false`,
//!   on every system with a C library (without one nothing is written). The
//!   feature is additive: it only makes tracing possible, and every crate that
//!   builds without it builds with it (a traced function reaches the trace
//!   through C symbols of this crate named with its version, not through a
//!   path to it). Without the variable an entry pays one cached check;
//!   without the feature nothing changes. The README shows the format.
//! * `std` (on by default): a thread that reads a static while another thread
//!   computes it sleeps until the value is stored. Without it (`#![no_std]`
//!   builds) the thread backs off through the C library: a short spin, a
//!   yield, then sleeps of up to a millisecond.
//!
//! # Libraries that wrap the attributes
//!
//! A static's expansion names this crate, as `::vorn` unless
//! `#[vorn(crate = path)]` says otherwise; start-up and exit functions never
//! name it, with the `trace` feature or without. A library whose macros write
//! `#[vorn]` statics for crates that do not depend on `vorn` re-exports it
//! and names it through `$crate`:
//!
//! ```
//! #[doc(hidden)]
//! pub mod __private {
//!     pub use vorn::*;
//! }
//!
//! #[macro_export]
//! macro_rules! setting {
//!     ($name:ident: $t:ty = $e:expr) => {
//!         #[$crate::__private::vorn(crate = $crate::__private)]
//!         static $name: $t = $e;
//!     };
//! }
//!
//! setting!(LIMIT: u32 = 64);
//!
//! fn main() {
//!     assert_eq!(*LIMIT, 64);
//! }
//! ```
#![no_std]
#![warn(missing_docs)]

pub use vorn_macros::{kesh, vorn};
pub use vorn_rt::Lazy;

/// What the attributes' expansions call; not part of the API.
#[doc(hidden)]
pub use vorn_rt::__private;
