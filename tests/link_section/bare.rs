//! Start-up entries on a target without an operating system, in
//! `.init_array` for start-up code of the program's own that calls it.  Only
//! its object is built, for x86_64-unknown-none, and read by
//! tests/link_section.rs; without `link_section` the same items are a
//! compile error there, the target having no loader's table.
#![no_std]
#![no_main]

use core::sync::atomic::{AtomicU32, Ordering};

use vorn::vorn;

static HEAP_READY: AtomicU32 = AtomicU32::new(0);

#[vorn(link_section = ".init_array")]
fn init_heap() {
    HEAP_READY.store(1, Ordering::Relaxed);
}

#[vorn(link_section = ".init_array")]
static HEAP_LIMIT: u32 = 4096 * 16;

/// What the program's own start-up code calls once `.init_array` has run.
#[no_mangle]
pub extern "C" fn bare_main() -> u32 {
    HEAP_READY.load(Ordering::Relaxed) + *HEAP_LIMIT
}

#[panic_handler]
fn panic(_: &core::panic::PanicInfo) -> ! {
    loop {}
}
