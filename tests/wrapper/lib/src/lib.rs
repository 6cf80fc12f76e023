//! A plugin library of the kind that wraps vorn: its `macro_rules!` macros
//! write `#[vorn]` and `#[kesh]` items for the crates that call them, and
//! those crates depend on this one alone.
//!
//! The macros name the attributes in each way such a library does: through
//! the re-exports below (`$crate::vorn`, `$crate::kesh`), under names of
//! their own (`$crate::startup`, `$crate::shutdown`), through a hidden module
//! that re-exports all of vorn (`$crate::__private::vorn`), and through vorn
//! itself re-exported (`$crate::__export::vorn::vorn`).  Their statics point
//! the attribute at vorn's run-time part through this crate, as a path with
//! `$crate` (`crate = $crate`, `crate = $crate::__private`,
//! `crate = $crate::__export::vorn`, or one handed on as a `$rt:path`) or as
//! a string
//! (`crate = "::wrapper::__private"`).  Items are built from every kind of
//! fragment: names (`ident`), types (`ty`, with `$crate::` paths in them),
//! initializers and priorities (`expr`), bodies (`block`), visibilities
//! (`vis`), attributes and attribute arguments (`meta`), callees and
//! attribute paths (`path`) and lifetimes (`lifetime`).
//!
//! A caller may also hand the attribute itself to a macro that puts the
//! caller's attributes on the item it writes (`declare!`).
//!
//! This crate also calls some of its macros itself, and a macro of its own
//! that names the attributes as `::vorn::vorn` and `::vorn::kesh`, which only
//! a crate depending on vorn can use.
//!
//! What ran is written down here: each start-up function and each static's
//! initializer notes its name in the journal, in the order they ran, and
//! each exit function prints `exit: NAME`, with ` (priority N)` when it has
//! one.

use std::io::Write;
use std::sync::Mutex;

pub use vorn::kesh as shutdown;
pub use vorn::vorn as startup;
pub use vorn::{kesh, vorn};

// For the macros that name this crate itself as the run-time crate
// (`crate = $crate`).
#[doc(hidden)]
pub use vorn::Lazy;

/// What the macros' expansions name; not part of the API.
#[doc(hidden)]
pub mod __private {
    pub use vorn::*;
}

/// vorn itself, for the macros that name it by its own name.
#[doc(hidden)]
pub mod __export {
    pub use vorn;
}

static JOURNAL: Mutex<Vec<&'static str>> = Mutex::new(Vec::new());

/// Notes that the start-up function or initializer `name` ran.
pub fn register(name: &'static str) {
    JOURNAL.lock().unwrap().push(name);
}

/// Every name noted so far, in the order they were noted.
pub fn journal() -> Vec<&'static str> {
    JOURNAL.lock().unwrap().clone()
}

/// What an exit function prints: `exit: WHAT`, flushed at once (exit
/// functions run after the runtime's last flush of stdout).
pub fn farewell(what: &str) {
    let mut out = std::io::stdout().lock();
    writeln!(out, "exit: {}", what).and_then(|()| out.flush()).expect("write to stdout");
}

/// A plugin's description: the type of the statics of `plugin_static!` and
/// `plugin_list!`.
#[derive(Debug, PartialEq, Eq)]
pub struct Plugin {
    pub name: &'static str,
    pub version: u32,
}

impl Plugin {
    /// The plugin `name`, noted in the journal as it is built.
    pub fn new(name: &'static str, version: u32) -> Plugin {
        register(name);
        Plugin { name, version }
    }
}

/// A borrowed text and its length in characters: the type of a `label!`
/// static, with the lifetime handed in.
#[derive(Debug)]
pub struct Label<'a> {
    pub text: &'a str,
    pub chars: usize,
}

