// Helpers shared by the engine's tests: lexing fixtures, comparing token
// sequences, running the entry and resolving its template.
#ifndef VORN_TEST_SUPPORT_H
#define VORN_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer.h"
#include "lib.h"
#include "notation.h"
#include "printer.h"
#include "resolve.h"
#include "token.h"

namespace vorn_test {

inline vorn::Tokens lex_ok(const std::string& text) {
  vorn::Tokens ts;
  vorn::LexError err;
  EXPECT_TRUE(vorn::lex(text, ts, err)) << err.message << " at " << err.offset << " in "
                                        << text;
  return ts;
}

// Fixture text in the tools' notation (notation.h): `$crate` is the one
// identifier `$crate`, `$(...)` a None group (a macro fragment), and in
// expected expansions (`lex_marked`) `$name` an identifier marked mixed-site.
using Marked = vorn::Notated;

inline Marked lex_notation(const std::string& text, unsigned notation, bool part) {
  Marked r;
  vorn::LexError err;
  EXPECT_TRUE(vorn::lex_notated(text, notation, part, r, err))
      << err.message << " at " << err.offset << " in " << text;
  return r;
}

// An expected expansion, or a part of one.
inline Marked lex_marked(const std::string& text, bool part = false) {
  return lex_notation(text, vorn::kFragments | vorn::kMixedNames, part);
}

// Fixture text with `$(...)` for None groups and `$crate`.
inline vorn::Tokens lex_fragments(const std::string& text) {
  return lex_notation(text, vorn::kFragments, false).tokens;
}

// Tokens [b, e) of `ts`.
inline vorn::Tokens slice(const vorn::Tokens& ts, std::size_t b, std::size_t e) {
  vorn::Tokens r;
  for (std::size_t i = b; i < e && i < ts.size(); ++i) r.push_back(ts[i]);
  return r;
}

// True when punctuation `a` written joint before `b` forms one operator, the
// only place where spacing changes what the compiler reads.
inline bool glues(const std::string& a, const std::string& b) {
  static const char* const ops[] = {"::", "->", "=>", "==", "!=", "<=", ">=", "&&", "||",
                                    "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=",
                                    ".."};
  std::string pair = a + b;
  for (const char* op : ops)
    if (pair == op) return true;
  return false;
}

// The tail of `s`, at most `n` bytes, for failure messages.
inline std::string tail(const std::string& s, std::size_t n = 160) {
  return s.size() > n ? "..." + s.substr(s.size() - n) : s;
}

// Compares two token sequences: kinds, texts, delimiters, raw-ness, the
// spacing of punctuation where it glues into an operator, and, when both
// are given, which identifiers are mixed-site.
inline ::testing::AssertionResult same_tokens(const vorn::Tokens& got, const vorn::Tokens& want,
                                              const std::vector<bool>* got_mixed = nullptr,
                                              const std::vector<bool>* want_mixed = nullptr) {
  using vorn::Kind;
  const bool marks = got_mixed && want_mixed;
  auto mixed = [](const std::vector<bool>* m, std::size_t i) {
    return m && i < m->size() && (*m)[i];
  };
  std::size_t n = got.size() < want.size() ? got.size() : want.size();
  for (std::size_t i = 0; i < n; ++i) {
    const vorn::Token& a = got[i];
    const vorn::Token& b = want[i];
    bool same = a.kind == b.kind && a.text == b.text && a.raw == b.raw;
    if (same && (a.kind == Kind::Open || a.kind == Kind::Close)) same = a.delim == b.delim;
    if (same && a.kind == Kind::Punct && i + 1 < n && got[i + 1].kind == Kind::Punct &&
        want[i + 1].kind == Kind::Punct &&
        glues(vorn::std_str(a.text), vorn::std_str(got[i + 1].text)))
      same = a.joint == b.joint;
    if (same && marks) same = mixed(got_mixed, i) == mixed(want_mixed, i);
    if (!same) {
      vorn::Tokens head = slice(got, 0, i + 1);
      std::vector<bool> head_mixed;
      for (std::size_t k = 0; k <= i; ++k) head_mixed.push_back(mixed(got_mixed, k));
      vorn::Tokens one = slice(want, i, i + 1);
      std::vector<bool> one_mixed{mixed(want_mixed, i)};
      return ::testing::AssertionFailure()
             << "token " << i << " differs\n  got:  " << tail(vorn::print(head, &head_mixed))
             << "\n  want: `" << vorn::print(one, &one_mixed) << "`"
             << (a.kind == Kind::Punct && b.kind == Kind::Punct && a.joint != b.joint
                     ? " (spacing)"
                     : "")
             << "\n  full got:  " << vorn::print(got, got_mixed)
             << "\n  full want: " << vorn::print(want, want_mixed);
    }
  }
  if (got.size() != want.size())
    return ::testing::AssertionFailure()
           << "lengths differ: " << got.size() << " vs " << want.size()
           << "\n  got:  " << vorn::print(got, got_mixed)
           << "\n  want: " << vorn::print(want, want_mixed);
  return ::testing::AssertionSuccess();
}

// A resolved expansion is `want`, written as Rust text with `$(...)` for
// None groups and `$name` for mixed-site identifiers.
inline ::testing::AssertionResult expands_to(const vorn::Resolved& got, const std::string& want) {
  if (!got.ok) return ::testing::AssertionFailure() << "does not resolve: " << got.error;
  Marked w = lex_marked(want);
  return same_tokens(got.tokens, w.tokens, &got.mixed, &w.mixed);
}

// The tree of `ts` that starts at `i`, printed, with `$(...)` around the
// contents of None groups.
inline std::string shown_tree(const vorn::Tokens& ts, std::size_t i) {
  vorn::Tokens t;
  for (std::size_t k = i; k < vorn::next_tree(ts, i); ++k) {
    vorn::Token u = ts[k];
    if (u.kind == vorn::Kind::Open && u.delim == vorn::Delim::None) {
      vorn::Token dollar;
      dollar.kind = vorn::Kind::Punct;
      dollar.text = "$";
      t.push_back(dollar);
    }
    if ((u.kind == vorn::Kind::Open || u.kind == vorn::Kind::Close) &&
        u.delim == vorn::Delim::None)
      u.delim = vorn::Delim::Paren;
    t.push_back(u);
  }
  return vorn::print(t);
}

struct Expanded {
  vorn::Tokens input;
  vorn::Tokens args;  // the attribute's tokens, whose records follow the item's
  vorn::Expansion expansion;
  vorn::Resolved resolved;  // of an Ok expansion
};

inline const char* status_name(vorn::Expansion::Status s) {
  switch (s) {
    case vorn::Expansion::Status::Ok: return "Ok";
    case vorn::Expansion::Status::Syntax: return "Syntax";
    case vorn::Expansion::Status::Refused: return "Refused";
  }
  return "?";
}

// Expands `item` under `#[a(args)]`, both in the fixture notation.
// An Ok expansion is resolved, and must resolve.
inline Expanded run(vorn::Attr a, const std::string& item, vorn::Options opt = vorn::Options(),
               const std::string& args = std::string()) {
  Expanded r;
  r.input = lex_fragments(item);
  r.args = lex_fragments(args);
  r.expansion = vorn::expand(a, r.args, r.input, opt);
  if (r.expansion.status == vorn::Expansion::Status::Ok) {
    r.resolved = vorn::resolve(r.expansion.text, r.input, r.args);
    EXPECT_TRUE(r.resolved.ok) << r.resolved.error << "\n  template: " << r.expansion.text;
  }
  return r;
}

// `r` is an Ok expansion (else the failure says what it is instead).
inline ::testing::AssertionResult is_ok(const Expanded& r) {
  if (r.expansion.status == vorn::Expansion::Status::Ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << status_name(r.expansion.status) << " at " << r.expansion.at << ": "
         << r.expansion.message;
}

}  // namespace vorn_test

#endif
