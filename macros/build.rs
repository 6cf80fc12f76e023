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
// Std only, nothing newer than the README's oldest compiler, and written
// with plain loops over few types: cargo compiles this before anything else
// of the crate can start, and each generic instance is compiled with it.
// macros/tests/build_script.rs builds a crate that uses the attributes in
// the environments users have.
#![allow(clippy::needless_range_loop)]

use std::env;
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command, Stdio};

/// The compilers tried, in order, when no variable names one.
#[cfg(not(windows))]
const COMPILERS: [&str; 3] = ["c++", "g++", "clang++"];

fn main() {
    println!("cargo:rerun-if-changed=core/src");
    println!("cargo:rerun-if-changed=rustc_cfgs.txt");
    let host = env::var("HOST").unwrap_or_default();
    let native = match env::var("TARGET") {
        Ok(target) => target == host,
        Err(_) => false,
    };
    let vars = Vars { host: &host, native };
    let out = match env::var_os("OUT_DIR") {
        Some(dir) => PathBuf::from(dir),
        None => PathBuf::from("."),
    };
    let mut version = Vec::new();
    if let Some(probe) = build(&vars, &out) {
        if let Ok(output) = probe.wait_with_output() {
            version = output.stdout;
        }
    }
    // A compiler that names no release gets the forms every one takes.
    let minor = release(&String::from_utf8_lossy(&version));
    if minor < 80 {
        return;
    }
    for line in include_str!("rustc_cfgs.txt").lines() {
        if let Some((first, name)) = line.split_once(' ') {
            if let Ok(first) = first.parse::<u32>() {
                println!("cargo:rustc-check-cfg=cfg({})", name.trim());
                if minor >= first {
                    println!("cargo:rustc-cfg={}", name.trim());
                }
            }
        }
    }
}

/// The minor release that `rustc --version` names: `rustc 1.82.0 (...)` and
/// `rustc 1.84.0-nightly (...)` are 82 and 84, a later major release is
/// later than every 1.x, and anything else is 0.
fn release(version: &str) -> u32 {
    let version = version.trim_start().strip_prefix("rustc ").unwrap_or("");
    let (major, rest) = version.split_once('.').unwrap_or(("", ""));
    let mut digits = 0;
    while digits < rest.len() && rest.as_bytes()[digits].is_ascii_digit() {
        digits += 1;
    }
    match (major.parse::<u32>(), rest[..digits].parse::<u32>()) {
        (Ok(1), Ok(minor)) => minor,
        (Ok(major), Ok(_)) if major > 1 => u32::MAX,
        _ => 0,
    }
}

/// Starts `$RUSTC --version`, which names the compiler that will run the
/// macro.
fn probe() -> Option<Child> {
    let mut probe = match env::var_os("RUSTC") {
        Some(rustc) => Command::new(rustc),
        None => Command::new("rustc"),
    };
    probe.arg("--version").stdin(Stdio::null()).stdout(Stdio::piped()).stderr(Stdio::null());
    probe.spawn().ok()
}

/// The host's variables, as the `cc` crate reads them for a host build.
struct Vars<'a> {
    host: &'a str,
    native: bool,
}

/// A tool as a variable (or a default) names it: the variable, the program
/// with its first arguments, and those words as the messages show them.
struct Tool {
    var: String,
    words: Vec<String>,
    shown: String,
}

/// `word` after the others in `words` and `shown`, which it separates with
/// `between` from what it holds.
fn add(words: &mut Vec<String>, shown: &mut String, between: &str, word: &str) {
    if !shown.is_empty() {
        shown.push_str(between);
    }
    shown.push_str(word);
    words.push(String::from(word));
}

