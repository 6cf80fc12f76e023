// Expanded for every target by tests/targets.rs, with no standard library
// for the target: `no_core`, and stand-ins for the few names of `core` and
// of the prelude that the expansions name, so that on a supported target the
// expansion resolves completely.  Expanded once as it is and once with
// `--cfg priority`, which gives each item a priority.
#![feature(no_core, rustc_attrs)]
#![no_core]
#![allow(internal_features, dead_code, unused_macros)]

use vorn::{kesh, vorn};

// The unsupported-target guard calls `compile_error!`, which `no_core`
// leaves out of scope.
#[rustc_builtin_macro]
macro_rules! compile_error {
    ($msg:expr $(,)?) => {{}};
}

// The expansions name everything through absolute `::core::...` paths.
extern crate self as core;

pub mod marker {
    pub struct PhantomData<T>;
}
pub mod ops {
    pub trait Deref {
        type Target;
        fn deref(&self) -> &Self::Target;
    }
}
// The once-flag of the WebAssembly entries.
pub mod sync {
    pub mod atomic {
        pub struct AtomicBool(bool);
        pub enum Ordering {
            Relaxed,
        }
    }
}
pub mod ptr {
    pub fn null<T>() -> *const T {
        loop {}
    }
}
pub mod option {
    pub enum Option<T> {
        None,
        Some(T),
    }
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
