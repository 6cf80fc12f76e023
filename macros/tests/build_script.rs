// The build script's own report when the engine does not compile, from a
// real build of this crate in a directory of the test's: flags that the
// host's compiler refuses are named with the variable that gave them and
// the compiler's first error line; a compiler that fails without flags is
// named with the variable that chose it.
#![cfg(all(unix, not(target_os = "wasi")))]

use std::path::Path;
use std::process::Command;

/// The build script's stderr for a build of this crate with `vars` set, the
/// C++ variables of the environment removed; the build must fail.
fn failed_build(dir: &str, vars: &[(&str, &str)]) -> String {
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let mut build = Command::new(cargo);
    build
        .current_dir(env!("CARGO_MANIFEST_DIR"))
        .args(["build", "--quiet", "-p", "vorn-macros", "--target-dir"])
        .arg(Path::new(env!("CARGO_TARGET_TMPDIR")).join(dir))
        .env_remove("CARGO_TARGET_DIR");
    for (name, _) in std::env::vars() {
        if name.starts_with("CXX") || name.starts_with("HOST_CXX") {
            build.env_remove(name);
        }
    }
    build.envs(vars.iter().copied());
    let out = build.output().expect("cargo starts");
    assert!(!out.status.success(), "the build with {:?} succeeded", vars);
    String::from_utf8_lossy(&out.stderr).into_owned()
}

/// The build script's last line, `vorn: ...`.
fn report(stderr: &str) -> &str {
    stderr.lines().map(str::trim).rev().find(|l| l.starts_with("vorn: ")).unwrap_or("")
}

#[test]
fn refused_flags_are_named_with_their_variable() {
    let stderr = failed_build("bad-flags", &[("CXXFLAGS", "-fno-such-flag-for-vorn")]);
    let line = report(&stderr);
    // Whichever compiler was found first, and however it exits.
    let flags = " with the flags of CXXFLAGS (`-fno-such-flag-for-vorn`): ";
    let (head, rest) = line.split_once(flags).unwrap_or_else(|| panic!("{}", stderr));
    assert!(head.starts_with("vorn: `") && head.contains("` failed ("), "{}", stderr);
    let (error, advice) = rest.split_once("; ").unwrap_or_else(|| panic!("{}", stderr));
    assert!(error.contains("error") && error.contains("-fno-such-flag-for-vorn"), "{}", stderr);
    let want = "check CXXFLAGS (or set HOST_CXXFLAGS, which vorn reads first), or set CXX to \
                choose another compiler";
    assert_eq!(advice, want, "{}", stderr);
}

#[test]
fn a_failing_compiler_without_flags_is_named_with_its_variable() {
    let stderr = failed_build("bad-compiler", &[("CXX", "false")]);
    assert_eq!(report(&stderr), "vorn: `false` failed (exit status: 1); set CXX to choose another");
}

// A shell drops the variables whose names are not shell names: the host's
// own `CXX_<host>`, with its dashes, still chooses the compiler.
#[test]
fn the_hosts_own_variable_with_dashes_chooses_the_compiler() {
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let info = Command::new(rustc).arg("-vV").output().expect("rustc starts");
    let info = String::from_utf8_lossy(&info.stdout);
    let host = info.lines().find_map(|l| l.strip_prefix("host: ")).expect("rustc names its host");
    let var = format!("CXX_{}", host);
    let stderr = failed_build("dashed-compiler", &[(&var, "false")]);
    let want = format!("vorn: `false` failed (exit status: 1); set {} to choose another", var);
    assert_eq!(report(&stderr), want);
}
