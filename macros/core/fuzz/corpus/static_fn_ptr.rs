static X: fn() -> u8 = f;
