// Builds the C++ engine that does the expansion work, and tells the bridge
// what the compiler that will run the macro accepts (rustc_cfgs.txt).
//
// The engine runs inside the compiler, so it is built for the host even when
// the crate that uses the attributes is cross-compiled, and every tool and
// flag is the host's, read as the `cc` crate reads them for a host build.
// `<host>` is the host triple as written (`x86_64-unknown-linux-gnu`), then
// with `_` for `-` and `.`; the plain form counts only when cargo builds this
// crate for the host itself (TARGET = HOST, as it always does for a proc
// macro), so a variable meant for a target never reaches the engine:
//
//   compiler  the first that is set of CXX_<host> (both spellings),
//             HOST_CXX, CXX; else, or when it is blank, the first of c++,
//             g++, clang++ found on PATH
//   archiver  AR in the same forms; else none, and the objects go to the
//             macro's linker as they are (`ar` for a target other than the
//             host: the crate's own tests)
//   flags     every set form of CXXFLAGS, plain first and CXXFLAGS_<host>
//             as written last, after our own flags
//
// A tool's value that names an existing file is that file (a path with
// spaces); any other is split at white space into the program and its
// arguments (`ccache g++`, `g++ -m64`).  Flags split at white space (not
// as shell words: CC_SHELL_ESCAPED_FLAGS is not read).  No quoting is read
// and nothing is expanded, as in `cc`.
//
// The engine needs the C library only (no exceptions, no RTTI, its own
// allocation over malloc), so no C++ runtime is linked.  The translation
// units are the `#include "x.cpp"` lines of core/src/engine.cpp, compiled in
// a few groups side by side when NUM_JOBS and the cores allow; `$RUSTC
// --version` runs once the first group is done.  Tools' output goes to
// stderr, and a tool that fails ends the build with one line that names it,
// its first error line and the variable to change.  Windows hosts compile
// through the `cc` crate, which finds MSVC, with the compiler and archiver
// that a variable names here; `cc` reads the flags' variables itself.
//
// Std only, nothing newer than the README's oldest compiler, and few types,
// closures and generic calls: cargo compiles this before anything else of
// the crate can start, and each generic instance is compiled with it.
// macros/tests/build_script.rs builds a crate that uses the attributes in
// the environments users have.
#![allow(clippy::needless_range_loop)]

use std::env::{var, var_os};
#[cfg(not(windows))]
use std::fs;
use std::process::{exit, Child, Command, Stdio};

/// The compilers tried, in order, when no variable names one.
#[cfg(not(windows))]
const COMPILERS: [&str; 3] = ["c++", "g++", "clang++"];

fn main() {
    let host = var("HOST").unwrap_or_default();
    let native = var("TARGET").unwrap_or_default() == host;
    // The directives, printed at once at the end.
    let mut said = String::from("cargo:rerun-if-changed=core/src\n");
    said.push_str("cargo:rerun-if-changed=rustc_cfgs.txt\n");
    let mut version = String::new();
    if let Some(probe) = build(&host, native, &mut said) {
        if let Ok(output) = probe.wait_with_output() {
            version = String::from_utf8_lossy(&output.stdout).into_owned();
        }
    }
    // The minor release that `rustc --version` names: `rustc 1.82.0 (...)`
    // and `rustc 1.84.0-nightly (...)` are 82 and 84, a later major release
    // is later than every 1.x, and anything else is 0: a compiler that names
    // no release gets the forms every one takes.
    let (rustc, version) = cut(version.trim(), b' ');
    let (major, minor) = cut(version, b'.');
    let (major, mut minor) = (number(major), number(minor));
    if rustc != "rustc" || major == 0 || major == u32::MAX || minor == u32::MAX {
        minor = 0;
    } else if major > 1 {
        minor = u32::MAX;
    }
    for line in include_str!("rustc_cfgs.txt").lines() {
        let (first, name) = cut(line, b' ');
        if minor >= 80 && number(first) != u32::MAX {
            said.push_str("cargo:rustc-check-cfg=cfg(");
            said.push_str(name.trim());
            said.push_str(")\n");
            if minor >= number(first) {
                said.push_str("cargo:rustc-cfg=");
                said.push_str(name.trim());
                said.push('\n');
            }
        }
    }
    print!("{}", said);
}

