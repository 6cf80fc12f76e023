// Small pieces that the generators share: re-emitting parts of the user's
// item as the user's own tokens.
#ifndef VORN_GEN_H
#define VORN_GEN_H

#include <vector>

#include "item.h"
#include "token.h"

namespace vorn {

// $attrs: every attribute, in list order, as written.
inline void emit_attrs(Stream& s, const std::vector<Attribute>& attrs) {
  for (const Attribute& a : attrs) {
    s.user(a.pound);
    if (a.bang >= 0) s.user(a.bang);
    s.user(a.bracket);
  }
}

// A derived identifier (call-site span).
inline void emit_ident(Stream& s, const Token& id) { s.ident(display(id)); }

// The user's tree at `i`, when present.
inline void emit_opt(Stream& s, std::int32_t i) {
  if (i >= 0) s.user(i);
}

// $attrs $vis $unsafety extern $abi $constness fn $ident() $block
inline void emit_reemitted_fn(Stream& s, const Tokens& input, const FnItem& f) {
  emit_attrs(s, f.attrs);
  s.user_range(input, f.vis.tokens.begin, f.vis.tokens.end);
  emit_opt(s, f.unsafe_kw);
  s.ident("extern");
  emit_opt(s, f.extern_kw);
  emit_opt(s, f.abi);
  emit_opt(s, f.const_kw);
  s.ident("fn").user(f.name).group(Delim::Paren, Stream()).user(f.body);
}

}  // namespace vorn

#endif
