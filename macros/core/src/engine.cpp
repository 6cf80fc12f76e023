// The engine's translation units, in order: the unit tests, the sanitizer
// and the fuzzer build this file, and so does build.rs on one core.  With
// more, build.rs compiles the same units in a few groups side by side,
// reading them from the `#include "x.cpp"` lines below (nothing else here
// counts), so every unit compiles and links on its own: core/CMakeLists.txt
// builds them one by one to check it.
#include "token.cpp"
#include "cut.cpp"
#include "parse.cpp"
#include "rules.cpp"
#include "args.cpp"
#include "targets.cpp"
#include "generate.cpp"
#include "startup.cpp"
#include "shutdown.cpp"
#include "lib.cpp"
#include "abi.cpp"
