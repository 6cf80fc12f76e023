// The build script in the environments users have, each through a real
// `cargo build` of a crate that uses the attributes: which compiler and
// archiver a variable chooses (every form, in order), the flags from every
// form, values with arguments, spaces and quotes, the compilers found on
// PATH, variables meant for a target while cross-compiling, settings for
// other tools (AWKPATH, CXXSTDLIB) that must change nothing, and the line
// that ends a failed build.  The compilers are wrappers that log each run
// and run the system's own.
#![cfg(all(unix, not(target_os = "wasi")))]

use std::fs;
use std::os::unix::fs::PermissionsExt;
use std::path::{Path, PathBuf};
use std::process::Command;

/// Variables and their values.
type Env<'a> = Vec<(&'a str, &'a str)>;

/// The host triple, as rustc names it.
fn host() -> String {
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let info = Command::new(rustc).arg("-vV").output().expect("rustc starts");
    let info = String::from_utf8_lossy(&info.stdout).into_owned();
    info.lines().find_map(|l| l.strip_prefix("host: ")).expect("rustc names its host").to_owned()
}

fn scratch() -> PathBuf {
    Path::new(env!("CARGO_TARGET_TMPDIR")).join("build-script")
}

/// `dir/name`: logs `name` and its arguments to `log`, then runs `real`.
fn wrapper(dir: &Path, name: &str, real: &str, log: &Path) {
    fs::create_dir_all(dir).expect("tools directory");
    let path = dir.join(name);
    let quoted = |p: &Path| format!("'{}'", p.display().to_string().replace('\'', "'\\''"));
    let text = format!(
        "#!/bin/sh\nprintf '%s\\n' \"{} $*\" >>{}\nexec {} \"$@\"\n",
        name,
        quoted(log),
        real
    );
    fs::write(&path, text).expect("write a wrapper");
    fs::set_permissions(&path, fs::Permissions::from_mode(0o755)).expect("chmod");
}

/// A crate that uses the attributes, with its own target directory, whose
/// builds run with a PATH of a directory of the case's and the toolchain's,
/// and none of the variables the build script reads but the case's.
struct App {
    dir: PathBuf,
    log: PathBuf,
}

impl App {
    fn new(name: &str) -> App {
        let dir = scratch().join(name);
        let _ = fs::remove_dir_all(&dir);
        fs::create_dir_all(dir.join("src")).expect("app directory");
        let manifest = format!(
            "[package]\nname = \"app\"\nversion = \"0.0.0\"\nedition = \"2021\"\n\
             [dependencies]\nvorn-macros = {{ path = {:?} }}\n[workspace]\n",
            env!("CARGO_MANIFEST_DIR")
        );
        fs::write(dir.join("Cargo.toml"), manifest).expect("manifest");
        fs::write(dir.join("src/lib.rs"), "#[vorn_macros::kesh]\nfn bye() {}\n").expect("lib.rs");
        let log = dir.join("log");
        App { dir, log }
    }

    /// A directory for PATH holding the linker, the assembler, `ar`, `false`
    /// and logging wrappers of the system's compilers under `names`.
    fn path_dir(&self, name: &str, names: &[&str]) -> PathBuf {
        let dir = self.dir.join(name);
        fs::create_dir_all(&dir).expect("PATH directory");
        for tool in ["cc", "as", "ld", "ar", "false"] {
            let _ = std::os::unix::fs::symlink(which(tool), dir.join(tool));
        }
        for name in names {
            wrapper(&dir, name, &which(name), &self.log);
        }
        dir
    }

