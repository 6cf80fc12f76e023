//! Object files for targets whose programs nothing here can run (Apple, the
//! BSDs, illumos, Android, MSVC), and for Linux beside them: the small std
//! crate tests/objects/fixture.rs (a start-up function, a start-up static and
//! an exit function) is compiled with `rustc --emit obj` for each target,
//! unoptimized and optimized, without and with `--cfg priority` (not for
//! Apple targets, which refuse a priority), and the object is read back with
//! `llvm-objdump`:
//!
//! - each registration pointer is a data symbol in the target's initializer
//!   section, relocated to its entry function, and nothing else is there;
//!   Mach-O's section has the type dyld reads, COFF's registrations are kept
//!   by `/INCLUDE:` directives;
//! - where the linker groups start-up and exit code, the entries sit in
//!   `.text.startup` and the shutdown function in `.text.exit`;
//! - the `#[kesh]` entry hands the shutdown function to `atexit`, or on Apple
//!   to `__cxa_atexit` with `__dso_handle`: the only C symbols the object
//!   needs; the start-up static's entry calls the run-time crate's slow path.
//!
//! The run-time crate `vorn` is built for each target first (its rlib, which
//! the fixture links against), and once more with the `trace` feature as an
//! object of its own, whose undefined symbols show what the trace writes
//! with: the C library's monotonic clock and `write` on every Unix, with
//! SIGPIPE blocked in the thread (`pthread_sigmask`) and a raised one taken
//! back (`sigtimedwait`, or `sigwait` after EPIPE where the C library has
//! no `sigtimedwait`), `QueryPerformanceCounter` and `WriteFile` on
//! Windows; and whose defined symbols hold the C functions that traced
//! functions call, named with the crate's version, hidden on ELF so that
//! no shared library exports them.
//!
//! The fixture is compiled with `-D warnings`, in Rust 2024 where the macro
//! writes its 2024 forms (rustc 1.82 and later), else in Rust 2021.  A target
//! whose standard library is not installed is skipped with a line saying so
//! (under CI the test fails instead, see tests/skip); `rustup target add`
//! brings it.

use std::collections::BTreeSet;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::Mutex;

mod macro_lib;
mod skip;
use macro_lib::{unsafe_spellings, vorn_dylib};

#[derive(Clone, Copy, PartialEq, Debug)]
enum Format {
    Elf,
    MachO,
    Coff,
}

struct Target {
    triple: &'static str,
    format: Format,
    /// The section of the registration pointers.
    section: &'static str,
    /// With a priority: this prefix and the priority in five digits.  `None`
    /// where a priority is refused.
    ordered: Option<&'static str>,
    /// The entries sit in `.text.startup`, the shutdown function in
    /// `.text.exit`.
    grouped: bool,
    /// What the `#[kesh]` entry refers to when it registers the shutdown
    /// function, as the object spells it.
    exit: &'static [&'static str],
    /// What the trace of the run-time crate calls, as the object spells it.
    trace: &'static [&'static str],
}

const fn elf(triple: &'static str, grouped: bool) -> Target {
    Target {
        triple,
        format: Format::Elf,
        section: ".init_array",
        ordered: Some(".init_array."),
        grouped,
        exit: &["atexit"],
        trace: &["clock_gettime", "write", "getenv", "pthread_sigmask", "sigtimedwait"],
    }
}

const fn apple(triple: &'static str) -> Target {
    Target {
        triple,
        format: Format::MachO,
        section: "__mod_init_func",
        ordered: None,
        grouped: false,
        exit: &["___cxa_atexit", "___dso_handle"],
        trace: &["_clock_gettime", "_write", "_getenv", "_pthread_sigmask", "_sigwait", "___error"],
    }
}

