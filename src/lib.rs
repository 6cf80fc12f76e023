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
//! # How it works
//!
//! Each attribute turns the item into the item plus a hidden static holding a
//! pointer to a generated function, placed in the section that the platform's
//! loader or C runtime runs at load time: `.init_array` on Linux, Android, the
//! BSDs, illumos, Haiku and WebAssembly (WASI and `wasm32-unknown-unknown`,
//! rustc 1.85 or later), `__DATA,__mod_init_func` on macOS, iOS, visionOS and
//! tvOS, `.CRT$XCU` on Windows (with a priority: `.init_array.NNNNN` and
//! `.CRT$XCTNNNNN`). Shutdown functions are handed to the C runtime's
//! `atexit` (`__cxa_atexit` on Apple systems) from such a load-time function;
//! `wasm32-unknown-unknown` has no C runtime, so `#[kesh]` is a compile error
//! there. On any other target the attribute is a compile error. The crate has
//! no run-time part: everything happens while your crate compiles.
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
//! * Keep it small. Plain computation, atomics, allocation, `std::env::var`
//!   and writing to stderr work on the supported platforms; threads, locks held
//!   across the start-up code of other libraries, and anything that expects
//!   `main` to have run (a logger, an async runtime, command-line parsing by a
//!   framework) do not belong there.
//! * A panic cannot unwind out of a load-time function: it aborts the process
//!   before `main`.
//! * Without a priority there is **no order** among start-up items, neither
//!   within a crate nor between crates, nor among shutdown functions. A
//!   start-up function that reads a `#[vorn]` static may then run before that
//!   static is computed, and panics (and so aborts). A priority,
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
/// Reading such a static from another start-up function may find it not yet
/// computed, which panics, unless a priority orders the two (see
/// [Order](#order)).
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
/// symbol would name the zero-sized wrapper, not the value.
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
/// The function must be private, take no parameters and return nothing. It runs
/// once at normal termination: after `main` returns, on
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
