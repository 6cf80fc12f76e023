// The build script as it runs on Unix-like hosts: build.awk's settings (how
// a variable's value splits into words, which variable chooses a tool, the
// C++ runtime per host, the engine's units and their groups), and build.sh
// run with stand-in tools (the commands it runs, the directives it prints,
// the line that ends a failed build).  Both run here as they are, under the
// system's `sh` and `awk`.
#![cfg(all(unix, not(target_os = "wasi")))]

use std::collections::HashMap;
use std::fs;
use std::os::unix::ffi::OsStrExt;
use std::os::unix::fs::PermissionsExt;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

const MACROS: &str = env!("CARGO_MANIFEST_DIR");

/// A directory of the test's own, empty.
fn scratch(name: &str) -> PathBuf {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("build-tools").join(name);
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).expect("scratch directory");
    dir
}

fn executable(path: &Path, text: &str) {
    fs::write(path, text).expect("write a stand-in tool");
    fs::set_permissions(path, fs::Permissions::from_mode(0o755)).expect("chmod");
}

/// A command with none of the variables the scripts read, but PATH.
fn clean(program: &str) -> Command {
    let mut cmd = Command::new(program);
    cmd.env_clear();
    if let Some(path) = std::env::var_os("PATH") {
        cmd.env("PATH", path);
    }
    cmd
}

/// What build.awk sets, given the variables `env` (HOST among them), the
/// engine's sources in `src`, OUT_DIR and `cores`: each setting's value,
/// and each word list's words under the name with `[]` after it.
fn settings(
    env: &[(&str, &str)],
    src: &Path,
    out: &Path,
    cores: usize,
) -> HashMap<String, Vec<String>> {
    let awk = clean("awk")
        .arg("-v")
        .arg(format!("src={}", src.display()))
        .arg("-v")
        .arg(format!("cores={}", cores))
        .arg("-f")
        .arg(Path::new(MACROS).join("build.awk"))
        .env("OUT_DIR", out)
        .envs(env.iter().copied())
        .output()
        .expect("awk starts");
    assert!(awk.status.success(), "build.awk failed: {}", String::from_utf8_lossy(&awk.stderr));
    // The shell evaluates the settings as build.sh does, then prints each
    // one, and each list's words, NUL-separated.
    let script = r#"
        eval "$1"
        for key in watch cxx_var cxx_set cxxflags_var cxxflags_set cxxflags_text ar_var ar_set \
                   runtime groups units; do
          eval "printf '%s\0%s\0' \"$key\" \"\$$key\""
        done
        for key in watch cxx cxxflags ar units; do
          eval "eval \"set -- \$$key\""
          printf '%s[]\0%s\0' "$key" "$#"
          [ "$#" = 0 ] || printf '%s\0' "$@"
        done"#;
    let out = clean("sh")
        .args(["-c", script, "sh"])
        .arg(std::ffi::OsStr::from_bytes(&awk.stdout))
        .output()
        .expect("sh starts");
    assert!(
        out.status.success(),
        "the settings do not evaluate: {}",
        String::from_utf8_lossy(&out.stderr)
    );
    let text = String::from_utf8(out.stdout).expect("UTF-8 settings");
    let mut fields = text.split('\0');
    let mut found = HashMap::new();
    while let Some(key) = fields.next() {
        if key.is_empty() {
            break;
        }
        if let Some(list) = key.strip_suffix("[]") {
            let n: usize = fields.next().unwrap().parse().unwrap();
            let words = (0..n).map(|_| fields.next().unwrap().to_string()).collect();
            found.insert(format!("{}[]", list), words);
        } else {
            found.insert(key.to_string(), vec![fields.next().unwrap().to_string()]);
        }
    }
    found
}

/// The settings for the real engine, with `env`.
fn settings_of(env: &[(&str, &str)]) -> HashMap<String, Vec<String>> {
    let out = scratch("settings");
    settings(env, &Path::new(MACROS).join("core/src"), &out, 1)
}

fn one(settings: &HashMap<String, Vec<String>>, key: &str) -> String {
    settings[key][0].clone()
}

