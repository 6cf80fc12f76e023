// Builds the C++ engine that does the expansion work, and tells the bridge
// what the compiler that will run the macro accepts.
//
// The engine runs inside the compiler, so it is built for the host even when
// the crate that uses the attributes is cross-compiled: every tool and flag
// is the host's.  On Unix-like hosts the compiler is called directly, with no
// build dependency to compile first, and each choice is read the way the `cc`
// crate reads a host tool, from the first of these that is set and not blank
// (`<host>` is the host triple, `x86_64-unknown-linux-gnu`, then
// `x86_64_unknown_linux_gnu`):
//
//   compiler   CXX_<host>, HOST_CXX, CXX; else the first of `c++`, `g++`,
//              `clang++` that can be started
//   flags      CXXFLAGS_<host>, HOST_CXXFLAGS, CXXFLAGS; appended to ours
//   archiver   AR_<host>, HOST_AR, AR; else none, and the objects go to the
//              macro's linker as they are (`ar` when cargo runs the script
//              for a target other than the host: the crate's own tests)
//   runtime    CXXSTDLIB, the C++ runtime library to link; else `c++` on
//              Apple systems, FreeBSD and OpenBSD, `stdc++` elsewhere
//
// Values split like a shell word list, so `CXX="ccache g++"` works.  The
// translation units are the `#include "x.cpp"` lines of core/src/engine.cpp;
// they are compiled in a few groups at once when cargo's NUM_JOBS and the
// cores allow, else as engine.cpp itself.  The tools' output is captured and
// passed on to stderr (cargo reads a build script's stdout as directives).
// The variable lookup, the word splitting, the units and their grouping live
// in build_tools.rs, which tests/build_tools.rs tests.  Windows hosts use the
// `cc` crate, which knows how to find MSVC.  bench/README.md has what each
// choice here costs or saves a clean build.
//
// `$RUSTC --version`, run beside the C++ compile, sets `vorn_extern_c_aborts`
// for rustc 1.81 and later, which abort a panic that would unwind out of an
// `extern "C"` function (older ones get the expansions' own guard), and
// `vorn_unsafe_extern` for 1.82 and later (both declared to the cfg check
// from 1.80, which has it).  Nothing here needs a newer compiler than the oldest one the README
// names, and the script stays small: cargo compiles it first, before anything
// else of the crate can start.

use std::env;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};

#[path = "build_tools.rs"]
#[cfg_attr(windows, allow(dead_code))]
mod tools;

