//! The run-time crate without its `std` feature, in a real program
//! (tests/without_std/): threads that find a static being computed wait
//! through the C library, mostly asleep, and read the one value; cycles and
//! failed initializers still panic with their messages.
#![cfg(target_os = "linux")]

use std::path::Path;
use std::process::Command;

#[test]
fn waiters_without_std_back_off_and_read_the_value() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    let run = Command::new(cargo)
        .current_dir(root.join("tests/without_std"))
        .env("CARGO_TARGET_DIR", root.join("target/without_std"))
        .args(["run", "--quiet"])
        .output()
        .expect("cargo runs");
    let stdout = String::from_utf8_lossy(&run.stdout);
    assert!(
        run.status.success() && stdout.starts_with("without std: ok"),
        "{}\n{stdout}\n{}",
        run.status,
        String::from_utf8_lossy(&run.stderr)
    );
}