/// `text` before and after the first `at` in it, or all of it and nothing.
fn cut(text: &str, at: u8) -> (&str, &str) {
    let mut i = 0;
    while i < text.len() && text.as_bytes()[i] != at {
        i += 1;
    }
    let (before, after) = text.split_at(i);
    (before, after.split_at(after.len().min(1)).1)
}

/// The value of the decimal digits that `text` starts with, or u32::MAX
/// when it starts with none (or with nine or more, which no number read
/// here has).
fn number(text: &str) -> u32 {
    let (mut value, mut i) = (0, 0);
    while i < text.len() && i < 9 && text.as_bytes()[i].is_ascii_digit() {
        value = value * 10 + (text.as_bytes()[i] - b'0') as u32;
        i += 1;
    }
    if i == 0 || i == 9 {
        return u32::MAX;
    }
    value
}

/// A tool: the variable that names it (or would), its value, and whether
/// the value is one file (else the program and its arguments, split at
/// white space).
struct Tool {
    var: String,
    value: String,
    file: bool,
}

/// The variables that can set `base` for the host, most specific first,
/// each watched; the plain one is empty when cargo builds for a target.
fn names(base: &str, host: &str, native: bool, said: &mut String) -> [String; 4] {
    let mut names = [String::from(base), String::from(base), String::from("HOST_"), String::new()];
    names[0].push('_');
    names[0].push_str(host);
    names[1].push('_');
    for &c in host.as_bytes() {
        names[1].push(if c == b'-' || c == b'.' { '_' } else { c as char });
    }
    names[2].push_str(base);
    if native {
        names[3].push_str(base);
    }
    for name in &names {
        if !name.is_empty() {
            said.push_str("cargo:rerun-if-env-changed=");
            said.push_str(name);
            said.push('\n');
        }
    }
    names
}

/// The tool that `base` names: the first of its variables that is set,
/// blank when its value is.
fn tool(base: &str, host: &str, native: bool, said: &mut String) -> Tool {
    let names = names(base, host, native, said);
    for var in &names {
        if let Some(value) = var_os(var) {
            if !var.is_empty() {
                let value = String::from(value.to_string_lossy().trim());
                let file = std::path::Path::new(&value).exists();
                return Tool { var: var.clone(), value, file };
            }
        }
    }
    Tool { var: String::from(base), value: String::new(), file: false }
}

/// Ends the build: `vorn: cannot run <what>; set <variable> to a working
/// command`.
fn cannot_run(what: &str, var: &str) -> ! {
    eprintln!("vorn: cannot run {}; set {} to a working command", what, var);
    exit(1);
}

/// Starts `tool` with `args` and the lines of `more` after its own words,
/// its output in the file `log`; when it is blank, the first of `defaults`
/// that starts becomes the tool.  Ends the build when none starts.
#[cfg(not(windows))]
fn start(tool: &mut Tool, defaults: &[&str], args: &[&str], more: &str, log: &str) -> Child {
    let (mut tried, mut i) = (String::new(), 0);
    loop {
        if tool.value.is_empty() {
            if i == defaults.len() {
                tried.push_str(if i > 1 { " (none is found)" } else { " (not found)" });
                cannot_run(&tried, &tool.var);
            }
            tool.value.push_str(defaults[i]);
            i += 1;
        }
        let mut words = tool.value.split_whitespace();
        let mut cmd =
            Command::new(if tool.file { &tool.value } else { words.next().unwrap_or("") });
        if !tool.file {
            for word in words {
                cmd.arg(word);
            }
        }
        for arg in args {
            cmd.arg(arg);
        }
        for arg in more.lines() {
            cmd.arg(arg);
        }
        let file = match fs::File::create(log) {
            Ok(file) => file,
            Err(err) => cannot_run(&format!("`{}` ({})", tool.value, err), &tool.var),
        };
        if let Ok(copy) = file.try_clone() {
            cmd.stdout(copy);
        }
        let err = match cmd.stdin(Stdio::null()).stderr(file).spawn() {
            Ok(child) => return child,
            Err(err) => err,
        };
        // ENOENT: no such program.
        let missing = err.raw_os_error() == Some(2);
        if !missing || i == 0 {
            let why = if missing { String::from("not found") } else { format!("{}", err) };
            cannot_run(&format!("`{}` ({})", tool.value, why), &tool.var);
        }
        tried.push_str(if i == 1 {
            "`"
        } else if i < defaults.len() {
            ", `"
        } else {
            " or `"
        });
        tried.push_str(&tool.value);
        tried.push('`');
        tool.value.clear();
    }
}

