//! The compiler's view of the expansions on each target: tests/targets/fixture.rs
//! is expanded with `-Zunpretty=expanded` for one target of every supported
//! family and for two unsupported ones, and the result is read back: which
//! `link_section` each generated item keeps once `cfg_attr` has been
//! evaluated, which `cfg`-chosen form of the exit registration remains, and
//! whether the unsupported-target guard fires.  The fixture is `no_core`, so
//! no standard library for the target is needed.

use std::path::{Path, PathBuf};
use std::process::Command;

/// ELF systems whose loader runs `.init_array` and whose linkers group the
/// start-up and exit code in `.text.startup` / `.text.exit`.
const LINUX: &[&str] = &[".init_array", ".text.startup", ".text.exit"];
const ELF: &[&str] = &[".init_array"];
const APPLE: &[&str] = &["__DATA,__mod_init_func"];
const WINDOWS: &[&str] = &[".CRT$XCU"];
const NONE: &[&str] = &[];

struct Target {
    triple: &'static str,
    /// The registration section first, then the placement sections, if any.
    sections: &'static [&'static str],
    /// Exit functions are registered with `__cxa_atexit` instead of `atexit`.
    apple: bool,
    supported: bool,
}

const fn t(
    triple: &'static str,
    sections: &'static [&'static str],
    apple: bool,
    supported: bool,
) -> Target {
    Target { triple, sections, apple, supported }
}

const TARGETS: &[Target] = &[
    t("x86_64-unknown-linux-gnu", LINUX, false, true),
    t("aarch64-linux-android", LINUX, false, true),
    t("x86_64-unknown-freebsd", ELF, false, true),
    t("x86_64-unknown-netbsd", ELF, false, true),
    t("x86_64-unknown-openbsd", ELF, false, true),
    t("x86_64-unknown-dragonfly", ELF, false, true),
    t("x86_64-unknown-illumos", ELF, false, true),
    t("x86_64-unknown-haiku", ELF, false, true),
    t("x86_64-apple-darwin", APPLE, true, true),
    t("aarch64-apple-ios", APPLE, true, true),
    t("aarch64-apple-visionos", APPLE, true, true),
    t("aarch64-apple-tvos", APPLE, true, true),
    t("x86_64-pc-windows-msvc", WINDOWS, false, true),
    t("x86_64-pc-windows-gnu", WINDOWS, false, true),
    t("wasm32-unknown-unknown", NONE, false, false),
    t("x86_64-unknown-none", NONE, false, false),
];

/// The statics that the loader reads from the initializer table: one per
/// start-up function, one per start-up static, one per shutdown function.
const REGISTRATIONS: &[&str] =
    &["static init___rust_vorn___vorn", "static CONFIG___rust_vorn___vorn", "static __kesh_export"];
/// The functions that those statics point at.
const ENTRIES: &[&str] = &["fn init___rust_vorn___vorn", "fn initer", "fn __kesh_atexit"];
/// The function handed to the C runtime's exit list.
const SHUTDOWN: &str = "fn cleanup___rust_kesh___kesh";

const GUARDS: &[&str] = &[
    "error: #[vorn] is not supported on the current target",
    "error: #[kesh] is not supported on the current target",
];

/// The `(section, item)` pairs that `target` should end up with, in the
/// fixture's order.
fn expected_placements(target: &Target) -> Vec<(String, String)> {
    let Some((registration, placements)) = target.sections.split_first() else {
        return Vec::new();
    };
    let startup = placements.contains(&".text.startup");
    let exit = placements.contains(&".text.exit");
    let pair = |section: &str, item: &str| (section.to_owned(), item.to_owned());
    let mut want = Vec::new();
    // Each registration static holds its entry function in its initializer.
    want.push(pair(registration, REGISTRATIONS[0]));
    if startup {
        want.push(pair(".text.startup", ENTRIES[0]));
    }
    want.push(pair(registration, REGISTRATIONS[1]));
    if startup {
        want.push(pair(".text.startup", ENTRIES[1]));
    }
    // The exit registration also holds the function handed to the exit list.
    want.push(pair(registration, REGISTRATIONS[2]));
    if exit {
        want.push(pair(".text.exit", SHUTDOWN));
    }
    if startup {
        want.push(pair(".text.startup", ENTRIES[2]));
    }
    want
}

