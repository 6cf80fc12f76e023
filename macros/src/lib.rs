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
/// This page shows each form with a test; the [crate documentation](https://docs.rs/vorn/latest/vorn/)
/// is the reference: [arguments](https://docs.rs/vorn/latest/vorn/#arguments) and their refusals,
/// [statics](https://docs.rs/vorn/latest/vorn/#statics), [ordering](https://docs.rs/vorn/latest/vorn/#ordering),
/// [code before `main`](https://docs.rs/vorn/latest/vorn/#code-before-main) and
/// [common mistakes](https://docs.rs/vorn/latest/vorn/#common-mistakes).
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
/// that comes earlier, and need not be a constant expression. The static is a
/// [`Lazy<T>`](https://docs.rs/vorn/latest/vorn/struct.Lazy.html) that dereferences to the value and
/// formats as it (`{:?}`, `{}`); its type must be `Sync`, as a plain
/// static's:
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
/// What a read before the start-up entry, another thread, a cycle or a
/// panicking initializer does: [Statics](https://docs.rs/vorn/latest/vorn/#statics).
///
/// # In a section of your own
///
/// `#[vorn(link_section = "NAME")]` puts the pointer to the entry in section
/// `NAME` instead of the loader's table, for a runtime of your own that calls
/// the entries, which must be run from one thread, one after the other, as
/// loaders run them: see [A runtime of your own](https://docs.rs/vorn/latest/vorn/#a-runtime-of-your-own).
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
/// given any number of times, and each function runs once. Another crate's
/// function can be named if that crate marks it `#[vorn(export)]`:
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
/// `crate::`, `::` or another crate's path, `$crate::` in a macro; see
/// [Ordering](https://docs.rs/vorn/latest/vorn/#by-dependency-after).
///
/// `#[vorn(priority = N)]`, on a function or a static, with `N` from 101 to
/// 65535 or `early`, orders start-up items by number within one executable
/// or shared library: `early` first, then lower numbers, then items without a
/// priority. The rules, and Apple targets' refusal:
/// [Ordering](https://docs.rs/vorn/latest/vorn/#ordering).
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
/// # Arguments
///
/// `after = path`, `export`, `priority = N` or `priority = early`,
/// `link_section = "NAME"`, `crate = path`, `anonymous` and `unsafe`,
/// separated by commas: [Arguments](https://docs.rs/vorn/latest/vorn/#arguments) has what each does and
/// its refusals. Anything else is refused, with the accepted name nearest to
/// what was written: "#\[vorn\] unknown argument `prority` (did you mean
/// `priority`?); accepted: priority, link_section, crate, anonymous, unsafe,
/// after, export".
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
/// process is killed by a signal or aborts, nor on Windows after
/// `std::process::exit`; in a Windows DLL it runs under the loader lock (see
/// [The link model](https://docs.rs/vorn/latest/vorn/#the-link-model)).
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
/// `priority`, `crate`, `anonymous` and `unsafe`, as for `#[vorn]` (see
/// [Arguments](https://docs.rs/vorn/latest/vorn/#arguments)); anything else is refused ("#\[kesh\]
/// unknown argument `prority` (did you mean `priority`?); accepted:
/// priority, crate, anonymous, unsafe").
///
/// # Order
///
/// Without a priority there is no order among several exit functions.
/// `#[kesh(priority = N)]` orders their registration with the exit list,
/// which runs in reverse: exit functions without a priority run first, then
/// from the highest priority to the lowest, and `early` last (see
/// [Ordering](https://docs.rs/vorn/latest/vorn/#by-number-priority)).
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
