//! Run code when a program or shared library is loaded, and when the process exits.
//!
//! * [`#[vorn]`](macro@vorn) on a function runs it before `main`, or when the
//!   shared library that holds it is loaded.
//! * [`#[vorn]`](macro@vorn) on a static computes the static's value once,
//!   from an initializer that may call any function: at load time, or at the
//!   static's first read if that comes earlier. The static dereferences to
//!   the value and formats as it does: see [`Lazy`] and [Statics](#statics).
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
//! This page is the reference; the
//! [README](https://github.com/vorn-rs/vorn#readme) is the short tour. Its
//! sections: [Items](#items), [Arguments](#arguments), [Refusals](#refusals),
//! [Statics](#statics), [Ordering](#ordering), [The link model](#the-link-model),
//! [Supported targets](#supported-targets), [Code before `main`](#code-before-main),
//! [A runtime of your own](#a-runtime-of-your-own),
//! [Libraries that wrap the attributes](#libraries-that-wrap-the-attributes),
//! [Features](#features), [The trace](#the-trace),
//! [Building and cross-compiling](#building-and-cross-compiling) and
//! [Common mistakes](#common-mistakes).
//!
//! # Items
//!
//! | Item | Attribute | Result |
//! |---|---|---|
//! | `fn name() { ... }` (private, no parameters, no return type; `unsafe` allowed) | `#[vorn]` | runs at load time |
//! | `static NAME: T = expr;` (any visibility, not `mut`, no `#[no_mangle]` or `#[export_name]`) | `#[vorn]` | `expr` runs once, at load time or at the first read of `NAME`, whichever comes first; `NAME` is a [`Lazy<T>`](Lazy) that dereferences to the value |
//! | `fn name() { ... }` (as for `#[vorn]`) | `#[kesh]` | runs at process exit, or when the shared library is unloaded |
//!
//! Both attributes work wherever the item can stand: in modules, inside function
//! bodies and in `const _: () = { ... };` blocks, but not on associated
//! functions in `impl` or `trait` blocks, where the compiler's own errors
//! ("associated `static` items are not allowed", "cannot find function `init`
//! in this scope") do not say so: call the associated function from a free
//! one. A function keeps its name and its
//! qualifiers (`const fn`, `unsafe fn`, `extern "C" fn`), and gets `extern "C"`
//! where no ABI was written: the loader and the C runtime call it. A generic or
//! `async` function is re-emitted without its generic parameters and without
//! `async`, so it compiles only if its body does without them. The attributes
//! work in crates of every edition (2015 to 2024), in binaries and in
//! `cdylib`/`dylib` libraries, in `#![no_std]` crates and `#[no_implicit_prelude]`
//! modules (the expansion names everything through absolute paths), and on items
//! that your own `macro_rules!` or other crates' macros produce (bodies from
//! `$b:block`, names from `$n:ident`, arguments from `$m:meta`).
//!
//! An item that compiles without the attribute compiles with it, or is refused
//! with one of the messages below. An error in your own code (a type error in a
//! static's initializer, say) is reported at your code. The expansions hold
//! what the `unsafe_code` lint counts (`link_section`, the C calls of the exit
//! registration and the trace), which `#![forbid(unsafe_code)]` in your crate
//! does not see, since the compiler does not lint another crate's macro
//! output: such a crate builds with the attributes, and the soundness of that
//! code is vorn's to answer for.
//!
//! # Arguments
//!
//! `#[vorn(...)]` and `#[kesh(...)]` take these arguments, separated by commas,
//! in any order, a trailing comma allowed:
//!
//! | Argument | Taken by | What it does | Refused with |
//! |---|---|---|---|
//! | `after = path` | `#[vorn]` on functions, any number of times | runs the `#[vorn]` function at `path` first: see [Ordering](#by-dependency-after) | "#\[vorn\] after must be a path to a #\[vorn\] function"; on a static "#\[vorn(after)\] is not supported on statics: a static is computed when it is first read"; on `#[kesh]` "#\[kesh\] does not support after" |
//! | `export` | `#[vorn]` on functions | lets other crates name the function in `after`: see [Ordering](#across-crates-export) | "#\[vorn\] anonymous and export cannot be combined"; on a static "#\[vorn(export)\] is not supported on statics: a static is exported by its own visibility"; on `#[kesh]` "#\[kesh\] does not support export" |
//! | `priority = N`, `priority = early` | `#[vorn]` on functions and statics, `#[kesh]` | orders items by number within one executable or shared library; `N` is an unsuffixed integer literal from 101 to 65535: see [Ordering](#by-number-priority) | "#\[vorn\] priority must be `early` or an integer from 101 to 65535" (or `#[kesh]`); on Apple targets "#\[vorn(priority)\] is not supported on Apple targets: their loader runs start-up code in link order" (or `#[kesh(priority)]`) |
//! | `link_section = "NAME"` | `#[vorn]` on functions and statics | puts the entry's pointer in section `NAME` instead of the loader's table: see [A runtime of your own](#a-runtime-of-your-own) | "#\[vorn\] link_section must be a string literal"; "#\[vorn\] priority and link_section cannot be combined"; on `#[kesh]` "#\[kesh\] does not support link_section" |
//! | `crate = path` | both; only a static uses it | names this crate, `::vorn` by default: a path (`$crate` allowed) or a string literal holding one, read by its value (raw strings and escapes work); see [Libraries that wrap the attributes](#libraries-that-wrap-the-attributes) | "#\[vorn\] crate must be a path, or a string literal holding one" (or `#[kesh]`) |
//! | `anonymous` | both, on functions | puts the function and its registration in a `const _: () = { ... };` block of their own, so that a macro may write the same name any number of times in one module; the function can then not be called, or named in `after`, by its name | on a static "#\[vorn(anonymous)\] is not supported on statics: a static needs its name"; "#\[vorn\] anonymous takes no value" (or `#[kesh]`) |
//! | `unsafe` | both | says at the attribute that the code runs before `main` (or at exit), outside Rust's usual guarantees: see [Code before `main`](#code-before-main); it changes nothing | "#\[vorn\] unsafe takes no value" (or `#[kesh]`) |
//!
//! Each argument but `after` may be given once: a second one is refused with
//! "#\[kesh\] anonymous can be given only once" (or `#[vorn]`, or the other
//! argument's name), whatever the values. An empty argument, as in `#[vorn(, unsafe)]`,
//! is refused with "#\[vorn\] expected an argument before `,`". Anything else is
//! refused with a message that names it, suggests the accepted name it most
//! likely meant (a typo or two away, or a part of it: `crate_path` means
//! `crate`), and lists the accepted ones: "#\[vorn\] unknown argument `prority`
//! (did you mean `priority`?); accepted: priority, link_section, crate,
//! anonymous, unsafe, after, export" ("#\[kesh\] unknown argument `prority` (did
//! you mean `priority`?); accepted: priority, crate, anonymous, unsafe").
//! Arguments that a macro passes on from its caller (`$m:meta`) are read like
//! those written at the attribute, and refused at the attribute with a note at
//! the caller's macro call.
//!
//! A registry macro whose users call it once per entry, each call writing a
//! function named `register`:
//!
//! ```
//! macro_rules! register {
//!     ($name:literal) => {
//!         #[vorn::vorn(anonymous)]
//!         fn register() {
//!             eprintln!("registered {}", $name);
//!         }
//!     };
//! }
//!
//! register!("png");
//! register!("jpeg");
//!
//! fn main() {}
//! ```
//!
//! # Refusals
//!
//! Every item the attributes do not take, and every unknown or malformed
//! argument, is a compile error:
//!
//! - at the attribute, with a message of its own: "#\[vorn\] items must be
//!   functions or static globals", "#\[vorn\]-annotated static objects must not
//!   be mutable", "#\[vorn\]-annotated static objects do not support
//!   #\[no_mangle\]" (or `#[export_name]`, in any spelling: `unsafe(...)`,
//!   `r#no_mangle`), "#\[vorn\] methods must not have visibility modifiers",
//!   "... may not have parameters", "... must not have return types" (or
//!   `#[kesh]`), the arguments' refusals above, and on a target without support
//!   "#\[vorn\] is not supported on the current target" (or `#[kesh]`);
//! - at the item, where the item is not what the attribute takes: `#[kesh]` on
//!   anything but a function says "expected `fn`, found `static`" (or `struct`,
//!   ...) at the item's first token, and an item without its body or value
//!   says "expected `{`, found `;`" or "expected `=`, found `;`" there;
//! - at the attribute, where a `#[vorn]` static's type is not `Sync` (E0277),
//!   as for a plain static.
//!
//! The attributes' own pages, [`vorn`](macro@vorn) and [`kesh`](macro@kesh),
//! show each refusal of an item as a test that fails to compile.
//!
//! # Statics
//!
//! `#[vorn] static NAME: T = expr;` declares `NAME` as a [`Lazy<T>`](Lazy),
//! which dereferences to the value: read it like a `&T`, as `*NAME`, `&*NAME`
//! or `NAME.method()`. Its start-up entry computes the value when the program
//! or library is loaded, unless a read came first.
//!
//! - **Reads.** A `#[vorn]` static can be read from anywhere at any time, in
//!   any order: a read that comes before its load-time entry has run (from
//!   another start-up function or static's initializer of any priority, from
//!   another crate, or because the linker left its start-up code out) computes
//!   the value then, and the entry later finds it stored. Once the value is
//!   stored, a read is one atomic load and a branch. The initializer runs at
//!   most once per loaded image.
//! - **Threads.** A thread that reads the static while another thread runs its
//!   initializer waits for the value: it sleeps with the default feature
//!   `std`, and without it backs off through the C library (a short spin, then
//!   `sched_yield` / `SwitchToThread`, then sleeps of up to a millisecond).
//! - **Cycles.** An initializer that reads its own static, directly or through
//!   others, panics with "#\[vorn\] static `NAME` was read while its initializer
//!   was running" (at load, that ends the process). The cycle is the reading
//!   thread's own: an initializer that waits for another thread which reads the
//!   same static waits for ever, as the standard library's `LazyLock` does.
//! - **Poisoning.** If an initializer run on first read after `main` panics,
//!   the panic reaches that reader and every later read panics with "#\[vorn\]
//!   static `NAME` is poisoned: its initializer panicked". Both panics report
//!   the read that found the static so (the line of `*NAME` in your code) as
//!   their location. The load-time entry computes only a static that nothing
//!   has begun to compute: a static that a start-up function's
//!   `catch_unwind(|| *NAME)` left poisoned stays so.
//! - **Fork.** After `fork`, the child has only the thread that called it. A
//!   static that another thread of the parent was computing at that moment is
//!   never finished in the child: a read of it there waits for ever, as with
//!   the standard library's lazy statics
//!   ([`tests/fork.rs`](https://github.com/vorn-rs/vorn/blob/main/tests/fork.rs)).
//!   Statics stored before the fork read as usual, and a computation that the
//!   forking thread itself was running goes on in the child. Without the `std`
//!   feature, where the C library names threads and a new thread of the child
//!   may get the name of the parent's computing thread, that reader panics
//!   instead, with "#\[vorn\] static `NAME` was read in a process forked while
//!   its initializer was running".
//! - **No drop.** The value lives until the process ends (or the library is
//!   unloaded) and is never dropped, as a plain static's.
//!
//! What a static passes on from its value: `Deref` (every method of `T`, `*NAME`,
//! `&*NAME`, indexing), and `Debug` and `Display` (`println!("{:?}", NAME)`
//! prints what `println!("{:?}", &*NAME)` prints, flags and all; formatting is a
//! read). Nothing else: compare or hash the value (`*NAME == x`), and hand
//! `&*NAME` to what wants a `&T`. The static is `Sync` where its value is, and
//! its type must be, as a plain static's.
//!
//! - A `#[vorn]` static's type is the plain static's: `&str`, `&[u8]`,
//!   `Option<&str>` and `Cow<str>` mean `'static` references.
//! - An initializer runs as code, not as a constant: a reference to a
//!   temporary (`&[Item::new("a")]`) is not extended to `'static` as in a plain
//!   static (see [Common mistakes](#mistakes-with-statics)).
//! - A static's value is built on the stack of the thread that computes it:
//!   the loader's, before `main`, where an overflow ends the process without a
//!   message (a `Mutex<[u8; 2 << 20]>` does so in a debug build). Build values of
//!   several megabytes on the heap, as
//!   `vec![0u8; 8 << 20].into_boxed_slice()`; `Box::new([0u8; 8 << 20])` builds
//!   the array on the stack first.
//!
//! # Ordering
//!
//! Without `after` or a priority, start-up items run in no particular order,
//! neither within a crate nor between crates, and so do exit functions. A
//! `#[vorn]` static read before its start-up entry has run is computed by that
//! read, so reading statics needs no order.
//!
//! ## By dependency: `after`
//!
//! `#[vorn(after = path)]` on a start-up function runs the `#[vorn]` function
//! that `path` names first, on every platform, Apple's included, whatever order
//! the linker put them in:
//!
//! ```
//! use std::sync::Mutex;
//!
//! static LOG: Mutex<Vec<&str>> = Mutex::new(Vec::new());
//!
//! #[vorn::vorn(after = open, after = config::read)]
//! fn load() {
//!     LOG.lock().unwrap().push("load");
//! }
//!
//! #[vorn::vorn]
//! fn open() {
//!     LOG.lock().unwrap().push("open");
//! }
//!
//! mod config {
//!     #[vorn::vorn]
//!     fn read() {}
//! }
//!
//! fn main() {
//!     assert_eq!(*LOG.lock().unwrap(), ["open", "load"]);
//! }
//! ```
//!
//! - Each function runs once, however many functions run after it: every
//!   named `#[vorn]` function has an entry, guarded by a done flag, that runs
//!   its dependencies' entries and then the function, and the loader calls
//!   each entry too. An `anonymous` function, which nothing can name, has
//!   neither: its registration calls it.
//! - The path is the one to the function where it is defined, written as an
//!   expression would write it: the function's own name in its module or
//!   block, `self::`, `super::`, `crate::`, `::` or another crate's path,
//!   `$crate::` in a macro (in edition 2015 a path without `::` or `crate::`
//!   is relative to the current module). A name brought in by `use` (or a
//!   `pub use` re-export) does not reach it, and `crate`, `self` or `super`
//!   alone is refused with "#\[vorn\] after must be a path to a #\[vorn\]
//!   function". The function need not be visible from there.
//! - A cycle (`a` after `b` after `a`) is a compile error at the `after =`
//!   paths, also under `cargo check`; so is a path to anything but a `#[vorn]`
//!   function (see [Common mistakes](#mistakes-with-after)).
//! - A chain longer than the compiler's recursion limit (128 functions, each
//!   after the next) is refused with "queries overflow the depth limit!";
//!   `#![recursion_limit = "256"]` in the crate that declares the chain raises
//!   it. A function may depend on any number of others.
//! - Statics take no `after`: reading a static is the way to depend on it.
//!   `#[kesh]` takes none either: exit functions are ordered by priority only.
//!
//! ## Across crates: `export`
//!
//! A library marks the functions that other crates may name with
//! `#[vorn(export)]` and puts them in a public module; another crate then writes
//! `#[vorn(after = the_lib::setup::init)]`. Exporting makes the function's entry
//! part of the library's public API: renaming or moving the function, or
//! dropping `export`, breaks its dependents (a major version in semver terms).
//! This works for crates linked into one image (rlibs, and a Rust `dylib`, which
//! the loader initializes first); a library that the program `dlopen`s cannot
//! be named, and its start-up code runs when it is loaded anyway.
//!
//! ## By number: `priority`
//!
//! ```
//! use std::sync::atomic::{AtomicU32, Ordering};
//!
//! #[vorn::vorn(priority = 101)]
//! static LIMIT: u32 = 64;
//!
//! static SEEN: AtomicU32 = AtomicU32::new(0);
//!
//! // 200 runs after 101: LIMIT is computed.
//! #[vorn::vorn(priority = 200)]
//! fn check_limit() {
//!     SEEN.store(*LIMIT, Ordering::SeqCst);
//! }
//!
//! fn main() {
//!     assert_eq!(SEEN.load(Ordering::SeqCst), 64);
//! }
//! ```
//!
//! - `priority = early` runs first, then lower numbers first; every start-up
//!   item with a priority runs before every start-up item without one; items
//!   with the same priority have no order among them.
//! - Exit functions run in the reverse order: those without a priority first,
//!   then from the highest priority to the lowest, and `early` last.
//! - The order holds across the modules and crates of one image (an
//!   executable, or a shared library with everything linked into it), not
//!   between images: the loader runs each image's start-up code when that image
//!   is loaded.
//! - With priorities, `after` orders within one level: a dependency must not run
//!   at a later level than its dependent (a higher number, or none while the
//!   dependent has one). A dependency at an earlier level has run already.
//! - `N` is an unsuffixed integer literal from 101 to 65535: 0 to 100 belong to
//!   the C, C++ and Rust runtimes (Rust's standard library captures the
//!   program's arguments at 99 on glibc). `early` is the priority 100: after
//!   those runtimes' own start-up, before every number. Anything else after the
//!   word `priority` (a string, a negative or suffixed number, a number out of
//!   range, `priority` alone) is refused.
//! - With a priority the start-up pointer goes to `.init_array.NNNNN` on ELF
//!   systems and WebAssembly (five digits; linkers sort these by number and
//!   place them before the unnumbered `.init_array`), and to `.CRT$XCT` and the
//!   five digits on Windows. An exit function's priority orders its
//!   registration with the exit list, which runs last in, first out.
//! - On WebAssembly, wasm-ld gives the unnumbered `.init_array` the priority
//!   65535: there `priority = 65535` ties with no priority; use 65534 or less
//!   where the order against those matters.
//! - Apple targets refuse a priority (their loader runs start-up code in link
//!   order): `after` orders start-up functions there. Code that also builds
//!   there gives the priority everywhere else:
//!
//!   ```
//!   #[cfg_attr(not(target_vendor = "apple"), vorn::vorn(priority = 200))]
//!   #[cfg_attr(target_vendor = "apple", vorn::vorn)]
//!   fn announce() {}
//!   # fn main() {}
//!   ```
//!
//! # The link model
//!
//! Start-up and exit code reaches the loader only if the linker keeps the
//! object that holds it. In a `cdylib` or `dylib`, start-up items run when the
//! library is loaded (at program start for a linked library, at `dlopen` for a
//! plugin), and exit functions run when it is unloaded (`dlclose`) or at
//! process exit, whichever comes first. What was measured (rustc 1.95), and what
//! to do:
//!
//! - **A dependency never named in code** (only in `Cargo.toml`) is not linked
//!   at all, and its start-up code never runs. Name it: `use dep as _;`.
//! - **A Rust static library in a C or C++ program** (`crate-type =
//!   ["staticlib"]`): the linker takes an archive member only for a symbol it
//!   needs, so start-up code and `#[kesh]` functions in a module that the C side
//!   never calls are left out, without an error. Link the library whole:
//!   `-Wl,--whole-archive libNAME.a -Wl,--no-whole-archive`
//!   (`/WHOLEARCHIVE:NAME.lib` with MSVC). A `#[vorn]` static never depends on
//!   its start-up code having run.
//! - **musl's `dlclose` unloads nothing**, so the exit functions of a library
//!   loaded with `dlopen` run at process exit, not at `dlclose`.
//! - **Windows DLLs**: start-up items run inside `LoadLibrary` and exit
//!   functions inside `FreeLibrary`, both under the loader lock: code there must
//!   not wait for another thread (a thread started and joined there never
//!   returns, measured under Wine). `std::process::exit` ends a Windows process
//!   with `ExitProcess`, which skips the C runtime's exit list: exit functions
//!   do not run then; they do after `main` returns and after a panic in `main`.
//! - **Miri** runs only the unnumbered `.init_array` and has no `atexit`:
//!   start-up functions and statics without a priority run under it; priorities
//!   and `#[kesh]` do not.
//! - **WebAssembly** needs rustc 1.85 or later. A program with `_start` (a `bin`
//!   on WASI) runs the start-up code once, before `main`. A module without
//!   `_start` (a `cdylib`) exports no initializer, and wasm-ld calls the
//!   constructors at the top of every exported function; the entries do their
//!   work once all the same. Linked with `-C link-arg=--export=__wasm_call_ctors`,
//!   the module stops wrapping its exports, and the host must call
//!   `__wasm_call_ctors` once first. Exit functions run on WASI only, after
//!   `main` returns and on `std::process::exit`. A library crate's start-up and
//!   exit code is kept only with LTO (`lto = true` or `"thin"`) when nothing of
//!   its module is called.
//!
//! # Supported targets
//!
//! Every expansion carries all alternatives under `cfg` / `cfg_attr`, and the
//! compiler keeps the one for the target being built:
//!
//! | `target_os` | Start-up pointer goes to | Ordering (priority) | Exit registration |
//! |---|---|---|---|
//! | `linux`, `android`, `freebsd`, `netbsd`, `openbsd`, `dragonfly`, `illumos`, `haiku` | `.init_array` | `.init_array.NNNNN` | `atexit` |
//! | `macos`, `ios`, `visionos`, `tvos` | `__DATA,__mod_init_func` | refused: a compile error | `__cxa_atexit` with the image's handle |
//! | the `windows` family | `.CRT$XCU` | `.CRT$XCTNNNNN` | `atexit` |
//! | `wasi` (rustc 1.85 or later) | `.init_array` | `.init_array.NNNNN` | `atexit` of wasi-libc |
//! | `unknown` with `target_family = "wasm"` (`wasm32-unknown-unknown`, rustc 1.85 or later) | `.init_array` | `.init_array.NNNNN` | none: "#\[kesh\] is not supported on the current target" |
//! | anything else | none: "#\[vorn\] is not supported on the current target" (or `#[kesh]`), unless `link_section` | | |
//!
//! On Linux and Android the generated entry goes to `.text.startup` and exit
//! code to `.text.exit`; elsewhere to the default code section. What is tested
//! on each target is in the repository's
//! [CONTRIBUTING.md](https://github.com/vorn-rs/vorn/blob/main/CONTRIBUTING.md#how-the-targets-are-tested).
//!
//! # Code before `main`
//!
//! Start-up code runs on the thread that later runs `main`, before the standard
//! library's own start-up in `main`, and the standard library promises nothing
//! about that time: `#[vorn(unsafe)]` lets you say at the attribute that you
//! know it. Keep it small. Measured with rustc 1.95 on x86_64 Linux (glibc and
//! musl), aarch64 Linux, `wasm32-wasip1` and `x86_64-pc-windows-gnu` under
//! Wine, and with rustc 1.63 on Linux and on Windows under Wine:
//!
//! - Work everywhere: `Vec`, `String`, `Box`; `std::env::var`; `Mutex` and
//!   `RwLock`; `Instant::now` and `SystemTime::now`; `thread::sleep`;
//!   thread-locals, whose values `main` sees.
//! - `std::env::args()` is complete on glibc, WASI and Windows, and empty on
//!   musl, where the standard library reads the arguments only when `main`
//!   starts.
//! - Threads can be started and joined, except on `wasm32-wasip1` (no threads)
//!   and in a Windows DLL (the loader lock, above). A thread-local's
//!   destructor runs when a thread started there ends; on the main thread it
//!   runs at exit only on glibc, as for one set in `main`.
//! - There is no main thread yet: `thread::current().name()` is `None` (a panic
//!   reports `thread '<unnamed>'`). With rustc 1.63, calling
//!   `thread::current()` there, or panicking there even inside `catch_unwind`,
//!   ends the program as `main` starts ("fatal runtime error: assertion failed:
//!   thread_info.is_none()").
//! - stdout, stderr and `std::fs` work, except with rustc 1.63's Windows
//!   standard library, which sets up the system functions it calls from an
//!   entry of its own that runs after the program's: there writing to stdout or
//!   stderr and `std::fs` fail with OS error `0xC0000002`, and `println!` and
//!   `eprintln!` panic, which ends the process without a message (exit status
//!   9 under Wine). The C runtime's `fopen`/`fputs` work there.
//! - Anything that expects `main` to have run (a logger, an async runtime,
//!   command-line parsing by a framework) does not belong there.
//!
//! ## Panics
//!
//! A panic cannot unwind out of start-up code (a `#[vorn]` function or a
//! `#[vorn]` static's initializer) or exit code: the loader and the C runtime
//! call it as an `extern "C"` function. The process aborts (SIGABRT on Unix,
//! exit status 134 from a shell) with every supported compiler, before `main`
//! (after it, for a `#[kesh]` function). What it prints, with rustc 1.95 on
//! x86_64 glibc, debug and release alike:
//!
//! - a start-up or exit function: the panic's message and location
//!   (`thread '<unnamed>' panicked at src/main.rs:3:5:` and the message; `'main'`
//!   for an exit function), then the standard library's "panic in a function
//!   that cannot unwind" with a backtrace, and "thread caused non-unwinding
//!   panic. aborting.";
//! - a static's initializer at load: the message and location, then the
//!   process aborts with nothing more.
//!
//! When `main` calls such a function and it panics, the same happens, inside
//! `catch_unwind` too. A `catch_unwind` inside the function catches the
//! panic, except on WebAssembly (panics abort there) and with rustc 1.63
//! (above). Before rustc 1.81 the expansion runs the function's body
//! under a guard that aborts the same way. A panic that start-up code catches
//! itself is its own: a start-up function that catches the panic of a static's
//! first read goes on, and the static stays poisoned.
//!
//! # A runtime of your own
//!
//! `#[vorn(link_section = "NAME")]` on a function or a static puts the pointer
//! to its entry function (`unsafe extern "C" fn()`) in section `NAME` in place
//! of the loader's table, on every target but WebAssembly (where rustc refuses
//! a pointer in any section but `.init_array`), for a runtime of your own: an
//! OS kernel, firmware, or a table that `main` walks. The unsupported-target
//! guard does not apply, so targets without an operating system can use it;
//! `#[kesh]` does not take it, since an exit function needs the C runtime's
//! exit list. Such a runtime calls each entry once or more, and entries must be
//! run one at a time, from one thread, as loaders run them: a start-up
//! function's entry reads and sets its done flag without an atomic (but on
//! WebAssembly), and a static's storage then takes every read to come from
//! one thread too, so that a second core that reads a static while the first
//! computes it gets the cycle panic instead of waiting. Compute such statics
//! before starting other cores.
//!
//! A table that `main` walks through the linker's `__start_NAME` and
//! `__stop_NAME` symbols (ELF; the name must be a C identifier):
//!
#![cfg_attr(target_os = "linux", doc = "```")]
#![cfg_attr(not(target_os = "linux"), doc = "```ignore")]
//! use std::sync::atomic::{AtomicBool, Ordering};
//!
//! static PNG: AtomicBool = AtomicBool::new(false);
//!
//! #[vorn::vorn(link_section = "plugins")]
//! fn register_png() {
//!     PNG.store(true, Ordering::SeqCst);
//! }
//!
//! extern "C" {
//!     // Where the section begins and ends: places, with nothing of their own.
//!     static __start_plugins: [unsafe extern "C" fn(); 0];
//!     static __stop_plugins: [unsafe extern "C" fn(); 0];
//! }
//!
//! fn main() {
//!     // SAFETY: the linker puts the section, entry pointers and nothing else,
//!     // between the two symbols; the entries run from this one thread.
//!     unsafe {
//!         let mut entry = __start_plugins.as_ptr();
//!         while entry < __stop_plugins.as_ptr() {
//!             (*entry)();
//!             entry = entry.add(1);
//!         }
//!     }
//!     assert!(PNG.load(Ordering::SeqCst));
//! }
//! ```
//!
//! # Libraries that wrap the attributes
//!
//! Items that macros of other crates generate work like your own: `$crate`
//! paths in a body, a static's type or its initializer, attributes named through
//! a re-export (`#[$crate::vorn]`, a renamed `pub use vorn::vorn as startup;`),
//! and every fragment kind. Start-up and exit functions need no path to this
//! crate, with the `trace` feature or without: a library's macro may write
//! `#[$crate::vorn]` or `#[$crate::kesh]` on a function for crates that do not
//! depend on `vorn`. A static's expansion does name it, since its type is
//! `vorn::Lazy<T>`: as `::vorn` unless `crate = path` says otherwise. A library
//! whose macros write `#[vorn]` statics for crates that do not depend on `vorn`
//! re-exports it and names it through `$crate`:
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
//!
//! The README's [wrapper example](https://github.com/vorn-rs/vorn#libraries-that-wrap-the-attributes)
//! is a whole registry crate and an application that uses it.
//!
//! # Features
//!
//! | Feature | Default | What it does |
//! |---|---|---|
//! | `std` | on | a thread that reads a static while another thread computes it sleeps until the value is stored; without it (`default-features = false`, for `#![no_std]` builds) it backs off through the C library |
//! | `trace` | off | every start-up and exit entry writes a line to stderr per event when `VORN_TRACE` says so at run time: see [The trace](#the-trace); additive |
//! | `used_linker` | off | the registration statics of start-up functions become `#[used(linker)]`; needs a nightly compiler; not additive |
//!
//! `used_linker` marks the registration statics of start-up *functions*
//! `#[used(linker)]` instead of `#[used]`, so that the linker keeps them even
//! where it would otherwise drop unreferenced sections; those of statics and
//! exit functions stay `#[used]`. `used(linker)` is unstable: the feature needs
//! a nightly compiler and `#![feature(used_with_arg)]`. It is not additive:
//! cargo builds `vorn` once per build, with the features that all the crates
//! depending on it ask for, so once any crate of a build enables it, every crate
//! of that build that uses the attributes must enable
//! `#![feature(used_with_arg)]`, or fails with E0658 (on stable, none can).
//! Enable it only in a crate that controls its whole build, such as a binary.
//!
//! # The trace
//!
//! With the `trace` feature, every entry writes one line to stderr per event
//! when the environment variable `VORN_TRACE` is set at run time to anything
//! but nothing, `0`, `false`, `no` or `off` (in any case); otherwise nothing is
//! written, and an entry pays one load of the process's cached decision. The
//! feature is additive: enabling it anywhere in a build only makes tracing
//! possible, and every crate that builds without it builds with it. A traced
//! function reaches the trace through three C functions that this crate
//! defines under symbols named with its version (`vorn_trace_0_1_0_on`,
//! `_start` and `_line` for 0.1.0), not through a path to the crate, so that
//! two versions of vorn in one program keep apart. The trace's state and clock
//! are one per program or shared library: on ELF targets (x86, Arm, AArch64,
//! RISC-V, LoongArch) those symbols are hidden, so a `cdylib` built with the
//! feature exports none of them, binds to its own trace and unloads as without
//! it; on Apple systems and Windows, where calls bind inside their image, a
//! `cdylib` exports them. The trace writes on every system with a C library
//! (on `wasm32-unknown-unknown` and without an operating system it is silent).
//! A closed or broken stderr never ends the process: the trace blocks SIGPIPE
//! in the writing thread and takes back the one a failed write raised, without
//! touching the process's action for it, and stops after a write fails.
//!
//! Each line is `vorn: START ms +DURATION ms EVENT PATH::NAME (FILE:LINE)`,
//! then ` priority N` (or ` priority early`) for an item with a priority:
//!
//! ```text
//! vorn: 0.003 ms +0.000 ms static computed on first read app::LIMIT (src/main.rs:3)
//! vorn: 0.000 ms +0.064 ms start-up fn app::check (src/main.rs:9) priority 101
//! vorn: 0.069 ms +0.000 ms start-up fn app::init (src/main.rs:14)
//! vorn: 0.073 ms +0.000 ms exit fn registered app::cleanup (src/main.rs:17)
//! vorn: 0.240 ms +0.000 ms exit fn ran app::cleanup (src/main.rs:17)
//! ```
//!
//! `START` counts from the first traced event of the program or shared library,
//! `PATH` is the item's `module_path!()`, and the location is the attribute's.
//! A line is written when its event ends, so an event inside another comes
//! first; `START` gives the order in which they began. The events are
//! `start-up fn`, `static computed at load` (by its start-up entry), `static
//! computed on first read` (by a read that came first), `exit fn registered`
//! and `exit fn ran`.
//!
//! # Building and cross-compiling
//!
//! Every machine that builds a crate depending on `vorn` needs a C++17 compiler
//! next to the Rust toolchain (tested with g++ 12 and clang 14): the attributes'
//! engine is C++, and the build script compiles it on that machine, for that
//! machine, since it runs inside the compiler, even when your crate is
//! cross-compiled. On Debian or Ubuntu, `apt-get install g++` provides it. No
//! C++ runtime library is linked, so `CXXSTDLIB` does not matter.
//!
//! On every host the build script reads the variables as the `cc` crate reads
//! them for a host build, where `<host>` is the host triple as written
//! (`x86_64-unknown-linux-gnu`) and then with underscores for its dashes and
//! dots (`x86_64_unknown_linux_gnu`):
//!
//! | | read from | otherwise |
//! |---|---|---|
//! | compiler | the first that is set of `CXX_<host>` (as written, then with underscores), `HOST_CXX`, `CXX` | the first of `c++`, `g++`, `clang++` that is found on `PATH` (on Windows hosts, the one the `cc` crate finds: MSVC's `cl` on `*-windows-msvc`) |
//! | archiver | the first that is set of `AR_<host>` (as written, then with underscores), `HOST_AR`, `AR` | none: the objects go to the linker as they are |
//! | extra flags | every one that is set of `CXXFLAGS`, `HOST_CXXFLAGS`, `CXXFLAGS_<host>` (with underscores, then as written), in that order, after vorn's own | none |
//!
//! A compiler or archiver variable that is set to nothing or blanks gives the
//! default: `HOST_CXX=` leaves `CXX` unread. A value that names an existing
//! file is that file, spaces and all; any other is split at white space into
//! the program and its arguments (`CXX="ccache g++"`, `CXX="g++ -m64"`). Flags
//! are split at white space (`cc`'s `CC_SHELL_ESCAPED_FLAGS` is not read). No
//! quotes are read and nothing is expanded.
//!
//! The plain `CXX`, `CXXFLAGS` and `AR` count, since cargo builds vorn's
//! attributes for the host also while your crate is cross-compiled; the
//! target's variables (`CXX_<target>`, `CXXFLAGS_<target>`, `TARGET_CXX`, ...)
//! never reach vorn. So when your plain `CXX` or `AR` is a cross tool, set
//! `HOST_CXX` or `HOST_AR` (or the `_<host>` forms) for vorn; a plain
//! `CXXFLAGS` reaches vorn's compile in any case, as it reaches every host
//! build of `cc`, so flags meant only for the target belong in
//! `CXXFLAGS_<target>`. When a tool fails, the error names the command and the
//! variable that chose it, with the tool's first error line, and for a compile
//! that had flags from `CXXFLAGS` variables, those variables and the flags.
//! Windows hosts compile through the `cc` crate (a release before 1.2.35, which
//! builds with rustc 1.63): the compiler and archiver are chosen by the rule
//! above, or when none is set `cc` finds them, and `cc` reads the flags'
//! variables itself, in the same forms and order.
//!
//! `vorn` is four crates of one version, each requiring exactly that version of
//! the others; depend on `vorn` alone. `vorn-rt` holds the run-time part
//! ([`Lazy`] and the trace), `vorn-macros` the attributes and the engine that
//! its build script compiles, `vorn-bridge` the conversion between the
//! compiler's tokens and the engine's records. None depends on anything else
//! on Unix-like hosts; on Windows hosts `vorn-macros` builds the engine through
//! the `cc` crate (which brings `shlex`), which an offline or vendored registry must hold on every
//! host, since cargo resolves dependencies for every platform.
//!
//! # Common mistakes
//!
//! What the compiler says for the mistakes users make, and what to write
//! instead.
//!
//! ## Mistakes with `after`
//!
//! A path to a function without `#[vorn]`, or to a `#[vorn]` static, fails with
//! "cannot find value `open_log___rust_vorn___rank` in this scope" and "cannot
//! find function `open_log___rust_vorn___entry`" at the path: the names are the
//! hidden entry and rank that only `#[vorn]` functions have. Give the function
//! `#[vorn]`, or, for a static, read it from the function instead of naming it:
//!
//! ```compile_fail,E0425
//! fn open_log() {}
//!
//! #[vorn::vorn(after = open_log)] // open_log has no #[vorn]
//! fn serve() {}
//! # fn main() {}
//! ```
//!
//! ```
//! #[vorn::vorn]
//! static LOG_LEVEL: u8 = 3;
//!
//! #[vorn::vorn]
//! fn serve() {
//!     let _level = *LOG_LEVEL; // computed here if it was not yet
//! }
//! # fn main() {}
//! ```
//!
//! A misspelt name fails the same way, and the compiler's suggestion is the
//! hidden name: `after = open_logg` gets "cannot find value
//! `open_logg___rust_vorn___rank` in this scope" with "a constant with a
//! similar name exists" and a fix that writes `open_log___rust_vorn___rank`.
//! Write the function's own name, `after = open_log`, never a
//! `___rust_vorn___` name: those are vorn's own, not part of its API.
//!
//! ```compile_fail,E0425
//! #[vorn::vorn]
//! fn open_log() {}
//!
//! #[vorn::vorn(after = open_logg)] // write `after = open_log`
//! fn serve() {}
//! # fn main() {}
//! ```
//!
//! A name that a `use` brought in does not reach the function: the compiler
//! says "cannot find value `open_log___rust_vorn___rank` in this scope" and
//! offers to import that hidden name. Write the path to where the function is
//! defined instead, and drop the `use`:
//!
//! ```compile_fail,E0425
//! #[vorn::vorn]
//! fn open_log() {}
//!
//! mod server {
//!     use super::open_log;
//!
//!     #[vorn::vorn(after = open_log)] // write `after = super::open_log`
//!     fn serve() {}
//! }
//! # fn main() {}
//! ```
//!
//! A cycle fails with E0391, "cycle detected when simplifying constant for the
//! type system `a___rust_vorn___rank`", at the `after =` paths: break it.
//!
//! ```compile_fail,E0391
//! #[vorn::vorn(after = b)]
//! fn a() {}
//!
//! #[vorn::vorn(after = a)]
//! fn b() {}
//! # fn main() {}
//! ```
//!
//! ## Mistakes with `export`
//!
//! A function of another crate that the other crate did not mark `export`
//! fails with "constant `init___rust_vorn___rank` is private". Making the
//! function `pub` does not help: it is refused with "#\[vorn\] methods must not
//! have visibility modifiers". The library writes `#[vorn(export)]` on the
//! function and puts it in a public module (the function itself stays private):
//!
//! ```
//! pub mod setup {
//!     #[vorn::vorn(export)]
//!     fn init() {}
//! }
//! # fn main() {}
//! ```
//!
//! and the other crate writes `#[vorn(after = the_lib::setup::init)]`.
//!
//! ## Mistakes with visibility
//!
//! `pub fn` (or `pub(crate)`) on a start-up or exit function is refused: the
//! loader calls it, and the function stays callable in its own module. To call
//! it from elsewhere, write a public function that calls it, or, for ordering,
//! name it in `after`, which needs no visibility:
//!
//! ```compile_fail
//! #[vorn::vorn]
//! pub fn init() {} // error: #[vorn] methods must not have visibility modifiers
//! # fn main() {}
//! ```
//!
//! ## Mistakes with priorities
//!
//! A dependency at a later priority than its dependent fails with E0080,
//! "evaluation panicked: `later` must run before `ranked` but has a later
//! priority", at the attribute; so does a dependency without a priority under a
//! dependent with one (no priority is the latest level). Give the dependency
//! the same or an earlier priority, or drop the dependent's:
//!
//! ```compile_fail,E0080
//! #[vorn::vorn]
//! fn later() {}
//!
//! #[vorn::vorn(priority = 200, after = later)] // later has no priority
//! fn ranked() {}
//! # fn main() {}
//! ```
//!
//! ```
//! #[vorn::vorn(priority = 200)]
//! fn later() {}
//!
//! #[vorn::vorn(priority = 200, after = later)]
//! fn ranked() {}
//! # fn main() {}
//! ```
//!
//! A number from 0 to 100 is refused with "#\[vorn\] priority must be `early`
//! or an integer from 101 to 65535": `early` is the first priority that is
//! yours.
//!
//! ## Mistakes with statics
//!
//! A `#[vorn]` static is a [`Lazy<T>`](Lazy), not a `T`: `let n: u32 = COUNT;`
//! is "mismatched types", and `NAMES == other` is "binary operation `==`
//! cannot be applied to type `Lazy<...>`". Dereference it:
//!
//! ```compile_fail,E0308
//! #[vorn::vorn]
//! static COUNT: u32 = 1;
//!
//! fn main() {
//!     let n: u32 = COUNT; // a Lazy<u32>, not a u32
//! }
//! ```
//!
//! ```
//! #[vorn::vorn]
//! static COUNT: u32 = 1;
//!
//! fn main() {
//!     let n: u32 = *COUNT;
//!     assert_eq!(n, 1);
//! }
//! ```
//!
//! A reference to a temporary in an initializer is E0515, "cannot return
//! reference to temporary value": the initializer runs as code, and the
//! constant promotion of a plain static does not apply. Write the table as a
//! plain static, and the `#[vorn]` static reads it:
//!
//! ```compile_fail,E0515
//! struct Item(&'static str);
//! impl Item {
//!     const fn new(name: &'static str) -> Item {
//!         Item(name)
//!     }
//! }
//!
//! #[vorn::vorn]
//! static ITEMS: &[Item] = &[Item::new("a")];
//! # fn main() {}
//! ```
//!
//! ```
//! struct Item(&'static str);
//! impl Item {
//!     const fn new(name: &'static str) -> Item {
//!         Item(name)
//!     }
//! }
//!
//! static TABLE: [Item; 1] = [Item::new("a")];
//!
//! #[vorn::vorn]
//! static ITEMS: &[Item] = &TABLE;
//! # fn main() { assert_eq!(ITEMS.len(), 1); }
//! ```
//!
//! `#[vorn(after = ...)]` on a static is refused ("#\[vorn(after)\] is not
//! supported on statics: a static is computed when it is first read"): read the
//! other static in the initializer, which computes it first.
#![no_std]
#![warn(missing_docs)]

pub use vorn_macros::{kesh, vorn};
pub use vorn_rt::Lazy;

/// What the attributes' expansions call; not part of the API.
#[doc(hidden)]
pub use vorn_rt::__private;
