//! Start-up functions and load-time statics, as the tests see them: every one
//! in this binary has run before the test harness's `main`, so each test only
//! reads what they left behind.  The order among start-up items is not fixed,
//! and nothing here depends on it.

use std::collections::HashMap;
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};

use vorn::vorn;

/// Counts the runs of one start-up function.
struct Runs(AtomicUsize);

impl Runs {
    const fn new() -> Self {
        Runs(AtomicUsize::new(0))
    }
    fn record(&self) {
        self.0.fetch_add(1, SeqCst);
    }
    fn get(&self) -> usize {
        self.0.load(SeqCst)
    }
}

// ---- start-up functions of every shape ----

static PLAIN: Runs = Runs::new();
#[vorn]
fn plain() {
    PLAIN.record();
}

static UNSAFE_FN: Runs = Runs::new();
#[vorn]
unsafe fn unsafe_start() {
    UNSAFE_FN.record();
}

static WITH_ARGS: Runs = Runs::new();
#[vorn(ignored, arguments)]
fn with_args() {
    WITH_ARGS.record();
}

static INNER_ATTR: Runs = Runs::new();
#[vorn]
fn inner_attribute() {
    #![allow(unused_variables)]
    let unused = 1;
    INNER_ATTR.record();
}

static RAW_NAME: Runs = Runs::new();
#[vorn]
fn r#match() {
    RAW_NAME.record();
}

static NON_ASCII: Runs = Runs::new();
#[vorn]
fn grüßen() {
    NON_ASCII.record();
}

/// Two start-up functions and two load-time statics side by side.
mod pair {
    use super::Runs;
    use vorn::vorn;

    pub static FIRST: Runs = Runs::new();
    pub static SECOND: Runs = Runs::new();

    #[vorn]
    fn first() {
        FIRST.record();
    }

    #[vorn]
    fn second() {
        SECOND.record();
    }

    #[vorn]
    pub static SQUARES: Vec<u32> = (1..=4).map(|n| n * n).collect();

    #[vorn]
    pub static WORDS: Vec<String> = "load time".split(' ').map(str::to_uppercase).collect();
}

/// The same names in two modules: two independent items each.
mod left {
    use vorn::vorn;

    pub static SETUP: super::Runs = super::Runs::new();

    #[vorn]
    fn setup() {
        SETUP.record();
    }

    #[vorn]
    pub static NAME: String = "left".repeat(2);
}

mod right {
    use vorn::vorn;

    pub static SETUP: super::Runs = super::Runs::new();

    #[vorn]
    fn setup() {
        SETUP.record();
    }

    #[vorn]
    pub static NAME: String = "right".to_uppercase();
}

#[test]
fn every_start_up_function_ran_once_before_the_tests() {
    let table: [(&str, &Runs); 10] = [
        ("plain", &PLAIN),
        ("unsafe fn", &UNSAFE_FN),
        ("#[vorn(ignored, arguments)]", &WITH_ARGS),
        ("inner attribute in the body", &INNER_ATTR),
        ("r#match", &RAW_NAME),
        ("grüßen", &NON_ASCII),
        ("pair::first", &pair::FIRST),
        ("pair::second", &pair::SECOND),
        ("left::setup", &left::SETUP),
        ("right::setup", &right::SETUP),
    ];
    let wrong: Vec<String> = table
        .iter()
        .filter(|(_, runs)| runs.get() != 1)
        .map(|(name, runs)| format!("{name}: {} runs", runs.get()))
        .collect();
    assert!(wrong.is_empty(), "expected one run each, got {wrong:?}");
}

// ---- load-time statics ----

static GREETING_BUILDS: Runs = Runs::new();

/// A block of non-const calls, run at load time rather than on first use.
#[vorn]
static GREETING: String = {
    GREETING_BUILDS.record();
    let mut s = String::from("hello");
    s.push_str(", ");
    s.push_str(&"world".to_uppercase());
    s
};

#[test]
fn a_static_is_computed_once_at_load_time() {
    assert_eq!(GREETING_BUILDS.get(), 1, "computed before its first use");
    assert_eq!(*GREETING, "hello, WORLD");
    assert_eq!(GREETING.len(), 12, "methods of the value through deref");
    assert_eq!(GREETING_BUILDS.get(), 1, "reading it does not compute it again");
}

#[test]
fn two_statics_in_one_module() {
    assert_eq!(*pair::SQUARES, [1, 4, 9, 16]);
    assert_eq!(*pair::WORDS, ["LOAD", "TIME"]);
}

#[test]
fn statics_of_one_name_in_two_modules_are_independent() {
    assert_eq!(*left::NAME, "leftleft");
    assert_eq!(*right::NAME, "RIGHT");
}

mod config {
    use std::collections::HashMap;
    use vorn::vorn;

    #[vorn]
    pub static LENGTHS: HashMap<&'static str, usize> =
        ["one", "three", "seven"].into_iter().map(|w| (w, w.len())).collect();

    #[vorn]
    pub(crate) static LIMIT: usize = LIMIT_BASE.iter().sum();

    const LIMIT_BASE: [usize; 3] = [10, 20, 30];
}

/// The statics are named from outside their module: by path, and imported.
mod reader {
    use super::config::LENGTHS;
    use std::collections::HashMap;

    pub fn lengths() -> &'static HashMap<&'static str, usize> {
        &LENGTHS
    }

    pub fn limit() -> usize {
        *crate::config::LIMIT
    }
}

#[test]
fn pub_and_pub_crate_statics_from_another_module() {
    let expected: HashMap<&str, usize> = [("one", 3), ("three", 5), ("seven", 5)].into();
    assert_eq!(*reader::lengths(), expected);
    assert_eq!(reader::limit(), 60);
}

/// A documented static, with an attribute after `#[vorn]` that silences the
/// lint its lower-case name would otherwise raise.
#[vorn]
#[allow(non_upper_case_globals)]
static documented: Vec<u8> = b"doc".to_vec();

#[vorn]
static ÜBERSICHT: String = format!("{}-{}", "über", 1);

#[test]
fn attributed_and_non_ascii_statics() {
    assert_eq!(*documented, b"doc");
    assert_eq!(*ÜBERSICHT, "über-1");
}
