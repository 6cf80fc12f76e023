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
//   compiler  the first set of CXX_<host>, CXX_<host_>, HOST_CXX, CXX; else,
//             or when it is blank, the first of c++, g++, clang++ on PATH
//   archiver  AR in the same forms; else none, and the objects go to the
//             macro's linker as they are (`ar` for a target other than the
//             host: the crate's own tests)
//   flags     every set form of CXXFLAGS, plain first and CXXFLAGS_<host>
//             last, after our own flags
//
// A tool's value that names an existing file is that file (a path with
// spaces); any other is split on whitespace into the program and its
// arguments (`ccache g++`, `g++ -m64`).  Flags split on whitespace.  No
// quoting is read and nothing is expanded, as in `cc`.
//
// The engine needs the C library only (no exceptions, no RTTI, its own
// allocation over malloc), so no C++ runtime is linked.  The translation
// units are the `#include "x.cpp"` lines of core/src/engine.cpp, compiled in
// a few groups side by side when NUM_JOBS and the cores allow; `$RUSTC
// --version` runs once the first group is done.  Tools' output goes to
// stderr, and a tool that fails ends the build with one line that names it,
// its first error line and the variable to change.  Windows hosts compile
// through the `cc` crate, which finds MSVC, with the compiler and archiver
// chosen here.  Std only, and nothing newer than the README's oldest
// compiler: cargo compiles this before anything else of the crate can start.

use std::env;
#[cfg(not(windows))]
use std::fs::{self, File};
use std::path::{Path, PathBuf};
#[cfg(not(windows))]
use std::process::ExitStatus;
use std::process::{self, Child, Command, Stdio};

#[cfg(not(windows))]
/// The compilers tried, in order, when no variable names one.
const COMPILERS: [&str; 3] = ["c++", "g++", "clang++"];

fn main() {
    println!("cargo:rerun-if-changed=core/src");
    println!("cargo:rerun-if-changed=rustc_cfgs.txt");
    let host = env::var("HOST").unwrap_or_default();
    let native = env::var("TARGET").ok().as_deref() == Some(host.as_str());
    let vars = Vars { host: &host, native };
    let out = PathBuf::from(env::var_os("OUT_DIR").unwrap_or_else(|| ".".into()));
    let probe = build(&vars, &out);
    let version = probe.and_then(|p| p.wait_with_output().ok()).map(|o| o.stdout);
    let version = String::from_utf8_lossy(version.as_deref().unwrap_or(b""));
    // A compiler that names no release gets the forms every one takes.
    if let Some(minor) = release(&version).filter(|&minor| minor >= 80) {
        let cfgs = include_str!("rustc_cfgs.txt").lines().filter_map(|line| {
            let (first, name) = line.split_once(' ')?;
            Some((first.parse::<u32>().ok()?, name.trim()))
        });
        for (first, name) in cfgs {
            println!("cargo:rustc-check-cfg=cfg({})", name);
            if minor >= first {
                println!("cargo:rustc-cfg={}", name);
            }
        }
    }
}

/// The minor release that `rustc --version` names: `rustc 1.82.0 (...)` and
/// `rustc 1.84.0-nightly (...)` are 82 and 84, a later major release is
/// later than every 1.x, and anything else names none.
fn release(version: &str) -> Option<u32> {
    let mut parts = version.trim_start().strip_prefix("rustc ")?.splitn(3, '.');
    let major: u32 = parts.next()?.parse().ok()?;
    let minor = parts.next()?;
    let minor = &minor[..minor.find(|c: char| !c.is_ascii_digit()).unwrap_or(minor.len())];
    match major {
        1 => minor.parse().ok(),
        0 => None,
        _ => minor.parse::<u32>().ok().map(|_| u32::MAX),
    }
}

/// Starts `$RUSTC --version`, which names the compiler that will run the
/// macro.
fn probe() -> Option<Child> {
    Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
        .arg("--version")
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::null())
        .spawn()
        .ok()
}

/// The host's variables, as the `cc` crate reads them for a host build.
struct Vars<'a> {
    host: &'a str,
    native: bool,
}

impl Vars<'_> {
    /// The variables that can set `base`, most specific first, each watched.
    fn names(&self, base: &str) -> Vec<String> {
        let under: String =
            self.host.chars().map(|c| if c == '-' || c == '.' { '_' } else { c }).collect();
        let mut names = vec![format!("{}_{}", base, self.host), format!("{}_{}", base, under)];
        names.push(format!("HOST_{}", base));
        if self.native {
            names.push(base.to_string());
        }
        for name in &names {
            println!("cargo:rerun-if-env-changed={}", name);
        }
        names
    }

    /// The tool that `base` names: the first of its variables that is set,
    /// and that variable; no words when it is blank.
    fn tool(&self, base: &str) -> (String, Vec<String>) {
        for name in self.names(base) {
            if let Some(value) = env::var_os(&name) {
                let value = value.to_string_lossy();
                let value = value.trim();
                let words = if Path::new(value).exists() {
                    vec![value.to_string()]
                } else {
                    value.split_whitespace().map(String::from).collect()
                };
                return (name, words);
            }
        }
        (base.to_string(), Vec::new())
    }

    #[cfg(not(windows))]
    /// The flags of every set form of `CXXFLAGS`, least specific first, and
    /// the variables that gave some.
    fn flags(&self) -> (Vec<String>, Vec<String>) {
        let (mut given, mut flags) = (Vec::new(), Vec::new());
        for name in self.names("CXXFLAGS").into_iter().rev() {
            if let Some(value) = env::var_os(&name) {
                let before = flags.len();
                flags.extend(value.to_string_lossy().split_ascii_whitespace().map(String::from));
                if flags.len() > before {
                    given.push(name);
                }
            }
        }
        (given, flags)
    }
}

