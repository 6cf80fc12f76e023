//! Run code when a program or shared library is loaded, and when the process exits.
//!
//! * [`#[vorn]`](macro@vorn) on a function runs it before `main`, or when the
//!   shared library that holds it is loaded.
//! * [`#[vorn]`](macro@vorn) on a static computes the static's value once, at
//!   load time, from an initializer that may call any function.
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
//! compiler and its C++ runtime library: the attributes' engine is C++, and
//! `build.rs` compiles it there, for the machine running the build (it runs
//! inside the compiler). By default, on Unix-like hosts, the first of `c++`,
//! `g++` or `clang++` that can be started, linked with libstdc++, or with
//! libc++ on Apple systems, FreeBSD and OpenBSD (`CXX`, `HOST_CXX` and
//! `CXXSTDLIB` choose others); on Windows hosts, the compiler that the `cc`
//! crate finds (MSVC on `*-windows-msvc` hosts). The README's "Building and
//! cross-compiling" lists every variable read.
//!
//! # How it works
//!
//! Each attribute turns the item into the item plus a hidden static holding a
//! pointer to a generated function, placed in the section that the platform's
//! loader or C runtime runs at load time. Shutdown functions are handed to the
//! C runtime's exit list from such a load-time function. The crate has no
//! run-time part: everything happens while your crate compiles.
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
//!   function: both are `extern "C"`. With rustc 1.81 and later the process
//!   prints the panic's message and aborts, before `main` (after it, for a
//!   shutdown function). With rustc 1.63 to 1.80 the panic unwinds out of the
//!   `extern "C"` function, which is undefined behaviour: there, keep start-up
//!   and exit code from panicking.
//! * Without a priority there is **no order** among start-up items, neither
//!   within a crate nor between crates, nor among shutdown functions. A
//!   `#[vorn]` static that is read before its start-up entry has run is
//!   computed by that read, so reading statics needs no order. A priority,
//!   `#[vorn(priority = N)]` or `#[kesh(priority = N)]`, orders them within
//!   one executable or shared library: see [`vorn`'s order](macro@vorn#order)
//!   and [`kesh`'s](macro@kesh#order).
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
//!   `VORN_TRACE` is set and not empty at run time, on Linux, Android, Windows
//!   and WASI (elsewhere nothing is written). The feature is additive: it only
//!   makes tracing possible. Without the variable an entry pays one cached
//!   check; without the feature nothing changes. The README shows the format.

extern crate proc_macro;

use proc_macro::TokenStream;

mod bridge;

