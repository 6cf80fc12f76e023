static X: &dyn Iterator<Item = u8> = &E;
