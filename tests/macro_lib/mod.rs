//! The libraries that cargo built for the running test (the proc macro and
//! the run-time crate), for the tests that hand them to rustc themselves.

use std::path::{Path, PathBuf};

/// The features that cargo built the library `<krate>-<hash>` of `package`
/// with, from its fingerprint beside `deps`; None where it has none.
fn built_features(deps: &Path, package: &str, krate: &str, hash: &str) -> Option<Vec<String>> {
    let fingerprint = deps.parent()?.join(".fingerprint").join(format!("{package}-{hash}"));
    let json = std::fs::read_to_string(fingerprint.join(format!("lib-{krate}.json"))).ok()?;
    // `"features":"[\"trace\"]"`: a JSON string that holds a JSON list.
    let key = "\"features\":\"[";
    let start = json.find(key)? + key.len();
    let end = start + json[start..].find("]\"")?;
    let mut features: Vec<String> = json[start..end]
        .split(',')
        .map(|f| f.trim().trim_matches(|c| c == '\\' || c == '"').to_owned())
        .filter(|f| !f.is_empty())
        .collect();
    features.sort();
    Some(features)
}

/// The newest file of target/<profile>/deps, beside the test executable,
/// named `<prefix><hash><suffix>`, of the ones that cargo built with the
/// features `features` (sorted): the same directory holds the builds of
/// other feature sets (the lint stage's, say), which a test must not take.
fn newest_in_deps(prefix: &str, suffix: &str, package: &str, features: &[&str]) -> PathBuf {
    let exe = std::env::current_exe().expect("test executable");
    let deps = exe.parent().expect("deps directory");
    let krate = prefix.trim_start_matches("lib").trim_end_matches('-');
    let wanted = |name: &str| {
        let hash = &name[prefix.len()..name.len() - suffix.len()];
        built_features(deps, package, krate, hash).map_or(true, |built| built == features)
    };
    std::fs::read_dir(deps)
        .expect("read deps directory")
        .filter_map(|entry| entry.ok())
        .filter(|entry| {
            let name = entry.file_name();
            let name = name.to_string_lossy();
            name.starts_with(prefix) && name.ends_with(suffix) && wanted(&name)
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .max()
        .map(|(_, path)| path)
        .unwrap_or_else(|| panic!("no {prefix}*{suffix} with {features:?} in {}", deps.display()))
}

/// The features of `vorn` that this test is built with, sorted, and of
/// them those that `vorn` hands to `vorn-macros`.
fn vorn_features() -> Vec<&'static str> {
    let all = [
        ("default", cfg!(feature = "default")),
        ("std", cfg!(feature = "std")),
        ("trace", cfg!(feature = "trace")),
        ("used_linker", cfg!(feature = "used_linker")),
    ];
    all.iter().filter(|(_, on)| *on).map(|(name, _)| *name).collect()
}

/// The `vorn-macros` proc-macro library.
#[allow(dead_code)]
pub fn vorn_dylib() -> PathBuf {
    let prefix = format!("{}vorn_macros-", std::env::consts::DLL_PREFIX);
    let features: Vec<&str> =
        vorn_features().into_iter().filter(|f| ["trace", "used_linker"].contains(f)).collect();
    newest_in_deps(&prefix, std::env::consts::DLL_SUFFIX, "vorn-macros", &features)
}

/// The run-time library `vorn` (`libvorn-*.rlib`), which expansions of
/// statics name; give rustc `-L dependency=` its directory too, where the
/// proc macro it re-exports lies.
#[allow(dead_code)]
pub fn vorn_rlib() -> PathBuf {
    newest_in_deps("libvorn-", ".rlib", "vorn", &vorn_features())
}

/// Whether the macro writes the spellings edition 2024 asks for (`unsafe
/// extern`, `unsafe(link_section = ...)`): its build script turns them on
/// from rustc 1.82, the compiler cargo runs the tests with.
#[allow(dead_code)]
pub fn unsafe_spellings() -> bool {
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let out = std::process::Command::new(rustc).arg("-V").output().expect("run rustc -V");
    let version = String::from_utf8_lossy(&out.stdout).into_owned();
    let minor = version.split(['.', ' ']).nth(2).and_then(|m| m.parse::<u32>().ok());
    minor.expect("a rustc version") >= 82
}
