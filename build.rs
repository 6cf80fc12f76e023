// Builds the C++ engine that does the expansion work.  The whole engine is one
// translation unit, so a clean build runs the C++ compiler once.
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
//   archiver   AR_<host>, HOST_AR, AR; else `ar`
//   runtime    CXXSTDLIB, the C++ runtime library to link; else `c++` on
//              Apple systems, FreeBSD and OpenBSD, `stdc++` elsewhere
//
// Values split like a shell word list, so `CXX="ccache g++"` works.  The tools'
// output is captured and passed on to stderr (cargo reads a build script's
// stdout as directives).  The variable lookup and the splitting live in
// build_tools.rs, which tests/build_tools.rs tests.  Windows hosts use the
// `cc` crate, which knows how to find MSVC.
//
// Nothing here needs a newer compiler than the oldest one the README names.

use std::env;
use std::path::PathBuf;

#[cfg(not(windows))]
#[path = "build_tools.rs"]
mod tools;

fn main() {
    println!("cargo:rerun-if-changed=core/src");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    build(&out_dir);
}

#[cfg(windows)]
fn build(_out_dir: &std::path::Path) {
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
}

#[cfg(not(windows))]
fn build(out_dir: &std::path::Path) {
    use std::process::Command;

    let host = env::var("HOST").expect("cargo sets HOST");
    for base in ["CXX", "CXXFLAGS", "AR"] {
        for name in tools::names(base, &host) {
            println!("cargo:rerun-if-env-changed={}", name);
        }
    }
    println!("cargo:rerun-if-env-changed=CXXSTDLIB");
    let get = |name: &str| env::var(name).ok();
    let cxx = tools::lookup("CXX", &host, get);
    let flags = tools::lookup("CXXFLAGS", &host, get).map_or(Vec::new(), |(_, v)| tools::words(&v));
    let (ar_var, ar) = match tools::lookup("AR", &host, get) {
        Some((name, value)) => (name, tools::words(&value)),
        None => ("AR".to_string(), vec!["ar".to_string()]),
    };

    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap_or_else(|| ".".into()));
    let object = out_dir.join("engine.o");
    let archive = out_dir.join("libvorn_engine.a");
    let opt = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O2",
    };
    let compile = |cxx: &[String]| {
        let mut cmd = Command::new(&cxx[0]);
        cmd.args(&cxx[1..])
            .args(["-std=c++17", opt, "-fPIC", "-ffunction-sections", "-fdata-sections"])
            .arg("-w")
            .arg("-I")
            .arg(root.join("core/src"))
            .arg("-c")
            .arg(root.join("core/src/engine.cpp"))
            .arg("-o")
            .arg(&object)
            .args(&flags);
        cmd
    };
    match cxx {
        Some((var, value)) => {
            let cxx = tools::words(&value);
            if let Err(err) = run(&mut compile(&cxx), &cxx, &var) {
                cannot_run(&[(cxx.join(" "), err)], &var);
            }
        }
        None => {
            // The first compiler that starts is the one: one that starts and
            // fails ends the build like a compiler that was asked for.
            let mut errors = Vec::new();
            for name in tools::COMPILERS {
                let cxx = vec![name.to_string()];
                match run(&mut compile(&cxx), &cxx, "CXX") {
                    Ok(()) => break,
                    Err(err) => errors.push((name.to_string(), err)),
                }
            }
            if errors.len() == tools::COMPILERS.len() {
                cannot_run(&errors, "CXX");
            }
        }
    }

    let _ = std::fs::remove_file(&archive);
    let mut archiver = Command::new(&ar[0]);
    archiver.args(&ar[1..]).arg("crs").arg(&archive).arg(&object);
    if let Err(err) = run(&mut archiver, &ar, &ar_var) {
        cannot_run(&[(ar.join(" "), err)], &ar_var);
    }

    let runtime = env::var("CXXSTDLIB")
        .ok()
        .filter(|s| !s.is_empty())
        .unwrap_or_else(|| tools::cxx_runtime(&host).to_string());
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=vorn_engine");
    println!("cargo:rustc-link-lib=dylib={}", runtime);
}

/// Runs a tool with its output captured: cargo reads a build script's stdout
/// as directives, so whatever the tool prints goes to stderr, where cargo
/// shows it when the build fails.  A tool that cannot be started is the
/// caller's to report; one that fails ends the build with one line that says
/// what was run and which variable chooses it.
#[cfg(not(windows))]
fn run(cmd: &mut std::process::Command, tool: &[String], var: &str) -> std::io::Result<()> {
    use std::io::Write;

    let output = cmd.output()?;
    let mut stderr = std::io::stderr();
    let _ = stderr.write_all(&output.stdout);
    let _ = stderr.write_all(&output.stderr);
    if !output.status.success() {
        eprintln!(
            "vorn: `{}` failed ({}); set {} to choose another",
            tool.join(" "),
            output.status,
            var
        );
        std::process::exit(1);
    }
    Ok(())
}

/// Ends the build with one line naming the tools that could not be started
/// (one reason when they all failed alike) and the variable that chooses them.
#[cfg(not(windows))]
fn cannot_run(tried: &[(String, std::io::Error)], var: &str) -> ! {
    let reasons: Vec<String> = tried.iter().map(|(_, err)| err.to_string()).collect();
    let alike = reasons.iter().all(|r| *r == reasons[0]);
    let mut list = String::new();
    for (i, (tool, _)) in tried.iter().enumerate() {
        if i > 0 {
            list.push_str(if i + 1 == tried.len() { " or " } else { ", " });
        }
        list.push_str(&format!("`{}`", tool));
        if !alike {
            list.push_str(&format!(" ({})", reasons[i]));
        }
    }
    if alike {
        list.push_str(&format!(" ({})", reasons[0]));
    }
    eprintln!("vorn: cannot run {}; set {} to a working command", list, var);
    std::process::exit(1);
}