/// Runs a function, or computes a static, when the program or library is loaded.
///
/// # On a function
///
/// The function must be private, take no parameters and return nothing. It may
/// be `unsafe`. It runs once, before `main`:
///
/// ```
/// use std::sync::atomic::{AtomicU32, Ordering};
///
/// static STARTS: AtomicU32 = AtomicU32::new(0);
///
/// #[vorn::vorn]
/// fn count_start() {
///     STARTS.fetch_add(1, Ordering::SeqCst);
/// }
///
/// fn main() {
///     assert_eq!(STARTS.load(Ordering::SeqCst), 1);
/// }
/// ```
///
/// The function stays callable under its own name; it now has the C calling
/// convention.
///
/// # On a static
///
/// The initializer runs once at load time and need not be a constant
/// expression. The static then dereferences to the value:
///
/// ```
/// use std::collections::HashMap;
///
/// #[vorn::vorn]
/// pub static PRIMES: HashMap<u32, &'static str> = {
///     let mut m = HashMap::new();
///     m.insert(2, "two");
///     m.insert(3, "three");
///     m
/// };
///
/// fn main() {
///     assert_eq!(PRIMES.get(&3), Some(&"three"));
///     assert_eq!(PRIMES.len(), 2);
/// }
/// ```
///
/// A read that comes before the start-up entry has run (from another
/// start-up function or initializer, in any order or priority, or because the
/// linker left the start-up code out) computes the value then; the entry
/// later finds it stored. The initializer runs at most once per loaded image:
///
/// * a thread that reads the static while another thread runs the
///   initializer waits for the value;
/// * an initializer that reads its own static, directly or through others,
///   panics with "#[vorn] static `NAME` was read while its initializer was
///   running" (at load time that ends the process);
/// * an initializer that panics on a read after `main` hands its panic to
///   that reader, and every later read panics with "#[vorn] static `NAME` is
///   poisoned: its initializer panicked".
///
/// Once the value is stored, a read is one atomic load and a branch. The
/// static's type is what a plain static's would be: `&str` and
/// `Option<&[u8]>` mean `'static` references, and the type must be `Sync`.
///
/// # In a section of your own
///
/// `#[vorn(link_section = "NAME")]`, on a function or a static, puts the
/// pointer to its entry (an `unsafe extern "C" fn()`) in section `NAME`
/// instead of the loader's table, on every target, for a runtime of your own
/// that calls the entries: an operating system kernel, firmware, or a table
/// that `main` walks between the linker's `__start_NAME` and `__stop_NAME`.
/// It cannot be combined with a priority ("#[vorn] priority and link_section
/// cannot be combined"), takes one string literal ("#[vorn] link_section must
/// be a string literal"), and `#[kesh]` does not take it ("#[kesh] does not
/// support link_section"): exit functions need the C runtime's exit list.
///
/// ```ignore
/// #[vorn::vorn(link_section = "my_init")]
/// fn register_driver() {}
///
/// extern "C" {
///     static __start_my_init: unsafe extern "C" fn();
///     static __stop_my_init: unsafe extern "C" fn();
/// }
///
/// fn main() {
///     let mut entry = unsafe { core::ptr::addr_of!(__start_my_init) };
///     while entry < unsafe { core::ptr::addr_of!(__stop_my_init) } {
///         unsafe { (*entry)() };
///         entry = unsafe { entry.add(1) };
///     }
/// }
/// ```
///
/// # Order
///
/// `#[vorn(priority = N)]`, on a function or a static, with `N` an unsuffixed
/// integer literal from 101 to 65535 (0 to 100 belong to the C, C++ and Rust
/// runtimes), orders start-up items:
///
/// * lower numbers run first;
/// * every item with a priority runs before every item without one;
/// * items with the same priority, and items without one, have no order among
///   them;
/// * the order holds across the modules and crates of one image (an executable
///   or a shared library), not between images.
///
#[cfg_attr(target_os = "linux", doc = "```")]
#[cfg_attr(not(target_os = "linux"), doc = "```ignore")]
/// use std::sync::atomic::{AtomicU32, Ordering};
///
/// #[vorn::vorn(priority = 101)]
/// static LIMIT: u32 = 64;
///
/// static SEEN: AtomicU32 = AtomicU32::new(0);
///
/// // 200 runs after 101: LIMIT is computed.
/// #[vorn::vorn(priority = 200)]
/// fn check_limit() {
///     SEEN.store(*LIMIT, Ordering::SeqCst);
/// }
///
/// fn main() {
///     assert_eq!(SEEN.load(Ordering::SeqCst), 64);
/// }
/// ```
///
/// Apple targets refuse a priority with a compile error ("#[vorn(priority)] is
/// not supported on Apple targets: their loader runs start-up code in link
/// order"); code that builds there too writes
/// `#[cfg_attr(not(target_vendor = "apple"), vorn(priority = 200))]
/// #[cfg_attr(target_vendor = "apple", vorn)]`. Anything but such a number
/// after the word `priority` is refused: "#[vorn] priority must be an integer
/// from 101 to 65535".
///
/// # Refused items
///
/// Anything but a function or a static is refused:
///
/// ```compile_fail
/// #[vorn::vorn]
/// struct Config; // error: #[vorn] items must be functions or static globals
/// ```
///
/// So are functions with a visibility, parameters or a return type:
///
/// ```compile_fail
/// #[vorn::vorn]
/// pub fn init() {} // error: #[vorn] methods must not have visibility modifiers
/// ```
///
/// ```compile_fail
/// #[vorn::vorn]
/// fn init(level: u8) {} // error: #[vorn] methods may not have parameters
/// ```
///
/// ```compile_fail
/// #[vorn::vorn]
/// fn init() -> bool { true } // error: #[vorn] methods must not have return types
/// ```
///
/// and mutable statics, or statics exported under a symbol of their own
/// (`#[no_mangle]`, `#[export_name = "..."]`, also inside `unsafe(...)`): the
/// symbol would name the wrapper, not the value.
///
/// ```compile_fail
/// #[vorn::vorn]
/// static mut COUNTER: u32 = 0; // error: #[vorn]-annotated static objects must not be mutable
/// ```
///
/// ```compile_fail
/// #[vorn::vorn]
/// #[no_mangle]
/// static NAME: u32 = 0; // error: #[vorn]-annotated static objects do not support #[no_mangle]
/// ```
///
/// ```compile_fail
/// #[vorn::vorn]
/// #[export_name = "name"]
/// static NAME: u32 = 0; // error: #[vorn]-annotated static objects do not support #[export_name]
/// ```
///
/// Tokens inside the attribute's parentheses other than `priority = N` are
/// ignored: `#[vorn(anything)]` is `#[vorn]`.
#[proc_macro_attribute]
pub fn vorn(attr: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(bridge::Attr::Vorn, attr, item)
}