impl Vars<'_> {
    /// The variables that can set `base`, most specific first, each watched.
    fn names(&self, base: &str) -> Vec<String> {
        let mut under = String::from(base);
        under.push('_');
        for c in self.host.chars() {
            under.push(if c == '-' || c == '.' { '_' } else { c });
        }
        let mut names = vec![format!("{}_{}", base, self.host), under, format!("HOST_{}", base)];
        if self.native {
            names.push(String::from(base));
        }
        for name in &names {
            println!("cargo:rerun-if-env-changed={}", name);
        }
        names
    }

    /// The tool that `base` names: the first of its variables that is set;
    /// no words when it is blank.
    fn tool(&self, base: &str) -> Tool {
        for var in self.names(base) {
            if let Some(value) = env::var_os(&var) {
                let value = value.to_string_lossy();
                let value = value.trim();
                let (mut words, mut shown) = (Vec::new(), String::new());
                if Path::new(value).exists() {
                    add(&mut words, &mut shown, " ", value);
                } else {
                    for word in value.split_whitespace() {
                        add(&mut words, &mut shown, " ", word);
                    }
                }
                return Tool { var, words, shown };
            }
        }
        Tool { var: String::from(base), words: Vec::new(), shown: String::new() }
    }

    /// The flags of every set form of `CXXFLAGS`, least specific first, and
    /// the variables that gave some.
    #[cfg(not(windows))]
    fn flags(&self) -> Flags {
        let mut flags = Flags::none();
        let mut names = self.names("CXXFLAGS");
        while let Some(var) = names.pop() {
            if let Some(value) = env::var_os(&var) {
                let before = flags.words.len();
                for word in value.to_string_lossy().split_ascii_whitespace() {
                    add(&mut flags.words, &mut flags.text, " ", word);
                }
                if flags.words.len() > before {
                    flags.plain |= var == "CXXFLAGS";
                    add(&mut flags.vars, &mut flags.given, " and ", &var);
                }
            }
        }
        flags
    }
}

/// The compile's flags from the variables, and the variables that gave
/// them, each also as the messages show them; whether plain `CXXFLAGS` is
/// one.
#[cfg(not(windows))]
struct Flags {
    words: Vec<String>,
    text: String,
    vars: Vec<String>,
    given: String,
    plain: bool,
}

#[cfg(not(windows))]
impl Flags {
    fn none() -> Flags {
        Flags {
            words: Vec::new(),
            text: String::new(),
            vars: Vec::new(),
            given: String::new(),
            plain: false,
        }
    }
}

/// `program` as the system would find it: a path as it is, a bare name in
/// the directories of PATH.
fn found(program: &str) -> bool {
    if program.contains(['/', std::path::MAIN_SEPARATOR]) {
        return Path::new(program).is_file();
    }
    let path = env::var_os("PATH").unwrap_or_default();
    for dir in env::split_paths(&path) {
        let file = dir.join(program);
        #[cfg(unix)]
        {
            use std::os::unix::fs::PermissionsExt;
            if let Ok(meta) = file.metadata() {
                if meta.is_file() && meta.permissions().mode() & 0o111 != 0 {
                    return true;
                }
            }
        }
        #[cfg(not(unix))]
        {
            if file.is_file() || file.with_extension("exe").is_file() {
                return true;
            }
        }
    }
    false
}

/// `tool`, or when no variable named one, the first of `fallbacks` found on
/// PATH; ends the build when there is none to run.
fn choose(mut tool: Tool, fallbacks: &[&str]) -> Tool {
    if !tool.words.is_empty() {
        if !found(&tool.words[0]) {
            cannot_run(&format!("`{}` (not found)", tool.shown), &tool.var);
        }
        return tool;
    }
    let mut list = String::new();
    for i in 0..fallbacks.len() {
        if found(fallbacks[i]) {
            add(&mut tool.words, &mut tool.shown, " ", fallbacks[i]);
            return tool;
        }
        if i > 0 {
            list.push_str(if i + 1 == fallbacks.len() { " or " } else { ", " });
        }
        list.push('`');
        list.push_str(fallbacks[i]);
        list.push('`');
    }
    list.push_str(if fallbacks.len() > 1 { " (none is found)" } else { " (not found)" });
    cannot_run(&list, &tool.var)
}

/// Ends the build: `vorn: cannot run <what>; set <variable> to a working
/// command`.
fn cannot_run(what: &str, var: &str) -> ! {
    eprintln!("vorn: cannot run {}; set {} to a working command", what, var);
    process::exit(1);
}

/// A tool started with its output in a file, to be passed on to stderr
/// (cargo reads a build script's stdout as directives), where cargo shows it
/// when the build fails.
#[cfg(not(windows))]
struct Run {
    child: Child,
    log: PathBuf,
}