const TARGETS: &[Target] = &[
    elf("x86_64-unknown-linux-gnu", true),
    // Bionic has `sigtimedwait` only from API level 23.
    Target {
        trace: &["clock_gettime", "write", "getenv", "pthread_sigmask", "sigwait", "__errno"],
        ..elf("aarch64-linux-android", true)
    },
    elf("x86_64-unknown-freebsd", false),
    // NetBSD's clock_gettime and sigtimedwait with a 64-bit time_t.
    Target {
        trace: &["__clock_gettime50", "write", "getenv", "pthread_sigmask", "__sigtimedwait50"],
        ..elf("x86_64-unknown-netbsd", false)
    },
    elf("x86_64-unknown-illumos", false),
    apple("x86_64-apple-darwin"),
    apple("aarch64-apple-darwin"),
    Target {
        triple: "x86_64-pc-windows-msvc",
        format: Format::Coff,
        section: ".CRT$XCU",
        ordered: Some(".CRT$XCT"),
        grouped: false,
        exit: &["atexit"],
        trace: &["QueryPerformanceCounter", "WriteFile", "GetEnvironmentVariableA"],
    },
    // C names carry an underscore, `extern "system"` ones their argument size.
    Target {
        triple: "i686-pc-windows-msvc",
        format: Format::Coff,
        section: ".CRT$XCU",
        ordered: Some(".CRT$XCT"),
        grouped: false,
        exit: &["_atexit"],
        trace: &["_QueryPerformanceCounter@4", "_WriteFile@20", "_GetEnvironmentVariableA@12"],
    },
];

/// Parts of the names of the C symbols that the expansions may call.
const C_NAMES: &[&str] = &["atexit", "dso_handle", "pthread_self", "GetCurrentThreadId"];

/// The run-time crate's slow path, which a static's entry reaches.
const SLOW_PATH: &[&str] = &["vorn_rt", "lazy", "slow"];

#[derive(PartialEq)]
enum Kind {
    Startup,
    Static,
    Exit,
}

/// The fixture's items: kind, name, priority under `--cfg priority`.
const ITEMS: &[(Kind, &str, u32)] =
    &[(Kind::Startup, "init", 200), (Kind::Static, "CONFIG", 150), (Kind::Exit, "cleanup", 300)];

/// The derived name of an item's registration static, entry and shutdown
/// function.
fn registration(kind: &Kind, name: &str) -> String {
    let attr = if *kind == Kind::Exit { "kesh" } else { "vorn" };
    format!("{name}___rust_{attr}___{attr}")
}

/// The path in a legacy-mangled Rust symbol (`_ZN7fixture4init17h...E`, with
/// any number of leading underscores), without the hash.
fn rust_path(symbol: &str) -> Option<Vec<&str>> {
    let mut rest = symbol.trim_start_matches('_').strip_prefix("ZN")?;
    let mut path = Vec::new();
    while !rest.starts_with('E') {
        let digits = rest.find(|c: char| !c.is_ascii_digit())?;
        let len: usize = rest[..digits].parse().ok()?;
        let segment = rest.get(digits..digits + len)?;
        path.push(segment);
        rest = &rest[digits + len..];
    }
    if let Some(last) = path.last() {
        if last.len() == 17 && last.starts_with('h') {
            path.pop();
        }
    }
    Some(path)
}

fn is_path(symbol: &str, want: &[&str]) -> bool {
    rust_path(symbol).map_or(false, |p| p == want)
}

/// Mach-O names a section `SEGMENT,SECTION`; the section alone is enough
/// here.
fn short_section(name: &str) -> &str {
    name.rsplit(',').next().unwrap_or(name)
}

struct Symbol {
    name: String,
    /// `None` for an undefined symbol.
    section: Option<String>,
    function: bool,
    /// ELF's hidden visibility.
    hidden: bool,
}

/// A relocation: where it is, and what it points at (a symbol, or a
/// section and an offset in it).
struct Reloc {
    /// The section it patches (data relocations), or the function it lies
    /// in (code relocations).
    at: String,
    target: String,
    addend: i64,
}

/// What `llvm-objdump` shows of an object.
#[derive(Default)]
struct Object {
    section_names: BTreeSet<String>,
    symbols: Vec<Symbol>,
    /// Relocations of the sections that are not disassembled.
    data_relocs: Vec<Reloc>,
    /// Relocations inside each function, from the disassembly.
    code_relocs: Vec<Reloc>,
    /// Functions in disassembly order: name, section, start.
    functions: Vec<(String, String, u64)>,
}

fn hex(s: &str) -> Option<u64> {
    u64::from_str_radix(s.trim_start_matches("0x"), 16).ok()
}

