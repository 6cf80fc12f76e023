// A dependency may not run at a later priority level than its dependent:
// a higher number, or none while the dependent has one.

#[vorn::vorn(priority = 200, after = later)]
fn ranked() {}

#[vorn::vorn(priority = 300)]
fn later() {}

// The same of a function that nothing can name, which has no rank of its own.
#[vorn::vorn(anonymous, priority = 200, after = later)]
fn registered() {}

#[vorn::vorn(priority = early, after = plain)]
fn early_one() {}

#[vorn::vorn]
fn plain() {}

fn main() {}