#[cfg(not(windows))]
impl Run {
    /// Starts `tool` with `args` after its own words.
    fn start(tool: &Tool, args: &[&std::ffi::OsStr], log: PathBuf) -> Run {
        let mut cmd = Command::new(&tool.words[0]);
        for word in &tool.words[1..] {
            cmd.arg(word);
        }
        for arg in args {
            cmd.arg(arg);
        }
        let file = match std::fs::File::create(&log) {
            Ok(file) => file,
            Err(err) => cannot_run(&format!("`{}` ({})", tool.shown, err), &tool.var),
        };
        if let Ok(copy) = file.try_clone() {
            cmd.stdout(copy);
        }
        cmd.stdin(Stdio::null()).stderr(file);
        match cmd.spawn() {
            Ok(child) => Run { child, log },
            Err(err) => cannot_run(&format!("`{}` ({})", tool.shown, err), &tool.var),
        }
    }

    /// Waits for the tool and passes its output on; its status and first
    /// error line (the first that says `error`, else the first that is not
    /// blank) if it failed.
    fn finish(mut self) -> Option<(String, String)> {
        let status = self.child.wait();
        let text = std::fs::read(&self.log).unwrap_or_default();
        let text = String::from_utf8_lossy(&text);
        eprint!("{}", text);
        let status = match status {
            Ok(status) if status.success() => return None,
            Ok(status) => status.to_string(),
            Err(err) => err.to_string(),
        };
        let mut first = "";
        for line in text.lines() {
            let line = line.trim_end();
            if line.as_bytes().windows(5).any(|w| w.eq_ignore_ascii_case(b"error")) {
                return Some((status, String::from(line)));
            }
            if first.is_empty() && !line.trim_start().is_empty() {
                first = line;
            }
        }
        Some((status, String::from(first)))
    }
}

/// Ends the build for a tool that failed, with the variable that chose it
/// and the flags that variables added to it, which may be the cause (flags
/// meant for a target, say).
#[cfg(not(windows))]
fn failed(tool: &Tool, (status, error): (String, String), flags: &Flags) -> ! {
    let given = &flags.given;
    let mut line = format!("vorn: `{}` failed ({})", tool.shown, status);
    if !given.is_empty() {
        line.push_str(&format!(" with the flags of {} (`{}`)", given, flags.text));
    }
    if !error.is_empty() {
        line.push_str(": ");
        line.push_str(&error);
    }
    if given.is_empty() {
        line.push_str(&format!("; set {} to choose another", tool.var));
    } else {
        line.push_str("; check ");
        line.push_str(given);
        if flags.plain {
            line.push_str(" (read for the host too: flags for a target go in CXXFLAGS_<target>)");
        }
        line.push_str(&format!(", or set {} to choose another compiler", tool.var));
    }
    eprintln!("{}", line);
    process::exit(1);
}

/// Writes the units that engine.cpp includes in groups, as `engine-<g>.cpp`
/// in OUT_DIR, and returns how many: as many as NUM_JOBS and the cores
/// allow, and no more than it takes for the largest unit to be the longest
/// compile on its own.  The largest unit left goes to the group with the
/// least so far, by size in bytes.  One group is engine.cpp itself.
#[cfg(not(windows))]
fn plan(src: &Path, out: &Path) -> usize {
    let engine = std::fs::read_to_string(src.join("engine.cpp")).unwrap_or_default();
    let (mut names, mut sizes, mut total, mut largest) = (Vec::new(), Vec::new(), 0, 1);
    for line in engine.lines() {
        if let Some(rest) = line.trim_start().strip_prefix("#include \"") {
            let name = rest.split('"').next().unwrap_or("");
            if name.ends_with(".cpp") {
                let size = match std::fs::metadata(src.join(name)) {
                    Ok(meta) => meta.len(),
                    Err(_) => 0,
                };
                names.push(name);
                sizes.push(size);
                total += size;
                largest = largest.max(size);
            }
        }
    }
    let cores = match std::thread::available_parallelism() {
        Ok(n) => n.get(),
        Err(_) => 1,
    };
    let jobs = match env::var("NUM_JOBS").map(|n| n.parse::<u32>()) {
        Ok(Ok(n)) => cores.min(n as usize),
        _ => cores,
    };
    let count = jobs.min(names.len()).min(((total + largest - 1) / largest) as usize);
    if count <= 1 {
        return 1;
    }
    let mut load = vec![0; count];
    let mut texts = vec![String::new(); count];
    for _ in 0..names.len() {
        let mut unit = usize::MAX;
        for u in 0..names.len() {
            if !names[u].is_empty() && (unit == usize::MAX || sizes[u] > sizes[unit]) {
                unit = u;
            }
        }
        let mut least = 0;
        for g in 0..count {
            if load[g] < load[least] {
                least = g;
            }
        }
        load[least] += sizes[unit];
        texts[least].push_str(&format!("#include \"{}\"\n", names[unit]));
        names[unit] = "";
    }
    for g in 0..count {
        let file = out.join(format!("engine-{}.cpp", g));
        if std::fs::write(&file, &texts[g]).is_err() {
            eprintln!("vorn: cannot write {}", file.display());
            process::exit(1);
        }
    }
    count
}

