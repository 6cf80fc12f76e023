//! The `plugin` example, loaded and unloaded at run time: its start-up items
//! run inside `dlopen`, its shutdown function inside `dlclose`, and nothing
//! of it runs again at process exit.
//!
//! The test runs itself again as a child process (this binary, filtered to
//! this test), which loads the library and prints a line at each step; the
//! library prints its own lines.  The parent checks the order of all lines.
//!
//! Two traced libraries (tests/dylib/, one source built as `one` and
//! `two`), loaded side by side with `RTLD_NOW | RTLD_GLOBAL`, keep apart:
//! neither exports the trace's C symbols, so that neither binds to the
//! other's; the first one's `dlclose` unloads it (`RTLD_NOLOAD` no longer
//! finds it) and runs its exit function, not the second's; and with
//! VORN_TRACE=1 each library's first event starts at 0.000 ms of its own
//! clock, though the second is loaded later.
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
const RTLD_NOLOAD: c_int = 4;
const RTLD_GLOBAL: c_int = 0x100;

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

/// The bracketed marker lines in `out` that begin with one of `prefixes`,
/// in order.  The test harness's own output around them is skipped.
fn markers<'a>(out: &'a str, prefixes: &[&str]) -> Vec<&'a str> {
    let mut found = Vec::new();
    let mut rest = out;
    while let Some(start) = prefixes.iter().filter_map(|p| rest.find(p)).min() {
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

    let seen = markers(&stdout, &["[host ", "[plugin "]);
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

/// Set in the child of the two-library test: the two libraries' paths,
/// one per line.
const TRACED_VAR: &str = "VORN_TRACED_LIBRARIES";

/// The C symbols of the trace, which no library may export.
fn trace_symbols() -> Vec<String> {
    let version: String = env!("CARGO_PKG_VERSION")
        .chars()
        .map(|c| if c.is_ascii_alphanumeric() { c } else { '_' })
        .collect();
    ["on", "start", "line"].iter().map(|what| format!("vorn_trace_{version}_{what}")).collect()
}

/// The child: loads both libraries, the second a little later, then
/// unloads the first and asks whether it is gone, then the second.
fn load_two(one: &str, two: &str) {
    let open = |name: &str, library: &str| {
        let path = CString::new(library).expect("a path without NUL");
        // SAFETY: loading the library runs its start-up items, which is the point.
        let handle = unsafe { dlopen(path.as_ptr(), RTLD_NOW | RTLD_GLOBAL) };
        assert!(!handle.is_null(), "dlopen {library}: {}", last_dl_error());
        println!("[host loaded {name}]");
        for symbol in trace_symbols() {
            let c = CString::new(symbol.as_str()).expect("no NUL");
            // SAFETY: only looked up, never called.
            if !unsafe { dlsym(handle, c.as_ptr()) }.is_null() {
                println!("[host {name} exports {symbol}]");
            }
        }
        (path, handle)
    };
    let (one_path, one) = open("one", one);
    // Long enough that a clock of the first library's would show it.
    std::thread::sleep(std::time::Duration::from_millis(30));
    let (_, two) = open("two", two);
    // SAFETY: nothing from the library is used after this.
    assert_eq!(unsafe { dlclose(one) }, 0, "dlclose: {}", last_dl_error());
    println!("[host closed one]");
    // SAFETY: RTLD_NOLOAD loads nothing; it finds the library if it is loaded.
    let again = unsafe { dlopen(one_path.as_ptr(), RTLD_NOW | RTLD_NOLOAD) };
    if !again.is_null() {
        println!("[host one still loaded]");
        // SAFETY: the handle just taken.
        unsafe { dlclose(again) };
    }
    // SAFETY: nothing from the library is used after this.
    assert_eq!(unsafe { dlclose(two) }, 0, "dlclose: {}", last_dl_error());
    println!("[host closed two]");
}

#[test]
fn two_traced_libraries_keep_apart() {
    if let Ok(libraries) = std::env::var(TRACED_VAR) {
        let (one, two) = libraries.split_once('\n').expect("two paths");
        return load_two(one, two);
    }
    let dir = runner::build_fixture("dylib", "libvorn_plugin_one.so");
    let dir = dir.parent().expect("the libraries' directory");
    let libraries = ["one", "two"].map(|n| dir.join(format!("libvorn_plugin_{n}.so")));
    let expected = [
        "[vorn-plugin-one start-up function]",
        "[host loaded one]",
        "[vorn-plugin-two start-up function]",
        "[host loaded two]",
        "[vorn-plugin-one exit function]",
        "[host closed one]",
        "[vorn-plugin-two exit function]",
        "[host closed two]",
    ];
    let mut problems = Vec::new();
    for trace in [None, Some("1")] {
        let mut child = runner::command(&std::env::current_exe().expect("current_exe"));
        child.args(["two_traced_libraries_keep_apart", "--exact", "--nocapture"]);
        child.args(["--test-threads", "1"]).env_remove("VORN_TRACE");
        child.env(TRACED_VAR, format!("{}\n{}", libraries[0].display(), libraries[1].display()));
        if let Some(value) = trace {
            child.env("VORN_TRACE", value);
        }
        let out = child.output().expect("run the child");
        let stdout = String::from_utf8_lossy(&out.stdout);
        let stderr = String::from_utf8_lossy(&out.stderr);
        let mut found = Vec::new();
        if !out.status.success() {
            found.push(format!("exit status {}", out.status));
        }
        let seen = markers(&stdout, &["[host ", "[vorn-plugin-"]);
        if seen != expected {
            found.push(format!("markers {seen:#?}"));
        }
        if trace.is_some() {
            // Each library's first line (its exit function's registration)
            // starts at 0.000 ms of its own clock.
            for name in ["one", "two"] {
                let item = format!(" vorn_plugin_{name}::");
                let line = stderr.lines().find(|l| l.starts_with("vorn: ") && l.contains(&item));
                match line {
                    Some(l) if l.starts_with("vorn: 0.000 ms +") => {}
                    other => found.push(format!("{name}'s first trace line: {other:?}")),
                }
            }
        }
        if !found.is_empty() {
            problems.push(format!(
                "VORN_TRACE {trace:?}:\n    {}\n  stdout:\n{stdout}\n  stderr:\n{stderr}",
                found.join("\n    ")
            ));
        }
    }
    assert!(problems.is_empty(), "{}", problems.join("\n"));
}
