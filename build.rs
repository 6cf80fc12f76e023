// Builds the C++ engine that does the expansion work.  The whole engine is one
// translation unit, so a clean build runs the C++ compiler once.
fn main() {
    println!("cargo:rerun-if-changed=core/src");
    cc::Build::new()
        .cpp(true)
        .std("c++17")
        .file("core/src/engine.cpp")
        .include("core/src")
        .warnings(false)
        // Nobody steps through the engine inside the compiler; leaving out
        // debug info and the frame-pointer flag probe keeps clean builds short.
        .debug(false)
        .force_frame_pointer(false)
        .compile("vorn_engine");
}