/// Compiles the engine, tells cargo how to link it, and returns the probe of
/// rustc, started once the first compile is done so that it takes no core
/// from them.
#[cfg(not(windows))]
fn build(vars: &Vars, out: &Path) -> Option<Child> {
    let package = match env::var_os("CARGO_MANIFEST_DIR") {
        Some(dir) => PathBuf::from(dir),
        None => PathBuf::from("."),
    };
    let src = package.join("core/src");
    let count = plan(&src, out);
    let cxx = choose(vars.tool("CXX"), &COMPILERS);
    let flags = vars.flags();
    let opt = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O2",
    };
    let mut ours: Vec<&std::ffi::OsStr> = Vec::new();
    for flag in ["-std=c++17", opt, "-fPIC", "-fno-exceptions", "-fno-rtti"] {
        ours.push(flag.as_ref());
    }
    for flag in ["-ffunction-sections", "-fdata-sections", "-w", "-I"] {
        ours.push(flag.as_ref());
    }
    ours.push(src.as_os_str());
    let mut runs = Vec::new();
    let mut objects = Vec::new();
    for g in 0..count {
        let unit =
            if count == 1 { src.join("engine.cpp") } else { out.join(format!("engine-{}.cpp", g)) };
        let object = out.join(format!("engine-{}.o", g));
        let mut args = ours.clone();
        args.push("-c".as_ref());
        args.push(unit.as_os_str());
        args.push("-o".as_ref());
        args.push(object.as_os_str());
        for flag in &flags.words {
            args.push(flag.as_ref());
        }
        runs.push(Run::start(&cxx, &args, out.join(format!("engine-{}.log", g))));
        objects.push(object);
    }
    // The last started, the smallest group, is waited for first.
    let (mut failure, mut probe) = (None, None);
    while let Some(run) = runs.pop() {
        if let Some(failed) = run.finish() {
            failure = Some(failed);
        }
        if probe.is_none() {
            probe = self::probe();
        }
    }
    if let Some(failure) = failure {
        failed(&cxx, failure, &flags);
    }

    // The objects go to the macro's linker as they are.  An archive is made
    // only when a variable names an archiver, or when cargo runs this script
    // for a target other than the host (the crate's own tests for it), since
    // link arguments reach every program of the package and the engine is
    // host code.
    let ar = vars.tool("AR");
    if ar.words.is_empty() && vars.native {
        for object in &objects {
            println!("cargo:rustc-link-arg={}", object.display());
        }
        return probe;
    }
    let ar = choose(ar, &["ar"]);
    let archive = out.join("libvorn_engine.a");
    let _ = std::fs::remove_file(&archive);
    let mut args: Vec<&std::ffi::OsStr> = vec!["crs".as_ref(), archive.as_os_str()];
    for object in &objects {
        args.push(object.as_os_str());
    }
    if let Some(failure) = Run::start(&ar, &args, out.join("ar.log")).finish() {
        failed(&ar, failure, &Flags::none());
    }
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=vorn_engine");
    probe
}

/// Compiles the engine through the `cc` crate, which finds MSVC, with the
/// compiler and archiver that a variable names; `cc` reads the flags'
/// variables itself, in the same forms.
#[cfg(windows)]
fn build(vars: &Vars, _out: &Path) -> Option<Child> {
    let probe = probe();
    let mut build = cc::Build::new();
    build.cpp(true).std("c++17").target(vars.host).host(vars.host).cpp_link_stdlib(None::<&str>);
    let cxx = vars.tool("CXX");
    if !cxx.words.is_empty() {
        let cxx = choose(cxx, &[]);
        build.compiler(&cxx.words[0]);
        for arg in &cxx.words[1..] {
            build.flag(arg);
        }
    }
    let ar = vars.tool("AR");
    if !ar.words.is_empty() {
        build.archiver(&choose(ar, &[]).words[0]);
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
