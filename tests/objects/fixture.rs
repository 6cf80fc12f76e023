// Compiled to an object file for each target of tests/objects.rs, which
// reads the object back: one item of each kind, with a priority under
// `--cfg priority`.
use std::sync::atomic::{AtomicUsize, Ordering};

static COUNT: AtomicUsize = AtomicUsize::new(0);

#[cfg_attr(not(priority), vorn::vorn)]
#[cfg_attr(priority, vorn::vorn(priority = 200))]
fn init() {
    COUNT.fetch_add(1, Ordering::Relaxed);
}

#[cfg_attr(not(priority), vorn::vorn)]
#[cfg_attr(priority, vorn::vorn(priority = 150))]
static CONFIG: usize = COUNT.load(Ordering::Relaxed) + 1;

#[cfg_attr(not(priority), vorn::kesh)]
#[cfg_attr(priority, vorn::kesh(priority = 300))]
fn cleanup() {
    COUNT.fetch_sub(*CONFIG, Ordering::Relaxed);
}
