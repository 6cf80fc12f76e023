//! The libraries that cargo built for the running test (the proc macro and
//! the run-time crate), for the tests that hand them to rustc themselves.

use std::path::PathBuf;

/// The newest file of target/<profile>/deps, beside the test executable,
/// whose name has this prefix and suffix.
fn newest_in_deps(prefix: &str, suffix: &str) -> PathBuf {
    let exe = std::env::current_exe().expect("test executable");
    let deps = exe.parent().expect("deps directory");
    std::fs::read_dir(deps)
        .expect("read deps directory")
        .filter_map(|entry| entry.ok())
        .filter(|entry| {
            let name = entry.file_name();
            let name = name.to_string_lossy();
            name.starts_with(prefix) && name.ends_with(suffix)
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .max()
        .map(|(_, path)| path)
        .unwrap_or_else(|| panic!("no {prefix}*{suffix} in {}", deps.display()))
}

/// The `vorn-macros` proc-macro library.
#[allow(dead_code)]
pub fn vorn_dylib() -> PathBuf {
    let prefix = format!("{}vorn_macros-", std::env::consts::DLL_PREFIX);
    newest_in_deps(&prefix, std::env::consts::DLL_SUFFIX)
}

/// The run-time library `vorn` (`libvorn-*.rlib`), which expansions of
/// statics name; give rustc `-L dependency=` its directory too, where the
/// proc macro it re-exports lies.
#[allow(dead_code)]
pub fn vorn_rlib() -> PathBuf {
    newest_in_deps("libvorn-", ".rlib")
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
