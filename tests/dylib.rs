//! The `plugin` example, loaded and unloaded at run time: its start-up items
//! run inside `dlopen`, its shutdown function inside `dlclose`, and nothing
//! of it runs again at process exit.
//!
//! The test runs itself again as a child process (this binary, filtered to
//! this test), which loads the library and prints a line at each step; the
//! library prints its own lines.  The parent checks the order of all lines.
//!
//! Built for another target (`VORN_TEST_TARGET`), the test builds the library
//! for it too, and starts the child through the emulator that
//! `VORN_TEST_RUNNER` names, if any (see tests/runner).

#![cfg(any(target_os = "linux", target_os = "android"))]

mod runner;

use std::ffi::{CStr, CString};
use std::os::raw::{c_char, c_int, c_void};
use std::path::{Path, PathBuf};
use std::process::Command;

extern "C" {
    fn dlopen(filename: *const c_char, flags: c_int) -> *mut c_void;
    fn dlsym(handle: *mut c_void, symbol: *const c_char) -> *mut c_void;
    fn dlclose(handle: *mut c_void) -> c_int;
    fn dlerror() -> *const c_char;
}

const RTLD_NOW: c_int = 2;

/// Set in the child, to the library's path.
const LIBRARY_VAR: &str = "VORN_PLUGIN_LIBRARY";

/// What the library's `plugin_value` returns: the value its load-time static
/// computes.
const PLUGIN_VALUE: u64 = 655_007;

fn last_dl_error() -> String {
    // SAFETY: dlerror returns null or a C string valid until the next dl* call.
    let e = unsafe { dlerror() };
    if e.is_null() {
        "no dlerror message".to_owned()
    } else {
        unsafe { CStr::from_ptr(e) }.to_string_lossy().into_owned()
    }
}

/// Builds the example with the same target dir, target and profile as this
/// test, and returns the library's path.  `cargo test --test dylib` builds no examples,
/// and the outer cargo holds no lock while the tests run.
fn build_plugin() -> PathBuf {
    let exe = std::env::current_exe().expect("current_exe");
    // <target>/<profile dir>/deps/<this test>
    let profile_dir = exe.parent().and_then(Path::parent).expect("the test's profile dir");
    let mut cargo = Command::new(env!("CARGO"));
    cargo.current_dir(env!("CARGO_MANIFEST_DIR")).args(["build", "--quiet", "--example", "plugin"]);
    if let Some(triple) = std::env::var("VORN_TEST_TARGET").ok().filter(|t| !t.is_empty()) {
        cargo.args(["--target", &triple]);
    }
    match profile_dir.file_name().and_then(|n| n.to_str()) {
        Some("debug") => {}
        Some(profile) => {
            cargo.args(["--profile", profile]);
        }
        None => panic!("no profile dir above {}", exe.display()),
    }
    let status = cargo.status().expect("run cargo");
    assert!(status.success(), "cargo build --example plugin: {status}");
    let library = profile_dir.join("examples").join("libplugin.so");
    assert!(library.is_file(), "no library at {}", library.display());
    library
}

/// The child: loads, uses and unloads the library, printing each step.
fn load_and_unload(library: &str) {
    let path = CString::new(library).expect("a path without NUL");
    println!("[host before dlopen]");
    // SAFETY: loading the library runs its start-up items, which is the point.
    let handle = unsafe { dlopen(path.as_ptr(), RTLD_NOW) };
    assert!(!handle.is_null(), "dlopen {library}: {}", last_dl_error());
    println!("[host after dlopen]");

    // SAFETY: looked up by name; the symbol has this signature in the library.
    let symbol = unsafe { dlsym(handle, b"plugin_value\0".as_ptr().cast()) };
    assert!(!symbol.is_null(), "dlsym plugin_value: {}", last_dl_error());
    let plugin_value: extern "C" fn() -> u64 = unsafe { std::mem::transmute(symbol) };
    println!("[host plugin_value {}]", plugin_value());

    println!("[host before dlclose]");
    // SAFETY: nothing from the library is used after this.
    let rc = unsafe { dlclose(handle) };
    assert_eq!(rc, 0, "dlclose: {}", last_dl_error());
    println!("[host after dlclose]");
}

/// The bracketed marker lines in `out`, in order.  The test harness's own
/// output around them is skipped.
fn markers(out: &str) -> Vec<&str> {
    let mut found = Vec::new();
    let mut rest = out;
    while let Some(start) = rest.find("[host ").into_iter().chain(rest.find("[plugin ")).min() {
        let end = rest[start..].find(']').map_or(rest.len(), |e| start + e + 1);
        found.push(&rest[start..end]);
        rest = &rest[end..];
    }
    found
}

#[test]
fn start_up_at_dlopen_and_shutdown_at_dlclose() {
    if let Ok(library) = std::env::var(LIBRARY_VAR) {
        load_and_unload(&library);
        return;
    }
    let library = build_plugin();
    let out = runner::command(&std::env::current_exe().expect("current_exe"))
        .args(["start_up_at_dlopen_and_shutdown_at_dlclose", "--exact", "--nocapture"])
        .args(["--test-threads", "1"])
        .env(LIBRARY_VAR, &library)
        .output()
        .expect("run the child");
    let stdout = String::from_utf8_lossy(&out.stdout);
    let stderr = String::from_utf8_lossy(&out.stderr);
    assert!(
        out.status.success(),
        "child failed: {}\nstdout:\n{stdout}\nstderr:\n{stderr}",
        out.status
    );

    let seen = markers(&stdout);
    let value = format!("[host plugin_value {PLUGIN_VALUE}]");
    let tail = [
        "[host after dlopen]",
        value.as_str(),
        "[host before dlclose]",
        "[plugin shutdown function]",
        "[host after dlclose]",
    ];
    let start_up_in_some_order = [
        ["[plugin start-up function]", "[plugin static initializer]"],
        ["[plugin static initializer]", "[plugin start-up function]"],
    ];
    let fits = start_up_in_some_order.iter().any(|start_up| {
        let expected: Vec<&str> =
            ["[host before dlopen]"].into_iter().chain(*start_up).chain(tail).collect();
        seen == expected
    });
    assert!(fits, "unexpected order of events: {seen:#?}\nstdout:\n{stdout}");
}
