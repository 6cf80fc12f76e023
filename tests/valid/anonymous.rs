// `anonymous` lets a macro write the same start-up function name any number
// of times in one module: each function and its registration stand in a
// block of their own, and each body runs once before `main`.  The names of
// the module stay visible inside (`COUNT`, `Registry`, `self::`).
use std::sync::atomic::{AtomicU32, Ordering::SeqCst};
use std::sync::Mutex;

use vorn::vorn;

static COUNT: AtomicU32 = AtomicU32::new(0);
static SEEN: Mutex<Vec<&'static str>> = Mutex::new(Vec::new());

struct Registry;

impl Registry {
    fn add(name: &'static str) {
        SEEN.lock().unwrap().push(name);
    }
}

macro_rules! register {
    ($name:literal) => {
        #[vorn(anonymous)]
        fn register() {
            COUNT.fetch_add(1, SeqCst);
            self::Registry::add($name);
        }
    };
}

register!("png");
register!("jpeg");
register!("gif");

// With the other arguments, and a `$m:meta` fragment.
macro_rules! register_with {
    ($m:meta, $name:literal) => {
        #[vorn($m, anonymous, unsafe)]
        fn register() {
            Registry::add($name);
        }
    };
}

register_with!(crate = ::vorn, "webp");
#[cfg(not(target_vendor = "apple"))]
register_with!(priority = early, "tiff");
#[cfg(target_vendor = "apple")]
register_with!(unsafe, "tiff");

fn main() {
    // A function that a block hides from its module can still be written
    // beside them under the same name.
    fn register() -> u32 {
        COUNT.load(SeqCst)
    }
    assert_eq!(register(), 3);
    let mut seen = SEEN.lock().unwrap().clone();
    seen.sort_unstable();
    assert_eq!(seen, ["gif", "jpeg", "png", "tiff", "webp"]);
}
