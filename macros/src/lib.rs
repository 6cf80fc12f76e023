//! The attributes of the `vorn` crate: `#[vorn]` and `#[kesh]`.
//!
//! This crate is the compiler's side of `vorn`: a thin bridge between the
//! compiler's token streams and the C++ engine in `core/`, which checks the
//! annotated item and writes its expansion. Depend on `vorn`, which
//! re-exports both attributes and holds the run-time part their expansions
//! call.

extern crate proc_macro;

use proc_macro::TokenStream;
use vorn_bridge::{Attr, Engine};

// The engine (core/src/abi.h), which build.rs compiles and links here.
extern "C" {
    fn vorn_expand(
        attr: u32,
        flags: u32,
        version: *const u8,
        version_len: usize,
        attr_input: *const u8,
        attr_len: usize,
        input: *const u8,
        input_len: usize,
        output: *mut *mut u8,
        output_len: *mut usize,
    ) -> i32;
    fn vorn_free(output: *mut u8, output_len: usize);
}

/// This crate's version, which is the run-time crate's: `vorn` requires
/// exactly this version of `vorn-macros`, and the crates are published
/// together (tests/versions.rs checks the manifests).  Traced functions
/// call the run-time crate's C symbols named with it.
const VERSION: &str = env!("CARGO_PKG_VERSION");

