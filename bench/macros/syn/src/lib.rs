//! The comparison point of the build-cost benchmarks: attributes with vorn's
//! names built the usual way, on syn (all item syntax) and quote.  Each one
//! parses the annotated item into a syntax tree and prints it back, which is
//! the least that a syn-based attribute does.

extern crate proc_macro;

use proc_macro::TokenStream;
use quote::quote;

fn reemit(item: TokenStream) -> TokenStream {
    match syn::parse::<syn::Item>(item) {
        Ok(item) => {
            let out: proc_macro2::TokenStream = quote! { #item };
            out.into()
        }
        Err(err) => err.to_compile_error().into(),
    }
}

#[proc_macro_attribute]
pub fn vorn(_attr: TokenStream, item: TokenStream) -> TokenStream {
    reemit(item)
}

#[proc_macro_attribute]
pub fn kesh(_attr: TokenStream, item: TokenStream) -> TokenStream {
    reemit(item)
}
