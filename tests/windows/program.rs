//! Every form of both attributes in a Windows program.  Each start-up item
//! and shutdown function records an event (see events.rs); `main` records
//! the statics' values, then ends the way its first argument says:
//! `return`, `panic` or `exit3` (`std::process::exit(3)`).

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
