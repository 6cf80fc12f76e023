unsafe extern "C" fn f(...) {}
