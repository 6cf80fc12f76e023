static X: Vec<u8 = v();