/// Waits for a tool started with its output in `log` and passes the output
/// on to stderr (cargo reads a build script's stdout as directives), where
/// cargo shows it when the build fails.  A tool that failed leaves its
/// status and its first error line (the first that says `error`, else the
/// first that is not blank) in `failure`, unless an earlier one did.
#[cfg(not(windows))]
fn finish(mut child: Child, log: &str, failure: &mut (String, String)) {
    let status = child.wait();
    let text = fs::read(log).unwrap_or_default();
    let text = String::from_utf8_lossy(&text);
    eprint!("{}", text);
    let status = match status {
        Ok(status) if status.success() => return,
        Ok(status) => format!("failed ({})", status),
        Err(err) => format!("failed ({})", err),
    };
    if !failure.0.is_empty() {
        return;
    }
    let (mut first, mut error) = ("", "");
    for line in text.lines() {
        let line = line.trim();
        let (bytes, mut i, mut matched) = (line.as_bytes(), 0, 0);
        while error.is_empty() && i < bytes.len() {
            // `error` in any case: letters differ from capitals in 0x20.
            matched = if bytes[i] | 0x20 == b"error"[matched] { matched + 1 } else { 0 };
            matched = if matched == 0 && bytes[i] | 0x20 == b'e' { 1 } else { matched };
            error = if matched == 5 { line } else { "" };
            i += 1;
        }
        if first.is_empty() && !line.is_empty() {
            first = line;
        }
    }
    *failure = (status, String::from(if error.is_empty() { first } else { error }));
}

/// Ends the build for a tool that failed, with the variable that chose it
/// and the flags that variables added to it (one a line), which may be the
/// cause (flags meant for a target, say): `given` names those variables,
/// `plain` is whether plain CXXFLAGS is one.
#[cfg(not(windows))]
fn failed(tool: &Tool, failure: &(String, String), flags: &str, given: &str, plain: bool) -> ! {
    let mut line = format!("vorn: `{}` {}", tool.value, failure.0);
    if !given.is_empty() {
        line.push_str(&format!(" with the flags of {} (`", given));
        for flag in flags.lines() {
            line.push_str(flag);
            line.push(' ');
        }
        line.pop();
        line.push_str("`)");
    }
    if !failure.1.is_empty() {
        line.push_str(": ");
        line.push_str(&failure.1);
    }
    if given.is_empty() {
        line.push_str(&format!("; set {} to choose another", tool.var));
    } else {
        line.push_str("; check ");
        line.push_str(given);
        if plain {
            line.push_str(" (read for the host too: flags for a target go in CXXFLAGS_<target>)");
        }
        line.push_str(&format!(", or set {} to choose another compiler", tool.var));
    }
    eprintln!("{}", line);
    exit(1);
}