/// `NAME`, `NAME+0x10`, `NAME-0x4`, `NAME@GOTPCREL`: the name and the addend.
fn split_target(value: &str) -> (String, i64) {
    let mut name = value;
    for suffix in ["@GOTPCREL", "@GOT", "@PLT"] {
        if let Some(at) = name.find(suffix) {
            name = &name[..at];
        }
    }
    if let Some(at) = name.rfind(['+', '-']) {
        if let Some(n) =
            name[at + 1..].strip_prefix("0x").and_then(|h| i64::from_str_radix(h, 16).ok())
        {
            let n = if name.as_bytes()[at] == b'-' { -n } else { n };
            return (name[..at].to_owned(), n);
        }
    }
    (name.to_owned(), 0)
}

impl Object {
    /// Reads `llvm-objdump -h -r -t` and `llvm-objdump -d -r` output.
    fn parse(format: Format, headers: &str, disassembly: &str) -> Object {
        let mut obj = Object::default();
        let mut coff_sections = Vec::new();
        let mut part = "";
        let mut reloc_section = String::new();
        for line in headers.lines() {
            if line.is_empty() {
                continue;
            }
            if line == "Sections:" || line == "SYMBOL TABLE:" {
                part = line;
                continue;
            }
            if let Some(name) = line.strip_prefix("RELOCATION RECORDS FOR [") {
                part = "relocations";
                reloc_section = short_section(name.trim_end_matches("]:")).to_owned();
                continue;
            }
            let words: Vec<&str> = line.split_whitespace().collect();
            match part {
                "Sections:" if words.first().map_or(false, |w| w.parse::<usize>().is_ok()) => {
                    let name = if words.len() > 3 { words[1] } else { "" };
                    obj.section_names.insert(short_section(name).to_owned());
                    coff_sections.push(short_section(name).to_owned());
                }
                "SYMBOL TABLE:" => {
                    if let Some(symbol) = parse_symbol(format, line, &coff_sections) {
                        obj.symbols.push(symbol);
                    }
                }
                "relocations" if words.len() >= 3 && hex(words[0]).is_some() => {
                    let (target, addend) = split_target(words[2]);
                    obj.data_relocs.push(Reloc { at: reloc_section.clone(), target, addend });
                }
                _ => {}
            }
        }

        let mut section = String::new();
        let mut function = String::new();
        for line in disassembly.lines() {
            if let Some(name) = line.strip_prefix("Disassembly of section ") {
                section = short_section(name.trim_end_matches(':')).to_owned();
            } else if let Some((addr, rest)) = line.split_once(" <") {
                if let (Some(start), Some(name)) = (hex(addr), rest.strip_suffix(">:")) {
                    function = name.to_owned();
                    obj.functions.push((function.clone(), section.clone(), start));
                }
            } else if line.starts_with("\t\t") {
                // `\t\tOFFSET:  TYPE\tVALUE`
                let words: Vec<&str> = line.split_whitespace().collect();
                if words.len() >= 3 {
                    let (target, addend) = split_target(words[2]);
                    obj.code_relocs.push(Reloc { at: function.clone(), target, addend });
                }
            }
        }
        obj
    }

    fn symbol(&self, path: &[&str], function: bool) -> Option<&Symbol> {
        self.symbols.iter().find(|s| s.function == function && is_path(&s.name, path))
    }

    /// The function a relocation points at: a named symbol, or the function
    /// of a section that starts at or before the addend.
    fn resolve<'a>(&'a self, reloc: &'a Reloc) -> &'a str {
        if !self.section_names.contains(&reloc.target) {
            return &reloc.target;
        }
        let offset = reloc.addend.max(0) as u64;
        self.functions
            .iter()
            .filter(|(_, section, start)| *section == reloc.target && *start <= offset)
            .max_by_key(|(_, _, start)| *start)
            .map_or(reloc.target.as_str(), |(name, _, _)| name.as_str())
    }

    /// What the code of the function named `function` refers to.
    fn calls_from(&self, function: &str) -> Vec<&str> {
        self.code_relocs.iter().filter(|r| r.at == function).map(|r| self.resolve(r)).collect()
    }
}