    /// Builds with `vars` set and PATH from `path`, after the build script's
    /// last run is removed; the build's success, its stderr and the log.
    fn build(&self, path: &Path, vars: &[(&str, &str)], args: &[&str]) -> (bool, String, String) {
        let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
        let _ = fs::remove_file(&self.log);
        let mut clean = Command::new(&cargo);
        clean.current_dir(&self.dir).args(["clean", "--quiet", "-p", "vorn-macros"]);
        assert!(clean.status().expect("cargo starts").success());
        let toolchain = Path::new(&cargo).parent().expect("cargo's directory").to_owned();
        let mut build = Command::new(&cargo);
        build.current_dir(&self.dir).args(["build", "--quiet"]).args(args);
        for (name, _) in std::env::vars_os() {
            let name = name.to_string_lossy();
            let tool = ["CXX", "AR", "HOST_", "TARGET_", "CARGO_TARGET_DIR", "RUSTC_WRAPPER"];
            if tool.iter().any(|prefix| name.starts_with(prefix)) || name.starts_with("CXXFLAGS") {
                build.env_remove(&*name);
            }
        }
        let path = std::env::join_paths([path.to_owned(), toolchain]).expect("PATH");
        build.env("PATH", path).envs(vars.iter().copied());
        let out = build.output().expect("cargo starts");
        let stderr = String::from_utf8_lossy(&out.stderr).into_owned();
        (out.status.success(), stderr, fs::read_to_string(&self.log).unwrap_or_default())
    }
}

/// The system's `name`, as PATH finds it.
fn which(name: &str) -> String {
    let path = std::env::var_os("PATH").unwrap_or_default();
    let found = std::env::split_paths(&path).map(|dir| dir.join(name)).find(|p| p.is_file());
    found.unwrap_or_else(|| panic!("no {} on PATH", name)).display().to_string()
}

#[test]
fn the_environments_users_have_build() {
    let app = App::new("builds");
    let all = app.path_dir("all", &["c++", "g++", "clang++"]);
    let only_gxx = app.path_dir("only-g++", &["g++"]);
    let only_clang = app.path_dir("only-clang++", &["clang++"]);
    let tools = app.dir.join("tools");
    for name in ["dashed", "under", "host", "plain"] {
        wrapper(&tools, name, &which("c++"), &app.log);
    }
    wrapper(&tools, "ar-host", &which("ar"), &app.log);
    let spaced = app.dir.join("my tools/it's here");
    wrapper(&spaced, "c++ wrapped", &which("c++"), &app.log);
    let tool = |name: &str| tools.join(name).display().to_string();
    let (dashed, under_tool, host_tool, plain) =
        (tool("dashed"), tool("under"), tool("host"), tool("plain"));
    let spaced = spaced.join("c++ wrapped").display().to_string();
    let with_args = format!("{} -DVORN_FROM_CXX=1", plain);
    let ar_host = tool("ar-host");
    let host = host();
    let under = host.replace('-', "_");
    let (cxx_dashed, cxx_under) = (format!("CXX_{}", host), format!("CXX_{}", under));
    let (flags_dashed, flags_under) = (format!("CXXFLAGS_{}", host), format!("CXXFLAGS_{}", under));
    let stdlib_under = format!("CXXSTDLIB_{}", under);
    let musl = "x86_64-unknown-linux-musl";
    let musl_cxx = format!("CXX_{}", musl);
    let musl_flags = format!("CXXFLAGS_{}", musl);
    let cross = ["--target", musl];

    // (what, PATH, variables, cargo's arguments, the first word of each run's
    // log line, a text that the log holds); with `-j N` (cargo's NUM_JOBS)
    // there are N compiles, and one is of engine.cpp itself

    type Case<'a> = (&'a str, &'a Path, Env<'a>, &'a [&'a str], &'a str, &'a str);
    let cases: Vec<Case> = vec![
        ("no variable", &all, vec![], &[], "c++", ""),
        (
            "settings for other tools",
            &all,
            vec![
                ("AWKPATH", "/nonexistent/awklib"),
                ("CXXSTDLIB", "c++_shared"),
                ("HOST_CXXSTDLIB", "c++_shared"),
                (&stdlib_under, "c++_shared"),
            ],
            &[],
            "c++",
            "",
        ),
        (
            "every form of CXX",
            &all,
            vec![
                (&cxx_dashed, &dashed),
                (&cxx_under, &under_tool),
                ("HOST_CXX", &host_tool),
                ("CXX", &plain),
            ],
            &[],
            "dashed",
            "",
        ),
        (
            "CXX_<host> with underscores",
            &all,
            vec![(&cxx_under, &under_tool), ("HOST_CXX", &host_tool), ("CXX", &plain)],
            &[],
            "under",
            "",
        ),
        ("HOST_CXX", &all, vec![("HOST_CXX", &host_tool), ("CXX", &plain)], &[], "host", ""),
        ("plain CXX", &all, vec![("CXX", &plain)], &[], "plain", ""),
        ("a blank HOST_CXX", &all, vec![("HOST_CXX", " "), ("CXX", &plain)], &[], "c++", ""),
        (
            "CXX with an argument",
            &all,
            vec![("CXX", &with_args)],
            &[],
            "plain",
            "-DVORN_FROM_CXX=1",
        ),
        (
            "CXX a path with spaces and a quote",
            &all,
            vec![("CXX", &spaced)],
            &[],
            "c++ wrapped",
            "",
        ),
        (
            "every form of CXXFLAGS, least specific first",
            &all,
            vec![
                (&flags_dashed, "-DVORN_D"),
                (&flags_under, "-DVORN_C"),
                ("HOST_CXXFLAGS", "-DVORN_B"),
                ("CXXFLAGS", " -DVORN_A\t-DVORN_A2 "),
            ],
            &[],
            "c++",
            "-DVORN_A -DVORN_A2 -DVORN_B -DVORN_C -DVORN_D",
        ),
        ("HOST_AR", &all, vec![("HOST_AR", &ar_host)], &[], "c++", "ar-host crs"),
        ("no c++ but g++", &only_gxx, vec![], &[], "g++", ""),
        ("only clang++", &only_clang, vec![], &[], "clang++", ""),
        ("one job", &all, vec![], &["-j", "1"], "c++", "/core/src/engine.cpp -o"),
        ("two jobs", &all, vec![], &["-j", "2"], "c++", "/engine-1.cpp -o"),
        (
            "cross-compiling, variables for the target",
            &all,
            vec![(&musl_cxx, "false"), (&musl_flags, "-fno-such-flag"), ("TARGET_CXX", "false")],
            &cross,
            "c++",
            "",
        ),
    ];
    let mut faults = Vec::new();
    for (what, path, vars, args, tool, holds) in &cases {
        let (ok, stderr, log) = app.build(path, vars, args);
        let compiler = format!("{} ", tool);
        let by = |line: &str| line.starts_with(&compiler) || line.starts_with("ar-host ");
        let jobs = args.iter().position(|a| *a == "-j").map(|i| args[i + 1]);
        let compiles = log.lines().filter(|line| line.starts_with(&compiler)).count();
        if !ok
            || jobs.map_or(false, |n| n != compiles.to_string())
            || !log.lines().all(by)
            || !log.contains(&format!("{} ", tool))
            || !log.contains(holds)
        {
            faults.push(format!(
                "{}: ok {}, want {} and {:?}; log:\n{}{}",
                what, ok, tool, holds, log, stderr
            ));
        }
    }
    assert!(faults.is_empty(), "{}", faults.join("\n"));
}

