static mut X: u32 = 0;
