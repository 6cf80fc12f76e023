/*
 * Lexes text into a temporary stream, then copies it token by token, dropping each `$` that starts
 * a notation and rewriting what follows it. Flags are pushed in step with tokens, so both vectors
 * stay the same length. Pairing comes last, because dropped tokens shift the indices.
 */
#include "notation.h"

namespace vorn {
namespace {

// Links the delimiters that pair up; the others keep `match` -1.
void link_pairs(Tokens& ts) {
  // A closer that differs from the innermost opener stays unpaired and pops nothing: in `( ] )`
  // the parentheses still pair.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    Token& t = ts[i];
    t.match = -1;
    if (t.kind == Kind::Open) {
      open.push_back(i);
    } else if (t.kind == Kind::Close && !open.empty() && ts[open.back()].delim == t.delim) {
      t.match = static_cast<std::int32_t>(open.back());
      ts[open.back()].match = static_cast<std::int32_t>(i);
      open.pop_back();
    }
  }
}

}  // namespace

Token crate_ident() {
  Token t;
  t.kind = Kind::Ident;
  t.text = "$crate";
  return t;
}

bool lex_notated(const std::string& text, unsigned notation, bool part, Notated& out,
                 LexError& err) {
  out = Notated();
  Tokens ts;
  if (!(part ? lex_part(text, ts, err) : lex(text, ts, err))) return false;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const bool dollar = is_punct(ts[i], '$') && i + 1 < ts.size();
    const bool crate = dollar && is_ident(ts[i + 1], "crate");
    const bool group = dollar && (notation & kFragments) && is_open(ts[i + 1], Delim::Paren) &&
                       ts[i + 1].match >= 0;
    const bool name = dollar && (notation & kMixedNames) && ts[i + 1].kind == Kind::Ident &&
                      !ts[i + 1].raw;
    if (!crate && !group && !name) {
      out.tokens.push_back(ts[i]);
      out.mixed.push_back(false);
      continue;
    }
    // In `&$x` the `&` was joint to the dropped `$`; left joint, it would join `x`.
    if (!out.tokens.empty() && out.tokens.back().kind == Kind::Punct) {
      out.tokens.back().joint = false;
    }
    if (crate) {
      ++i;
      out.tokens.push_back(crate_ident());
      out.mixed.push_back(false);
    } else if (group) {
      // Only the delimiters change here; later iterations copy the group, so notations nested
      // inside it are still rewritten.
      ts[i + 1].delim = Delim::None;
      ts[static_cast<std::size_t>(ts[i + 1].match)].delim = Delim::None;
    } else {
      out.tokens.push_back(ts[++i]);
      out.mixed.push_back(true);
    }
  }
  if (part) {
    link_pairs(out.tokens);
  } else if (!link_groups(out.tokens)) {
    err.message = "the notation's groups do not pair up";
    err.offset = 0;
    return false;
  }
  return true;
}

}  // namespace vorn
