//! A library whose macros write `#[vorn]` and `#[kesh]` items for crates
//! that do not depend on vorn: the functions name the attributes through
//! this crate and give no `crate = ...`, which they never need; the static
//! names the run-time crate through this crate, as a static must.

pub use vorn::{kesh, vorn};

#[doc(hidden)]
pub mod __private {
    pub use vorn::*;
}

/// `on_start!(name, { ... });` runs the block before `main`.
#[macro_export]
macro_rules! on_start {
    ($name:ident, $body:block) => {
        #[$crate::vorn]
        fn $name() $body
    };
}

/// `on_start_ranked!(name, { ... });` the same, with a priority.
#[macro_export]
macro_rules! on_start_ranked {
    ($name:ident, $body:block) => {
        #[$crate::__private::vorn(priority = 300)]
        fn $name() $body
    };
}

/// `on_exit!(name, { ... });` runs the block at exit.
#[macro_export]
macro_rules! on_exit {
    ($name:ident, $body:block) => {
        #[$crate::__private::kesh]
        fn $name() $body
    };
}

/// `setting!(NAME: T = expr);` a static computed at load or on first read.
#[macro_export]
macro_rules! setting {
    ($name:ident: $t:ty = $e:expr) => {
        #[$crate::__private::vorn(crate = $crate::__private)]
        static $name: $t = $e;
    };
}
