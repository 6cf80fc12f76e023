#[unsafe(no_mangle)] static X: u32 = 1;
