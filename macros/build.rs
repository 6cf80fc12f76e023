// Builds the C++ engine that does the expansion work, and tells the bridge
// what the compiler that will run the macro accepts (rustc_cfgs.txt).
//
// cargo compiles this program before anything else of the crate can start,
// so on Unix-like hosts it only hands over to build.awk and build.sh, which
// need no compile: they choose the tools, run them, and print cargo's
// directives.
// Windows hosts use the `cc` crate, which knows how to find MSVC.  Nothing
// here needs a newer compiler than the oldest one the README names.

#[cfg(not(windows))]
fn main() {
    use std::os::raw::{c_char, c_int};
    extern "C" {
        fn execvp(file: *const c_char, argv: *const *const c_char) -> c_int;
    }
    // cargo runs a build script in its package's directory.
    let argv = [
        b"awk\0".as_ptr().cast::<c_char>(),
        b"-v\0".as_ptr().cast(),
        b"run=build.sh\0".as_ptr().cast(),
        b"-f\0".as_ptr().cast(),
        b"build.awk\0".as_ptr().cast(),
        std::ptr::null(),
    ];
    // SAFETY: the strings end with NUL and the array with a null pointer, as
    // execvp takes them; it returns only when it could not run `awk`.
    unsafe { execvp(argv[0], argv.as_ptr()) };
    eprintln!("vorn: cannot run `awk -f build.awk`: {}", std::io::Error::last_os_error());
    std::process::exit(1);
}

#[cfg(windows)]
fn main() {
    use std::process::{Command, Stdio};

    println!("cargo:rerun-if-changed=core/src");
    println!("cargo:rerun-if-changed=rustc_cfgs.txt");
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let probe = Command::new(rustc)
        .arg("--version")
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::null())
        .spawn();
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
    // `rustc 1.82.0 (...)` is 1.82; a later major release takes every cfg,
    // and an answer that names no release none.
    let version = probe.and_then(|p| p.wait_with_output()).map(|o| o.stdout).unwrap_or_default();
    let version = String::from_utf8_lossy(&version);
    let mut release = version.trim_start().strip_prefix("rustc ").unwrap_or("").splitn(3, '.');
    let minor = match (release.next().map(str::parse::<u32>), release.next()) {
        (Some(Ok(1)), Some(minor)) => {
            minor[..minor.find(|c: char| !c.is_ascii_digit()).unwrap_or(minor.len())].parse().ok()
        }
        (Some(Ok(major)), Some(_)) if major > 1 => Some(u32::MAX),
        _ => None,
    };
    let cfgs = include_str!("rustc_cfgs.txt").lines().filter_map(|line| {
        let (first, name) = line.split_once(' ')?;
        Some((first.parse::<u32>().ok()?, name.trim()))
    });
    if let Some(minor) = minor.filter(|&minor| minor >= 80) {
        for (_, name) in cfgs.clone() {
            println!("cargo:rustc-check-cfg=cfg({})", name);
        }
        for (first, name) in cfgs {
            if minor >= first {
                println!("cargo:rustc-cfg={}", name);
            }
        }
    }
}
