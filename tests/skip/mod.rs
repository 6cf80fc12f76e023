//! A part of a test that cannot run for want of a tool (node, Wine, a
//! target's standard library): outside CI it says so and the test goes on;
//! under CI (`CI` set, as CI runs `.ci/run`) it fails, since there the test
//! command has installed every tool first (scripts/prerequisites.sh) and a
//! part that does not run would pass unseen.

use std::io::Write;

/// Reports that `why` keeps a part of the test from running.
pub fn skip(why: &str) {
    if std::env::var_os("CI").map_or(false, |ci| !ci.is_empty()) {
        panic!("{why}; CI is set, and under CI no part of a test is skipped");
    }
    // Past the test harness's capture: a skip is seen in every run.
    let _ = writeln!(std::io::stderr(), "skipped: {why}");
}
