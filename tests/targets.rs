//! The compiler's view of the expansions on each target: tests/targets/fixture.rs
//! is expanded with `-Zunpretty=expanded` for one target of every supported
//! family and for unsupported ones, once as it is and once with
//! `--cfg priority` (which gives each of its items a priority), and the result
//! is read back: which `link_section` each generated item keeps once
//! `cfg_attr` has been evaluated, which `cfg`-chosen form of the exit
//! registration remains, the entries' types and the absolute paths, the
//! WebAssembly once-flags, and which compile errors fire (the
//! unsupported-target guard, `#[kesh]` without an exit list, the refusal of a
//! priority on Apple targets).  The fixture is
//! `no_core`, so no standard library for the target is needed.

use std::path::{Path, PathBuf};
use std::process::Command;

/// What the targets of one family do with the fixture.
struct Family {
    /// The registration section first, then the placement sections, if any.
    sections: &'static [&'static str],
    /// Where a registration with a priority goes instead: this prefix and the
    /// priority in five digits.  `None` where a priority is refused.
    ordered: Option<&'static str>,
    /// Exit functions are registered with `__cxa_atexit` instead of `atexit`.
    apple: bool,
    supported: bool,
    /// `#[kesh]` works: the C runtime has an exit list.
    exit: bool,
    /// WebAssembly: each entry function does its work once.
    wasm: bool,
}

/// ELF systems whose loader runs `.init_array` and whose linkers group the
/// start-up and exit code in `.text.startup` / `.text.exit`.
const LINUX: Family = Family {
    sections: &[".init_array", ".text.startup", ".text.exit"],
    ordered: Some(".init_array."),
    apple: false,
    supported: true,
    exit: true,
    wasm: false,
};
const ELF: Family = Family {
    sections: &[".init_array"],
    ordered: Some(".init_array."),
    apple: false,
    supported: true,
    exit: true,
    wasm: false,
};
const APPLE: Family = Family {
    sections: &["__DATA,__mod_init_func"],
    ordered: None,
    apple: true,
    supported: true,
    exit: true,
    wasm: false,
};
const WINDOWS: Family = Family {
    sections: &[".CRT$XCU"],
    ordered: Some(".CRT$XCT"),
    apple: false,
    supported: true,
    exit: true,
    wasm: false,
};
/// WebAssembly with WASI: wasm-ld runs `.init_array`, wasi-libc has `atexit`.
const WASI: Family = Family {
    sections: &[".init_array"],
    ordered: Some(".init_array."),
    apple: false,
    supported: true,
    exit: true,
    wasm: true,
};
/// WebAssembly without a system: start-up items only.
const WASM: Family = Family { exit: false, ..WASI };
const NONE: Family = Family {
    sections: &[],
    ordered: None,
    apple: false,
    supported: false,
    exit: false,
    wasm: false,
};

const TARGETS: &[(&str, &Family)] = &[
    ("x86_64-unknown-linux-gnu", &LINUX),
    ("aarch64-linux-android", &LINUX),
    ("x86_64-unknown-freebsd", &ELF),
    ("x86_64-unknown-netbsd", &ELF),
    ("x86_64-unknown-openbsd", &ELF),
    ("x86_64-unknown-dragonfly", &ELF),
    ("x86_64-unknown-illumos", &ELF),
    ("x86_64-unknown-haiku", &ELF),
    ("x86_64-apple-darwin", &APPLE),
    ("aarch64-apple-ios", &APPLE),
    ("aarch64-apple-visionos", &APPLE),
    ("aarch64-apple-tvos", &APPLE),
    ("x86_64-pc-windows-msvc", &WINDOWS),
    ("x86_64-pc-windows-gnu", &WINDOWS),
    ("wasm32-wasip1", &WASI),
    ("wasm32-wasip2", &WASI),
    ("wasm32-unknown-unknown", &WASM),
    ("wasm64-unknown-unknown", &WASM),
    ("wasm32-unknown-emscripten", &NONE),
    ("wasm32v1-none", &NONE),
    ("x86_64-unknown-none", &NONE),
];

/// The fixture's items, in its order: their attribute, and their priority
/// under `--cfg priority`.
const ITEMS: [(&str, u32); 3] = [("vorn", 200), ("vorn", 150), ("kesh", 300)];
/// The statics that the loader reads from the initializer table: one per
/// start-up function, one per start-up static, one per shutdown function.
const REGISTRATIONS: &[&str] =
    &["static init___rust_vorn___vorn", "static CONFIG___rust_vorn___vorn", "static __kesh_export"];
/// The functions that those statics point at.
const ENTRIES: &[&str] = &["fn init___rust_vorn___vorn", "fn initer", "fn __kesh_atexit"];
/// The function handed to the C runtime's exit list.
const SHUTDOWN: &str = "fn cleanup___rust_kesh___kesh";

