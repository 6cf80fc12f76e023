//! Every form of both attributes in a Windows program, with and without a
//! priority.  Each start-up item and shutdown function records an event (see
//! events.rs); `main` records the statics' values, then ends the way its
//! first argument says: `return`, `panic` or `exit3` (`std::process::exit(3)`).

#[path = "events.rs"]
mod events;

use events::event;
use vorn::{kesh, vorn};

#[vorn]
fn plain_start() {
    event("load: plain_start");
}

#[vorn]
unsafe fn unsafe_start() {
    event("load: unsafe_start");
}

mod config {
    use super::event;
    use vorn::vorn;

    #[vorn]
    pub static GREETING: String = {
        event("load: GREETING");
        format!("hello from {}", "load time")
    };

    #[vorn]
    pub(crate) static PRIMES: Vec<u32> = {
        event("load: PRIMES");
        (2..12).filter(|n| (2..*n).all(|d| n % d != 0)).collect()
    };
}

#[vorn]
static ANSWER: u64 = {
    event("load: ANSWER");
    "42".parse().unwrap()
};

// Priorities: lower numbers start first, all before the items without one;
// at exit, the functions without a priority run first, then from the
// highest priority down.
#[vorn(priority = 101)]
static BASE: u32 = {
    event("load 101: BASE");
    41
};

#[vorn(priority = 200)]
fn after_base() {
    event(&format!("load 200: after_base reads BASE = {}", *BASE));
}

#[kesh(priority = 101)]
fn last_farewell() {
    event("exit 101: last_farewell");
}

#[kesh(priority = 300)]
fn earlier_farewell() {
    event("exit 300: earlier_farewell");
}

#[kesh]
fn farewell() {
    event("exit: farewell");
}

#[kesh]
unsafe fn unsafe_farewell() {
    event("exit: unsafe_farewell");
}

fn main() {
    event(&format!(
        "main: GREETING={:?} PRIMES={:?} ANSWER={}",
        *config::GREETING,
        *config::PRIMES,
        *ANSWER
    ));
    match std::env::args().nth(1).as_deref() {
        Some("return") => {}
        Some("panic") => panic!("main panics"),
        Some("exit3") => std::process::exit(3),
        other => panic!("unknown ending {:?}", other),
    }
}