/// The build script's last line, `vorn: ...`.
fn report(stderr: &str) -> &str {
    stderr.lines().map(str::trim).rev().find(|l| l.starts_with("vorn: ")).unwrap_or("")
}

#[test]
fn a_failed_build_names_the_tool_and_the_variable() {
    let app = App::new("fails");
    let all = app.path_dir("all", &["c++", "g++", "clang++"]);
    let none = app.path_dir("none", &[]);
    let host = host();
    let dashed = format!("CXX_{}", host);
    let bad = "-fno-such-flag-for-vorn";
    let status = "failed (exit status: 1)";
    let flags_of = "with the flags of";
    let check = "(read for the host too: flags for a target go in CXXFLAGS_<target>)";
    let compiler = "or set CXX to choose another compiler";
    let not_found = "vorn: cannot run `no-such-compiler-for-vorn -O2` (not found)";
    let none_found = "vorn: cannot run `c++`, `g++` or `clang++` (none is found)";
    // (PATH, variables, the line, where `{error}` is the compiler's first
    // error line, which names the flag)
    let cases: Vec<(&Path, Env, String)> = vec![
        (
            &all,
            vec![("CXX", "false")],
            format!("vorn: `false` {}; set CXX to choose another", status),
        ),
        (
            &all,
            vec![(&dashed, "false"), ("CXX", "c++")],
            format!("vorn: `false` {}; set {} to choose another", status, dashed),
        ),
        (
            &all,
            vec![("CXX", "no-such-compiler-for-vorn -O2")],
            format!("{}; set CXX to a working command", not_found),
        ),
        (&none, vec![], format!("{}; set CXX to a working command", none_found)),
        (
            &all,
            vec![("CXXFLAGS", bad)],
            format!(
                "vorn: `c++` {} {} CXXFLAGS (`{}`): {{error}}; check CXXFLAGS {}, {}",
                status, flags_of, bad, check, compiler
            ),
        ),
        (
            &all,
            vec![("CXXFLAGS", "-DVORN_A"), ("HOST_CXXFLAGS", bad)],
            format!(
                "vorn: `c++` {} {} CXXFLAGS and HOST_CXXFLAGS (`-DVORN_A {}`): {{error}}; \
                 check CXXFLAGS and HOST_CXXFLAGS {}, {}",
                status, flags_of, bad, check, compiler
            ),
        ),
        (
            &all,
            vec![("AR", "false")],
            format!("vorn: `false` {}; set AR to choose another", status),
        ),
    ];
    let mut faults = Vec::new();
    for (path, vars, want) in &cases {
        let (ok, stderr, _) = app.build(path, vars, &[]);
        let line = report(&stderr);
        let named = match want.split_once("{error}") {
            Some((start, end)) => {
                match line.strip_prefix(start).and_then(|l| l.strip_suffix(end)) {
                    Some(error) => error.contains("error") && error.contains(bad),
                    None => false,
                }
            }
            None => line == want,
        };
        if ok || !named {
            faults.push(format!("{:?}: want {}, got\n{}", vars, want, stderr));
        }
    }
    assert!(faults.is_empty(), "{}", faults.join("\n"));
}

