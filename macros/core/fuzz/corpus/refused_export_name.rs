#[doc = "d"]
#[unsafe(export_name = "x")]
pub static X: u32 = 1;
