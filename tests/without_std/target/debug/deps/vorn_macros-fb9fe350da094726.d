/work/main/tests/without_std/target/debug/deps/vorn_macros-fb9fe350da094726.d: /work/main/macros/src/lib.rs /work/main/macros/src/bridge.rs

/work/main/tests/without_std/target/debug/deps/libvorn_macros-fb9fe350da094726.so: /work/main/macros/src/lib.rs /work/main/macros/src/bridge.rs

/work/main/macros/src/lib.rs:
/work/main/macros/src/bridge.rs:
