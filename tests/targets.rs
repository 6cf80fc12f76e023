//! The compiler's view of the expansions on each target: tests/targets/fixture.rs
//! is expanded with `-Zunpretty=expanded` for one target of every supported
//! family and for unsupported ones, once as it is and once with
//! `--cfg priority` (which gives each of its items a priority), and the result
//! is read back once `cfg` and `cfg_attr` have been evaluated: which
//! `link_section` each generated item keeps, which form of the exit
//! registration remains, the entries' types, the re-emitted functions' qualifiers, the absolute paths,
//! the C declarations, the WebAssembly once-flags, and which compile errors
//! fire (the unsupported-target guard, `#[kesh]` without an exit list, the
//! refusal of a priority on Apple targets; none for an entry in a section of
//! the user's).  The fixture is `no_core`, so no standard library for the
//! target is needed.  The expansion read is the one without the `trace`
//! feature.
//!
//! Compilers that know `unsafe extern` and `unsafe(link_section)` (rustc
//! 1.82 and later) get those forms.

use std::path::Path;
use std::process::Command;

mod macro_lib;
use macro_lib::{unsafe_spellings, vorn_dylib};

mod targets_def;
use targets_def::Row;

/// What the targets of one system do with the fixture: what its row of
/// macros/core/src/targets.def says, or nothing on a target without one.
struct Family {
    /// Where the registration goes.
    section: String,
    /// Where the entry functions and the exit functions go, if anywhere.
    startup_code: Option<String>,
    exit_code: Option<String>,
    /// Where a registration with a priority goes instead: this prefix and the
    /// priority in five digits.  `None` where a priority is refused ...
    ordered: Option<String>,
    /// ... with a refusal that ends in these words.
    unordered: Option<String>,
    /// Exit functions are registered with `__cxa_atexit` instead of `atexit`.
    apple: bool,
    supported: bool,
    /// `#[kesh]` works: the C runtime has an exit list.
    exit: bool,
    /// Each entry function does its work once (WebAssembly).
    wasm: bool,
}

impl Family {
    /// The family of the row whose predicate is `predicate`; with none, an
    /// unsupported target.
    fn of(predicate: Option<&str>, rows: &[Row]) -> Family {
        let row = predicate.map(|p| {
            rows.iter().find(|r| r.predicate == p).unwrap_or_else(|| panic!("no row `{p}`"))
        });
        Family {
            section: row.map_or_else(String::new, |r| r.section.clone()),
            startup_code: row.and_then(|r| r.startup_code.clone()),
            exit_code: row.and_then(|r| r.exit_code.clone()),
            ordered: row.and_then(|r| r.ordered.clone()),
            unordered: row.and_then(|r| r.unordered.clone()),
            apple: row.map_or(false, |r| r.exit == "CXA_ATEXIT"),
            supported: row.is_some(),
            exit: row.map_or(false, Row::exit_list),
            wasm: row.map_or(false, |r| r.entry == "AGAIN"),
        }
    }
}

/// One target of each row of targets.def, some of them more, and targets
/// without one, with the predicate of their row.
const TARGETS: &[(&str, Option<&str>)] = &[
    ("x86_64-unknown-linux-gnu", Some("target_os = \"linux\"")),
    ("aarch64-linux-android", Some("target_os = \"android\"")),
    ("x86_64-unknown-freebsd", Some("target_os = \"freebsd\"")),
    ("x86_64-unknown-netbsd", Some("target_os = \"netbsd\"")),
    ("x86_64-unknown-openbsd", Some("target_os = \"openbsd\"")),
    ("x86_64-unknown-dragonfly", Some("target_os = \"dragonfly\"")),
    ("x86_64-unknown-illumos", Some("target_os = \"illumos\"")),
    ("x86_64-unknown-haiku", Some("target_os = \"haiku\"")),
    ("x86_64-apple-darwin", Some("target_os = \"macos\"")),
    ("aarch64-apple-ios", Some("target_os = \"ios\"")),
    ("aarch64-apple-visionos", Some("target_os = \"visionos\"")),
    ("aarch64-apple-tvos", Some("target_os = \"tvos\"")),
    ("x86_64-pc-windows-msvc", Some("windows")),
    ("x86_64-pc-windows-gnu", Some("windows")),
    ("wasm32-wasip1", Some("target_os = \"wasi\"")),
    ("wasm32-wasip2", Some("target_os = \"wasi\"")),
    ("wasm32-unknown-unknown", Some("all(target_family = \"wasm\", target_os = \"unknown\")")),
    ("wasm64-unknown-unknown", Some("all(target_family = \"wasm\", target_os = \"unknown\")")),
    ("wasm32-unknown-emscripten", None),
    ("wasm32v1-none", None),
    ("x86_64-unknown-none", None),
];

#[derive(PartialEq)]
enum Kind {
    /// `#[vorn]` on a function.
    Startup,
    /// `#[vorn]` on a static.
    Static,
    /// `#[kesh]`.
    Exit,
}

/// Where an item's registration goes.
enum Place {
    /// The target's section, or with `--cfg priority` its ordered section
    /// with this priority.
    Target(u32),
    /// This section of the user's, on every target.
    Own(&'static str),
}

/// One item of the fixture.
struct Item {
    kind: Kind,
    name: &'static str,
    /// Its priority under `--cfg priority`, or its own section whatever the
    /// target (`link_section = "..."`).
    place: Place,
    /// The function as the expansion re-emits it; empty for the static.
    reemitted: &'static str,
    /// How the generated code calls it.
    call: &'static str,
}

/// The fixture's items, in its order.
const ITEMS: &[Item] = &[
    Item {
        kind: Kind::Startup,
        name: "init",
        place: Place::Target(200),
        reemitted: "extern \"C\" fn init() { setup(); }",
        call: "init()",
    },
    Item { kind: Kind::Static, name: "CONFIG", place: Place::Target(150), reemitted: "", call: "" },
    Item {
        kind: Kind::Exit,
        name: "cleanup",
        place: Place::Target(300),
        reemitted: "extern \"C\" fn cleanup() { finish(); }",
        call: "cleanup()",
    },
    Item {
        kind: Kind::Startup,
        name: "raw_init",
        place: Place::Target(1000),
        reemitted: "unsafe extern \"C\" fn raw_init() { setup(); }",
        call: "unsafe { raw_init() }",
    },
    Item {
        kind: Kind::Exit,
        name: "raw_cleanup",
        place: Place::Target(65534),
        reemitted: "unsafe extern \"C\" fn raw_cleanup() { finish(); }",
        call: "unsafe { raw_cleanup() }",
    },
    Item {
        kind: Kind::Startup,
        name: "const_init",
        place: Place::Target(101),
        reemitted: "const extern \"C\" fn const_init() {}",
        call: "const_init()",
    },
    Item {
        kind: Kind::Startup,
        name: "listed",
        place: Place::Own("plugins"),
        reemitted: "extern \"C\" fn listed() {}",
        call: "listed()",
    },
];

impl Item {
    fn attr(&self) -> &'static str {
        if self.kind == Kind::Exit {
            "kesh"
        } else {
            "vorn"
        }
    }

    /// The registration static, its entry function and (for `#[kesh]`) the
    /// shutdown function all have this name.
    fn registration(&self) -> String {
        format!("{0}___rust_{1}___{1}", self.name, self.attr())
    }
}

/// The first item of the fixture's own code in the expanded text: what
/// precedes it are the stand-ins for `core`.
const FIRST_ITEM: &str = "extern \"C\" fn init()";

/// A start-up function's done flag, a static beside its entry, and the
/// statements that start the entry, as the compiler prints them (whitespace
/// folded): a plain flag, and on WebAssembly an atomic swap.  `{n}` stands
/// for the function's name.
const DONE_FLAG: &str =
    "#[allow(non_upper_case_globals)] static mut {n}___rust_vorn___done: bool = false;";
const DONE: &str = "{ if unsafe { {n}___rust_vorn___done } { return; } \
                    unsafe { {n}___rust_vorn___done = true; } }";
const WASM_DONE_FLAG: &str = "#[allow(non_upper_case_globals)] static {n}___rust_vorn___done: \
                              ::core::sync::atomic::AtomicBool = \
                              ::core::sync::atomic::AtomicBool::new(false);";
const WASM_DONE: &str = "if ::core::sync::atomic::AtomicBool::swap(&{n}___rust_vorn___done, true, \
                         ::core::sync::atomic::Ordering::AcqRel) { return; }";

/// The once-flag that starts a WebAssembly entry, as the compiler prints it
/// (whitespace folded).
const ONCE: &str = "{ use ::core::sync::atomic::{AtomicBool, Ordering}; \
                    static ONCE: AtomicBool = AtomicBool::new(false); \
                    if AtomicBool::swap(&ONCE, true, Ordering::AcqRel) { return; } }";

/// Names that the expansions must write as `::core::...` paths.
const PRELUDE: &[&str] = &[
    "Option", "Some", "None", "Result", "Ok", "Err", "Sync", "Send", "Drop", "Deref", "Fn",
    "FnOnce", "Sized", "Copy", "Clone", "Box", "Vec", "String", "forget",
];

/// The compile errors that `family` should report, one per item, sorted.
fn expected_errors(family: &Family, priority: bool) -> Vec<String> {
    let mut want: Vec<String> = ITEMS
        .iter()
        .filter_map(|item| {
            let attr = item.attr();
            if let Place::Own(_) = item.place {
                None
            } else if !family.supported || (item.kind == Kind::Exit && !family.exit) {
                Some(format!("error: #[{attr}] is not supported on the current target"))
            } else if priority && family.ordered.is_none() {
                let words = family.unordered.as_deref().unwrap_or("?");
                Some(format!("error: #[{attr}(priority)] is not supported on {words}"))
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
    let mut want = Vec::new();
    for item in ITEMS {
        let name = item.registration();
        let section = match (&item.place, family.ordered.as_deref()) {
            (Place::Own(section), _) => section.to_string(),
            // Not compared where the target is not supported.
            _ if !family.supported => continue,
            (Place::Target(n), Some(prefix)) if priority => format!("{prefix}{n:05}"),
            _ => family.section.clone(),
        };
        // A start-up function's entry beside it, then the registration
        // static, which points at it; a static's and an exit function's
        // registration static, then inside its initializer the entry and
        // inside the entry of `#[kesh]` the shutdown function.
        if let (Some(code), Kind::Startup) = (&family.startup_code, &item.kind) {
            want.push((code.clone(), format!("fn {}___rust_vorn___entry", item.name)));
        }
        want.push((section, format!("static {name}")));
        if let (Some(code), false) = (&family.startup_code, item.kind == Kind::Startup) {
            want.push((code.clone(), format!("fn {name}")));
        }
        if let (Some(code), Kind::Exit) = (&family.exit_code, &item.kind) {
            want.push((code.clone(), format!("fn {name}")));
        }
    }
    want
}

/// The two spellings of a placement attribute: `#[link_section = "S"]`
/// before Rust 2024, `#[unsafe(link_section = "S")]` in it.
const PLACEMENTS: [(&str, &str); 2] =
    [("#[link_section = \"", "\"]"), ("#[unsafe(link_section = \"", "\")]")];

/// Every placement attribute of the text, in order: its section, the item
/// it is attached to (`static NAME` or `fn NAME`), and whether it is the
/// `unsafe(...)` spelling.
fn placements(text: &str) -> Vec<(String, String, bool)> {
    let mut found = Vec::new();
    let mut rest = text;
    loop {
        let next = PLACEMENTS
            .iter()
            .enumerate()
            .filter_map(|(form, (open, _))| Some((rest.find(open)?, form)))
            .min();
        let Some((at, form)) = next else { break };
        let after = &rest[at + PLACEMENTS[form].0.len()..];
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
        found.push((section.to_owned(), item, form == 1));
    }
    found
}

/// `text` without its placement attributes.
fn without_placements(text: &str) -> String {
    let mut out = String::with_capacity(text.len());
    let mut rest = text;
    loop {
        let next = PLACEMENTS
            .iter()
            .filter_map(|(open, close)| Some((rest.find(open)?, *open, *close)))
            .min();
        let Some((at, open, close)) = next else { break };
        out.push_str(&rest[..at]);
        let after = &rest[at + open.len()..];
        let end = after.find(close).expect("unterminated link_section");
        rest = after[end + close.len()..].trim_start();
    }
    out.push_str(rest);
    out
}

/// The forms that the expansion of the fixture should contain, in the text
/// without placements and with whitespace folded.
fn expected_forms(family: &Family, priority: bool) -> Vec<String> {
    // The foreign blocks: `unsafe extern` where the compiler knows it.
    let c = if unsafe_spellings() { "unsafe extern \"C\"" } else { "extern \"C\"" };
    let once = if family.wasm { format!("{ONCE} ") } else { String::new() };
    let level = |place: &Place| match place {
        Place::Target(n) if priority => *n,
        _ => 65536,
    };
    let used_fn = if cfg!(feature = "used_linker") { "#[used(linker)]" } else { "#[used]" };
    let mut forms = Vec::new();
    for item in ITEMS {
        let r = item.registration();
        if !item.reemitted.is_empty() {
            forms.push(item.reemitted.to_owned());
        }
        // A start-up function's entry is an unsafe C function, which the
        // loader calls one at a time; the others are safe.  The
        // registration's type is the unsafe pointer that the loader calls.
        forms.push(match item.kind {
            // Beside the function, its rank and its entry, which runs it
            // once; the registration's entry calls that.
            Kind::Startup => format!(
                "{done_flag} #[doc(hidden)] #[allow(non_upper_case_globals, dead_code)] \
                 pub(crate) const {n}___rust_vorn___rank: u32 = {level}; \
                 #[doc(hidden)] #[allow(non_snake_case, deprecated, unused_unsafe)] \
                 pub(crate) unsafe extern \"C\" fn {n}___rust_vorn___entry() {{ {done} {call}; }} \
                 {used_fn} #[allow(non_upper_case_globals, deprecated)] #[doc(hidden)] \
                 static {r}: unsafe extern \"C\" fn() = {n}___rust_vorn___entry;",
                n = item.name,
                level = level(&item.place),
                call = item.call,
                done_flag =
                    if family.wasm { WASM_DONE_FLAG } else { DONE_FLAG }.replace("{n}", item.name),
                done = if family.wasm { WASM_DONE } else { DONE }.replace("{n}", item.name),
            ),
            Kind::Static => format!(
                "#[used] #[allow(non_upper_case_globals, deprecated)] #[doc(hidden)] \
                 static {r}: unsafe extern \"C\" fn() = {{ #[allow(non_snake_case)] \
                 extern \"C\" fn {r}() {{ ::vorn::Lazy::load(&{name}); }} {r} }};",
                name = item.name
            ),
            Kind::Exit if family.apple => format!(
                "#[used] #[allow(non_upper_case_globals, deprecated)] #[doc(hidden)] \
                 static {r}: unsafe extern \"C\" fn() = {{ #[allow(non_snake_case)] \
                 extern \"C\" fn {r}() {{ {once}#[allow(non_snake_case)] \
                 extern \"C\" fn {r}(_: *const u8) {{ {call} }} \
                 {{ {c} {{ static __dso_handle: *const u8; \
                 fn __cxa_atexit(cb: extern \"C\" fn(_: *const u8), arg: *const u8, \
                 dso_handle: *const u8) -> i32; }} \
                 unsafe {{ __cxa_atexit({r}, ::core::ptr::null(), \
                 &raw const __dso_handle as *const u8) }}; }} }} {r} }};",
                call = item.call
            ),
            Kind::Exit => format!(
                "#[used] #[allow(non_upper_case_globals, deprecated)] #[doc(hidden)] \
                 static {r}: unsafe extern \"C\" fn() = {{ #[allow(non_snake_case)] \
                 extern \"C\" fn {r}() {{ {once}#[allow(non_snake_case)] \
                 extern \"C\" fn {r}() {{ {call} }} \
                 {{ {c} {{ fn atexit(cb: extern \"C\" fn()) -> i32; }} \
                 unsafe {{ atexit({r}) }}; }} }} {r} }};",
                call = item.call
            ),
        });
    }

    // The start-up static: the run-time crate's storage, named by the
    // default path.
    forms.push(
        "#[allow(clippy::redundant_closure)] static CONFIG: ::vorn::Lazy<u32> = \
         ::vorn::Lazy::new(|| compute(), \"CONFIG\");"
            .to_owned(),
    );
    forms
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
        .arg(format!("vorn_macros={}", dylib.display()))
        .arg(fixture)
        .output()
        .expect("run rustc");
    Output {
        ok: out.status.success(),
        stdout: String::from_utf8_lossy(&out.stdout).into_owned(),
        stderr: String::from_utf8_lossy(&out.stderr).into_owned(),
    }
}

/// Where `word` stands in `text` as a name of its own, not after `::` or
/// `.`: a name that the expansion did not write as an absolute path.
fn relative_uses<'a>(text: &'a str, word: &'a str) -> Vec<&'a str> {
    let is_ident = |c: char| c.is_alphanumeric() || c == '_';
    text.match_indices(word)
        .filter(|&(at, _)| {
            let before = &text[..at];
            let after = &text[at + word.len()..];
            !before.ends_with(is_ident)
                && !after.starts_with(is_ident)
                && !before.ends_with("::")
                // A field or method named like it.
                && !before.ends_with('.')
        })
        .map(|(at, _)| text.get(at.saturating_sub(40)..(at + word.len() + 20)).unwrap_or(word))
        .collect()
}

/// Everything that is wrong with the expansion for `family`.
fn check(family: &Family, priority: bool, out: &Output) -> Vec<String> {
    let mut wrong = Vec::new();
    let text = &out.stdout;

    let got = placements(text);
    // Behind the guard, the registration's attributes are written for the
    // supported targets only: where the guard fires, only a section of the
    // user's has a say.
    let own = |s: &str| ITEMS.iter().any(|i| matches!(i.place, Place::Own(o) if o == s));
    let pairs: Vec<(String, String)> = got
        .iter()
        .filter(|(s, _, _)| family.supported || own(s))
        .map(|(s, i, _)| (s.clone(), i.clone()))
        .collect();
    let want = expected_placements(family, priority);
    if pairs != want {
        wrong.push(format!("link sections:\n    got  {pairs:?}\n    want {want:?}"));
    }
    if let Some((section, item, _)) = got.iter().find(|(_, _, u)| *u != unsafe_spellings()) {
        wrong.push(format!("`{section}` on `{item}` is not in the compiler's spelling"));
    }

    let flat = text.split_whitespace().collect::<Vec<_>>().join(" ");
    let flat = without_placements(&flat);
    // Where the guard fires, the blocks behind it may name the target as
    // one of the rows' (a WebAssembly target has the once-flags): the build
    // stops at the guard's error either way.
    let forms = if family.supported { expected_forms(family, priority) } else { Vec::new() };
    for form in forms {
        if !flat.contains(&form) {
            wrong.push(format!("`{form}` is missing"));
        }
    }

    // One cfg-chosen form of each alternative remains.
    let exits = ITEMS.iter().filter(|item| item.kind == Kind::Exit).count();
    let (atexit, cxa) = if family.apple { (0, exits) } else { (exits, 0) };
    for (decl, want) in [("fn atexit(", atexit), ("fn __cxa_atexit(", cxa)] {
        let n = flat.matches(decl).count();
        if n != want {
            wrong.push(format!("{n} `{decl}`, expected {want}"));
        }
    }
    let once = flat.matches("static ONCE:").count();
    // On the entries of exit functions; a start-up function's entry has its
    // done flag everywhere, and a static's entry only reads the static.
    let flagged = ITEMS.iter().filter(|item| item.kind == Kind::Exit).count();
    if family.supported && once != if family.wasm { flagged } else { 0 } {
        wrong.push(format!("{once} once-flags"));
    }

    // The expansion's own code names `core` and the prelude absolutely.
    let generated = flat.find(FIRST_ITEM).map_or("", |at| &flat[at..]);
    if generated.is_empty() {
        wrong.push(format!("`{FIRST_ITEM}` is missing"));
    }
    for word in PRELUDE.iter().chain(&["core"]) {
        for at in relative_uses(generated, word) {
            wrong.push(format!("`{word}` without a leading `::`: ...{at}..."));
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
    let rows = targets_def::rows();
    for row in &rows {
        assert!(
            TARGETS.iter().any(|&(_, p)| p == Some(row.predicate.as_str())),
            "no target here for the row `{}` of targets.def",
            row.predicate
        );
    }
    let families: Vec<(&str, Family)> =
        TARGETS.iter().map(|&(t, p)| (t, Family::of(p, &rows))).collect();
    let runs: Vec<(&str, &Family, bool)> = [false, true]
        .into_iter()
        .flat_map(|priority| families.iter().map(move |(t, f)| (*t, f, priority)))
        .collect();
    // One compiler per run, all at once.
    let failures: Vec<String> = std::thread::scope(|s| {
        let handles: Vec<_> = runs
            .iter()
            .map(|&(triple, family, priority)| {
                let (dylib, fixture) = (&dylib, &fixture);
                s.spawn(move || {
                    let out = expand(dylib, fixture, triple, priority);
                    let with = if priority { " with priorities" } else { "" };
                    check(family, priority, &out)
                        .into_iter()
                        .map(|problem| format!("{triple}{with}: {problem}"))
                        .collect::<Vec<_>>()
                })
            })
            .collect();
        handles.into_iter().flat_map(|h| h.join().expect("check thread")).collect()
    });
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
