// The trace's `struct timespec` (rt/src/timespec.rs), compiled for a target
// as an object whose section `.vorn_layout` holds its size, its alignment
// and the offset of its nanoseconds (tests/trace.rs).  Built against a
// `core` of the target's own, so it marks itself as the builtins crate.
#![feature(compiler_builtins)]
#![compiler_builtins]
#![no_std]
#![allow(internal_features, dead_code)]

#[path = "../../../rt/src/timespec.rs"]
mod timespec;

use timespec::Timespec;

#[no_mangle]
#[link_section = ".vorn_layout"]
pub static VORN_TIMESPEC_LAYOUT: [u32; 3] = [
    core::mem::size_of::<Timespec>() as u32,
    core::mem::align_of::<Timespec>() as u32,
    core::mem::offset_of!(Timespec, nanos) as u32,
];
