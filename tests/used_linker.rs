//! The `used_linker` feature: start-up registration statics become
//! `#[used(linker)]` (unstable, so the fixture is built with a nightly
//! switch) and still run before `main`.

use std::path::Path;
use std::process::Command;

#[test]
fn start_up_functions_run_with_used_linker() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let fixture = root.join("tests/used_linker");
    let target = root.join("target/used_linker");
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());

    let expanded = Command::new(&cargo)
        .current_dir(&fixture)
        .env("CARGO_TARGET_DIR", &target)
        .env("RUSTC_BOOTSTRAP", "1")
        .args(["rustc", "--quiet", "--", "-Zunpretty=expanded"])
        .output()
        .expect("cargo runs");
    let text = String::from_utf8_lossy(&expanded.stdout);
    assert!(expanded.status.success(), "{}", String::from_utf8_lossy(&expanded.stderr));
    assert_eq!(text.matches("#[used(linker)]").count(), 2, "{text}");
    assert!(!text.contains("#[used]"), "{text}");

    let run = Command::new(&cargo)
        .current_dir(&fixture)
        .env("CARGO_TARGET_DIR", &target)
        .env("RUSTC_BOOTSTRAP", "1")
        .args(["run", "--quiet"])
        .output()
        .expect("cargo runs");
    assert!(run.status.success(), "{}", String::from_utf8_lossy(&run.stderr));
    assert_eq!(String::from_utf8_lossy(&run.stdout).trim(), "starts=11");
}
