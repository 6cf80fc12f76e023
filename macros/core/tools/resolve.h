// Turns an expansion's template into plain tokens, the way the bridge
// fills it: the template is lexed and its holes (template.h) filled, a
// mixed-site identifier marked as carrying that span.
#ifndef VORN_RESOLVE_H
#define VORN_RESOLVE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "std_str.h"
#include "token.h"

namespace vorn {

// A hole of the template: the record its tree starts at, where its copy
// starts in the resolved tokens, and how many tokens the tree has.
struct Hole {
  std::int32_t tree = -1;
  std::size_t at = 0;
  std::size_t size = 0;
};

struct Resolved {
  bool ok = false;
  std::string error;  // why not, when !ok
  Tokens tokens;      // groups linked
  // One entry per token: an identifier written `$name` in the template.
  std::vector<bool> mixed;
  // One entry per token: the record it is a copy of, -1 for the
  // template's own text.
  std::vector<std::int32_t> from;
  // The holes, in template order.
  std::vector<Hole> holes;
};

// Iterative.  Fails (ok false, with the reason, and no tokens) when the
// template does not lex, when a `$` is followed by neither a literal nor a
// plain identifier, or when a hole's literal is not a decimal number that
// names a tree of `item` or, past the item's records, of `args`, the
// attribute's tokens (a token that exists and is no Close).
Resolved resolve(const char* text, std::size_t len, const Tokens& item,
                 const Tokens& args = Tokens());
inline Resolved resolve(const Str& text, const Tokens& item, const Tokens& args = Tokens()) {
  return resolve(text.data(), text.size(), item, args);
}
inline Resolved resolve(const std::string& text, const Tokens& item,
                        const Tokens& args = Tokens()) {
  return resolve(text.data(), text.size(), item, args);
}

// The resolved tokens printed, mixed-site identifiers as `$name`.
std::string print(const Resolved& r);

}  // namespace vorn

#endif
