/work/main/tests/without_std/target/debug/deps/vorn-cf89866c921b7782.d: /work/main/src/lib.rs /work/main/src/lazy.rs /work/main/src/sys.rs /work/main/src/private.rs

/work/main/tests/without_std/target/debug/deps/libvorn-cf89866c921b7782.rlib: /work/main/src/lib.rs /work/main/src/lazy.rs /work/main/src/sys.rs /work/main/src/private.rs

/work/main/tests/without_std/target/debug/deps/libvorn-cf89866c921b7782.rmeta: /work/main/src/lib.rs /work/main/src/lazy.rs /work/main/src/sys.rs /work/main/src/private.rs

/work/main/src/lib.rs:
/work/main/src/lazy.rs:
/work/main/src/sys.rs:
/work/main/src/private.rs:
