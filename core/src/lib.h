// The engine's C++ interface: the entries and what they return, the
// options, syntax errors as tokens, derived identifiers, and the pieces the
// other files define for one another: the refusal rules (rules.cpp), the
// re-emitting helpers (startup.cpp) and the generators (startup.cpp,
// shutdown.cpp).
#ifndef VORN_LIB_H
#define VORN_LIB_H

#include <cstdint>

#include "item.h"
#include "token.h"

namespace vorn {

enum class Attr : std::uint8_t { Vorn, Kesh };

inline const char* attr_name(Attr a) { return a == Attr::Vorn ? "vorn" : "kesh"; }

// Switches that come from the crate's own Cargo features.
struct Options {
  bool used_linker = false;  // mark start-up registration statics #[used(linker)]
};

// What an entry hands back: an expansion (possibly compile-error tokens), or
// a refusal whose message the bridge raises as a panic.
struct Expansion {
  bool refused = false;
  Str message;  // refusal message
  Tokens tokens;        // the expansion, with User tokens naming input trees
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

// The entries.  `attr_input` holds the attribute's own tokens, `input` the
// item, each with `ref` = index on every token and linked groups (see
// `check_groups`); tokens that are not so expand to a compile error.
// Options apply to #[vorn] only.
Expansion expand_vorn(const Tokens& attr_input, const Tokens& input, const Options& opt);
Expansion expand_kesh(const Tokens& attr_input, const Tokens& input);
inline Expansion expand(Attr a, const Tokens& attr_input, const Tokens& input,
                        const Options& opt = Options()) {
  return a == Attr::Vorn ? expand_vorn(attr_input, input, opt) : expand_kesh(attr_input, input);
}

// Renders a syntax error as `::core::compile_error!{"message"}`, every token
// carrying the span of the offending input token.
Tokens compile_error(const ParseError& err);

// A derived identifier: the display form of `name` followed by `suffix`.
// The name is an identifier the compiler made and every suffix holds only
// letters and underscores, so the result is always an identifier.  It
// carries the call-site span.
Str derive_ident(const Token& name, const char* suffix);

extern const char* const kSuffixVorn;     // "___rust_vorn___vorn"
extern const char* const kSuffixStorage;  // "___rust_vorn___storage"
extern const char* const kSuffixKeshMod;  // "___rust_kesh___mod"
extern const char* const kSuffixKesh;     // "___rust_kesh___kesh"

// The refusal rules (rules.cpp); the entries and generators apply them in
// their order.  Each returns false after setting `r`.
bool check_vorn_kind(const Item& item, Refusal& r);
bool validate_item(const char* name, const FnItem& item, Refusal& r);
bool check_kesh_name(const Tokens& input, const FnItem& item, Refusal& r);
bool check_static(const Tokens& input, const StaticItem& item, Refusal& r);
// `priority = N` among the attribute's own tokens (anything else there is
// ignored): `priority` is 0 without one, else N, from kMinPriority to
// kMaxPriority.
bool check_priority(Attr a, const Tokens& args, int& priority, Refusal& r);
constexpr int kMinPriority = 101;
constexpr int kMaxPriority = 65535;

// Pieces of the user's item that the generators re-emit (startup.cpp):
// $attrs, and `$attrs $vis $unsafety extern $abi $constness fn $ident() $block`.
void emit_attrs(Stream& s, const Vec<Attribute>& attrs);
void emit_reemitted_fn(Stream& s, const Tokens& input, const FnItem& f);

// Generators (startup.cpp, shutdown.cpp).  Each checks, derives, then
// builds; on refusal `r` is set and nothing is returned.
// `args` are the attribute's own tokens.
bool generate_startup_fn(const Tokens& args, const Tokens& input, const FnItem& item,
                         const Options& opt, Tokens& out, Refusal& r);
bool generate_startup_static(const Tokens& args, const Tokens& input, const StaticItem& item,
                             Tokens& out, Refusal& r);
bool generate_shutdown(const Tokens& args, const Tokens& input, const FnItem& item, Tokens& out,
                       Refusal& r);

}  // namespace vorn

#endif