/// `program` as the system would find it: a path as it is, a bare name in
/// the directories of PATH.
fn found(program: &str) -> bool {
    if program.contains(std::path::MAIN_SEPARATOR) || program.contains('/') {
        return Path::new(program).is_file();
    }
    let path = env::var_os("PATH").unwrap_or_default();
    env::split_paths(&path).any(|dir| {
        let file = dir.join(program);
        #[cfg(unix)]
        {
            use std::os::unix::fs::PermissionsExt;
            file.metadata().map_or(false, |m| m.is_file() && m.permissions().mode() & 0o111 != 0)
        }
        #[cfg(not(unix))]
        {
            file.is_file() || file.with_extension("exe").is_file()
        }
    })
}

/// The tool that a variable names, else the first of `fallbacks` found on PATH;
/// ends the build when there is none to run.
fn choose(tool: (String, Vec<String>), fallbacks: &[&str]) -> (String, Vec<String>) {
    let (var, mut words) = tool;
    if words.is_empty() {
        match fallbacks.iter().find(|name| found(name)) {
            Some(name) => words.push(name.to_string()),
            None => {
                let names: Vec<String> = fallbacks.iter().map(|n| format!("`{}`", n)).collect();
                let list = match names.split_last() {
                    Some((last, [])) => format!("{} (not found)", last),
                    Some((last, first)) => {
                        format!("{} or {} (none is found)", first.join(", "), last)
                    }
                    None => String::from("a compiler"),
                };
                cannot_run(&list, &var);
            }
        }
    } else if !found(&words[0]) {
        cannot_run(&format!("`{}` (not found)", words.join(" ")), &var);
    }
    (var, words)
}

/// Ends the build: `vorn: cannot run <what>; set <variable> to a working
/// command`.
fn cannot_run(what: &str, var: &str) -> ! {
    eprintln!("vorn: cannot run {}; set {} to a working command", what, var);
    process::exit(1);
}

#[cfg(not(windows))]
/// `words` as a command: the program and its first arguments.
fn command(words: &[String]) -> Command {
    let mut cmd = Command::new(&words[0]);
    cmd.args(&words[1..]).stdin(Stdio::null());
    cmd
}

#[cfg(not(windows))]
/// Starts `cmd`, its output in the file `log`.
fn start(mut cmd: Command, log: &Path, shown: &str, var: &str) -> Child {
    let started = File::create(log).and_then(|file| {
        cmd.stdout(file.try_clone()?).stderr(file);
        cmd.spawn()
    });
    started.unwrap_or_else(|err| cannot_run(&format!("`{}` ({})", shown, err), var))
}

#[cfg(not(windows))]
/// Passes a finished tool's output on to stderr (cargo reads a build
/// script's stdout as directives), where cargo shows it when the build
/// fails, and returns its first error line if it failed.
fn finish(child: Child, log: &Path, shown: &str, var: &str) -> Option<(ExitStatus, String)> {
    let status = child
        .wait_with_output()
        .unwrap_or_else(|err| cannot_run(&format!("`{}` ({})", shown, err), var))
        .status;
    let text = fs::read(log).unwrap_or_default();
    let text = String::from_utf8_lossy(&text);
    eprint!("{}", text);
    if status.success() {
        return None;
    }
    let mut lines = text.lines().map(str::trim_end);
    let error = lines.clone().find(|l| l.to_ascii_lowercase().contains("error"));
    let error = error.or_else(|| lines.find(|l| !l.trim().is_empty()));
    Some((status, error.unwrap_or("").to_string()))
}

#[cfg(not(windows))]
/// Ends the build for a tool that failed, with the variable that chose it
/// and the flags that variables added to it, which may be the cause (flags
/// meant for a target, say).
fn failed(
    shown: &str,
    failure: (ExitStatus, String),
    var: &str,
    flags: &(Vec<String>, Vec<String>),
) -> ! {
    let (status, error) = failure;
    let given = flags.0.join(" and ");
    let mut line = format!("vorn: `{}` failed ({})", shown, status);
    if !given.is_empty() {
        line.push_str(&format!(" with the flags of {} (`{}`)", given, flags.1.join(" ")));
    }
    if !error.is_empty() {
        line.push_str(": ");
        line.push_str(&error);
    }
    if given.is_empty() {
        line.push_str(&format!("; set {} to choose another", var));
    } else {
        line.push_str(&format!("; check {}", given));
        if flags.0.iter().any(|name| name == "CXXFLAGS") {
            line.push_str(" (read for the host too: flags for a target go in CXXFLAGS_<target>)");
        }
        line.push_str(&format!(", or set {} to choose another compiler", var));
    }
    eprintln!("{}", line);
    process::exit(1);
}

