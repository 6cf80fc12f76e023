/work/main/tests/without_std/target/debug/deps/vorn_without_std_fixture-a51dbda463d83ab3.d: src/main.rs

/work/main/tests/without_std/target/debug/deps/vorn_without_std_fixture-a51dbda463d83ab3: src/main.rs

src/main.rs:
