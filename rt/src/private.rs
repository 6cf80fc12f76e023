// What the expansions call besides `Lazy`: the trace.
#[cfg(feature = "trace")]
pub mod trace;