/// Runs a function when the process exits, or when the library that holds it
/// is unloaded.
///
/// The function must be private, take no parameters and return nothing. It may
/// be `unsafe`. It runs once at normal termination: after `main` returns, on
/// `std::process::exit`, and after a panic in `main`. It does not run when the
/// process is killed by a signal or aborts. On Windows, `std::process::exit`
/// calls `ExitProcess`, which skips the C runtime's exit list, so it does not
/// run then; in a DLL it runs inside `FreeLibrary`, under the loader lock,
/// where it (like the DLL's start-up code) must not wait for another thread.
///
/// ```
/// #[vorn::kesh]
/// fn flush_on_exit() {
///     eprintln!("exiting");
/// }
///
/// fn main() {
///     // `flush_on_exit` runs after this returns.
/// }
/// ```
///
/// Refused like `#[vorn]` functions, with the name `kesh` in the message:
///
/// ```compile_fail
/// #[vorn::kesh]
/// pub fn cleanup() {} // error: #[kesh] methods must not have visibility modifiers
/// ```
///
/// Anything but a function is a syntax error reported at the item:
///
/// ```compile_fail
/// #[vorn::kesh]
/// static DONE: bool = true;
/// ```
///
/// # Order
///
/// Without a priority there is no order among several shutdown functions.
/// `#[kesh(priority = N)]` (`N` from 101 to 65535, as for
/// [`#[vorn]`](macro@vorn#order)) orders their registration with the exit
/// list, which runs in reverse: shutdown functions without a priority run
/// first, then from the highest priority to the lowest; those with the same
/// priority have no order among them. The order holds within one executable
/// or shared library. Apple targets refuse a priority with a compile error
/// ("#[kesh(priority)] is not supported on Apple targets: ...").
///
/// ```
/// #[vorn::kesh]
/// fn report() {
///     eprintln!("runs first");
/// }
///
/// #[cfg_attr(not(target_vendor = "apple"), vorn::kesh(priority = 200))]
/// #[cfg_attr(target_vendor = "apple", vorn::kesh)]
/// fn close_log() {
///     eprintln!("then this one (on Apple targets: in either order)");
/// }
///
/// fn main() {}
/// ```
#[proc_macro_attribute]
pub fn kesh(attr: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(bridge::Attr::Kesh, attr, item)
}
