// Compile-fail cases: every refusal of the two attributes, checked against
// the compiler's own report (message and location) in tests/ui/*.stderr.
// Regenerate the expected output with `TRYBUILD=overwrite cargo test --test ui`.

#[test]
fn ui() {
    let t = trybuild::TestCases::new();
    t.compile_fail("tests/ui/*.rs");
}
