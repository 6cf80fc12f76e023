//! The run-time part of [vorn](https://docs.rs/vorn)'s attributes: the
//! storage of a `#[vorn]` static and the trace. `vorn` re-exports it; depend
//! on `vorn`, not on this crate. A crate of its own, with no dependencies,
//! so that cargo compiles it at the start of a build, beside the macro
//! crate's build script, rather than after the macro crate.

#![no_std]
#![warn(missing_docs)]

#[cfg(feature = "std")]
extern crate std;

mod lazy;
mod sys;

pub use lazy::Lazy;

/// What the attributes' expansions call; not part of the API.
#[doc(hidden)]
#[path = "private.rs"]
pub mod __private;