/// One line of the symbol table.
fn parse_symbol(format: Format, line: &str, coff_sections: &[String]) -> Option<Symbol> {
    if format == Format::Coff {
        // `[113](sec 23)(fl 0x00)(ty  20)(scl   2) (nx 0) 0x00000000 NAME`
        if !line.starts_with('[') {
            return None;
        }
        let field = |key: &str| {
            let at = line.find(key)? + key.len();
            let end = at + line[at..].find(')')?;
            Some(line[at..end].trim())
        };
        let sec: i64 = field("(sec")?.parse().ok()?;
        let ty = hex(field("(ty")?)?;
        let (_, rest) = line.split_once(") 0x")?;
        let (_, name) = rest.split_once(' ')?;
        let section =
            usize::try_from(sec).ok().filter(|&s| s > 0).map(|s| coff_sections[s - 1].clone());
        return Some(Symbol {
            name: name.to_owned(),
            section,
            function: ty == 0x20,
            hidden: false,
        });
    }
    // `VALUE FLAGS(7) SECTION\tSIZE NAME` (ELF) or `VALUE FLAGS(7) SECTION NAME`.
    let (value, rest) = line.split_once(' ')?;
    hex(value)?;
    let flags = rest.get(..7)?;
    let rest = rest.get(8..)?;
    let (section, name) = match rest.split_once('\t') {
        Some((section, size_name)) => (section, size_name.split_once(' ')?.1),
        None => rest.split_once(' ')?,
    };
    let section = (section != "*UND*").then(|| short_section(section).to_owned());
    // After the size, a visibility other than the default.
    let (hidden, name) = match name.strip_prefix(".hidden ") {
        Some(name) => (true, name),
        None => (false, name),
    };
    Some(Symbol { name: name.to_owned(), section, function: flags.ends_with('F'), hidden })
}

/// The tools: the compiler as cargo names it, and `llvm-objdump` /
/// `llvm-readobj` of rustup's llvm-tools, else from PATH.
struct Tools {
    rustc: PathBuf,
    objdump: PathBuf,
    readobj: PathBuf,
}

fn tools() -> Tools {
    let rustc = PathBuf::from(std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()));
    let run = |args: &[&str]| {
        let out = Command::new(&rustc).args(args).output().expect("run rustc");
        String::from_utf8(out.stdout).expect("rustc output")
    };
    let sysroot = run(&["--print", "sysroot"]).trim().to_owned();
    let version = run(&["-vV"]);
    let host = version.lines().find_map(|l| l.strip_prefix("host: ")).expect("rustc -vV: host");
    let bin = Path::new(&sysroot).join("lib/rustlib").join(host).join("bin");
    let find = |name: &str| {
        let rustup = bin.join(name);
        let path = if rustup.exists() { rustup } else { PathBuf::from(name) };
        match Command::new(&path).arg("--version").output() {
            Ok(out) if out.status.success() => path,
            _ => panic!("no {name}; install it: rustup component add llvm-tools"),
        }
    };
    Tools { objdump: find("llvm-objdump"), readobj: find("llvm-readobj"), rustc }
}

fn has_std(tools: &Tools, triple: &str) -> bool {
    let out = Command::new(&tools.rustc)
        .args(["--print", "target-libdir", "--target", triple])
        .output()
        .expect("run rustc");
    let dir = String::from_utf8_lossy(&out.stdout).trim().to_owned();
    out.status.success()
        && std::fs::read_dir(dir).map_or(false, |entries| {
            entries
                .filter_map(Result::ok)
                .any(|e| e.file_name().to_string_lossy().starts_with("libstd-"))
        })
}

fn output(cmd: &mut Command) -> Result<String, String> {
    let out = cmd.output().map_err(|e| format!("{cmd:?}: {e}"))?;
    if !out.status.success() {
        return Err(format!("{cmd:?} failed:\n{}", String::from_utf8_lossy(&out.stderr)));
    }
    String::from_utf8(out.stdout).map_err(|e| format!("{cmd:?}: {e}"))
}

/// One build of the fixture.
struct Build<'a> {
    target: &'a Target,
    priority: bool,
    opt: &'static str,
}

