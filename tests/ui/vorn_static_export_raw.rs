// The raw spellings of the export attributes are the same attributes, and
// are refused like the plain ones (see vorn_static_export.rs).
use vorn::vorn;

#[vorn]
#[r#no_mangle]
pub static RAW_UNMANGLED: u32 = 1;

#[vorn]
#[unsafe(r#no_mangle)]
pub static RAW_UNSAFE_UNMANGLED: u32 = 2;

#[vorn]
#[r#export_name = "raw_exported"]
pub static RAW_NAMED: u32 = 3;

#[vorn]
#[unsafe(r#export_name = "raw_exported_too")]
pub static RAW_UNSAFE_NAMED: u32 = 4;

fn main() {}
