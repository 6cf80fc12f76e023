//! The run-time crate `vorn` as cargo reports a build of it
//! (`cargo build --message-format=json -p vorn ...`), for the tests that
//! hand it to rustc themselves: the rlib, and rustc's arguments for it.

use std::ffi::OsString;
use std::path::PathBuf;

/// The files of one artifact in cargo's JSON messages.
fn filenames(message: &str) -> Vec<PathBuf> {
    let files = message.split_once(r#""filenames":["#).and_then(|(_, f)| f.split_once(']'));
    let files = files.map_or("", |(files, _)| files);
    files.split('"').filter(|f| !f.is_empty() && *f != ",").map(PathBuf::from).collect()
}

/// The `vorn` rlib that `messages` report.
pub struct Built {
    #[allow(dead_code)] // not every test needs it
    pub rlib: PathBuf,
    /// The rlib of its run-time part, `vorn-rt`.
    #[allow(dead_code)] // not every test needs it
    pub runtime: PathBuf,
    /// `--extern vorn=RLIB`, then `-L dependency=DIR` for every directory of
    /// the build's artifacts: the macro lies in the host's, the rlib in the
    /// target's.
    pub args: Vec<OsString>,
}

pub fn from_messages(messages: &str) -> Built {
    let artifacts: Vec<&str> =
        messages.lines().filter(|l| l.contains(r#""reason":"compiler-artifact""#)).collect();
    let rlib_of = |name: &str| {
        let name = format!(r#""name":"{}""#, name);
        artifacts
            .iter()
            .filter(|l| l.contains(&name) && l.contains(r#""kind":["lib"]"#))
            .flat_map(|l| filenames(l))
            .find(|f| f.extension().map_or(false, |e| e == "rlib"))
            .unwrap_or_else(|| panic!("cargo reports no rlib for {}", name))
    };
    let rlib = rlib_of("vorn");
    let runtime = rlib_of("vorn_rt");
    let mut extern_vorn = OsString::from("vorn=");
    extern_vorn.push(&rlib);
    let mut args = vec![OsString::from("--extern"), extern_vorn];
    let mut dirs: Vec<PathBuf> = artifacts
        .iter()
        .flat_map(|l| filenames(l))
        .filter_map(|f| Some(f.parent()?.to_owned()))
        .collect();
    dirs.sort();
    dirs.dedup();
    for dir in dirs {
        let mut dependency = OsString::from("dependency=");
        dependency.push(dir);
        args.push(OsString::from("-L"));
        args.push(dependency);
    }
    Built { rlib, runtime, args }
}