impl Build<'_> {
    fn describe(&self) -> String {
        let with = if self.priority { ", priorities" } else { "" };
        format!("{} (opt-level {}{with})", self.target.triple, self.opt)
    }

    /// The registration section of an item.
    fn section(&self, priority: u32) -> String {
        match self.target.ordered {
            Some(prefix) if self.priority => format!("{prefix}{priority:05}"),
            _ => self.target.section.to_owned(),
        }
    }

    /// Builds the object and returns everything that is wrong with it.
    fn check(&self, tools: &Tools, runtime: &Path, dir: &Path) -> Result<Vec<String>, String> {
        let t = self.target;
        let fixture = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/objects/fixture.rs");
        let object = dir.join(format!(
            "{}-O{}{}.o",
            t.triple,
            self.opt,
            if self.priority { "-priority" } else { "" }
        ));
        let edition = if unsafe_spellings() { "2024" } else { "2021" };
        let mut rustc = Command::new(&tools.rustc);
        rustc
            .args(["--edition", edition, "--crate-type", "lib", "--crate-name", "fixture"])
            .args(["--emit", "obj", "-C", "codegen-units=1", "-D", "warnings"])
            .arg(format!("-Copt-level={}", self.opt))
            .args(["--target", t.triple])
            .arg("--extern")
            .arg(format!("vorn={}", runtime.join("libvorn.rlib").display()))
            .arg("-L")
            .arg(format!("dependency={}", runtime.display()))
            .arg(&fixture)
            .arg("-o")
            .arg(&object);
        if self.priority {
            rustc.args(["--cfg", "priority"]);
        }
        output(&mut rustc)?;
        let headers = output(Command::new(&tools.objdump).args(["-h", "-r", "-t"]).arg(&object))?;
        let disassembly = output(
            Command::new(&tools.objdump).args(["-d", "-r", "--no-show-raw-insn"]).arg(&object),
        )?;
        let obj = Object::parse(t.format, &headers, &disassembly);
        let mut wrong = Vec::new();

        let mut registration_sections = BTreeSet::new();
        let mut entries = BTreeSet::new();
        for (kind, name, priority) in ITEMS {
            let r = registration(kind, name);
            let section = self.section(*priority);
            registration_sections.insert(section.clone());
            // A start-up function's entry stands beside it; a static's and an
            // exit function's inside the registration static's initializer.
            let function_entry = format!("{name}___rust_vorn___entry");
            let entry_path: &[&str] = if *kind == Kind::Startup {
                &["fixture", &function_entry]
            } else {
                &["fixture", &r, &r]
            };

            // The registration pointer, in its section, pointing at the entry.
            match obj.symbol(&["fixture", &r], false) {
                Some(Symbol { section: Some(s), .. }) if *s == section => {}
                Some(Symbol { section: s, .. }) => {
                    wrong.push(format!("static {r} is in {s:?}, not {section}"))
                }
                None => wrong.push(format!("no static {r}")),
            }
            let Some(entry) = obj.symbol(entry_path, true) else {
                wrong.push(format!("no entry function {r}"));
                continue;
            };
            entries.insert(entry.name.clone());
            if !obj
                .data_relocs
                .iter()
                .any(|rel| rel.at == section && obj.resolve(rel) == entry.name)
            {
                wrong.push(format!("no pointer to the entry {r} in {section}"));
            }
            let placed = |symbol: &Symbol, group: &str| {
                let in_group = symbol.section.as_deref() == Some(group);
                if in_group != t.grouped {
                    let not = if t.grouped { "" } else { "not " };
                    Some(format!("{} is in {:?}, {not}{group}", symbol.name, symbol.section))
                } else {
                    None
                }
            };
            wrong.extend(placed(entry, ".text.startup"));

            if *kind == Kind::Exit {
                let Some(shutdown) = obj.symbol(&["fixture", &r, &r, &r], true) else {
                    wrong.push(format!("no shutdown function {r}"));
                    continue;
                };
                wrong.extend(placed(shutdown, ".text.exit"));
                let calls = obj.calls_from(&entry.name);
                for want in t.exit.iter().copied().chain([shutdown.name.as_str()]) {
                    if !calls.contains(&want) {
                        wrong.push(format!("the entry {r} does not refer to {want}: {calls:?}"));
                    }
                }
            }
        }
        // Nothing but the entries in the registration sections.
        for rel in obj.data_relocs.iter().filter(|rel| registration_sections.contains(&rel.at)) {
            let target = obj.resolve(rel);
            if !entries.contains(target) {
                wrong.push(format!("{} points at {target}", rel.at));
            }
        }

        // The static's entry reaches the run-time crate's slow path.
        if !obj.symbols.iter().any(|s| s.section.is_none() && is_path(&s.name, SLOW_PATH)) {
            wrong.push("the object does not refer to vorn's slow path".to_owned());
        }

        let needed: BTreeSet<&str> = obj
            .symbols
            .iter()
            .filter(|s| s.section.is_none() && C_NAMES.iter().any(|c| s.name.contains(c)))
            .map(|s| s.name.as_str())
            .collect();
        let want: BTreeSet<&str> = t.exit.iter().copied().collect();
        if needed != want {
            wrong.push(format!("C symbols needed: {needed:?}, expected {want:?}"));
        }

        match t.format {
            // dyld runs the pointers of a section by its type, not its name.
            Format::MachO => {
                let headers = output(
                    Command::new(&tools.objdump)
                        .args(["--macho", "--private-headers"])
                        .arg(&object),
                )?;
                let words: Vec<&str> = headers.split_whitespace().collect();
                let kept =
                    words.windows(4).any(|w| w == ["sectname", t.section, "segname", "__DATA"]);
                let typed = headers
                    .split("sectname ")
                    .find(|s| s.starts_with(t.section))
                    .map_or(false, |s| s.contains("type S_MOD_INIT_FUNC_POINTERS"));
                if !kept || !typed {
                    wrong.push(format!(
                        "{} is not a __DATA section of type S_MOD_INIT_FUNC_POINTERS",
                        t.section
                    ));
                }
            }
            // The linker keeps a registration that nothing refers to only
            // when the object asks for it.
            Format::Coff => {
                let directives =
                    output(Command::new(&tools.readobj).arg("--coff-directives").arg(&object))?;
                for (kind, name, _) in ITEMS {
                    let r = registration(kind, name);
                    let included = directives.split_whitespace().any(|d| {
                        d.strip_prefix("/INCLUDE:").map_or(false, |s| is_path(s, &["fixture", &r]))
                    });
                    if !included {
                        wrong.push(format!("no /INCLUDE: of static {r}: {directives}"));
                    }
                }
            }
            Format::Elf => {}
        }
        Ok(wrong)
    }
}

