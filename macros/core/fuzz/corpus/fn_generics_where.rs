fn f<'a, T: Clone + ?Sized, const N: usize>() where T: Default + 'a, for<'b> &'b T: Send {}
