/*
 * Walks the expansion once, splicing in lexed Text and copied input trees, then links groups over
 * the finished sequence, because a copied `match` still holds an index into the input.
 */
#include "resolve.h"

#include "lexer.h"

namespace vorn {

Tokens resolve(const Tokens& out, const Tokens& input, bool* ok) {
  if (ok) *ok = true;
  Tokens r;
  r.reserve(out.size());
  for (const Token& t : out) {
    if (t.kind == Kind::Text) {
      Tokens ts;
      LexError err;
      if (!lex(t.text, ts, err)) {
        if (ok) *ok = false;
        continue;
      }
      for (Token& u : ts) {
        u.ref = -1;
        r.push_back(move(u));
      }
      continue;
    }
    if (t.kind != Kind::User) {
      r.push_back(t);
      continue;
    }
    std::size_t b = static_cast<std::size_t>(t.ref);
    // An Open at input 4 with match 9 gives b = 4 and e = 10, so its Close is copied too.
    std::size_t e = input[b].kind == Kind::Open ? static_cast<std::size_t>(input[b].match) + 1
                                                : b + 1;
    for (std::size_t i = b; i < e; ++i) r.push_back(input[i]);
  }
  if (!link_groups(r) && ok) *ok = false;
  return r;
}

}  // namespace vorn
