//! The floor of the build-cost benchmarks: attributes with vorn's names that
//! return the item unchanged and have no dependencies.  Whatever a build costs
//! above this is the price of the macro itself.

extern crate proc_macro;

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn vorn(_attr: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn kesh(_attr: TokenStream, item: TokenStream) -> TokenStream {
    item
}
