// Expanded for every target by tests/targets.rs, with no standard library
// for the target: `no_core`, and stand-ins for the names of `core` and of the
// run-time crate that the expansions write, so that the expansion resolves completely: its macros
// (`::core::ptr::addr_of!`, and `compile_error!` of the unsupported-target
// guard) are expanded and its module paths found.  The
// stand-ins' signatures are core's, their bodies nothing; the fixture is only
// expanded, never type-checked.  Expanded once as it is and once with
// `--cfg priority`, which gives each item a priority (but the one in a section
// of its own, which cannot have one).
#![feature(no_core, rustc_attrs, decl_macro)]
#![no_core]
#![allow(internal_features, dead_code, unused_macros)]

use vorn_macros::{kesh, vorn};

// The unsupported-target guard calls `compile_error!`, which `no_core`
// leaves out of scope.
#[rustc_builtin_macro]
macro_rules! compile_error {
    ($msg:expr $(,)?) => {{}};
}

// The expansions name everything through absolute `::core::...` paths.
extern crate self as core;

pub mod sync {
    pub mod atomic {
        pub enum Ordering {
            Acquire,
            Release,
            AcqRel,
        }
        pub struct AtomicBool(bool);
        impl AtomicBool {
            pub const fn new(v: bool) -> AtomicBool {
                AtomicBool(v)
            }
            pub fn swap(&self, _: bool, _: Ordering) -> bool {
                loop {}
            }
            pub fn load(&self, _: Ordering) -> bool {
                loop {}
            }
            pub fn store(&self, _: bool, _: Ordering) {
                loop {}
            }
        }
    }
}
pub mod ptr {
    pub const fn null<T>() -> *const T {
        loop {}
    }
    // core's, which the expanded text shows as `&raw const PLACE`.
    pub macro addr_of($place:expr) {
        &raw const $place
    }
}

// And the run-time crate through its default path, `::vorn`: the macro
// comes in as `vorn_macros`.
extern crate self as vorn;

pub struct Lazy<T> {
    init: fn() -> T,
}
impl<T> Lazy<T> {
    pub const fn new(init: fn() -> T, _: &'static str) -> Lazy<T> {
        Lazy { init }
    }
    pub fn load(_: &Lazy<T>) {}
}

fn setup() {}
fn finish() {}
fn compute() -> u32 {
    7
}

#[cfg_attr(not(priority), vorn)]
#[cfg_attr(priority, vorn(priority = 200))]
fn init() {
    setup();
}

#[cfg_attr(not(priority), vorn)]
#[cfg_attr(priority, vorn(priority = 150))]
static CONFIG: u32 = compute();

#[cfg_attr(not(priority), kesh)]
#[cfg_attr(priority, kesh(priority = 300))]
fn cleanup() {
    finish();
}

// The qualifiers, each where the re-emitted function must keep it: the
// function becomes `const unsafe extern "ABI" fn` in that order.
#[cfg_attr(not(priority), vorn)]
#[cfg_attr(priority, vorn(priority = 1000))]
unsafe fn raw_init() {
    setup();
}

#[cfg_attr(not(priority), kesh)]
#[cfg_attr(priority, kesh(priority = 65534))]
unsafe extern "C" fn raw_cleanup() {
    finish();
}

#[cfg_attr(not(priority), vorn)]
#[cfg_attr(priority, vorn(priority = 101))]
const fn const_init() {}

// A section of the user's: the same on every target, with no guard.
#[vorn(link_section = "plugins")]
fn listed() {}
