pub(crate) static X: <T as Tr>::X = 0;
