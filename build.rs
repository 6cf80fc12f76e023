// Builds the C++ engine that does the expansion work.  The whole engine is one
// translation unit, so a clean build runs the C++ compiler once.
//
// On Unix-like hosts the compiler is called directly: no build dependency to
// compile first.  `CXX` names it (split like a shell word list, so
// `CXX="ccache g++"` works; default `c++`), `CXXFLAGS` is appended to our
// flags, `AR` names the archiver (default `ar`) and `CXXSTDLIB` the C++
// runtime to link (default: `c++` on Apple systems, FreeBSD and OpenBSD,
// `stdc++` elsewhere).  Windows hosts use the `cc` crate, which knows how to
// find MSVC.
//
// Nothing here needs a newer compiler than the oldest one the README names.

use std::env;
use std::path::PathBuf;

fn main() {
    println!("cargo:rerun-if-changed=core/src");
    for var in ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB"] {
        println!("cargo:rerun-if-env-changed={}", var);
    }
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

    let cxx = words(&env::var("CXX").unwrap_or_default(), "c++");
    let ar = words(&env::var("AR").unwrap_or_default(), "ar");
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap_or_else(|| ".".into()));
    let object = out_dir.join("engine.o");
    let archive = out_dir.join("libvorn_engine.a");

    let opt = match env::var("OPT_LEVEL").as_deref() {
        Ok("0") | Err(_) => "-O0",
        Ok("1") => "-O1",
        Ok("s") | Ok("z") => "-Os",
        Ok(_) => "-O2",
    };
    let mut compile = Command::new(&cxx[0]);
    compile
        .args(&cxx[1..])
        .args(["-std=c++17", opt, "-fPIC", "-ffunction-sections", "-fdata-sections"])
        .arg("-w")
        .arg("-I")
        .arg(root.join("core/src"))
        .arg("-c")
        .arg(root.join("core/src/engine.cpp"))
        .arg("-o")
        .arg(&object)
        .args(words(&env::var("CXXFLAGS").unwrap_or_default(), ""));
    run(&mut compile, &cxx, "CXX");

    let _ = std::fs::remove_file(&archive);
    let mut archiver = Command::new(&ar[0]);
    archiver.args(&ar[1..]).arg("crs").arg(&archive).arg(&object);
    run(&mut archiver, &ar, "AR");

    let runtime = env::var("CXXSTDLIB").ok().filter(|s| !s.is_empty()).unwrap_or_else(|| {
        let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
        let libcxx = ["macos", "ios", "tvos", "watchos", "visionos", "freebsd", "openbsd"];
        if libcxx.contains(&os.as_str()) { "c++" } else { "stdc++" }.to_string()
    });
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=vorn_engine");
    println!("cargo:rustc-link-lib=dylib={}", runtime);
}

/// Runs a tool; a tool that cannot be started or that fails ends the build
/// with one line that says what was run and which variable chooses it.
#[cfg(not(windows))]
fn run(cmd: &mut std::process::Command, tool: &[String], var: &str) {
    match cmd.status() {
        Ok(status) if status.success() => {}
        Ok(status) => {
            eprintln!(
                "vorn: `{}` failed ({}); set {} to choose another",
                tool.join(" "),
                status,
                var
            );
            std::process::exit(1);
        }
        Err(err) => {
            eprintln!(
                "vorn: cannot run `{}` ({}); set {} to a working command",
                tool.join(" "),
                err,
                var
            );
            std::process::exit(1);
        }
    }
}

/// Splits a command line the way a POSIX shell splits words: blanks separate,
/// quotes group, a backslash escapes the next character.  Empty input gives
/// `default` (or nothing when `default` is empty).
#[cfg(not(windows))]
fn words(line: &str, default: &str) -> Vec<String> {
    let mut out = Vec::new();
    let mut word = String::new();
    let mut in_word = false;
    let mut quote: Option<char> = None;
    let mut chars = line.chars();
    while let Some(c) = chars.next() {
        match (quote, c) {
            (Some(q), c) if c == q => quote = None,
            (Some('"'), '\\') => match chars.next() {
                Some(n) if matches!(n, '"' | '\\' | '$' | '`') => word.push(n),
                Some(n) => {
                    word.push('\\');
                    word.push(n);
                }
                None => word.push('\\'),
            },
            (Some(_), c) => word.push(c),
            (None, '\'') | (None, '"') => {
                quote = Some(c);
                in_word = true;
            }
            (None, '\\') => {
                if let Some(n) = chars.next() {
                    word.push(n);
                }
                in_word = true;
            }
            (None, c) if c.is_whitespace() => {
                if in_word {
                    out.push(std::mem::take(&mut word));
                    in_word = false;
                }
            }
            (None, c) => {
                word.push(c);
                in_word = true;
            }
        }
    }
    if in_word {
        out.push(word);
    }
    if out.is_empty() && !default.is_empty() {
        out.push(default.to_string());
    }
    out
}