/// Every `#[link_section = "..."]` attribute of the expanded text, with the
/// item it is attached to (`static NAME` or `fn NAME`).
fn placements(expanded: &str) -> Vec<(String, String)> {
    const ATTR: &str = "#[link_section = \"";
    let mut found = Vec::new();
    let mut rest = expanded;
    while let Some(at) = rest.find(ATTR) {
        let after = &rest[at + ATTR.len()..];
        let end = after.find('"').expect("unterminated link_section");
        let section = &after[..end];
        rest = &after[end..];
        let mut words =
            rest.split(|c: char| !(c.is_alphanumeric() || c == '_')).filter(|w| !w.is_empty());
        let item = loop {
            match words.next() {
                Some(kw @ ("static" | "fn")) => {
                    break format!("{kw} {}", words.next().unwrap_or(""))
                }
                Some(_) => {}
                None => break String::from("<no item>"),
            }
        };
        found.push((section.to_owned(), item));
    }
    found
}

/// The proc-macro library that cargo built for this test, beside the test
/// executable in target/<profile>/deps.
fn vorn_dylib() -> PathBuf {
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

struct Output {
    ok: bool,
    stdout: String,
    stderr: String,
}

fn expand(dylib: &Path, fixture: &Path, triple: &str) -> Output {
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let out = Command::new(rustc)
        .env("RUSTC_BOOTSTRAP", "1")
        .args([
            "--edition",
            "2021",
            "--target",
            triple,
            "--crate-type",
            "lib",
            "-Zunpretty=expanded",
        ])
        .arg("--extern")
        .arg(format!("vorn={}", dylib.display()))
        .arg(fixture)
        .output()
        .expect("run rustc");
    Output {
        ok: out.status.success(),
        stdout: String::from_utf8_lossy(&out.stdout).into_owned(),
        stderr: String::from_utf8_lossy(&out.stderr).into_owned(),
    }
}

/// Everything that is wrong with the expansion for `target`.
fn check(target: &Target, out: &Output) -> Vec<String> {
    let mut wrong = Vec::new();
    let text = &out.stdout;

    let got = placements(text);
    let want = expected_placements(target);
    if got != want {
        wrong.push(format!("link sections:\n    got  {got:?}\n    want {want:?}"));
    }

    // The cfg-chosen forms of the exit registration: exactly one remains.
    let (kept, gone) = if target.apple {
        (["fn __cxa_atexit(", "fn cleanup___rust_kesh___kesh(_: *const u8)"], "fn atexit(")
    } else {
        (["fn atexit(", "fn cleanup___rust_kesh___kesh()"], "fn __cxa_atexit(")
    };
    for form in kept {
        if !text.contains(form) {
            wrong.push(format!("`{form}` is missing"));
        }
    }
    if text.contains(gone) {
        wrong.push(format!("`{gone}` should be configured out"));
    }
    if text.matches("fn do_atexit(").count() != 1 {
        wrong.push("expected exactly one form of `do_atexit`".into());
    }

    let guards: Vec<&str> = GUARDS.iter().copied().filter(|g| out.stderr.contains(g)).collect();
    if target.supported {
        if !out.ok || !guards.is_empty() {
            wrong.push(format!("rustc should accept the expansion; stderr:\n{}", out.stderr));
        }
    } else {
        let errors: Vec<&str> = out.stderr.lines().filter(|l| l.starts_with("error")).collect();
        let others: Vec<&&str> = errors
            .iter()
            .filter(|l| !GUARDS.contains(l) && !l.starts_with("error: aborting"))
            .collect();
        if out.ok || guards.len() != GUARDS.len() || !others.is_empty() {
            wrong.push(format!(
                "rustc should fail with the guard messages only; stderr:\n{}",
                out.stderr
            ));
        }
    }
    wrong
}

#[test]
fn each_target_keeps_its_own_sections_and_exit_registration() {
    let dylib = vorn_dylib();
    let fixture = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/targets/fixture.rs");
    let mut failures = Vec::new();
    for target in TARGETS {
        let out = expand(&dylib, &fixture, target.triple);
        for problem in check(target, &out) {
            failures.push(format!("{}: {problem}", target.triple));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