/// Compiles the engine, tells cargo how to link it, and returns the probe of
/// rustc, started once the first compile is done so that it takes no core
/// from them.
#[cfg(not(windows))]
fn build(host: &str, native: bool, said: &mut String) -> Option<Child> {
    // Cargo sets both.
    let out = var("OUT_DIR").unwrap_or_default();
    let src = var("CARGO_MANIFEST_DIR").unwrap_or_default() + "/core/src";

    // The groups: as many as NUM_JOBS and the cores allow, and no more than
    // it takes for the largest unit to be the longest compile on its own.
    // The largest unit left goes to the group with the least so far, by
    // size in bytes; each is written as `engine-<g>.cpp` in OUT_DIR.  One
    // group is engine.cpp itself.
    let engine = fs::read_to_string(src.clone() + "/engine.cpp").unwrap_or_default();
    let (mut units, mut sizes, mut total, mut largest) = (Vec::new(), Vec::new(), 0, 1);
    for line in engine.lines() {
        let (include, name) = cut(line, b'"');
        let name = cut(name, b'"').0;
        if include.trim() == "#include" && name.ends_with(".cpp") {
            let size = match fs::metadata(src.clone() + "/" + name) {
                Ok(meta) => meta.len(),
                Err(_) => 0,
            };
            units.push(name);
            sizes.push(size);
            total += size;
            largest = largest.max(size);
        }
    }
    let mut count = match std::thread::available_parallelism() {
        Ok(n) => n.get() as u64,
        Err(_) => 1,
    };
    count = count.min(number(&var("NUM_JOBS").unwrap_or_default()) as u64);
    count = count.min(units.len() as u64).min((total + largest - 1) / largest);
    let (mut texts, mut loads) = (Vec::new(), Vec::new());
    while loads.len() < count as usize {
        texts.push(String::new());
        loads.push(0);
    }
    for _ in 0..units.len() * (count > 1) as usize {
        let mut unit = 0;
        for u in 0..units.len() {
            if !units[u].is_empty() && (units[unit].is_empty() || sizes[u] > sizes[unit]) {
                unit = u;
            }
        }
        let mut least = 0;
        for g in 0..loads.len() {
            if loads[g] < loads[least] {
                least = g;
            }
        }
        texts[least].push_str("#include \"");
        texts[least].push_str(units[unit]);
        texts[least].push_str("\"\n");
        loads[least] += sizes[unit];
        units[unit] = "";
    }

    let mut cxx = tool("CXX", host, native, said);
    // Every set form of CXXFLAGS, least specific first, one flag a line,
    // and the variables that gave some.
    let (mut flags, mut given, mut plain) = (String::new(), String::new(), false);
    let names = names("CXXFLAGS", host, native, said);
    for n in 0..names.len() {
        let var = &names[names.len() - 1 - n];
        let value = var_os(var).unwrap_or_default();
        let before = flags.len();
        for word in value.to_string_lossy().split_ascii_whitespace() {
            flags.push_str(word);
            flags.push('\n');
        }
        if flags.len() > before && !var.is_empty() {
            plain |= var == "CXXFLAGS";
            given.push_str(if given.is_empty() { "" } else { " and " });
            given.push_str(var);
        }
    }
    let opt = match var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O2",
    };
    let (mut runs, mut objects) = (Vec::new(), String::new());
    for g in 0..count.max(1) as usize {
        let mut unit = format!("{}/engine-{}.cpp", out, g);
        if count <= 1 {
            unit = src.clone() + "/engine.cpp";
        } else if fs::write(&unit, &texts[g]).is_err() {
            eprintln!("vorn: cannot write {}", unit);
            exit(1);
        }
        let (object, log) =
            (format!("{}/engine-{}.o", out, g), format!("{}/engine-{}.log", out, g));
        let args = [
            "-std=c++17",
            opt,
            "-fPIC",
            "-fno-exceptions",
            "-fno-rtti",
            "-ffunction-sections",
            "-fdata-sections",
            "-w",
            "-I",
            &src,
            "-c",
            &unit,
            "-o",
            &object,
        ];
        runs.push(start(&mut cxx, &COMPILERS, &args, &flags, &log));
        objects.push_str(&object);
        objects.push('\n');
    }
    // The last started, the smallest group, is waited for first.
    let (mut failure, mut probe) = ((String::new(), String::new()), None);
    while let Some(run) = runs.pop() {
        finish(run, &format!("{}/engine-{}.log", out, runs.len()), &mut failure);
        if probe.is_none() {
            let mut rustc = var("RUSTC").unwrap_or_default();
            if rustc.is_empty() {
                rustc.push_str("rustc");
            }
            let mut cmd = Command::new(rustc);
            cmd.arg("--version").stdin(Stdio::null()).stdout(Stdio::piped());
            probe = cmd.stderr(Stdio::null()).spawn().ok();
        }
    }
    if !failure.0.is_empty() {
        failed(&cxx, &failure, &flags, &given, plain);
    }

    // The objects go to the macro's linker as they are.  An archive is made
    // only when a variable names an archiver, or when cargo runs this script
    // for a target other than the host (the crate's own tests for it), since
    // link arguments reach every program of the package and the engine is
    // host code.
    let mut ar = tool("AR", host, native, said);
    if ar.value.is_empty() && native {
        for object in objects.lines() {
            said.push_str("cargo:rustc-link-arg=");
            said.push_str(object);
            said.push('\n');
        }
        return probe;
    }
    let (archive, log) = (out.clone() + "/libvorn_engine.a", out.clone() + "/ar.log");
    let _ = fs::remove_file(&archive);
    finish(start(&mut ar, &["ar"], &["crs", &archive], &objects, &log), &log, &mut failure);
    if !failure.0.is_empty() {
        failed(&ar, &failure, "", "", false);
    }
    said.push_str("cargo:rustc-link-search=native=");
    said.push_str(&out);
    said.push_str("\ncargo:rustc-link-lib=static=vorn_engine\n");
    probe
}

