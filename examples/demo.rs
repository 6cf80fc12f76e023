//! A tour of vorn: code that runs before `main`, a static computed when the
//! program is loaded, and code that runs when the process exits.
//!
//!     cargo run --example demo
//!     DEMO_GREETING=Howdy cargo run --example demo

use std::collections::HashMap;

use vorn::{kesh, vorn};

/// Runs before `main`: no call to it appears anywhere in this program.
#[vorn]
fn announce() {
    println!("[before main] `announce` runs while the program is being loaded");
}

/// Computed once, before `main` here (at load time, or by its first read if
/// that came earlier), by code no `const` could hold: it reads the
/// environment and fills a `HashMap`.  `main` reads it like any static.
#[vorn]
static SETTINGS: HashMap<&'static str, String> = {
    let mut settings = HashMap::new();
    let greeting = std::env::var("DEMO_GREETING").unwrap_or_else(|_| "Hello".to_owned());
    settings.insert("greeting", greeting);
    let user = std::env::var("USER").unwrap_or_else(|_| "stranger".to_owned());
    settings.insert("user", user);
    println!("[before main] SETTINGS is built from the environment, {} entries", settings.len());
    settings
};

/// Runs when the process exits, after `main` has returned.
#[kesh]
fn goodbye() {
    println!("[after main]  `goodbye` runs as the process exits");
}

fn main() {
    println!("[main]        main starts; both lines above came first (in either order)");
    println!("[main]        SETTINGS says: {}, {}!", SETTINGS["greeting"], SETTINGS["user"]);
    println!("[main]        main returns");
}
