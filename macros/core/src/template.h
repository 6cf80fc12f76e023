// How a generator writes its expansion: Rust source with holes (abi.h),
// filled in by the bridge.  `$N` is the user's tree at input index N, `$name`
// the identifier `name` with the mixed-site span (the generated locals, which
// nothing of the user's can capture).  Templates are written with `@key@`
// placeholders that `fill` replaces, so each generator reads like the Rust it
// produces.
#ifndef VORN_TEMPLATE_H
#define VORN_TEMPLATE_H

#include <cstdint>

#include "item.h"
#include "token.h"

namespace vorn {

// One `@key@` of a template and its text.
struct Fill {
  const char* key;
  const Str& value;
};

// `text` with each `@key@` replaced by its value.  The template's own text
// is squeezed as it is copied (the compiler lexes every expansion, and the
// templates are written to be read); the values are copied as they are.  A key that `fills` does
// not name is a fault of the generator; it stays as written, which the
// engine's tests catch (`@` never stands in an expansion).
template <std::size_t N>
Str fill(const char* text, const Fill (&fills)[N]) {
  Str s;
  while (*text) {
    const char* at = text;
    while (*at && *at != '@') ++at;
    squeeze(s, text, at);
    if (!*at) break;
    const char* end = at + 1;
    while (*end && *end != '@') ++end;
    const Str key(at + 1, static_cast<std::size_t>(end - at - 1));
    const Str* value = nullptr;
    for (const Fill& f : fills) {
      if (key == f.key) value = &f.value;
    }
    if (value && *end) {
      s += *value;
    } else {
      s.append(at, static_cast<std::size_t>(end - at) + (*end ? 1 : 0));
    }
    text = *end ? end + 1 : end;
  }
  return s;
}

// The user's tree at input index `i`.
inline Str hole(std::int32_t i) { return " $" + to_str(i) + " "; }

// The user's sibling trees in `r`, each as its own hole.
inline Str holes(const Tokens& input, Range r) {
  Str s;
  for (std::size_t i = static_cast<std::size_t>(r.begin); i < static_cast<std::size_t>(r.end);
       i = next_tree(input, i)) {
    s += hole(static_cast<std::int32_t>(i));
  }
  return s;
}

// $attrs: every attribute, in list order, as written.
inline Str attrs(const Vec<Attribute>& list) {
  Str s;
  for (const Attribute& a : list) s += hole(a.pound) + hole(a.bracket);
  return s;
}

// A string literal holding `value`.
inline Str str_literal(const Str& value) { return "\"" + escape_str(value) + "\""; }

}  // namespace vorn

#endif
