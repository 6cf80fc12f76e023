// The engine's two entry operations and the operations they share.
#ifndef VORN_LIB_H
#define VORN_LIB_H

#include <cstdint>
#include <string>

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
  std::string message;  // refusal message
  Tokens tokens;        // the expansion, with User tokens naming input trees
};

// Refusals travel as values inside the engine; none of them throws.
struct Refusal {
  bool set = false;
  std::string message;
  void refuse(std::string m) {
    if (!set) {
      set = true;
      message = std::move(m);
    }
  }
};

// The entries.  `input` is the item, with `ref` = index on every token.
Expansion expand_vorn(const Tokens& input, const Options& opt);
Expansion expand_kesh(const Tokens& input, const Options& opt);
inline Expansion expand(Attr a, const Tokens& input, const Options& opt = Options()) {
  return a == Attr::Vorn ? expand_vorn(input, opt) : expand_kesh(input, opt);
}

// Renders a syntax error as `::core::compile_error!{"message"}`, every token
// carrying the span of the offending input token.
Tokens compile_error(const ParseError& err);

// Debug form of a parser error (used only inside a panic message).
std::string debug_form(const ParseError& err);

// A derived identifier: the display form of `name` followed by `suffix`,
// checked to be exactly one identifier.  On failure refuses with
// "Unable to create identifier: " and the error's debug form.
// The result is an identifier token with the call-site span.
bool derive_ident(const Token& name, const char* suffix, Token& out, Refusal& r);

extern const char* const kSuffixVorn;     // "___rust_vorn___vorn"
extern const char* const kSuffixStorage;  // "___rust_vorn___storage"
extern const char* const kSuffixKeshMod;  // "___rust_kesh___mod"
extern const char* const kSuffixKesh;     // "___rust_kesh___kesh"

// Part of the item checks shared by both attributes (validate.cpp).
bool validate_item(const char* name, const FnItem& item, Refusal& r);

// Generators (startup.cpp, shutdown.cpp).  Each checks, derives, then
// builds; on refusal `r` is set and nothing is returned.
bool generate_startup_fn(const Tokens& input, const FnItem& item, const Options& opt,
                         Tokens& out, Refusal& r);
bool generate_startup_static(const Tokens& input, const StaticItem& item, Tokens& out,
                             Refusal& r);
bool generate_shutdown(const Tokens& input, const FnItem& item, Tokens& out, Refusal& r);

}  // namespace vorn

#endif
