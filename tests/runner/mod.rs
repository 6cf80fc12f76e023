//! Starting a test's own programs, directly or through an emulator: built for
//! another target, the tests run them through `VORN_TEST_RUNNER`, a program
//! and its arguments split at spaces, as cargo's `CARGO_TARGET_<TRIPLE>_RUNNER`
//! (scripts/platforms.sh sets both).

use std::path::{Path, PathBuf};
use std::process::Command;

/// Builds the fixture package `tests/NAME` with cargo, in `target/NAME`, for
/// `VORN_TEST_TARGET` if set, and returns its program `PROGRAM`'s path.
#[allow(dead_code)] // not every test that starts programs builds a fixture
pub fn build_fixture(name: &str, program: &str) -> PathBuf {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let target = root.join("target").join(name);
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    let triple = std::env::var("VORN_TEST_TARGET").ok();
    let mut build = Command::new(cargo);
    build.current_dir(root.join("tests").join(name)).env("CARGO_TARGET_DIR", &target);
    build.args(["build", "--quiet"]);
    if let Some(triple) = &triple {
        build.args(["--target", triple]);
    }
    let build = build.output().expect("cargo runs");
    assert!(build.status.success(), "{}", String::from_utf8_lossy(&build.stderr));
    match &triple {
        Some(triple) => target.join(triple),
        None => target,
    }
    .join("debug")
    .join(program)
}

/// Runs `exe` directly, or through the emulator in `VORN_TEST_RUNNER`.
pub fn command(exe: &Path) -> Command {
    let runner = std::env::var("VORN_TEST_RUNNER").unwrap_or_default();
    let mut words = runner.split_whitespace();
    match words.next() {
        Some(program) => {
            let mut command = Command::new(program);
            command.args(words).arg(exe);
            command
        }
        None => Command::new(exe),
    }
}
