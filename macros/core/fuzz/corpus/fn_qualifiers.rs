const unsafe extern "C" fn start() {}
