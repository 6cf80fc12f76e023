// A static formats as its value does, through `{:?}` and `{}` with every
// flag, and formatting is a read: it computes a value that no read has yet,
// before `main` too.
use std::fmt;
use std::sync::atomic::{AtomicU32, Ordering};

static COMPUTED: AtomicU32 = AtomicU32::new(0);

#[derive(Debug)]
struct Point {
    x: i32,
    y: i32,
}

impl fmt::Display for Point {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "({}, {})", self.x, self.y)
    }
}

#[vorn::vorn]
static NAME: String = String::from("vorn");

#[vorn::vorn]
static RATIO: f64 = 1.23456;

#[vorn::vorn]
static ORIGIN: Point = Point { x: 0, y: -1 };

#[vorn::vorn]
static LIST: Vec<Option<&str>> = vec![Some("a"), None];

#[vorn::vorn]
static FIRST_READ_BY_FORMAT: u32 = {
    COMPUTED.fetch_add(1, Ordering::SeqCst);
    7
};

static AT_LOAD: std::sync::Mutex<String> = std::sync::Mutex::new(String::new());

// Priority 101 runs before the statics' own entries: its `{}` computes the
// static.
#[cfg_attr(not(target_vendor = "apple"), vorn::vorn(priority = 101))]
#[cfg_attr(target_vendor = "apple", vorn::vorn)]
fn early() {
    *AT_LOAD.lock().unwrap() = format!("{} {:?}", FIRST_READ_BY_FORMAT, NAME);
}

fn main() {
    println!("{:?} {} {:?} {}", NAME, NAME, ORIGIN, ORIGIN);
    let cases: &[(String, String)] = &[
        (format!("{:?}", NAME), format!("{:?}", &*NAME)),
        (format!("{}", NAME), format!("{}", &*NAME)),
        (format!("{:>8}|{:<6}|{:^7}", NAME, NAME, NAME), "    vorn|vorn  | vorn  ".to_owned()),
        (format!("{:.2} {:8.3} {:?}", RATIO, RATIO, RATIO), "1.23    1.235 1.23456".to_owned()),
        (format!("{:?}", ORIGIN), "Point { x: 0, y: -1 }".to_owned()),
        (format!("{:#?}", ORIGIN), format!("{:#?}", &*ORIGIN)),
        (format!("{}", ORIGIN), "(0, -1)".to_owned()),
        (format!("{:?}", LIST), "[Some(\"a\"), None]".to_owned()),
        (AT_LOAD.lock().unwrap().clone(), "7 \"vorn\"".to_owned()),
    ];
    for (got, want) in cases {
        assert_eq!(got, want);
    }
    assert_eq!(COMPUTED.load(Ordering::SeqCst), 1);
}