/// Compiles the engine through the `cc` crate, which finds MSVC, with the
/// compiler and archiver that a variable names; `cc` reads the flags'
/// variables itself, in the same forms.
#[cfg(windows)]
fn build(host: &str, native: bool, said: &mut String) -> Option<Child> {
    let mut rustc = var("RUSTC").unwrap_or_default();
    if rustc.is_empty() {
        rustc.push_str("rustc");
    }
    let mut probe = Command::new(rustc);
    probe.arg("--version").stdin(Stdio::null()).stdout(Stdio::piped()).stderr(Stdio::null());
    let probe = probe.spawn().ok();
    let mut build = cc::Build::new();
    build.cpp(true).std("c++17").target(host).host(host).cpp_link_stdlib(None::<&str>);
    let cxx = tool("CXX", host, native, said);
    if let Some(program) = program(&cxx) {
        build.compiler(program);
        for arg in cxx.value.split_whitespace().skip(1).filter(|_| !cxx.file) {
            build.flag(arg);
        }
    }
    if let Some(program) = program(&tool("AR", host, native, said)) {
        build.archiver(program);
    }
    if !build.get_compiler().is_like_msvc() {
        build.flag("-fno-exceptions").flag("-fno-rtti");
    }
    build
        .file("core/src/engine.cpp")
        .include("core/src")
        .warnings(false)
        // Nobody steps through the engine inside the compiler.
        .debug(false)
        .force_frame_pointer(false)
        .compile("vorn_engine");
    probe
}

/// The program that a variable names, if one does, as the system would
/// find it (a path as it is, a bare name in the directories of PATH, with
/// or without `.exe`); ends the build when it names one that is not there.
#[cfg(windows)]
fn program(tool: &Tool) -> Option<String> {
    let mut words = tool.value.split_whitespace();
    let program = String::from(if tool.file { &tool.value } else { words.next()? });
    let path = std::path::Path::new(&program);
    if path.components().count() > 1 && path.is_file() {
        return Some(program);
    }
    for dir in std::env::split_paths(&var_os("PATH").unwrap_or_default()) {
        if dir.join(&program).is_file() || dir.join(&program).with_extension("exe").is_file() {
            return Some(program);
        }
    }
    cannot_run(&format!("`{}` (not found)", tool.value), &tool.var)
}
