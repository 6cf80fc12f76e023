//! `#[vorn(link_section = "NAME")]`, end to end.
//!
//! - tests/link_section/ (a Linux program) puts two functions and two
//!   statics in `vorn_table`: the loader runs none of them, `main` finds four
//!   entries between `__start_vorn_table` and `__stop_vorn_table` and calls
//!   each; every function then has run once, a static read before the walk
//!   was computed at that read and not again, the other by its entry.  An
//!   item of the loader's own table beside them still runs before `main`.
//!   Built in debug and in release with LTO.
//! - tests/link_section/bare.rs, `#![no_std]` and `#![no_main]`, is compiled
//!   to an object for x86_64-unknown-none and for thumbv6m-none-eabi
//!   (Cortex-M0, which has no compare-and-swap), which have no loader's
//!   table, against the `vorn` rlib that cargo builds for that target without
//!   `std`, as it is and with the `trace` feature: no compile error fires,
//!   each item's entry pointer is an absolute relocation in `.init_array` to
//!   a function of the object, and the object needs nothing but the rlib,
//!   `core` and the memory functions, nor the rlib anything but `core` and
//!   the memory functions.  The same items without `link_section` are the
//!   unsupported-target compile error.
//!
//! Needs the x86_64-unknown-none and thumbv6m-none-eabi standard libraries
//! (`rustup target add x86_64-unknown-none thumbv6m-none-eabi`) and
//! llvm-objdump (`rustup component add llvm-tools`).  When these tests are built for
//! another target, `VORN_TEST_TARGET` names it: the Linux program is built
//! for it too, and run through the emulator that `VORN_TEST_RUNNER` names,
//! if any (see tests/runner).
#![cfg(target_os = "linux")]

mod cargo_vorn;
mod runner;

use std::ffi::OsString;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

const TABLE_LINES: &[&str] = &[
    "at main: first 0 second 0 VALUE computed 0 READ_FIRST computed 0, the loader's entry 1",
    "READ_FIRST = read (first 0 second 0 VALUE computed 0 READ_FIRST computed 1)",
    "entries in vorn_table: 4",
    "after the walk: first 1 second 1 VALUE computed 1 READ_FIRST computed 1",
    "VALUE = [1, 2, 3] (first 1 second 1 VALUE computed 1 READ_FIRST computed 1)",
];

/// The items of bare.rs, each with one entry in `.init_array`.
const BARE_ITEMS: &[&str] = &["init_heap", "HEAP_LIMIT"];
/// The targets without an operating system that bare.rs is built for: the
/// triple, the relocation of an absolute pointer, a pointer's size.
const BARE_TARGETS: &[(&str, &str, u64)] =
    &[("x86_64-unknown-none", "R_X86_64_64", 8), ("thumbv6m-none-eabi", "R_ARM_ABS32", 4)];
/// What an object for a target without an operating system may leave to
/// the linker besides `core`: the memory functions of compiler-builtins,
/// and on Arm its run-time helpers (`__aeabi_uldivmod`, ...).
const MEMORY_FUNCTIONS: &[&str] = &["memcpy", "memmove", "memset", "memcmp", "bcmp"];
const ARM_HELPERS: &str = "__aeabi_";

fn root() -> &'static Path {
    Path::new(env!("CARGO_MANIFEST_DIR"))
}

fn fixture() -> PathBuf {
    root().join("tests/link_section")
}

/// A directory of this test's own in the target directory cargo builds it
/// in (its executable is `<target dir>/<profile>/deps/link_section-<hash>`).
fn target_dir() -> PathBuf {
    let exe = std::env::current_exe().expect("the test's executable");
    exe.ancestors().nth(3).expect("the target directory").join("link_section")
}

fn cargo() -> PathBuf {
    std::env::var_os("CARGO").map_or_else(|| "cargo".into(), PathBuf::from)
}

/// The rustc beside the cargo that runs the tests.
fn rustc() -> PathBuf {
    let beside = cargo().with_file_name("rustc");
    if beside.is_file() {
        beside
    } else {
        "rustc".into()
    }
}

fn output(mut command: Command) -> Output {
    command.output().unwrap_or_else(|e| panic!("{command:?} does not start: {e}"))
}

