static X: [u8; 4] = [0; 4];