/// Writes the groups of the units that engine.cpp includes, largest first,
/// each to the group with the least so far, by their size in bytes, as
/// `engine-<g>.cpp` in OUT_DIR, and returns how many: as many as NUM_JOBS and
/// the cores allow, and no more than it takes for the largest unit to be the
/// longest compile on its own.  One group is engine.cpp itself.
#[cfg(not(windows))]
fn plan(src: &Path, out: &Path) -> usize {
    let engine = fs::read_to_string(src.join("engine.cpp")).unwrap_or_default();
    let mut units: Vec<(u64, &str)> = engine
        .lines()
        .filter_map(|line| line.trim_start().strip_prefix("#include \"")?.split_once('"'))
        .filter(|(name, _)| name.ends_with(".cpp"))
        .map(|(name, _)| (fs::metadata(src.join(name)).map_or(0, |m| m.len()), name))
        .collect();
    let cores = std::thread::available_parallelism().map_or(1, |n| n.get());
    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok()).unwrap_or(cores);
    let total: u64 = units.iter().map(|u| u.0).sum();
    let largest = units.iter().map(|u| u.0).max().unwrap_or(0).max(1);
    let count = jobs.min(cores).min(units.len()).min(((total + largest - 1) / largest) as usize);
    if count <= 1 {
        return 1;
    }
    units.sort_by_key(|unit| std::cmp::Reverse(unit.0));
    let mut groups = vec![(0, String::new()); count];
    for (size, name) in units {
        let least = (0..count).min_by_key(|&g| groups[g].0).unwrap_or(0);
        groups[least].0 += size;
        groups[least].1.push_str(&format!("#include \"{}\"\n", name));
    }
    for (g, (_, text)) in groups.iter().enumerate() {
        let file = out.join(format!("engine-{}.cpp", g));
        if fs::write(&file, text).is_err() {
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
    let package = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap_or_else(|| ".".into()));
    let src = package.join("core/src");
    let count = plan(&src, out);
    let (var, cxx) = choose(vars.tool("CXX"), &COMPILERS);
    let flags = vars.flags();
    let opt = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O2",
    };
    let ours = ["-std=c++17", opt, "-fPIC", "-fno-exceptions", "-fno-rtti", "-ffunction-sections"];
    let file = |g: usize, ext: &str| out.join(format!("engine-{}.{}", g, ext));
    let shown = cxx.join(" ");
    let mut compiles = Vec::new();
    for g in 0..count {
        let mut cmd = command(&cxx);
        cmd.args(ours).args(["-fdata-sections", "-w", "-I"]).arg(&src).arg("-c");
        cmd.arg(if count == 1 { src.join("engine.cpp") } else { file(g, "cpp") });
        cmd.arg("-o").arg(file(g, "o")).args(&flags.1);
        compiles.push(start(cmd, &file(g, "log"), &shown, &var));
    }
    // The last started, the smallest group, is waited for first.
    let (mut failure, mut probe) = (None, None);
    while let Some(compile) = compiles.pop() {
        let result = finish(compile, &file(compiles.len(), "log"), &shown, &var);
        failure = failure.or(result);
        if probe.is_none() {
            probe = self::probe();
        }
    }
    if let Some(failure) = failure {
        failed(&shown, failure, &var, &flags);
    }

    // The objects go to the macro's linker as they are.  An archive is made
    // only when a variable names an archiver, or when cargo runs this script
    // for a target other than the host (the crate's own tests for it), since
    // link arguments reach every program of the package and the engine is
    // host code.
    let ar = vars.tool("AR");
    if ar.1.is_empty() && vars.native {
        for g in 0..count {
            println!("cargo:rustc-link-arg={}", file(g, "o").display());
        }
        return probe;
    }
    let (var, ar) = choose(ar, &["ar"]);
    let archive = out.join("libvorn_engine.a");
    let _ = fs::remove_file(&archive);
    let mut cmd = command(&ar);
    cmd.arg("crs").arg(&archive);
    cmd.args((0..count).map(|g| file(g, "o")));
    let (log, shown) = (out.join("ar.log"), ar.join(" "));
    if let Some(failure) = finish(start(cmd, &log, &shown, &var), &log, &shown, &var) {
        failed(&shown, failure, &var, &(Vec::new(), Vec::new()));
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
    let (var, cxx) = vars.tool("CXX");
    if !cxx.is_empty() {
        choose((var, cxx.clone()), &[]);
        build.compiler(&cxx[0]);
        for arg in &cxx[1..] {
            build.flag(arg);
        }
    }
    let (var, ar) = vars.tool("AR");
    if !ar.is_empty() {
        choose((var, ar.clone()), &[]);
        build.archiver(&ar[0]);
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
