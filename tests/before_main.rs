//! What the standard library offers to start-up code, measured: the program
//! in tests/before_main/ records in a `#[vorn]` function what it finds
//! (allocation, the arguments, an environment variable, a thread spawned
//! and joined with a thread-local's destructor, a thread-local that `main`
//! reads, a write to stdout, the clock, a `Mutex`) and `main` prints one
//! line per check.  The README's "Code before `main`" says the same; a line
//! that changes means that it no longer holds.
//!
//! When these tests are built for another target, `VORN_TEST_TARGET` names
//! it: the fixture is built for it too, and run through the emulator that
//! `VORN_TEST_RUNNER` names, if any (see tests/runner).
#![cfg(target_os = "linux")]

mod runner;

#[test]
fn std_works_before_main_as_documented() {
    let exe = runner::build_fixture("before_main", "vorn-before-main");
    let run = runner::command(&exe)
        .args(["one", "two"])
        .env("VORN_FIXTURE_VAR", "before-main")
        .output()
        .expect("the fixture runs");
    // musl's C runtime hands start-up code no arguments: the standard
    // library gets them in `main`.
    let args = if cfg!(target_env = "musl") {
        "args: 0 before main, 3 in main"
    } else {
        "args: 3 before main, the same as in main"
    };
    let want = [
        "stdout: written before main",
        "alloc: Vec, String and Box work (sum 55)",
        args,
        "env::var: Ok(\"before-main\") before main, the same as in main",
        "thread: spawned and joined, returned 42, its thread-local dropped",
        "thread-local: set before main, main reads 7",
        "stdout: write before main succeeded",
        "Instant: taken before main, no later than one taken in main",
        "Mutex: locked before main and in main",
    ];
    let stdout = String::from_utf8_lossy(&run.stdout);
    assert!(
        run.status.success() && stdout.lines().eq(want.iter().copied()),
        "{}\n  stdout: {stdout:?}\n  stderr: {}",
        run.status,
        String::from_utf8_lossy(&run.stderr)
    );
}
