//! A library that turns on `vorn/trace` for the whole graph it is in, and
//! uses nothing of vorn's itself.

/// Something for the application to call.
pub fn answer() -> u32 {
    42
}
