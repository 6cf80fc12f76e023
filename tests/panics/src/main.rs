//! A program whose start-up function, load-time static or shutdown function
//! panics, as `VORN_PANIC_IN` says (`fn`, `static` or `exit`; unset: none).
//! Each panic message names the item, and `main` prints one line, so the
//! test can tell which code ran.

use vorn::{kesh, vorn};

fn panics_in(item: &str) -> bool {
    std::env::var("VORN_PANIC_IN").as_deref() == Ok(item)
}

#[vorn]
fn start() {
    if panics_in("fn") {
        panic!("start-up function fails: no config");
    }
}

#[vorn]
static LIMIT: u32 = {
    if panics_in("static") {
        panic!("load-time static fails: limit missing");
    }
    64
};

#[kesh]
fn stop() {
    if panics_in("exit") {
        panic!("shutdown function fails: log closed");
    }
}

fn main() {
    println!("main ran, limit {}", *LIMIT);
}
