// Programs that must build and run: each file in tests/valid/ is its own
// binary, so one failing case does not hide another, and its `main` asserts
// what the start-up code left behind (a nonzero exit fails the case).

#[test]
fn valid() {
    let t = trybuild::TestCases::new();
    t.pass("tests/valid/*.rs");
}
