// The engine's C++ entry, `expand`, and what it answers.  It runs the
// phases in order, each with one job and each declared in a header of its
// own:
//
//   decode    the bridge's records to tokens with linked groups
//             (abi.cpp, behind the C entry point of abi.h)
//   parse     the tokens to the parts of the item that the expansions
//             re-emit or the checks read (item.h, parse.cpp)
//   check     every refusal rule, then a plan of what to generate
//             (rules.h; rules.cpp, args.cpp)
//   generate  the plan to a template (generate.h; generate.cpp,
//             startup.cpp, shutdown.cpp, with the per-target blocks of
//             targets.h and the templates' substitution of template.h),
//             which cannot fail
#ifndef VORN_LIB_H
#define VORN_LIB_H

#include <cstdint>

#include "token.h"

namespace vorn {

enum class Attr : std::uint8_t { Vorn, Kesh };

inline const char* attr_name(Attr a) { return a == Attr::Vorn ? "vorn" : "kesh"; }

// Switches that come from the crate's build.
struct Options {
  bool used_linker = false;  // mark start-up function registrations #[used(linker)]
  // The compiler knows the edition-2024 spellings `unsafe extern "C" { ... }`
  // and `#[unsafe(link_section = ...)]` (rustc 1.82): the expansions use them.
  bool unsafe_spellings = false;
  // Each entry writes a line to stderr per event when VORN_TRACE is set.
  bool trace = false;
  // The run-time crate's version, which the macro crate shares (the two are
  // published in lockstep): the traced functions reach the trace's writer
  // through C symbols named with it (trace_symbol, generate.h).
  Str version;
  // The compiler lets a panic unwind out of an `extern "C"` function
  // (before rustc 1.81, which aborts there): the re-emitted function stops
  // the unwinding itself, with a guard that aborts.
  bool unwind_guard = false;
};

// What an entry answers: an expansion (a template, see template.h), a
// syntax error at an input token, or a refusal that the bridge raises as a
// panic.
struct Expansion {
  enum class Status : std::uint8_t { Ok, Syntax, Refused };
  Status status = Status::Ok;
  Str text;               // Ok: the template
  Str message;            // Syntax, Refused
  std::int32_t at = -1;   // Syntax: the offending input token, -1 for the end
};

// `attr_tokens` holds the attribute's own tokens, `item_tokens` the item.
// Both are as the decoder leaves them: tokens of the five record kinds,
// every group's Open and Close linked through `match` (`link_groups`), as
// the test lexer makes them too.  That is a precondition, not a check: no
// phase walks tokens whose links it has not been handed.
Expansion expand(Attr a, const Tokens& attr_tokens, const Tokens& item_tokens,
                 const Options& opt = Options());

}  // namespace vorn

#endif