impl<'a> Label<'a> {
    pub fn new(text: &'a str) -> Label<'a> {
        Label { text, chars: text.chars().count() }
    }
}

/// A start-up function with the body given: `on_start!(fn NAME { ... })`,
/// or with the attribute's arguments first, as a `meta`:
/// `on_start!(#[priority = 150] fn NAME { ... })`.
#[macro_export]
macro_rules! on_start {
    (fn $name:ident $body:block) => {
        #[$crate::vorn]
        fn $name() $body
    };
    (#[$arg:meta] fn $name:ident $body:block) => {
        #[$crate::vorn($arg)]
        fn $name() $body
    };
    (unsafe fn $name:ident $body:block) => {
        #[$crate::vorn]
        unsafe fn $name() $body
    };
}

/// A function with the caller's attributes and visibility, the attribute
/// that makes it start-up or exit code among them:
/// `declare! { #[wrapper::vorn] fn NAME { ... } }`.
#[macro_export]
macro_rules! declare {
    ($(#[$attr:meta])* $vis:vis fn $name:ident $body:block) => {
        $(#[$attr])*
        $vis fn $name() $body
    };
}

/// A plugin: a start-up function that notes its name in the journal.
/// `plugin!(NAME)`, `plugin!(NAME, priority = EXPR)`, or
/// `plugin!(NAME, order LITERAL)` for the priority as a `literal`.
#[macro_export]
macro_rules! plugin {
    ($name:ident) => {
        #[$crate::__private::vorn]
        fn $name() {
            $crate::register(stringify!($name));
        }
    };
    ($name:ident, priority = $priority:expr) => {
        #[$crate::__private::vorn(priority = $priority)]
        fn $name() {
            $crate::register(stringify!($name));
        }
    };
    ($name:ident, order $priority:literal) => {
        #[$crate::startup(priority = $priority)]
        fn $name() {
            $crate::register(stringify!($name));
        }
    };
}

/// A start-up function that calls `hook` (any path to a function), then
/// notes its name: `startup_hook!(NAME => path::to::hook)`.
#[macro_export]
macro_rules! startup_hook {
    ($name:ident => $hook:path) => {
        #[$crate::startup(crate = $crate)]
        fn $name() {
            $hook();
            $crate::register(stringify!($name));
        }
    };
}

/// A registry entry, any number of times in one module: `register!(NAME)`,
/// the attribute's arguments first as attributes if any:
/// `register!(#[priority = early] NAME)`.  Each is a start-up function
/// named `register`, kept apart from the others by `anonymous`.
#[macro_export]
macro_rules! register {
    ($(#[$arg:meta])* $name:ident) => {
        #[$crate::__private::vorn($($arg,)* anonymous, crate = $crate::__private)]
        fn register() {
            $crate::register(stringify!($name));
        }
    };
}

/// An exit hook, any number of times in one module: `at_exit!(NAME)`, an
/// exit function named `at_exit` that prints `NAME`.
#[macro_export]
macro_rules! at_exit {
    ($name:ident) => {
        #[$crate::kesh(unsafe, anonymous)]
        fn at_exit() {
            $crate::farewell(stringify!($name));
        }
    };
}

/// An exit function with the body given: `on_exit!(fn NAME { ... })`, or
/// with the attribute's arguments first: `on_exit!(#[priority = 300] fn NAME
/// { ... })`.
#[macro_export]
macro_rules! on_exit {
    (fn $name:ident $body:block) => {
        #[$crate::kesh]
        fn $name() $body
    };
    (#[$arg:meta] fn $name:ident $body:block) => {
        #[$crate::kesh($arg)]
        fn $name() $body
    };
}

/// An exit function that prints its name: `farewell!(NAME)`, or
/// `farewell!(NAME, priority = EXPR)`.
#[macro_export]
macro_rules! farewell {
    ($name:ident) => {
        #[$crate::shutdown]
        fn $name() {
            $crate::farewell(stringify!($name));
        }
    };
    ($name:ident, priority = $priority:expr) => {
        #[$crate::__private::kesh(priority = $priority, crate = $crate::__private)]
        fn $name() {
            $crate::farewell(concat!(stringify!($name), " (priority ", stringify!($priority), ")"));
        }
    };
}

/// A setting, computed at load time:
/// `setting! { #[doc = ...] VIS static NAME: TYPE = EXPR; }`.
#[macro_export]
macro_rules! setting {
    ($(#[$attr:meta])* $vis:vis static $name:ident: $t:ty = $init:expr;) => {
        #[$crate::vorn(crate = $crate::__private)]
        $(#[$attr])*
        $vis static $name: $t = $init;
    };
}

/// A setting with the attribute's arguments given, as a `meta`:
/// `prioritized! { #[vorn(priority = 180)] static NAME: TYPE = EXPR; }`.
#[macro_export]
macro_rules! prioritized {
    (#[vorn($arg:meta)] $vis:vis static $name:ident: $t:ty = $init:expr;) => {
        #[$crate::startup($arg, crate = $crate::__private)]
        $vis static $name: $t = $init;
    };
}

/// A static with a priority, naming the run-time crate by a string (the
/// calling crate must know this one as `wrapper`):
/// `ordered!(priority = EXPR, static NAME: TYPE = EXPR);`.
#[macro_export]
macro_rules! ordered {
    (priority = $priority:expr, static $name:ident: $t:ty = $init:expr) => {
        #[$crate::vorn(priority = $priority, crate = "::wrapper::__private")]
        static $name: $t = $init;
    };
}

/// A counter's start value, computed at load time, naming this crate as the
/// run-time crate: `counter!(NAME = EXPR);`.
#[macro_export]
macro_rules! counter {
    ($name:ident = $init:expr) => {
        #[$crate::vorn(crate = $crate)]
        static $name: ::core::sync::atomic::AtomicU64 = ::core::sync::atomic::AtomicU64::new($init);
    };
}

/// A static `Plugin` built at load time: `plugin_static!(VIS NAME, VERSION);`.
#[macro_export]
macro_rules! plugin_static {
    ($vis:vis $name:ident, $version:expr) => {
        #[$crate::__export::vorn::vorn(crate = $crate::__export::vorn)]
        $vis static $name: $crate::Plugin = $crate::Plugin::new(stringify!($name), $version);
    };
}

/// A static list of plugins: `plugin_list! { VIS static NAME = [a, b]; }`,
/// handed on to `__static_in!` with the attribute and the run-time crate as
/// `path`s and the type as a `ty`.
#[macro_export]
macro_rules! plugin_list {
    ($vis:vis static $name:ident = [$($plugin:ident),* $(,)?];) => {
        $crate::__static_in! {
            $crate::__private::vorn, $crate::__private;
            $vis static $name: ::std::vec::Vec<$crate::Plugin> =
                ::std::vec![$($crate::Plugin::new(stringify!($plugin), 1)),*];
        }
    };
}

#[doc(hidden)]
#[macro_export]
macro_rules! __static_in {
    ($attr:path, $rt:path; $vis:vis static $name:ident: $t:ty = $init:expr;) => {
        #[$attr(crate = $rt)]
        $vis static $name: $t = $init;
    };
}

/// A static text with the lifetime given:
/// `label! { VIS static NAME: &'static str = EXPR; }`, or a `Label` of it:
/// `label! { VIS static NAME: Label<'static> = EXPR; }`.
#[macro_export]
macro_rules! label {
    ($vis:vis static $name:ident: &$l:lifetime str = $text:expr;) => {
        #[$crate::__private::vorn(crate = $crate::__private)]
        $vis static $name: &$l str = $text;
    };
    ($vis:vis static $name:ident: Label<$l:lifetime> = $text:expr;) => {
        #[$crate::vorn(crate = $crate::__private)]
        $vis static $name: $crate::Label<$l> = $crate::Label::new($text);
    };
}

/// A static whose entry goes to the section `wrapper_table`, which the loader
/// does not run: the program calls the entries itself, or the first read
/// computes the value.  `table_entry! { static NAME: TYPE = EXPR; }`, or
/// with the section's name as an `expr`:
/// `table_entry! { in "wrapper_table", static NAME: TYPE = EXPR; }`.
#[macro_export]
macro_rules! table_entry {
    (static $name:ident: $t:ty = $init:expr;) => {
        #[$crate::vorn(link_section = "wrapper_table", crate = $crate::__private)]
        static $name: $t = $init;
    };
    (in $section:expr, static $name:ident: $t:ty = $init:expr;) => {
        #[$crate::__private::vorn(crate = $crate::__private, link_section = $section)]
        static $name: $t = $init;
    };
}

// The library's own items, naming the attributes through vorn directly.
macro_rules! builtin {
    (fn $name:ident $body:block) => {
        #[::vorn::vorn]
        fn $name() $body
    };
    (static $name:ident: $t:ty = $init:expr;) => {
        #[::vorn::vorn]
        static $name: $t = $init;
    };
    (exit $name:ident, priority = $priority:literal) => {
        #[::vorn::kesh(priority = $priority)]
        fn $name() {
            farewell(concat!(stringify!($name), " (priority ", stringify!($priority), ")"));
        }
    };
}

builtin!(fn builtin_start {
    register("builtin_start");
});

/// What plugins made by `needs_setup!` run after, wherever they are.
pub mod deps {
    #[vorn::vorn(export)]
    fn setup() {
        crate::register("setup");
    }
}

/// A plugin that runs after the library's `deps::setup`:
/// `needs_setup!(NAME)`.
#[macro_export]
macro_rules! needs_setup {
    ($name:ident) => {
        #[$crate::__private::vorn(after = $crate::deps::setup, crate = $crate::__private)]
        fn $name() {
            $crate::register(stringify!($name));
        }
    };
}

builtin! {
    static BUILTINS: Vec<&'static str> = {
        register("BUILTINS");
        vec!["core", "log"]
    };
}

// Runs last of every exit function in the program.
builtin!(exit builtin_exit, priority = 101);

// The exported macros, called where `$crate` is this crate.
plugin!(builtin_plugin);
farewell!(builtin_farewell);
setting! {
    static BUILTIN_SETTING: String = {
        register("BUILTIN_SETTING");
        "builtin".to_uppercase()
    };
}

/// The library's built-in plugins, computed at load time.
pub fn builtins() -> &'static [&'static str] {
    &BUILTINS
}

/// A setting of the library's own.
pub fn builtin_setting() -> &'static str {
    &BUILTIN_SETTING
}