/// The run-time crate for `target`, in `dir/<triple>`: `libvorn.rlib`
/// (default features) over `libvorn_rt.rlib`, beside the proc macro, and
/// `trace.o`, the run-time part with the `trace` feature as one object.
fn runtime(tools: &Tools, dylib: &Path, dir: &Path, target: &Target) -> Result<PathBuf, String> {
    let out = dir.join(target.triple);
    std::fs::create_dir_all(&out).map_err(|e| format!("{}: {e}", out.display()))?;
    std::fs::copy(dylib, out.join(dylib.file_name().expect("a file name")))
        .map_err(|e| format!("copy the proc macro: {e}"))?;
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let rustc = |name: &str, features: &[&str], emit: &str, file: &str| {
        let mut rustc = Command::new(&tools.rustc);
        rustc
            .args(["--edition", "2021", "--crate-type", "rlib", "--crate-name", name])
            .args(["--target", target.triple, "-C", "codegen-units=1", "-D", "warnings"])
            .args(["--emit", emit, "-o"])
            .arg(out.join(file));
        for feature in features {
            rustc.arg("--cfg").arg(format!("feature=\"{feature}\""));
        }
        rustc
    };
    let rt = root.join("rt/src/lib.rs");
    output(rustc("vorn_rt", &["std", "trace"], "obj", "trace.o").arg(&rt))?;
    output(rustc("vorn_rt", &["std"], "link", "libvorn_rt.rlib").arg(&rt))?;
    output(
        rustc("vorn", &["std"], "link", "libvorn.rlib")
            .arg("--extern")
            .arg(format!("vorn_macros={}", dylib.display()))
            .arg("--extern")
            .arg(format!("vorn_rt={}", out.join("libvorn_rt.rlib").display()))
            .arg(root.join("src/lib.rs")),
    )?;
    Ok(out)
}

