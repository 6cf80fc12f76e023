/// Docs.
#[allow(dead_code)]
static X: Box<dyn Fn(u8) -> u8> = Box::new(|x| x);
