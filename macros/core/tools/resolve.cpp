/*
 * Fills a template in one left-to-right pass and returns plain tokens. Text without `$` is copied
 * as it stands, while a `$` takes the token after it and becomes a marked identifier, an
 * identifier with a suffix, or a copy of an input tree. Hole numbers run over `item` first and
 * continue into `args`. Each push to `tokens` is matched by one to `mixed` and `from`, so one
 * index describes the same token in all three. Groups are linked last, once positions are final.
 */
#include "resolve.h"

#include "lexer.h"
#include "printer.h"

namespace vorn {
namespace {

// Starts from a fresh result, so whatever `resolve` had gathered before the failure is dropped and
// `ok` stays false.
Resolved failed(const std::string& why) {
  Resolved r;
  r.error = why;
  return r;
}

std::string shown(const Token& t) {
  switch (t.kind) {
    case Kind::Ident: return "identifier `" + std_str(display(t)) + "`";
    case Kind::Punct: return "`" + std_str(t.text) + "`";
    case Kind::Literal: return "literal " + std_str(t.text);
    case Kind::Open: return "a group";
    case Kind::Close: return "the end of a group";
  }
  return "a token";
}

// The input index a hole's literal names, or -1 when it is no decimal
// number below `limit`.
std::int64_t hole_index(const Str& text, std::size_t limit) {
  // A quoted hole that starts with no digit arrives here as empty text, and must not count as
  // record 0.
  if (text.empty()) return -1;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v >= limit) return -1;  // also stops any overflow
  }
  return static_cast<std::int64_t>(v);
}

}  // namespace

Resolved resolve(const char* text, std::size_t len, const Tokens& item, const Tokens& args) {
  Tokens tmpl;
  LexError err;
  if (!lex(text, len, tmpl, err))
    return failed("the template does not lex: " + err.message + " at byte " +
                  std::to_string(err.offset));
  Resolved r;
  r.tokens.reserve(tmpl.size());
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const Token& t = tmpl[i];
    if (!is_punct(t, '$')) {
      r.tokens.push_back(t);
      r.mixed.push_back(false);
      r.from.push_back(-1);
      continue;
    }
    if (i + 1 == tmpl.size()) return failed("`$` at the end of the template");
    const Token& next = tmpl[++i];
    if (next.kind == Kind::Ident && !next.raw) {
      r.tokens.push_back(next);
      r.mixed.push_back(true);
      r.from.push_back(-1);
      continue;
    }
    if (next.kind != Kind::Literal) return failed("`$` followed by " + shown(next));
    if (next.text.size() > 1 && next.text[0] == '"') {
      // `$"Nsuffix"`: the identifier at record N, the suffix after it.
      const Str inner(next.text.data() + 1, next.text.size() - 2);
      // For `"3_ref"`, `inner` is `3_ref`, `digits` ends at 1 and `suffix` is `_ref`, to be
      // appended to the identifier at record 3.
      std::size_t digits = 0;
      while (digits < inner.size() && inner[digits] >= '0' && inner[digits] <= '9') ++digits;
      const Str suffix(inner.data() + digits, inner.size() - digits);
      bool word = !suffix.empty() && next.text[next.text.size() - 1] == '"';
      for (char c : suffix) {
        word = word && (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9'));
      }
      const std::int64_t at = hole_index(Str(inner.data(), digits), item.size() + args.size());
      const bool in_item = at >= 0 && static_cast<std::size_t>(at) < item.size();
      const Token* named =
          at < 0 ? nullptr : in_item ? &item[static_cast<std::size_t>(at)]
                                     : &args[static_cast<std::size_t>(at) - item.size()];
      // `$crate` is refused too, because its text with a suffix is no valid identifier.
      if (!word || !named || named->kind != Kind::Ident || named->text.empty() ||
          named->text[0] == '$')
        return failed("hole `$" + std_str(next.text) + "` names no identifier with a suffix");
      // Copies the whole record, so a raw identifier stays raw; only the text grows.
      Token derived = *named;
      derived.text += suffix;
      r.tokens.push_back(derived);
      r.mixed.push_back(false);
      r.from.push_back(static_cast<std::int32_t>(at));
      continue;
    }
    const std::int64_t at = hole_index(next.text, item.size() + args.size());
    if (at < 0)
      return failed("hole `$" + std_str(next.text) + "` names no token of the input (" +
                    std::to_string(item.size() + args.size()) + " tokens)");
    const bool in_item = static_cast<std::size_t>(at) < item.size();
    const Tokens& stream = in_item ? item : args;
    // With 5 item tokens and 3 in `args`, hole 6 gives `base` 5 and `b` 1, so `args[1]`; `from`
    // adds `base` back and records 6.
    const std::size_t base = in_item ? 0 : item.size();
    const std::size_t b = static_cast<std::size_t>(at) - base;
    if (stream[b].kind == Kind::Close)
      return failed("hole `$" + std_str(next.text) + "` names the end of a group");
    const std::size_t e = next_tree(stream, b);
    // Must come before the copy loop, while `r.tokens.size()` is still where the copy will start.
    r.holes.push_back(Hole{static_cast<std::int32_t>(at), r.tokens.size(), e - b});
    for (std::size_t k = b; k < e; ++k) {
      r.tokens.push_back(stream[k]);
      r.mixed.push_back(false);
      r.from.push_back(static_cast<std::int32_t>(base + k));
    }
  }
  // Copied delimiters still carry `match` positions from their old streams, so they are paired
  // again here.
  if (!link_groups(r.tokens)) return failed("the filled template's groups do not pair up");
  r.ok = true;
  return r;
}

std::string print(const Resolved& r) { return print(r.tokens, &r.mixed); }

}  // namespace vorn
