pub(in crate::m) static S: &'static str = "a";
