fn f<T:>>() {}