fn text(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

/// The `vorn` rlib for a target without an operating system, and its
/// run-time part's.
struct BareVorn {
    rlibs: [PathBuf; 2],
    /// What hands it, and the macro it was built with, to rustc.
    args: Vec<OsString>,
}

/// Builds `vorn` with cargo for `target`, without `std` and with
/// `features`; the rlib and the directories come from cargo's messages.
fn cargo_build_bare(target: &str, features: &[&str]) -> BareVorn {
    let mut build = Command::new(cargo());
    build.current_dir(root()).env("CARGO_TARGET_DIR", target_dir());
    build.args(["build", "--quiet", "--message-format=json", "-p", "vorn", "--lib"]);
    build.args(["--target", target, "--no-default-features"]).args(features);
    let out = output(build);
    let stderr = text(&out.stderr);
    if !out.status.success() {
        let hint = if stderr.contains("can't find crate for `core`") {
            format!("; install the target with `rustup target add {target}`")
        } else {
            String::new()
        };
        panic!("cargo build -p vorn for {target} {features:?}{hint}:\n{stderr}");
    }
    let built = cargo_vorn::from_messages(&text(&out.stdout));
    BareVorn { rlibs: [built.rlib, built.runtime], args: built.args }
}

/// One build of the Linux program.
struct Profile {
    name: &'static str,
    args: &'static [&'static str],
    env: &'static [(&'static str, &'static str)],
    /// The directory cargo puts it in.
    dir: &'static str,
}

const PROFILES: &[Profile] = &[
    Profile { name: "debug", args: &[], env: &[], dir: "debug" },
    Profile {
        name: "release with LTO",
        args: &["--release"],
        env: &[("CARGO_PROFILE_RELEASE_LTO", "true")],
        dir: "release",
    },
];