/// The undefined symbols of the engine's objects from the app's last build
/// that are not the engine's own nor the C library's: the C++ runtime's
/// (`operator new`, `std::terminate`, `__cxa_*`, `__gxx_personality_v0`,
/// type information, unwinding), which no build links.
fn runtime_symbols(app: &App) -> Vec<String> {
    let mut objects = Vec::new();
    for dir in fs::read_dir(app.dir.join("target/debug/build")).expect("build directories") {
        let out = dir.expect("a build directory").path().join("out");
        for file in fs::read_dir(&out).into_iter().flatten() {
            let file = file.expect("an output").path();
            if file.extension().map_or(false, |ext| ext == "o") {
                objects.push(file);
            }
        }
    }
    assert!(!objects.is_empty(), "no object of the engine");
    // A symbol that one unit uses and another defines is the engine's own,
    // whatever its mangling (a const member's is `_ZNK4vorn...`).
    let names = |flag: &str| {
        let nm = Command::new("nm").arg(flag).args(&objects).output().expect("nm starts");
        assert!(nm.status.success(), "{}", String::from_utf8_lossy(&nm.stderr));
        let text = String::from_utf8_lossy(&nm.stdout).into_owned();
        text.lines()
            .filter(|line| !line.ends_with(':') && line.split_whitespace().count() > 1)
            .filter_map(|line| line.split_whitespace().last().map(String::from))
            .collect::<Vec<String>>()
    };
    let defined = names("--defined-only");
    let undefined = names("-u");
    let symbols = undefined.iter().map(String::as_str).filter(|s| !defined.iter().any(|d| d == s));
    let cxx = |s: &&str| {
        s.starts_with("_Z")
            || s.starts_with("__cxa")
            || s.starts_with("__gxx")
            || s.starts_with("_Unwind")
    };
    symbols.filter(cxx).map(String::from).collect()
}

#[test]
fn the_engine_needs_no_cxx_runtime() {
    let app = App::new("objects");
    let all = app.path_dir("all", &["c++", "g++", "clang++"]);
    let level = "CARGO_PROFILE_DEV_BUILD_OVERRIDE_OPT_LEVEL";
    let mut faults = Vec::new();
    for cxx in ["g++", "clang++"] {
        for opt in ["0", "2", "s"] {
            let (ok, stderr, _) = app.build(&all, &[("CXX", cxx), (level, opt)], &[]);
            let found = if ok { runtime_symbols(&app) } else { vec![stderr] };
            if !found.is_empty() {
                faults.push(format!("{} at opt-level {}: {:?}", cxx, opt, found));
            }
        }
    }
    assert!(faults.is_empty(), "{}", faults.join("\n"));
}
