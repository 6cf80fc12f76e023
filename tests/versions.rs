//! The crates go out in lockstep: `vorn-macros` writes expansions for the
//! `vorn` of its own version (a traced function calls the run-time crate's
//! C symbols named with that version, which the macro takes from its own
//! manifest) and calls the `vorn-bridge` of its own version, so every
//! manifest carries one version, each crate requires exactly that version
//! of the one it depends on, and the symbols that rt/src/trace.rs defines
//! carry it.

use std::fs;
use std::path::Path;

fn read(path: &str) -> String {
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join(path);
    fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e))
}

/// The value of `key = "value"` in the `[package]` table of a manifest.
fn package_value(manifest: &str, key: &str) -> Option<String> {
    let mut table = "";
    for line in manifest.lines().map(str::trim) {
        if line.starts_with('[') {
            table = line;
        } else if table == "[package]" {
            let rest = line.strip_prefix(key).map(str::trim_start);
            if let Some(value) = rest.and_then(|r| r.strip_prefix('=')) {
                return Some(value.trim().trim_matches('"').to_owned());
            }
        }
    }
    None
}

/// The version as the engine writes it into the trace's symbols.
fn symbol_version(version: &str) -> String {
    version.chars().map(|c| if c.is_ascii_alphanumeric() { c } else { '_' }).collect()
}

/// A dependency on a crate of the workspace: name, path, and what else the
/// requirement says.
type Requirement = (&'static str, &'static str, &'static str);

#[test]
fn every_crate_carries_one_version() {
    let root = read("Cargo.toml");
    let version = package_value(&root, "version").expect("vorn's version");
    assert_eq!(version, env!("CARGO_PKG_VERSION"));
    // Each manifest, and the dependencies it requires exactly this version
    // of.
    let crates: [(&str, &[Requirement]); 4] = [
        (
            "Cargo.toml",
            &[("vorn-macros", "macros", ""), ("vorn-rt", "rt", ", default-features = false")],
        ),
        ("rt/Cargo.toml", &[]),
        ("macros/Cargo.toml", &[("vorn-bridge", "bridge", "")]),
        ("macros/bridge/Cargo.toml", &[]),
    ];
    for (path, dependencies) in crates {
        let manifest = read(path);
        assert_eq!(
            package_value(&manifest, "version").as_deref(),
            Some(version.as_str()),
            "{}",
            path
        );
        for (name, dir, rest) in dependencies {
            let requirement =
                format!("{} = {{ version = \"={}\", path = \"{}\"{} }}", name, version, dir, rest);
            assert!(
                manifest.lines().any(|line| line.trim() == requirement),
                "{} does not require exactly this version of {}: {}",
                path,
                name,
                requirement
            );
        }
    }
}

#[test]
fn the_trace_symbols_carry_the_version() {
    let source = read("rt/src/trace.rs");
    let version = symbol_version(env!("CARGO_PKG_VERSION"));
    // The names that follow `before` in the source, each up to `end`, sorted.
    let named = |before: &str, end: char| {
        let mut names: Vec<String> = source
            .split(before)
            .skip(1)
            .map(|rest| rest[..rest.find(end).expect("the name's end")].to_owned())
            .collect();
        names.sort();
        names
    };
    let mut want: Vec<String> =
        ["line", "on", "start"].iter().map(|what| format!("{}_{}", version, what)).collect();
    want.sort();
    assert_eq!(
        named("fn vorn_trace_", '('),
        want,
        "the functions `vorn_trace_...` of rt/src/trace.rs"
    );
    // And each of them hidden, under the same name.
    assert_eq!(
        named("\".hidden vorn_trace_", '"'),
        want,
        "the `.hidden vorn_trace_...` directives of rt/src/trace.rs"
    );
    let no_mangle = source.matches("#[no_mangle]").count();
    assert_eq!(no_mangle, want.len(), "each of them #[no_mangle], and nothing else");
}