fn main() {
    println!("cargo:rerun-if-changed=core/src");
    let out_dir = match env::var_os("OUT_DIR") {
        Some(dir) => PathBuf::from(dir),
        None => PathBuf::from("."),
    };
    // A compiler that does not say which it is gets the forms every one takes.
    if let Some(probe) = build(&out_dir) {
        if let Ok(output) = probe.wait_with_output() {
            for line in tools::cfg_directives(std::str::from_utf8(&output.stdout).unwrap_or("")) {
                println!("{}", line);
            }
        }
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

#[cfg(windows)]
fn build(_out_dir: &Path) -> Option<Child> {
    let probe = probe();
    cc::Build::new()
        .cpp(true)
        .std("c++17")
        .file("core/src/engine.cpp")
        .include("core/src")
        .warnings(false)
        // Nobody steps through the engine inside the compiler.
        .debug(false)
        .force_frame_pointer(false)
        .compile("vorn_engine");
    probe
}

/// Compiles the engine in OUT_DIR, tells cargo how to link it, and returns
/// the probe of rustc, started as soon as one compile of the engine is done
/// so that it takes no core from them.
#[cfg(not(windows))]
fn build(out_dir: &Path) -> Option<Child> {
    let host = env::var("HOST").unwrap_or_default();
    for base in &["CXX", "CXXFLAGS", "AR"] {
        for name in &tools::names(base, &host) {
            println!("cargo:rerun-if-env-changed={}", name);
        }
    }
    println!("cargo:rerun-if-env-changed=CXXSTDLIB");
    let mut src = match env::var_os("CARGO_MANIFEST_DIR") {
        Some(dir) => PathBuf::from(dir),
        None => PathBuf::from("."),
    };
    src.push("core/src");
    let count = plan(&src, out_dir);

    // The first compiler that starts is the one: one that starts and fails
    // ends the build like a compiler that was asked for.  All groups are
    // compiled at once; every compile started ends before the script does.
    let (var, candidates) = match tools::lookup("CXX", &host, get) {
        Some((name, value)) => (name, vec![value]),
        None => {
            let mut names = Vec::new();
            for name in &tools::COMPILERS {
                names.push(String::from(*name));
            }
            (String::from("CXX"), names)
        }
    };
    let flags_var = tools::lookup("CXXFLAGS", &host, get);
    let flags = match &flags_var {
        Some((_, value)) => tools::words(value),
        None => Vec::new(),
    };
    let opt = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O2",
    };
    let mut tried = Vec::new();
    let mut children = Vec::new();
    let mut tool = String::new();
    for candidate in &candidates {
        for g in 0..count {
            let mut cmd = command(candidate, &mut tool);
            for arg in &["-std=c++17", opt, "-fPIC", "-ffunction-sections", "-fdata-sections", "-w"]
            {
                cmd.arg(arg);
            }
            cmd.arg("-I").arg(&src).arg("-c");
            cmd.arg(if count == 1 { src.join("engine.cpp") } else { file(out_dir, g, "cpp") });
            cmd.arg("-o").arg(file(out_dir, g, "o"));
            for flag in &flags {
                cmd.arg(flag);
            }
            cmd.stdin(Stdio::null()).stdout(Stdio::piped()).stderr(Stdio::piped());
            match cmd.spawn() {
                Ok(child) => children.push(child),
                Err(err) => {
                    tried.push(tool.clone());
                    tried.push(format!("{}", err));
                    break;
                }
            }
        }
        if !children.is_empty() {
            break;
        }
    }
    let started = children.len();
    let mut failure = None;
    let mut probe = None;
    while let Some(child) = children.pop() {
        if let Some(failed) = finish(child.wait_with_output(), &tool, &var) {
            failure = Some(failed);
        }
        if probe.is_none() {
            probe = self::probe();
        }
    }
    if started < count {
        cannot_run(&tried, &var);
    }
    if let Some((status, error)) = failure {
        let flags = flags_var.as_ref().map(|(name, value)| (name.as_str(), value.as_str()));
        failed(&tool, status, &var, flags, &error);
    }

    // The objects go to the macro's linker as they are, after them the C++
    // runtime.  An archive is made only when a variable names an archiver,
    // or when cargo runs this script for a target other than the host (the
    // crate's own tests for it), since link arguments reach every program
    // of the package and the engine is host code.
    let runtime = match env::var("CXXSTDLIB") {
        Ok(name) if !name.is_empty() => name,
        _ => String::from(tools::cxx_runtime(&host)),
    };
    let archiver = tools::lookup("AR", &host, get);
    let native = match env::var("TARGET") {
        Ok(target) => target == host,
        Err(_) => false,
    };
    if archiver.is_none() && native {
        for g in 0..count {
            println!("cargo:rustc-link-arg={}", file(out_dir, g, "o").display());
        }
        println!("cargo:rustc-link-arg=-l{}", runtime);
        return probe;
    }
    let (var, ar) = match archiver {
        Some(found) => found,
        None => (String::from("AR"), String::from("ar")),
    };
    let archive = out_dir.join("libvorn_engine.a");
    let _ = std::fs::remove_file(&archive);
    let mut archiver = command(&ar, &mut tool);
    archiver.arg("crs").arg(&archive);
    for g in 0..count {
        archiver.arg(file(out_dir, g, "o"));
    }
    if let Some((status, error)) = finish(archiver.output(), &tool, &var) {
        failed(&tool, status, &var, None, &error);
    }
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=vorn_engine");
    println!("cargo:rustc-link-lib=dylib={}", runtime);
    probe
}

#[cfg(not(windows))]
fn get(name: &str) -> Option<String> {
    env::var(name).ok()
}

/// `engine-<g>.<ext>` in OUT_DIR: group g's source file and its object.
#[cfg(not(windows))]
fn file(out_dir: &Path, g: usize, ext: &str) -> PathBuf {
    out_dir.join(format!("engine-{}.{}", g, ext))
}

/// Writes each group of the units that engine.cpp includes as a source file
/// in OUT_DIR and returns the number of groups, as many as cargo's NUM_JOBS
/// and the cores allow; one group is engine.cpp itself, and writes nothing.
#[cfg(not(windows))]
fn plan(src: &Path, out_dir: &Path) -> usize {
    let units = match std::fs::read_to_string(src.join("engine.cpp")) {
        Ok(text) => tools::units(&text),
        Err(_) => Vec::new(),
    };
    let mut sizes = Vec::new();
    for unit in &units {
        sizes.push(match std::fs::read_to_string(src.join(unit)) {
            Ok(text) => tools::code_size(&text),
            Err(_) => 0,
        });
    }
    let mut jobs = match std::thread::available_parallelism() {
        Ok(cores) => cores.get(),
        Err(_) => 1,
    };
    if let Ok(n) = env::var("NUM_JOBS") {
        if let Some((n, "")) = tools::number(&n) {
            if (n as usize) < jobs {
                jobs = n as usize;
            }
        }
    }
    let group = tools::groups(&sizes, jobs);
    let mut count = 1;
    for &g in &group {
        if g >= count {
            count = g + 1;
        }
    }
    for g in 0..count {
        let mut text = String::new();
        for unit in 0..units.len() {
            if group[unit] == g {
                text.push_str("#include \"");
                text.push_str(&units[unit]);
                text.push_str("\"\n");
            }
        }
        if count > 1 && std::fs::write(file(out_dir, g, "cpp"), text).is_err() {
            eprintln!("vorn: cannot write {}", file(out_dir, g, "cpp").display());
            std::process::exit(1);
        }
    }
    count
}

/// The command that a variable's value or a default names, split into
/// words; `shown` becomes those words as the messages show the command.
#[cfg(not(windows))]
fn command(line: &str, shown: &mut String) -> Command {
    let words = tools::words(line);
    let mut cmd = Command::new(&words[0]);
    shown.clear();
    shown.push_str(&words[0]);
    for word in &words[1..] {
        cmd.arg(word);
        shown.push(' ');
        shown.push_str(word);
    }
    cmd
}

/// Passes a finished tool's output on to stderr (cargo reads a build script's
/// stdout as directives), where cargo shows it when the build fails; the
/// tool's status and its first error line if it failed.  A tool that could
/// not be run ends the build.
#[cfg(not(windows))]
fn finish(
    output: std::io::Result<std::process::Output>,
    tool: &str,
    var: &str,
) -> Option<(std::process::ExitStatus, String)> {
    use std::io::Write;

    let output = match output {
        Ok(output) => output,
        Err(err) => cannot_run(&[String::from(tool), format!("{}", err)], var),
    };
    let mut stderr = std::io::stderr();
    let _ = stderr.write_all(&output.stdout);
    let _ = stderr.write_all(&output.stderr);
    if output.status.success() {
        None
    } else {
        let mut text = String::from_utf8_lossy(&output.stderr).into_owned();
        text.push('\n');
        text.push_str(&String::from_utf8_lossy(&output.stdout));
        Some((output.status, String::from(tools::first_error(&text))))
    }
}

/// Ends the build with one line that says which tool failed, its first
/// error line, and which variable chooses it or added the flags it had.
#[cfg(not(windows))]
fn failed(
    tool: &str,
    status: std::process::ExitStatus,
    var: &str,
    flags: Option<(&str, &str)>,
    error: &str,
) -> ! {
    eprintln!("{}", tools::failure(tool, &format!("{}", status), var, flags, error));
    std::process::exit(1);
}

/// Ends the build with one line naming the tools that could not be started,
/// given as pairs of a tool and why, with one reason when they all failed
/// alike, and the variable that chooses them.
#[cfg(not(windows))]
fn cannot_run(tried: &[String], var: &str) -> ! {
    let mut alike = true;
    let mut i = 3;
    while i < tried.len() {
        alike &= tried[i] == tried[1];
        i += 2;
    }
    let mut list = String::new();
    i = 0;
    while i + 1 < tried.len() {
        if i > 0 {
            list.push_str(if i + 2 == tried.len() { " or " } else { ", " });
        }
        list.push('`');
        list.push_str(&tried[i]);
        list.push('`');
        if !alike || i + 2 == tried.len() {
            list.push_str(" (");
            list.push_str(&tried[i + 1]);
            list.push(')');
        }
        i += 2;
    }
    eprintln!("vorn: cannot run {}; set {} to a working command", list, var);
    std::process::exit(1);
}