#[test]
fn words_split_like_a_shell() {
    let cases: &[(&str, &[&str])] = &[
        ("", &[]),
        (" \t\n ", &[]),
        ("g++", &["g++"]),
        ("  ccache   g++ ", &["ccache", "g++"]),
        ("-O2 -DNAME=\"a b\"", &["-O2", "-DNAME=a b"]),
        ("'a \"b\" \\c' d", &["a \"b\" \\c", "d"]),
        (r#""a \" \\ \$ \` \n""#, &[r#"a " \ $ ` \n"#]),
        (r"a\ b \'c \\", &["a b", "'c", "\\"]),
        ("'' \"\"", &["", ""]),
        ("x'y'\"z\"w", &["xyzw"]),
        ("trailing\\", &["trailing"]),
        ("'open quote", &["open quote"]),
        // Nothing is expanded or run.
        ("$HOME `id` $(id) *", &["$HOME", "`id`", "$(id)", "*"]),
        ("a'b'\\''c'", &["ab'c"]),
        // Only ASCII is syntax, and only a space, a tab or a line end
        // separates words: a character beyond ASCII stays whole wherever
        // it stands, escaped or quoted.
        ("é ü", &["é", "ü"]),
        ("g++\u{a0}-O2", &["g++\u{a0}-O2"]),
        ("a\rb", &["a\rb"]),
        ("\\é", &["é"]),
        ("\"\\é\" '€ x'", &["\\é", "€ x"]),
        ("\"x\\", &["x\\"]),
        ("日本\\ 語", &["日本 語"]),
    ];
    for (line, want) in cases {
        let got = settings_of(&[("HOST", "x86_64-unknown-linux-gnu"), ("CXX", line)]);
        assert_eq!(got["cxx[]"], *want, "words of {:?}", line);
    }
}

// Every variable that can choose a tool is watched, most specific first, so
// that a change to any of them reruns the script.
#[test]
fn names_most_specific_first() {
    let cases: &[(&str, &[&str])] = &[
        (
            "x86_64-unknown-linux-gnu",
            &["CXX_x86_64-unknown-linux-gnu", "CXX_x86_64_unknown_linux_gnu", "HOST_CXX", "CXX"],
        ),
        // No dash: the underscored form is the same name, listed once.
        ("wasm32", &["CXX_wasm32", "HOST_CXX", "CXX"]),
    ];
    for (host, cxx) in cases {
        let watch = &settings_of(&[("HOST", host)])["watch[]"];
        let mut want: Vec<String> = Vec::new();
        for base in ["CXX", "CXXFLAGS", "AR"] {
            want.extend(cxx.iter().map(|name| name.replacen("CXX", base, 1)));
        }
        assert_eq!(*watch, want, "on {}", host);
    }
}

#[test]
fn lookup_takes_the_first_variable_set_and_not_blank() {
    const HOST: &str = "aarch64-apple-darwin";
    let dashed = "AR_aarch64-apple-darwin";
    let underscored = "AR_aarch64_apple_darwin";
    // The variables set, and the one that must win.
    type Case<'a> = (&'a [(&'a str, &'a str)], Option<&'a str>);
    let cases: &[Case] = &[
        (&[], None),
        (&[("AR", "ar")], Some("AR")),
        (&[("AR", "ar"), ("HOST_AR", "llvm-ar")], Some("HOST_AR")),
        (&[("HOST_AR", "a"), (underscored, "b")], Some(underscored)),
        (&[(underscored, "b"), (dashed, "c"), ("AR", "d")], Some(dashed)),
        // Empty or blank is as good as unset.
        (&[("AR", "ar"), ("HOST_AR", "")], Some("AR")),
        (&[(dashed, " \t"), ("HOST_AR", "llvm-ar")], Some("HOST_AR")),
        (&[("AR", "")], None),
        // Another host's variables and other tools' variables do not count.
        (&[("AR_x86_64-unknown-linux-gnu", "x"), ("HOST_CXX", "y"), ("ARFLAGS", "z")], None),
    ];
    for (set, want) in cases {
        let mut env = vec![("HOST", HOST)];
        env.extend(set.iter().copied());
        let got = settings_of(&env);
        let value: HashMap<&str, &str> = set.iter().copied().collect();
        assert_eq!(one(&got, "ar_var"), want.unwrap_or("AR"), "with {:?}", set);
        assert_eq!(one(&got, "ar_set"), if want.is_some() { "1" } else { "0" }, "with {:?}", set);
        let words: Vec<&str> =
            want.map(|name| value[name].split_whitespace().collect()).unwrap_or_default();
        assert_eq!(got["ar[]"], words, "with {:?}", set);
    }
    // The flags' value, trimmed, is what a failure names.
    let got = settings_of(&[("HOST", HOST), ("HOST_CXXFLAGS", " -mfoo  -O2\n")]);
    assert_eq!(one(&got, "cxxflags_text"), "-mfoo  -O2");
    assert_eq!(got["cxxflags[]"], ["-mfoo", "-O2"]);
}

#[test]
fn runtime_follows_the_host() {
    for (host, want) in [
        ("x86_64-unknown-linux-gnu", "stdc++"),
        ("aarch64-unknown-linux-musl", "stdc++"),
        ("x86_64-unknown-netbsd", "stdc++"),
        ("aarch64-apple-darwin", "c++"),
        ("aarch64-apple-ios-macabi", "c++"),
        ("x86_64-unknown-freebsd", "c++"),
        ("amd64-unknown-openbsd", "c++"),
    ] {
        assert_eq!(one(&settings_of(&[("HOST", host)]), "runtime"), want, "{}", host);
    }
}

// The engine's translation units are the `#include "x.cpp"` lines of
// engine.cpp; they are compiled in groups side by side, or engine.cpp alone.
#[test]
fn units_and_their_groups() {
    // What engine.cpp may hold, and the units read from it.
    let units: &[(&str, &[&str])] = &[
        ("", &[]),
        ("#include \"a.cpp\"\n#include \"b.cpp\"\n", &["a.cpp", "b.cpp"]),
        ("  #  include   \"c.cpp\"  // the parser\r\n#include\"d.cpp\"", &["c.cpp", "d.cpp"]),
        // Headers, system headers, comments and broken lines are not units.
        ("#include \"base.h\"\n#include <new>\n// #include \"e.cpp\"\n", &[]),
        ("#include \"f.cpp\n#includes \"g.cpp\"\n#define X \"h.cpp\"\n", &[]),
    ];
    let src = scratch("units-src");
    let out = scratch("units-out");
    for (text, want) in units {
        fs::write(src.join("engine.cpp"), text).unwrap();
        let got = settings(&[], &src, &out, 4);
        let names: Vec<&str> =
            got["units[]"].iter().map(|u| u.split('=').next().unwrap()).collect();
        assert_eq!(names, *want, "units of {:?}", text);
    }

    // A unit's size, by which its compile time is guessed: no blanks, line
    // comments or raw string literals (the templates).
    let sizes: &[(&str, usize)] = &[
        ("", 0),
        ("int a = 1;", 7),
        ("// x\nint a;", 5),
        ("int a; // b c\n  b;", 7),
        ("f(R\"rs(a b c)rs\"); g", 5),
        ("s = R\"rs(x\n// y\n;;;;)rs\" + z;", 5),
        ("R\"(x)\" y", 1),
        ("u8R\"(x)\" y", 3),
        ("a R\"( open", 1),
    ];
    for (text, want) in sizes {
        fs::write(src.join("engine.cpp"), "#include \"u.cpp\"\n").unwrap();
        fs::write(src.join("u.cpp"), text).unwrap();
        let got = settings(&[], &src, &out, 1);
        assert_eq!(got["units[]"], [format!("u.cpp={}", want)], "size of {:?}", text);
    }

    // Sizes, jobs, and each unit's group: no more groups than jobs, nor than
    // it takes for the largest unit to be the longest compile alone; the
    // largest first, each to the least loaded group, the first of equals.
    let groups: &[(&[usize], usize, &[usize])] = &[
        (&[], 4, &[]),
        (&[5], 4, &[0]),
        (&[3, 4, 5], 1, &[0, 0, 0]),
        (&[3, 4, 5], 0, &[0, 0, 0]),
        (&[0, 0, 0], 8, &[0, 0, 0]),
        (&[10, 1, 1, 1], 8, &[0, 1, 1, 1]),
        (&[3, 3, 3, 3], 2, &[0, 1, 0, 1]),
        (&[2, 5, 2], 3, &[1, 0, 1]),
        (&[4, 0, 4, 4], 8, &[0, 0, 1, 2]),
        (&[14, 7, 5, 5, 5, 4, 4, 2], 2, &[0, 1, 1, 1, 0, 1, 0, 1]),
        (&[14, 7, 5, 5, 5, 4, 4, 2], 15, &[0, 1, 2, 3, 2, 3, 1, 3]),
    ];
    for (sizes, jobs, want) in groups {
        let mut engine = String::new();
        for (u, size) in sizes.iter().enumerate() {
            engine.push_str(&format!("#include \"u{}.cpp\"\n", u));
            fs::write(src.join(format!("u{}.cpp", u)), "x".repeat(*size)).unwrap();
        }
        fs::write(src.join("engine.cpp"), engine).unwrap();
        // The cores or cargo's NUM_JOBS, whichever is fewer.
        for (cores, num_jobs) in [(*jobs, None), (jobs + 3, Some(*jobs))] {
            let out = scratch("units-groups");
            let n = num_jobs.map(|n| n.to_string()).unwrap_or_default();
            let got = settings(&[("NUM_JOBS", &n)], &src, &out, cores);
            let count: usize = one(&got, "groups").parse().unwrap();
            let mut group = vec![None; sizes.len()];
            for g in 0..count {
                if count == 1 {
                    assert!(!out.join("engine-0.cpp").exists(), "one group is engine.cpp itself");
                    group.iter_mut().for_each(|u| *u = Some(0));
                    break;
                }
                let text = fs::read_to_string(out.join(format!("engine-{}.cpp", g))).unwrap();
                for line in text.lines() {
                    let u: usize = line
                        .trim_start_matches("#include \"u")
                        .trim_end_matches(".cpp\"")
                        .parse()
                        .unwrap();
                    assert_eq!(group[u], None, "u{} in two groups", u);
                    group[u] = Some(g);
                }
            }
            let want: Vec<Option<usize>> = want.iter().map(|&g| Some(g)).collect();
            assert_eq!(
                group, want,
                "groups of {:?}, {} cores, NUM_JOBS {:?}",
                sizes, cores, num_jobs
            );
        }
        for u in 0..sizes.len() {
            fs::remove_file(src.join(format!("u{}.cpp", u))).unwrap();
        }
    }

    // The real engine: every unit exists, and with the cores for it each is
    // in exactly one group.
    let engine = settings_of(&[]);
    assert!(!engine["units[]"].is_empty(), "engine.cpp names no units");
    let out = scratch("units-engine");
    let got = settings(&[], &Path::new(MACROS).join("core/src"), &out, 64);
    let count: usize = one(&got, "groups").parse().unwrap();
    assert!(count > 1, "the engine is compiled in one group on 64 cores");
    let mut seen = Vec::new();
    for g in 0..count {
        let text = fs::read_to_string(out.join(format!("engine-{}.cpp", g))).unwrap();
        seen.extend(text.lines().map(|l| l.to_string()));
    }
    seen.sort();
    let mut want: Vec<String> = engine["units[]"]
        .iter()
        .map(|u| format!("#include \"{}\"", u.split('=').next().unwrap()))
        .collect();
    want.sort();
    assert_eq!(seen, want);
    for unit in &engine["units[]"] {
        let name = unit.split('=').next().unwrap();
        assert!(
            Path::new(MACROS).join("core/src").join(name).is_file(),
            "engine.cpp includes {}, which is missing",
            name
        );
    }
}

/// A stand-in compiler, archiver and rustc in `dir`: each records its
/// arguments (NUL-separated, a file per run, in `dir/runs`), creates the
/// file after `-o`, prints $STAND_IN_OUTPUT, then exits with
/// $STAND_IN_STATUS, or kills itself with $STAND_IN_SIGNAL.  The rustc
/// prints $STAND_IN_VERSION.
fn stand_ins(dir: &Path) {
    fs::create_dir_all(dir.join("runs")).unwrap();
    let tool = format!(
        r#"#!/bin/sh
printf '%s\0' "$0" "$@" > "{runs}/$$"
out=
while [ $# -gt 0 ]; do
  [ "$1" != -o ] || out=$2
  shift
done
[ -z "$out" ] || : > "$out"
printf '%s' "${{STAND_IN_OUTPUT:-}}"
[ -z "${{STAND_IN_SIGNAL:-}}" ] || kill -s "$STAND_IN_SIGNAL" $$
exit "${{STAND_IN_STATUS:-0}}"
"#,
        runs = dir.join("runs").display()
    );
    executable(&dir.join("cxx"), &tool);
    executable(&dir.join("archiver"), &tool);
    executable(&dir.join("rustc"), "#!/bin/sh\nprintf '%s' \"$STAND_IN_VERSION\"\n");
}

/// Runs build.awk and build.sh as build.rs does for a native build in `dir`
/// (OUT_DIR is `dir/out it's`, a name a shell must quote), with `env` on
/// top.
fn build_sh(dir: &Path, env: &[(&str, &str)]) -> Output {
    let out = dir.join("out it's");
    fs::create_dir_all(&out).unwrap();
    clean("awk")
        .args(["-v", "run=build.sh", "-f", "build.awk"])
        .current_dir(MACROS)
        .env("CARGO_MANIFEST_DIR", MACROS)
        .env("OUT_DIR", &out)
        .env("HOST", "x86_64-unknown-linux-gnu")
        .env("TARGET", "x86_64-unknown-linux-gnu")
        .env("NUM_JOBS", "2")
        .env("OPT_LEVEL", "0")
        .env("RUSTC", dir.join("rustc"))
        .env("STAND_IN_VERSION", "rustc 1.70.0 (90c541806 2023-05-31)\n")
        .envs(env.iter().copied())
        .output()
        .expect("sh starts")
}

/// Each run of a stand-in: its arguments, the program first.
fn runs(dir: &Path) -> Vec<Vec<String>> {
    let mut runs = Vec::new();
    for entry in fs::read_dir(dir.join("runs")).unwrap() {
        let text = fs::read_to_string(entry.unwrap().path()).unwrap();
        runs.push(text.trim_end_matches('\0').split('\0').map(String::from).collect());
    }
    runs.sort();
    runs
}

fn directives(output: &Output) -> Vec<String> {
    let text = String::from_utf8_lossy(&output.stdout);
    text.lines().filter(|l| !l.starts_with("cargo:rerun-if")).map(String::from).collect()
}

/// The build's last line on stderr.
fn report(output: &Output) -> String {
    String::from_utf8_lossy(&output.stderr).lines().last().unwrap_or("").to_string()
}

// The compiles as they run: the words of CXX, our flags, the unit, the
// object, then the words of CXXFLAGS; the objects to the linker, or to an
// archive when a variable names an archiver.
#[test]
fn the_commands_and_the_directives() {
    let dir = scratch("commands");
    stand_ins(&dir);
    let cxx = format!("'{}' --wrapped 'a b'", dir.join("cxx").display());
    let output = build_sh(&dir, &[("CXX", &cxx), ("CXXFLAGS", "-DX=\"1 2\" -g")]);
    assert!(output.status.success(), "{}", String::from_utf8_lossy(&output.stderr));
    let out = dir.join("out it's");
    let out = out.display();
    let src = format!("{}/core/src", MACROS);
    let mut want = Vec::new();
    for g in 0..2 {
        let mut args =
            vec![dir.join("cxx").display().to_string(), "--wrapped".into(), "a b".into()];
        for arg in [
            "-std=c++17",
            "-O0",
            "-fPIC",
            "-fno-exceptions",
            "-ffunction-sections",
            "-fdata-sections",
            "-w",
            "-I",
        ] {
            args.push(arg.into());
        }
        args.push(src.clone());
        args.push("-c".into());
        args.push(format!("{}/engine-{}.cpp", out, g));
        args.push("-o".into());
        args.push(format!("{}/engine-{}.o", out, g));
        args.push("-DX=1 2".into());
        args.push("-g".into());
        want.push(args);
    }
    assert_eq!(runs(&dir), want);
    let link = vec![
        format!("cargo:rustc-link-arg={}/engine-0.o", out),
        format!("cargo:rustc-link-arg={}/engine-1.o", out),
        "cargo:rustc-link-arg=-lstdc++".to_string(),
    ];
    assert_eq!(directives(&output), link);

    // An archiver named, and another runtime.
    let dir = scratch("archive");
    stand_ins(&dir);
    let cxx = dir.join("cxx").display().to_string();
    let ar = dir.join("archiver").display().to_string();
    let output = build_sh(
        &dir,
        &[("CXX", &cxx), ("HOST_AR", &ar), ("CXXSTDLIB", "c++"), ("OPT_LEVEL", "s")],
    );
    assert!(output.status.success(), "{}", String::from_utf8_lossy(&output.stderr));
    let out = dir.join("out it's");
    let out = out.display();
    let runs = runs(&dir);
    assert!(runs.iter().filter(|r| r[0] == cxx).all(|r| r[2] == "-Os"), "{:?}", runs);
    let archive = format!("{}/libvorn_engine.a", out);
    let objects = [format!("{}/engine-0.o", out), format!("{}/engine-1.o", out)];
    assert!(
        runs.contains(&vec![ar, "crs".into(), archive, objects[0].clone(), objects[1].clone()]),
        "{:?}",
        runs
    );
    let link = [
        format!("cargo:rustc-link-search=native={}", out),
        "cargo:rustc-link-lib=static=vorn_engine".to_string(),
        "cargo:rustc-link-lib=dylib=c++".to_string(),
    ];
    assert_eq!(directives(&output), link);
}

// What `rustc --version` printed, and the cfgs the script sets.
#[test]
fn the_compilers_release_sets_the_cfgs() {
    const CHECK_ABORTS: &str = "cargo:rustc-check-cfg=cfg(vorn_extern_c_aborts)";
    const CHECK_UNSAFE: &str = "cargo:rustc-check-cfg=cfg(vorn_unsafe_extern)";
    const ABORTS: &str = "cargo:rustc-cfg=vorn_extern_c_aborts";
    const UNSAFE: &str = "cargo:rustc-cfg=vorn_unsafe_extern";
    let all: &[&str] = &[CHECK_ABORTS, CHECK_UNSAFE, ABORTS, UNSAFE];
    let releases: &[(&str, &[&str])] = &[
        ("rustc 1.63.0\n", &[]),
        ("rustc 1.79.0 (129f3b996 2024-06-10)\n", &[]),
        ("rustc 1.80.0-beta.3 (1b6e2e3e2 2024-07-01)\n", &[CHECK_ABORTS, CHECK_UNSAFE]),
        ("rustc 1.81.0 (eeb90cda1 2024-09-04)\n", &[CHECK_ABORTS, CHECK_UNSAFE, ABORTS]),
        ("rustc 1.82.0 (f6e511eec 2024-10-15)\n", all),
        ("  rustc 1.97.0-nightly (59807616e 2026-05-19)\nbinary: rustc\n", all),
        ("rustc 1.100.0", all),
        ("rustc 2.0.0", all),
        // No release named: the forms every compiler takes, and the guard
        // that every compiler needs.
        ("", &[]),
        ("error: no such command", &[]),
        ("cargo 1.95.0 (f2d3ce0bd 2026-03-21)", &[]),
        ("rustc version 1.82.0", &[]),
        ("rustc 1.", &[]),
        ("rustc 1", &[]),
        ("rustc .82.0", &[]),
        ("rustc 1.99999999999.0", &[]),
    ];
    let dir = scratch("releases");
    stand_ins(&dir);
    let cxx = dir.join("cxx").display().to_string();
    for (version, want) in releases {
        let output = build_sh(&dir, &[("CXX", &cxx), ("STAND_IN_VERSION", version)]);
        assert!(output.status.success(), "{}", String::from_utf8_lossy(&output.stderr));
        let cfgs: Vec<String> =
            directives(&output).into_iter().filter(|d| d.contains("cfg")).collect();
        assert_eq!(cfgs, *want, "after {:?}", version);
    }
    // A rustc that cannot be run names no release.
    let output = build_sh(&dir, &[("CXX", &cxx), ("RUSTC", "/nonexistent/rustc")]);
    assert!(output.status.success(), "{}", String::from_utf8_lossy(&output.stderr));
    assert!(directives(&output).iter().all(|d| !d.contains("cfg")), "{:?}", directives(&output));
}

// A tool that fails ends the build with one line: the tool, how it ended,
// its first error line (the compiler's own words, not the notes around
// them), the flags a variable added, and what to change.
#[test]
fn a_failure_names_the_tool_its_error_and_the_variable() {
    let dir = scratch("failures");
    stand_ins(&dir);
    let cxx = dir.join("cxx").display().to_string();
    let ar = dir.join("archiver").display().to_string();
    let unrecognized = "c++: error: unrecognized command-line option '-mfoo'";
    // The variables set, what the stand-in prints, and the line.
    type Case<'a> = (&'a [(&'a str, &'a str)], &'a str, String);
    let cases: &[Case] = &[
        (
            &[("CXX", &cxx)],
            "c++: error: unrecognized command-line option '-mfoo'\n",
            format!("vorn: `{}` failed (exit status: 1): {}; set CXX to choose another", cxx, unrecognized),
        ),
        (
            &[("HOST_CXX", &cxx)],
            "In file included from a.cpp:1:\nb.h:3:1: error: expected ';'\nb.h:4:1: error: again\n",
            format!("vorn: `{}` failed (exit status: 1): b.h:3:1: error: expected ';'; set HOST_CXX to choose another", cxx),
        ),
        (
            &[("CXX", &cxx)],
            "cl : Command line warning D9002  \r\nfatal: no\n",
            format!("vorn: `{}` failed (exit status: 1): cl : Command line warning D9002; set CXX to choose another", cxx),
        ),
        (&[("CXX", &cxx)], "\n  \n", format!("vorn: `{}` failed (exit status: 1); set CXX to choose another", cxx)),
        (
            &[("CXX", &cxx), ("CXXFLAGS", " -mfoo -O2 ")],
            "c++: ERROR: x\n",
            format!(
                "vorn: `{}` failed (exit status: 1) with the flags of CXXFLAGS (`-mfoo -O2`): c++: ERROR: x; check \
                 CXXFLAGS (or set HOST_CXXFLAGS, which vorn reads first), or set CXX to choose another compiler",
                cxx
            ),
        ),
        (
            &[("HOST_CXX", &cxx), ("HOST_CXXFLAGS", "-mfoo")],
            "",
            format!(
                "vorn: `{}` failed (exit status: 1) with the flags of HOST_CXXFLAGS (`-mfoo`); check HOST_CXXFLAGS, or \
                 set HOST_CXX to choose another compiler",
                cxx
            ),
        ),
        (
            &[("CXX", &cxx), ("STAND_IN_SIGNAL", "KILL")],
            "",
            format!("vorn: `{}` failed (signal: 9 (SIGKILL)); set CXX to choose another", cxx),
        ),
        // The archiver fails after the compiles, which the stand-in lets
        // pass only for them.
        (
            &[("CXX", &format!("env STAND_IN_STATUS=0 {}", cxx)), ("AR", &ar), ("CXXFLAGS", "-g")],
            "ar: error: no\n",
            format!("vorn: `{}` failed (exit status: 1): ar: error: no; set AR to choose another", ar),
        ),
    ];
    for (set, printed, want) in cases {
        let mut env = set.to_vec();
        env.push(("STAND_IN_OUTPUT", printed));
        env.push(("STAND_IN_STATUS", "1"));
        let output = build_sh(&dir, &env);
        assert!(!output.status.success(), "the build with {:?} succeeded", set);
        assert_eq!(report(&output), *want, "with {:?}", set);
    }
}

#[test]
fn a_tool_that_is_not_found() {
    let dir = scratch("not-found");
    let output = build_sh(&dir, &[("CXX", "/nonexistent/c++ -x")]);
    assert!(!output.status.success());
    assert_eq!(
        report(&output),
        "vorn: cannot run `/nonexistent/c++ -x` (not found); set CXX to a working command"
    );
    stand_ins(&dir);
    let cxx = dir.join("cxx").display().to_string();
    let output =
        build_sh(&dir, &[("CXX", &cxx), ("AR_x86_64_unknown_linux_gnu", "no-such-ar-for-vorn")]);
    assert!(!output.status.success());
    assert_eq!(
        report(&output),
        "vorn: cannot run `no-such-ar-for-vorn` (not found); set AR_x86_64_unknown_linux_gnu to a working command"
    );

    // No variable names a compiler, and none of the fallbacks is on PATH:
    // a PATH with only what the script itself runs.
    let bin = dir.join("bin");
    fs::create_dir_all(&bin).unwrap();
    for tool in ["sh", "awk", "cat", "rm", "nproc", "getconf"] {
        let found = std::env::split_paths(&std::env::var_os("PATH").unwrap())
            .map(|p| p.join(tool))
            .find(|p| p.is_file());
        if let Some(found) = found {
            std::os::unix::fs::symlink(found, bin.join(tool)).unwrap();
        }
    }
    let output = build_sh(&dir, &[("PATH", bin.to_str().expect("a UTF-8 path"))]);
    assert!(!output.status.success());
    assert_eq!(
        report(&output),
        "vorn: cannot run `c++`, `g++` or `clang++` (none is found); set CXX to a working command"
    );
}
