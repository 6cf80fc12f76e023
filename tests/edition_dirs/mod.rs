//! The editions a suite has a package for: its directories `e<digits>`
//! (tests/editions, tests/wrapper), in order.

use std::fs;
use std::path::Path;

pub fn editions(suite: &Path) -> Vec<String> {
    let mut editions: Vec<String> = fs::read_dir(suite)
        .unwrap_or_else(|e| panic!("{}: {e}", suite.display()))
        .map(|entry| entry.expect("a directory entry").file_name().to_string_lossy().into_owned())
        .filter_map(|name| {
            let edition = name.strip_prefix('e')?;
            let digits = !edition.is_empty() && edition.bytes().all(|b| b.is_ascii_digit());
            digits.then(|| edition.to_string())
        })
        .collect();
    editions.sort();
    editions
}