/// The attribute expanded by the engine with this build's switches.
fn expand(attr: Attr, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut flags = 0;
    if cfg!(feature = "used_linker") {
        flags |= vorn_bridge::FLAG_USED_LINKER;
    }
    if cfg!(vorn_unsafe_extern) {
        flags |= vorn_bridge::FLAG_UNSAFE_SPELLINGS;
    }
    if cfg!(feature = "trace") {
        flags |= vorn_bridge::FLAG_TRACE;
    }
    if !cfg!(vorn_extern_c_aborts) {
        flags |= vorn_bridge::FLAG_UNWIND_GUARD;
    }
    let engine = Engine { expand: vorn_expand, free: vorn_free };
    vorn_bridge::expand(engine, attr, flags, VERSION, args, item)
}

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
/// The initializer runs once, at load time or at the static's first read if
/// that comes earlier, and need not be a constant expression. The static
/// dereferences to the value, and formats as it (`{:?}`, `{}`):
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
/// Both panics report the read that found the static so (`*NAME` or
/// `NAME.method()` in your code) as their location. The cycle is the reading
/// thread's own: an initializer that waits for another thread which reads
/// the same static waits for ever, as with the standard library's `LazyLock`.
/// The static's load-time entry computes it only if nothing has begun to: a
/// static that is stored, being computed, or poisoned (a start-up function
/// may have caught its initializer's panic) is left as it is.
///
/// Once the value is stored, a read is one atomic load and a branch. The
/// static's type is what a plain static's would be: `&str` and
/// `Option<&[u8]>` mean `'static` references, and the type must be `Sync`.
///
/// # In a section of your own
///
/// `#[vorn(link_section = "NAME")]`, on a function or a static, puts the
/// pointer to its entry (an `unsafe extern "C" fn()`) in section `NAME`
/// instead of the loader's table, on every target but WebAssembly (whose
/// sections of the user's cannot hold pointers), for a runtime of your own
/// that calls the entries: an operating system kernel, firmware, or a table
/// that `main` walks between the linker's `__start_NAME` and `__stop_NAME`.
/// It cannot be combined with a priority ("#[vorn] priority and link_section
/// cannot be combined"), takes one string literal ("#[vorn] link_section must
/// be a string literal"), and `#[kesh]` does not take it ("#[kesh] does not
/// support link_section"): exit functions need the C runtime's exit list.
/// Entries must be run from one thread, one after the other, as loaders run
/// them.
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
/// `#[vorn(after = path)]` on a function runs the `#[vorn]` function at
/// `path` first, on every platform and whatever the link order; it may be
/// given any number of times, and each function runs once:
///
/// ```
/// use std::sync::Mutex;
///
/// static LOG: Mutex<Vec<&str>> = Mutex::new(Vec::new());
///
/// #[vorn::vorn(after = open)]
/// fn load() {
///     LOG.lock().unwrap().push("load");
/// }
///
/// #[vorn::vorn]
/// fn open() {
///     LOG.lock().unwrap().push("open");
/// }
///
/// fn main() {
///     assert_eq!(*LOG.lock().unwrap(), ["open", "load"]);
/// }
/// ```
///
/// The path names the function where it is defined (a `use` of it does not
/// reach it), as an expression would: its name, `self::`, `super::`,
/// `crate::`, `::` or another crate's path, `$crate::` in a macro.
///
/// A cycle is a compile error at the `after =` paths, and so is a dependency
/// at a later priority level than its dependent ("`open` must run before
/// `load` but has a later priority"). Another crate may name a function that
/// its crate marks `#[vorn(export)]` and puts in a public module; the
/// function is then part of that crate's API. Statics take no `after`: a
/// read computes them.
///
/// `#[vorn(priority = N)]`, on a function or a static, with `N` an unsuffixed
/// integer literal from 101 to 65535 (0 to 100 belong to the C, C++ and Rust
/// runtimes), or `early`, orders start-up items:
///
/// * `early` runs before every number, after the runtimes' own start-up
///   (the standard library has the program's arguments by then, except on
///   musl, whose C runtime hands start-up code none);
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
/// #[cfg_attr(target_vendor = "apple", vorn)]`. Anything but `early` or such
/// a number after the word `priority` is refused: "#[vorn] priority must be
/// `early` or an integer from 101 to 65535".
///
/// # Arguments
///
/// `#[vorn(...)]` takes these, separated by commas, in any order, each but
/// `after` at most once (a trailing comma is fine), also from a macro's
/// `$m:meta` fragments:
///
/// * `after = path` and `export`, on a function: see above;
/// * `priority = N` or `priority = early`: see above;
/// * `link_section = "NAME"`: see above;
/// * `crate = path`: the path of the `vorn` crate, for libraries that
///   re-export the attributes (see the `vorn` crate's docs);
/// * `anonymous`, on a function: the function and its registration stand in
///   a `const _: () = { ... };` block of their own, so that a macro may write
///   the same name any number of times in one module; the function can then
///   not be called by its name. A static needs its name: "#[vorn(anonymous)]
///   is not supported on statics: a static needs its name";
/// * `unsafe`: says that you know the code runs before `main`; it changes
///   nothing.
///
/// Anything else is refused, with the accepted name nearest to what was
/// written: "#[vorn] unknown argument `prority` (did you mean `priority`?);
/// accepted: priority, link_section, crate, anonymous, unsafe, after,
/// export".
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
#[proc_macro_attribute]
pub fn vorn(attr: TokenStream, item: TokenStream) -> TokenStream {
    expand(Attr::Vorn, attr, item)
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
/// # Arguments
///
/// `priority`, `crate`, `anonymous` and `unsafe`, as for
/// [`#[vorn]`](macro@vorn#arguments); anything else is refused ("#[kesh]
/// unknown argument `prority` (did you mean `priority`?); accepted:
/// priority, crate, anonymous, unsafe"), `link_section` with "#[kesh] does
/// not support link_section".
///
/// # Order
///
/// Without a priority there is no order among several shutdown functions.
/// `#[kesh(priority = N)]` (`N` from 101 to 65535, or `early`, as for
/// [`#[vorn]`](macro@vorn#order)) orders their registration with the exit
/// list, which runs in reverse: shutdown functions without a priority run
/// first, then from the highest priority to the lowest, and `early` last;
/// those with the same priority have no order among them. The order holds within one executable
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
    expand(Attr::Kesh, attr, item)
}
