// The whole engine as one translation unit, for the crate's build script:
// one compiler run parses the standard headers once.
#include "token.cpp"
#include "lexer.cpp"
#include "printer.cpp"
#include "parse_type.cpp"
#include "parse_item.cpp"
#include "lib.cpp"
#include "validate.cpp"
#include "blocks.cpp"
#include "startup.cpp"
#include "shutdown.cpp"
#include "abi.cpp"