#[test]
fn main_walks_its_own_section_of_entries() {
    let triple = std::env::var("VORN_TEST_TARGET").ok();
    let mut failures = Vec::new();
    for profile in PROFILES {
        let mut build = Command::new(cargo());
        build.current_dir(fixture()).env("CARGO_TARGET_DIR", target_dir());
        build.args(["build", "--quiet"]).args(profile.args).envs(profile.env.iter().copied());
        let mut exe = target_dir();
        if let Some(triple) = &triple {
            build.args(["--target", triple]);
            exe.push(triple);
        }
        let built = output(build);
        assert!(built.status.success(), "{}: {}", profile.name, text(&built.stderr));
        exe.push(profile.dir);
        exe.push("vorn-link-section-table");
        let run = output(runner::command(&exe));
        let stdout = text(&run.stdout);
        if !run.status.success() || !stdout.lines().eq(TABLE_LINES.iter().copied()) {
            failures.push(format!(
                "{}: {}\n  stdout: {stdout:?}\n  stderr: {}",
                profile.name,
                run.status,
                text(&run.stderr)
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// What `llvm-objdump -h -r -t -C` shows of an object.
#[derive(Default)]
struct Object {
    /// Name and size.
    sections: Vec<(String, u64)>,
    /// The section patched, the relocation's type, its target and addend.
    relocations: Vec<(String, String, String, u64)>,
    symbols: Vec<Symbol>,
}

struct Symbol {
    address: u64,
    /// The flag columns, e.g. `l     F`.
    flags: String,
    section: String,
    name: String,
}

fn hex(text: &str) -> u64 {
    u64::from_str_radix(text.trim_start_matches("0x"), 16).expect("a hexadecimal number")
}

fn parse_objdump(listing: &str) -> Object {
    /// The table of the listing that a line belongs to.
    #[derive(PartialEq)]
    enum Table {
        None,
        Sections,
        Relocations(String),
        Symbols,
    }
    let mut object = Object::default();
    let mut table = Table::None;
    for line in listing.lines() {
        if line.trim().is_empty() {
            continue;
        }
        if line.starts_with("Sections:") {
            table = Table::Sections;
        } else if let Some(rest) = line.strip_prefix("RELOCATION RECORDS FOR [") {
            table = Table::Relocations(rest.trim_end_matches("]:").to_owned());
        } else if line.starts_with("SYMBOL TABLE:") {
            table = Table::Symbols;
        } else {
            match &table {
                Table::Sections => {
                    let words: Vec<&str> = line.split_whitespace().collect();
                    // `Idx Name Size VMA Type`; section 0 has no name.
                    if words.len() >= 4 && words[0].parse::<u32>().is_ok() {
                        object.sections.push((words[1].to_owned(), hex(words[2])));
                    }
                }
                Table::Relocations(section) => {
                    let mut words = line.splitn(3, char::is_whitespace);
                    let (Some(offset), Some(kind), Some(value)) =
                        (words.next(), words.next(), words.next())
                    else {
                        continue;
                    };
                    if offset == "OFFSET" {
                        continue;
                    }
                    let value = value.trim();
                    let (target, addend) = match value.rsplit_once("+0x") {
                        Some((target, addend)) => (target, hex(addend)),
                        None => (value, 0),
                    };
                    object.relocations.push((
                        section.clone(),
                        kind.to_owned(),
                        target.to_owned(),
                        addend,
                    ));
                }
                Table::Symbols => {
                    // `ADDRESS FLAGS SECTION\tSIZE NAME`
                    let Some((left, right)) = line.split_once('\t') else { continue };
                    let Some((address, rest)) = left.split_once(' ') else { continue };
                    let Some((flags, section)) = rest.rsplit_once(' ') else { continue };
                    let name = right.split_once(' ').map_or("", |(_, name)| name);
                    // After the size, a visibility other than the default.
                    let name = [".hidden ", ".protected ", ".internal "]
                        .iter()
                        .find_map(|v| name.strip_prefix(v))
                        .unwrap_or(name);
                    object.symbols.push(Symbol {
                        address: hex(address),
                        flags: flags.to_owned(),
                        section: section.to_owned(),
                        name: name.to_owned(),
                    });
                }
                Table::None => {}
            }
        }
    }
    object
}

/// Whether a symbol, demangled, is one of `core`'s: a path in it, or an
/// implementation of one of its traits.
fn in_core(name: &str) -> bool {
    name.starts_with("core::")
        || name.starts_with("<core::")
        || (name.starts_with('<') && name.contains(" as core::"))
}

/// What a bare target lacks of what `object` leaves to the linker, besides
/// the symbols that `provided` defines: anything but `core` and the memory
/// functions.
fn needs(object: &Object, provided: &Object) -> Vec<String> {
    let defined =
        |name: &str| provided.symbols.iter().any(|s| s.section != "*UND*" && s.name == name);
    let mut needed: Vec<String> = object
        .symbols
        .iter()
        .filter(|s| s.section == "*UND*")
        .map(|s| s.name.clone())
        .filter(|name| !in_core(name) && !MEMORY_FUNCTIONS.contains(&name.as_str()))
        .filter(|name| !name.starts_with(ARM_HELPERS))
        .filter(|name| !defined(name))
        .collect();
    needed.sort();
    needed.dedup();
    needed
}

/// What is wrong with the object built from bare.rs, given the vorn rlib's
/// listing, for a target of `relocation` and pointers of `pointer` bytes.
fn check_bare_object(
    object: &Object,
    rlib: &Object,
    relocation: &str,
    pointer: u64,
) -> Vec<String> {
    let mut problems = Vec::new();
    let init_array: u64 = object
        .sections
        .iter()
        .filter(|(name, _)| name == ".init_array")
        .map(|(_, size)| size)
        .sum();
    if init_array != pointer * BARE_ITEMS.len() as u64 {
        problems.push(format!(
            "{init_array} bytes in .init_array, expected one pointer per item ({})",
            BARE_ITEMS.len()
        ));
    }
    let function = |target: &str, addend: u64| {
        let is_function = |s: &&Symbol| s.flags.contains('F') && s.section.starts_with(".text");
        // A function's own symbol, or the section symbol of its section.
        object
            .symbols
            .iter()
            .filter(is_function)
            .find(|s| s.name == target || (s.section == target && s.address == addend))
    };
    let mut entries = Vec::new();
    for (section, kind, target, addend) in &object.relocations {
        if section != ".init_array" {
            continue;
        }
        if kind != relocation {
            problems.push(format!("a {kind} relocation in .init_array, expected {relocation}"));
        }
        match function(target, *addend) {
            Some(symbol) => entries.push(symbol.name.as_str()),
            None => problems.push(format!("an entry in .init_array to no function: {target}")),
        }
    }
    for item in BARE_ITEMS {
        let of_it = entries.iter().filter(|name| name.contains(item)).count();
        if of_it != 1 {
            problems.push(format!(
                "{of_it} entries in .init_array for {item}, expected one; entries: {entries:?}"
            ));
        }
    }
    if entries.len() != BARE_ITEMS.len() {
        problems.push(format!("entries in .init_array: {entries:?}"));
    }
    for name in needs(object, rlib) {
        problems.push(format!("the object needs {name}, which neither vorn nor a bare target has"));
    }
    for name in needs(rlib, rlib) {
        problems.push(format!("the vorn rlib needs {name}, which a bare target lacks"));
    }
    problems
}

/// Compiles `source` to an object for `target` with `vorn`.
fn compile_bare(target: &str, vorn: &BareVorn, source: &Path, object: &Path) -> Output {
    let mut rustc = Command::new(rustc());
    rustc.args(["--edition", "2021", "--crate-type", "bin", "--emit", "obj", "-D", "warnings"]);
    rustc.args(["--target", target]).args(&vorn.args);
    rustc.arg("-o").arg(object).arg(source);
    output(rustc)
}

#[test]
fn init_array_entries_in_an_object_for_a_target_without_an_os() {
    let rustc_says = |args: &[&str]| {
        let mut rustc = Command::new(rustc());
        rustc.args(args);
        text(&output(rustc).stdout)
    };
    let sysroot = PathBuf::from(rustc_says(&["--print", "sysroot"]).trim());
    let version = rustc_says(&["-vV"]);
    let host = version.lines().find_map(|l| l.strip_prefix("host: ")).expect("rustc's host");
    let objdump = sysroot.join(format!("lib/rustlib/{host}/bin/llvm-objdump"));
    assert!(
        objdump.is_file(),
        "no {}: install it with `rustup component add llvm-tools`",
        objdump.display()
    );
    let out = target_dir().join("bare");
    std::fs::create_dir_all(&out).expect("create the object's directory");
    let source = fixture().join("bare.rs");
    // The same items without `link_section`: in the loader's table, which
    // this target does not have.
    let plain = out.join("plain.rs");
    let text_of_source = std::fs::read_to_string(&source).expect("read bare.rs");
    let in_table = r#"vorn(link_section = ".init_array")"#;
    assert_eq!(text_of_source.matches(in_table).count(), BARE_ITEMS.len());
    std::fs::write(&plain, text_of_source.replace(in_table, "vorn")).expect("write plain.rs");

    let mut failures = Vec::new();
    let list = |file: &Path| {
        let mut listing = Command::new(&objdump);
        listing.args(["-h", "-r", "-t", "-C"]).arg(file);
        let listing = output(listing);
        assert!(listing.status.success(), "llvm-objdump: {}", text(&listing.stderr));
        parse_objdump(&text(&listing.stdout))
    };
    let builds =
        [("vorn without std", &[][..]), ("vorn without std, with trace", &["--features", "trace"])];
    for (&(target, relocation, pointer), (what, features)) in
        BARE_TARGETS.iter().flat_map(|t| builds.iter().map(move |b| (t, b)))
    {
        let what = format!("{target}, {what}");
        let vorn = cargo_build_bare(target, features);
        let object = out.join(format!("bare-{target}-{}.o", features.len()));
        let built = compile_bare(target, &vorn, &source, &object);
        if !built.status.success() {
            failures.push(format!("{what}: bare.rs does not compile:\n{}", text(&built.stderr)));
            continue;
        }
        let mut both = list(&vorn.rlibs[0]);
        let runtime = list(&vorn.rlibs[1]);
        both.sections.extend(runtime.sections);
        both.relocations.extend(runtime.relocations);
        both.symbols.extend(runtime.symbols);
        let problems = check_bare_object(&list(&object), &both, relocation, pointer);
        if !problems.is_empty() {
            failures.push(format!("{what}: {}", problems.join("\n  ")));
        }

        let refused = compile_bare(target, &vorn, &plain, &out.join("plain.o"));
        let stderr = text(&refused.stderr);
        let message = "#[vorn] is not supported on the current target";
        if refused.status.success() || stderr.matches(message).count() != BARE_ITEMS.len() {
            failures.push(format!(
                "{what}: without link_section, expected {message:?} once per item:\n{stderr}"
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
