//! Start-up functions ordered by dependency, declared here so that link
//! order alone would run each dependent first: a chain, a diamond, a
//! dependency in the library crate, dependencies within one priority level,
//! and two `anonymous` functions of one name, as a registry writes them.  Each notes its name in `ordering_log::AFTER`; `main` checks
//! every edge.

use vorn::vorn;

fn ran(name: &'static str) {
    ordering_log::AFTER.lock().unwrap().push(name);
}

/// Each `(dependency, dependent)` pair of this file.
pub const EDGES: &[(&str, &str)] = &[
    ("chain 1", "chain 2"),
    ("chain 2", "chain 3"),
    ("diamond base", "diamond left"),
    ("diamond base", "diamond right"),
    ("diamond left", "diamond top"),
    ("diamond right", "diamond top"),
    ("lib exported", "uses lib"),
    ("level 150 first", "level 150 second"),
    ("level 101", "level 150 first"),
    ("chain 3", "registry a"),
    ("diamond top", "registry b"),
];

#[vorn(anonymous, after = chain_3)]
fn register() {
    ran("registry a");
}

#[vorn(anonymous, after = diamond_top)]
fn register() {
    ran("registry b");
}

#[vorn(after = chain_2)]
fn chain_3() {
    ran("chain 3");
}

#[vorn(after = self::chain_1)]
fn chain_2() {
    ran("chain 2");
}

#[vorn(unsafe, after = sides::left, after = sides::right)]
fn diamond_top() {
    ran("diamond top");
}

mod sides {
    #[vorn::vorn(after = super::diamond_base)]
    fn left() {
        super::ran("diamond left");
    }

    #[vorn::vorn(after = crate::deps::diamond_base)]
    fn right() {
        super::ran("diamond right");
    }
}
#[vorn(after = ordering_log::deps::exported)]
fn uses_lib() {
    ran("uses lib");
}

#[vorn(priority = 150, after = level_150_first)]
fn level_150_second() {
    ran("level 150 second");
}

// A dependency at an earlier level has run already.
#[vorn(priority = 150, after = level_101)]
fn level_150_first() {
    ran("level 150 first");
}

#[vorn(priority = 101)]
fn level_101() {
    ran("level 101");
}

#[vorn]
fn diamond_base() {
    ran("diamond base");
}

#[vorn]
fn chain_1() {
    ran("chain 1");
}
