//! Run code when a program or shared library is loaded, and when the process exits.
//!
//! * `#[vorn]` on a function runs it before `main` (or when the shared library
//!   that holds it is loaded).
//! * `#[vorn]` on a static computes the static's value once, at load time.
//! * `#[kesh]` on a function runs it when the process exits.

extern crate proc_macro;

use proc_macro::TokenStream;

mod bridge;

/// Runs a function, or computes a static, when the image is loaded.
#[proc_macro_attribute]
pub fn vorn(attr: TokenStream, item: TokenStream) -> TokenStream {
    drop(attr);
    bridge::expand(bridge::Attr::Vorn, item)
}

/// Runs a function when the process exits.
#[proc_macro_attribute]
pub fn kesh(attr: TokenStream, item: TokenStream) -> TokenStream {
    drop(attr);
    bridge::expand(bridge::Attr::Kesh, item)
}
