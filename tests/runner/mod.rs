//! Starting a test's own programs, directly or through an emulator: built for
//! another target, the tests run them through `VORN_TEST_RUNNER`, a program
//! and its arguments split at spaces, as cargo's `CARGO_TARGET_<TRIPLE>_RUNNER`
//! (scripts/platforms.sh sets both).

use std::path::Path;
use std::process::Command;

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
