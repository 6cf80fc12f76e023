static X: Vec<Vec<u8>>= v();
