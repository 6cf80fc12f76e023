//! After `fork`, in a real program (tests/fork/): a static that a thread of
//! the parent was computing when the process forked stays being computed in
//! the child, whose threads that read it wait for ever (as with the standard
//! library's lazy statics) and never report a cycle, although the C library
//! gives the gone thread's stack to the child's new threads.  With the
//! run-time crate's `std` no reader panics; without it, where the C library
//! names threads, a reader that has the gone thread's name panics with a
//! message that names the fork.  The parent's thread computes the value.
#![cfg(target_os = "linux")]

use std::path::Path;
use std::process::Command;

const FORKED: &str =
    "#[vorn] static `SHARED` was read in a process forked while its initializer was running";

/// The fixture's output, built with `features`.
fn run(features: &[&str]) -> String {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    // The panics fixture's build directory: the same crates.
    let run = Command::new(cargo)
        .current_dir(root.join("tests/fork"))
        .env("CARGO_TARGET_DIR", root.join("target/panics"))
        .args(["run", "--quiet"])
        .args(features)
        .output()
        .expect("cargo runs");
    let stdout = String::from_utf8_lossy(&run.stdout).into_owned();
    assert!(
        run.status.success(),
        "{}\n{stdout}\n{}",
        run.status,
        String::from_utf8_lossy(&run.stderr)
    );
    stdout
}

#[test]
fn a_child_s_readers_wait_for_a_static_that_a_gone_thread_computed() {
    let parent = "parent: value 42, child's wait status 0\n";
    let with_std = run(&["--features", "std"]);
    assert_eq!(with_std, format!("child: 8 readers, 0 read a value, panics []\n{parent}"));

    let without_std = run(&[]);
    let (child, rest) = without_std.split_once('\n').unwrap_or((&without_std, ""));
    let panics = child.strip_prefix("child: 8 readers, 0 read a value, panics [");
    let only_forked = panics.and_then(|p| p.strip_suffix(']')).map_or(false, |list| {
        list.split(", ").filter(|m| !m.is_empty()).all(|m| m == format!("{FORKED:?}"))
    });
    assert!(only_forked && rest == parent, "without std:\n{without_std}");
}
