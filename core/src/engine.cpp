// The whole engine as one translation unit, for the crate's build script:
// one compiler run parses the standard headers once.
#include "token.cpp"
#include "parse.cpp"
#include "rules.cpp"
#include "targets.cpp"
#include "lib.cpp"
#include "startup.cpp"
#include "shutdown.cpp"
#include "abi.cpp"
