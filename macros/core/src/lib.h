// The engine's C++ interface: the entries and what they answer, the options,
// derived identifiers, and the pieces the other files define for one
// another: the refusal rules (rules.cpp) and the generators (startup.cpp,
// shutdown.cpp).
#ifndef VORN_LIB_H
#define VORN_LIB_H

#include <cstdint>

#include "item.h"
#include "token.h"

namespace vorn {

enum class Attr : std::uint8_t { Vorn, Kesh };

inline const char* attr_name(Attr a) { return a == Attr::Vorn ? "vorn" : "kesh"; }

// Switches that come from the crate's build.
struct Options {
  bool used_linker = false;   // mark start-up function registrations #[used(linker)]
  // The compiler knows `unsafe extern "C" { ... }` and
  // `#[unsafe(link_section = ...)]` (rustc 1.82), which edition 2024 asks for.
  bool unsafe_forms = false;
  // Each entry writes a line to stderr per event when VORN_TRACE is set.
  bool trace = false;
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

// Refusals travel as values inside the engine; none of them throws.
struct Refusal {
  bool set = false;
  Str message;
  bool refuse(Str m) {
    if (!set) {
      set = true;
      message = move(m);
    }
    return false;
  }
};

// The entries.  `args` holds the attribute's own tokens, `input` the item,
// each with linked groups (see `check_groups`); tokens that are not so
// answer a syntax error.
Expansion expand(Attr a, const Tokens& args, const Tokens& input,
                 const Options& opt = Options());

// A derived identifier: the display form of `name` followed by `suffix`.
// The name is an identifier the compiler made and every suffix holds only
// letters and underscores, so the result is always an identifier.  It
// carries the call-site span.
Str derive_ident(const Token& name, const char* suffix);

extern const char* const kSuffixVorn;     // "___rust_vorn___vorn"
extern const char* const kSuffixKesh;     // "___rust_kesh___kesh"

// The refusal rules (rules.cpp); the entries and generators apply them in
// their order.  Each returns false after setting `r`.
bool check_vorn_kind(const Item& item, Refusal& r);
bool validate_item(const char* name, const FnItem& item, Refusal& r);
bool check_static(const Tokens& input, const StaticItem& item, Refusal& r);
// What the attribute's own tokens ask for: `priority = N` (0 without one,
// else N, from kMinPriority to kMaxPriority); for #[vorn],
// `link_section = "NAME"` (the literal's source, empty without one), never
// both; and `crate = PATH` (or `crate = "PATH"`), the path of the run-time
// crate, as template text: the user's own tokens as holes numbered from
// `base` (the attribute's records follow the item's), or the literal's
// path, or `::vorn` without one.  Anything else there is ignored.
struct Args {
  int priority = 0;
  Str section;
  Str rt = "::vorn";
};
bool check_args(Attr a, const Tokens& args, std::size_t base, Args& out, Refusal& r);
constexpr int kMinPriority = 101;
constexpr int kMaxPriority = 65535;

// The re-emitted function both attributes share (startup.cpp):
// `$attrs $constness $unsafety extern $abi fn $ident() $block`, with "C"
// where no ABI string was written.
Str reemitted_fn(const FnItem& f);
// The call of the user's function in a generated function's body:
// `$ident()`, inside `unsafe { }` when the function is unsafe.
Str call_user_fn(const FnItem& f);

// With the trace (startup.cpp): `&Site { ... }`, the run-time crate's
// description of the item `name`; and `run` traced as `event`: written when
// the run ends, if tracing is on.
Str trace_site(const Token& name, const Args& args);
Str traced(const char* event, const Token& name, const Args& args, const Str& run);

// Generators (startup.cpp, shutdown.cpp).  Each checks, derives, then
// builds; on refusal `r` is set and nothing is returned.  `args` are the
// attribute's own tokens.
bool generate_startup_fn(const Tokens& args, const Tokens& input, const FnItem& item,
                         const Options& opt, Str& out, Refusal& r);
bool generate_startup_static(const Tokens& args, const Tokens& input, const StaticItem& item,
                             const Options& opt, Str& out, Refusal& r);
bool generate_shutdown(const Tokens& args, const Tokens& input, const FnItem& item,
                       const Options& opt, Str& out, Refusal& r);

}  // namespace vorn

#endif
