//! Start-up and exit items with priorities, spread over two modules of this
//! binary and the `ordering_log` crate, declared out of their order.  `main`
//! checks the order the start-up items ran in, and a chain of statics over
//! both modules and the library, whose head has a priority and computes the
//! others on demand; the exit functions print theirs after `main` returns,
//! or on `std::process::exit(0)` when the first argument is `exit`.  Run by
//! tests/ordering.rs.

mod deps;
mod early;
mod late;

use std::sync::atomic::Ordering::SeqCst;

use ordering_log::{say, CHAIN_C, CHAIN_RUNS, LOG};

/// The start-up events in the order they must run; within a group, in any
/// order.
const ORDER: &[&[&str]] = &[
    &["lib early", "main early"],
    &["base 101"],
    &["lib 150", "main 150"],
    &["200 read 41"],
    &["65535"],
    &["lib none", "main none"],
];

fn main() {
    let log = LOG.lock().unwrap().clone();
    let mut rest = &log[..];
    for group in ORDER {
        let (head, tail) = rest.split_at(group.len().min(rest.len()));
        let mut got: Vec<&str> = head.iter().map(String::as_str).collect();
        let mut want = group.to_vec();
        got.sort_unstable();
        want.sort_unstable();
        assert_eq!(got, want, "start-up order: {log:?}");
        rest = tail;
    }
    assert!(rest.is_empty(), "start-up order: {log:?}");
    let chain = || CHAIN_RUNS.iter().map(|r| r.load(SeqCst)).collect::<Vec<_>>();
    assert_eq!(chain(), [1, 1, 1], "each static of the chain computed once");
    assert_eq!((*late::CHAIN_A, *early::CHAIN_B, *CHAIN_C), (3, 2, 1));
    assert_eq!(chain(), [1, 1, 1]);
    // musl's C runtime hands its start-up code no arguments, so the standard
    // library has them only from `main` on.
    let args: Vec<String> = std::env::args().collect();
    let early_args = late::EARLY_ARGS.lock().unwrap().clone();
    if cfg!(target_env = "musl") {
        assert_eq!(early_args, Vec::<String>::new());
    } else {
        assert_eq!(early_args, args, "the arguments in a `priority = early` function");
    }
    // Every function ordered by dependency ran once, after its
    // dependencies, and those with a priority before those without.
    let after = ordering_log::AFTER.lock().unwrap().clone();
    let at = |name: &str| {
        let runs: Vec<usize> = (0..after.len()).filter(|&i| after[i] == name).collect();
        assert_eq!(runs.len(), 1, "{name} ran once: {after:?}");
        runs[0]
    };
    for (dependency, dependent) in deps::EDGES {
        assert!(at(dependency) < at(dependent), "{dependency} before {dependent}: {after:?}");
    }
    assert_eq!(after.len(), 14, "{after:?}");
    assert_eq!(after[..3], ["level 101", "level 150 first", "level 150 second"], "{after:?}");
    say("start-up order ok");
    if std::env::args().nth(1).as_deref() == Some("exit") {
        std::process::exit(0);
    }
}
