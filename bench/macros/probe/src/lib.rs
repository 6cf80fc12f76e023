//! The floor of the bridge benchmark (bench/bridge/run): a `#[vorn]` that
//! hands back vorn's own expansion of the item, written out as text by the
//! benchmark, through one `TokenStream::from_str` call.  It walks nothing but
//! the item's top level, for the function's name, so what vorn's macro costs
//! above it is the price of getting to the same tokens.

extern crate proc_macro;

use proc_macro::{TokenStream, TokenTree};
use std::str::FromStr;

/// vorn's expansion of `fn __vorn_probe_name() { ... }`, the body the
/// benchmark's functions all share (bench/bridge/gen, written by the run).
const EXPANSION: &str = include_str!("../../../bridge/gen/expansion.rs");
const NAME: &str = "__vorn_probe_name";

#[proc_macro_attribute]
pub fn vorn(_attr: TokenStream, item: TokenStream) -> TokenStream {
    let mut after_fn = false;
    for tree in item {
        if let TokenTree::Ident(ident) = tree {
            let text = ident.to_string();
            if after_fn {
                return TokenStream::from_str(&EXPANSION.replace(NAME, &text))
                    .expect("the expansion lexes");
            }
            after_fn = text == "fn";
        }
    }
    panic!("no function name");
}
