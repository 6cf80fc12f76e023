// A leaked `&mut` initializes a shared reference.
use std::sync::Mutex;
use vorn::vorn;

#[vorn]
static M: &'static Mutex<u32> = Box::leak(Box::new(Mutex::new(5)));

fn main() {
    *M.lock().unwrap() += 1;
    assert_eq!(*M.lock().unwrap(), 6);
}
