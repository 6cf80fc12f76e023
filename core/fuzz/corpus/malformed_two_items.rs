fn f() {} fn g() {}