/// What is wrong with the trace's object for `target`: each C function it
/// writes with must be among its undefined symbols, and each C function
/// that a traced function's expansion calls, `vorn_trace_<version>_<what>`,
/// among its defined ones, spelled as the target spells C names.
fn check_trace(tools: &Tools, runtime: &Path, target: &Target) -> Result<Vec<String>, String> {
    let headers =
        output(Command::new(&tools.objdump).args(["-h", "-t"]).arg(runtime.join("trace.o")))?;
    let obj = Object::parse(target.format, &headers, "");
    let mut problems: Vec<String> = target
        .trace
        .iter()
        .filter(|want| !obj.symbols.iter().any(|s| s.section.is_none() && s.name == **want))
        .map(|want| format!("the trace does not call {want}"))
        .collect();
    let underscore = target.format == Format::MachO || target.triple.starts_with("i686-pc-windows");
    let version: String = env!("CARGO_PKG_VERSION")
        .chars()
        .map(|c| if c.is_ascii_alphanumeric() { c } else { '_' })
        .collect();
    for what in ["on", "start", "line"] {
        let want = format!("{}vorn_trace_{version}_{what}", if underscore { "_" } else { "" });
        match obj.symbols.iter().find(|s| s.section.is_some() && s.name == want) {
            None => problems.push(format!("the trace does not define {want}")),
            Some(s) if s.hidden != (target.format == Format::Elf) => {
                problems.push(format!("{want} hidden: {}, expected it on ELF alone", s.hidden))
            }
            Some(_) => {}
        }
    }
    Ok(problems)
}

#[test]
fn objects_register_their_entries_and_call_the_c_runtime() {
    let tools = tools();
    let dylib = vorn_dylib();
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("objects");
    std::fs::create_dir_all(&dir).expect("object directory");

    let mut targets = Vec::new();
    let mut builds = Vec::new();
    for target in TARGETS {
        if !has_std(&tools, target.triple) {
            skip::skip(&format!("{}: no standard library installed", target.triple));
            continue;
        }
        targets.push(target);
        for priority in [false, true] {
            if priority && target.ordered.is_none() {
                continue;
            }
            for opt in ["0", "3"] {
                builds.push(Build { target, priority, opt });
            }
        }
    }

    // The run-time crate first, for every target at once.
    let failures = Mutex::new(Vec::new());
    let runtimes: Vec<(&str, PathBuf)> = std::thread::scope(|s| {
        let handles: Vec<_> = targets
            .iter()
            .map(|target| {
                let (tools, dylib, dir, failures) = (&tools, &dylib, &dir, &failures);
                s.spawn(move || {
                    let built = runtime(tools, dylib, dir, target)
                        .and_then(|rt| Ok((check_trace(tools, &rt, target)?, rt)));
                    match built {
                        Ok((problems, rt)) => {
                            let mut f = failures.lock().unwrap();
                            f.extend(
                                problems.into_iter().map(|p| format!("{}: {p}", target.triple)),
                            );
                            Some((target.triple, rt))
                        }
                        Err(error) => {
                            failures.lock().unwrap().push(format!("{}: {error}", target.triple));
                            None
                        }
                    }
                })
            })
            .collect();
        handles.into_iter().filter_map(|h| h.join().expect("runtime thread")).collect()
    });
    let runtime_of = |triple: &str| runtimes.iter().find(|(t, _)| *t == triple).map(|(_, p)| p);

    // A few compilers at a time, each thread taking the next build.
    let queue = Mutex::new(builds.iter());
    let workers = std::thread::available_parallelism().map_or(2, |n| n.get()).min(builds.len());
    std::thread::scope(|s| {
        for _ in 0..workers {
            s.spawn(|| loop {
                let Some(build) = queue.lock().unwrap().next() else { break };
                let Some(rt) = runtime_of(build.target.triple) else { continue };
                let problems = match build.check(&tools, rt, &dir) {
                    Ok(problems) => problems,
                    Err(error) => vec![error],
                };
                let what = build.describe();
                failures
                    .lock()
                    .unwrap()
                    .extend(problems.into_iter().map(|p| format!("{what}: {p}")));
            });
        }
    });
    let failures = failures.into_inner().unwrap();
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