/// The compile errors that `family` should report, one per item, sorted.
fn expected_errors(family: &Family, priority: bool) -> Vec<String> {
    let mut want: Vec<String> = ITEMS
        .iter()
        .filter_map(|(attr, _)| {
            if !family.supported || (*attr == "kesh" && !family.exit) {
                Some(format!("error: #[{attr}] is not supported on the current target"))
            } else if priority && family.ordered.is_none() {
                Some(format!(
                    "error: #[{attr}(priority)] is not supported on Apple targets: \
                     their loader runs start-up code in link order"
                ))
            } else {
                None
            }
        })
        .collect();
    want.sort();
    want
}

/// The `(section, item)` pairs that `family` should end up with, in the
/// fixture's order.
fn expected_placements(family: &Family, priority: bool) -> Vec<(String, String)> {
    let Some((default, placements)) = family.sections.split_first() else {
        return Vec::new();
    };
    let registration = |item: usize| match family.ordered {
        Some(prefix) if priority => format!("{prefix}{:05}", ITEMS[item].1),
        _ => default.to_string(),
    };
    let startup = placements.contains(&".text.startup");
    let exit = placements.contains(&".text.exit");
    let pair = |section: &str, item: &str| (section.to_owned(), item.to_owned());
    let mut want = Vec::new();
    // Each registration static holds its entry function in its initializer.
    want.push(pair(&registration(0), REGISTRATIONS[0]));
    if startup {
        want.push(pair(".text.startup", ENTRIES[0]));
    }
    want.push(pair(&registration(1), REGISTRATIONS[1]));
    if startup {
        want.push(pair(".text.startup", ENTRIES[1]));
    }
    // The exit registration also holds the function handed to the exit list.
    want.push(pair(&registration(2), REGISTRATIONS[2]));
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

fn expand(dylib: &Path, fixture: &Path, triple: &str, priority: bool) -> Output {
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let mut rustc = Command::new(rustc);
    if priority {
        rustc.args(["--cfg", "priority"]);
    }
    let out = rustc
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

/// Everything that is wrong with the expansion for `family`.
fn check(family: &Family, priority: bool, out: &Output) -> Vec<String> {
    let mut wrong = Vec::new();
    let text = &out.stdout;

    let got = placements(text);
    let want = expected_placements(family, priority);
    if got != want {
        wrong.push(format!("link sections:\n    got  {got:?}\n    want {want:?}"));
    }

    // The cfg-chosen forms of the exit registration: exactly one remains.
    let (kept, gone) = if family.apple {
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

    // The entries' types and the paths the expansion writes, as the compiler
    // prints them (whitespace folded).
    if family.supported {
        let flat = text.split_whitespace().collect::<Vec<_>>().join(" ");
        let mut forms = vec![
            "static init___rust_vorn___vorn: unsafe extern \"C\" fn() =",
            "unsafe extern \"C\" fn init___rust_vorn___vorn() {",
            "static mut CONFIG___rust_vorn___storage: ::core::option::Option<u32> = \
             ::core::option::Option::None;",
            "let val: ::core::option::Option<u32> = ::core::option::Option::Some(compute());",
        ];
        if family.apple {
            forms.push(
                "__cxa_atexit(cb, ::core::ptr::null(), &__dso_handle as *const *const u8 as \
                 *const u8);",
            );
        } else if family.wasm {
            forms.push("fn atexit(cb: unsafe extern fn()) -> i32;");
        } else {
            forms.push("fn atexit(cb: unsafe extern fn());");
        }
        for form in forms {
            if !flat.contains(form) {
                wrong.push(format!("`{form}` is missing"));
            }
        }
        if flat.contains("usize") {
            wrong.push("an entry returns a value".into());
        }
        let once = flat.matches("static ONCE: ::core::sync::atomic::AtomicBool").count();
        if once != if family.wasm { 3 } else { 0 } {
            wrong.push(format!("{once} once-flags"));
        }
    }

    let mut errors: Vec<&str> = out
        .stderr
        .lines()
        .filter(|l| l.starts_with("error") && !l.starts_with("error: aborting"))
        .collect();
    errors.sort_unstable();
    let want = expected_errors(family, priority);
    if errors != want || out.ok != want.is_empty() {
        wrong.push(format!("expected errors {want:?}; stderr:\n{}", out.stderr));
    }
    wrong
}

#[test]
fn each_target_keeps_its_own_sections_and_exit_registration() {
    let dylib = vorn_dylib();
    let fixture = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/targets/fixture.rs");
    let mut failures = Vec::new();
    for priority in [false, true] {
        for (triple, family) in TARGETS {
            let out = expand(&dylib, &fixture, triple, priority);
            for problem in check(family, priority, &out) {
                let with = if priority { " with priorities" } else { "" };
                failures.push(format!("{triple}{with}: {problem}"));
            }
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
