//! The proc-macro library that cargo built for the running test, for the
//! tests that hand it to rustc themselves (`--extern vorn=PATH`).

use std::path::PathBuf;

/// The newest `vorn` proc-macro library beside the test executable, in
/// target/<profile>/deps.
pub fn vorn_dylib() -> PathBuf {
    let exe = std::env::current_exe().expect("test executable");
    let deps = exe.parent().expect("deps directory");
    let prefix = format!("{}vorn-", std::env::consts::DLL_PREFIX);
    let suffix = std::env::consts::DLL_SUFFIX;
    std::fs::read_dir(deps)
        .expect("read deps directory")
        .filter_map(|entry| entry.ok())
        .filter(|entry| {
            let name = entry.file_name();
            let name = name.to_string_lossy();
            name.starts_with(&prefix) && name.ends_with(suffix)
        })
        .filter_map(|entry| Some((entry.metadata().ok()?.modified().ok()?, entry.path())))
        .max()
        .map(|(_, path)| path)
        .unwrap_or_else(|| panic!("no {prefix}*{suffix} in {}", deps.display()))
}
