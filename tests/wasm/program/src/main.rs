//! A WebAssembly program with start-up and exit items, here and in
//! `vorn_wasm_lib`.  `main` prints the start-up events in the order they ran
//! (those without a priority, which have no order among them, sorted) and a
//! load-time static, and what the items of `lazy` left behind; the exit
//! functions print theirs after `main` returns, or on `std::process::exit(3)`
//! when the first argument is `exit`.  With the argument `cycle`, a static
//! reads itself at load time, which ends the program before `main`.  Run by
//! scripts/platforms.sh.

mod lazy;

use vorn::{kesh, vorn};
use vorn_wasm_lib::{record, say, BASE, LOG};

/// The program's arguments as the first start-up item saw them.
static EARLY_ARGS: std::sync::Mutex<Vec<String>> = std::sync::Mutex::new(Vec::new());

// Before every numbered priority; the arguments are there already.
#[vorn(priority = early)]
fn first_of_all() {
    *EARLY_ARGS.lock().unwrap() = std::env::args().collect();
    record("early");
}

#[kesh(priority = early)]
fn exit_early() {
    say("exit early");
}

// Ordered by dependency, each dependent declared before what it runs
// after, the last one in the library crate.
#[vorn(after = middle)]
fn top() {
    vorn_wasm_lib::AFTER.lock().unwrap().push("top");
}

#[vorn(after = base)]
fn middle() {
    vorn_wasm_lib::AFTER.lock().unwrap().push("middle");
}

#[vorn(after = vorn_wasm_lib::deps::exported)]
fn base() {
    vorn_wasm_lib::AFTER.lock().unwrap().push("base");
}

#[vorn(priority = 200)]
fn read_base() {
    record(format!("200 read {}", *BASE));
}

// wasm-ld gives `.init_array` itself priority 65535: `priority = 65535`
// would run among the items without one.
#[vorn(priority = 65534)]
fn last_ordered() {
    record("65534");
}

#[vorn]
static GREETING: String = {
    record("main none");
    "hello".to_uppercase()
};

#[kesh]
fn exit_unordered() {
    say("exit none");
}

#[kesh(priority = 300)]
fn exit_300() {
    say("exit 300");
}

#[kesh(priority = 101)]
fn exit_101() {
    say("exit 101");
}

fn main() {
    let mut log = LOG.lock().unwrap().clone();
    // Those without a priority run last, in no order: sort that run.
    let unordered = log.iter().rev().take_while(|e| e.ends_with(" none")).count();
    let at = log.len() - unordered;
    log[at..].sort_unstable();
    say(&format!("start-up: {}", log.join(", ")));
    say(&format!("static: {}", *GREETING));
    say(&format!("after: {}", vorn_wasm_lib::AFTER.lock().unwrap().join(", ")));
    let args: Vec<String> = std::env::args().collect();
    let early_args = EARLY_ARGS.lock().unwrap().clone();
    say(&format!("early arguments: {}", if early_args == args { "as in main" } else { "differ" }));
    say(&lazy::summary());
    if std::env::args().nth(1).as_deref() == Some("exit") {
        std::process::exit(3);
    }
}
