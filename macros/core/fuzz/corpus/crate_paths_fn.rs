#[$crate::marker] fn init() { $crate::setup(); }
