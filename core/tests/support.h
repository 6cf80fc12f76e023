// Helpers shared by the engine's tests: lexing fixtures and comparing token
// sequences.
#ifndef VORN_TEST_SUPPORT_H
#define VORN_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "lexer.h"
#include "lib.h"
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

// Lexes `text`; every `$(...)` becomes a None group around its contents,
// the way a macro fragment reaches the attribute.  The punctuation before
// the `$` is no longer joint: it was joint only to the `$`.
inline vorn::Tokens lex_fragments(const std::string& text) {
  using vorn::Delim;
  vorn::Tokens ts = lex_ok(text), r;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (vorn::is_punct(ts[i], '$') && i + 1 < ts.size() &&
        vorn::is_open(ts[i + 1], Delim::Paren)) {
      ts[i + 1].delim = Delim::None;
      ts[static_cast<std::size_t>(ts[i + 1].match)].delim = Delim::None;
      if (!r.empty() && r.back().kind == vorn::Kind::Punct) r.back().joint = false;
      continue;
    }
    r.push_back(ts[i]);
  }
  for (std::size_t i = 0; i < r.size(); ++i) r[i].ref = static_cast<std::int32_t>(i);
  EXPECT_TRUE(vorn::link_groups(r));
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

// Compares two resolved token sequences: kinds, texts, delimiters, raw-ness,
// and the spacing of punctuation where it glues into an operator.
inline ::testing::AssertionResult same_tokens(const vorn::Tokens& got,
                                              const vorn::Tokens& want) {
  using vorn::Kind;
  std::size_t n = got.size() < want.size() ? got.size() : want.size();
  for (std::size_t i = 0; i < n; ++i) {
    const vorn::Token& a = got[i];
    const vorn::Token& b = want[i];
    bool same = a.kind == b.kind && a.text == b.text && a.raw == b.raw;
    if (same && (a.kind == Kind::Open || a.kind == Kind::Close)) same = a.delim == b.delim;
    if (same && a.kind == Kind::Punct && i + 1 < n && got[i + 1].kind == Kind::Punct &&
        want[i + 1].kind == Kind::Punct && glues(vorn::std_str(a.text), vorn::std_str(got[i + 1].text)))
      same = a.joint == b.joint;
    if (!same) {
      vorn::Tokens head(got.begin(), got.begin() + static_cast<long>(i + 1));
      return ::testing::AssertionFailure()
             << "token " << i << " differs\n  got:  ..." << vorn::print(head).substr(
                    vorn::print(head).size() > 120 ? vorn::print(head).size() - 120 : 0)
             << "\n  want: `" << (b.raw ? "r#" : "") << b.text << "`\n  full got:  "
             << vorn::print(got) << "\n  full want: " << vorn::print(want);
    }
  }
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "lengths differ: " << got.size() << " vs "
                                         << want.size() << "\n  got:  " << vorn::print(got)
                                         << "\n  want: " << vorn::print(want);
  return ::testing::AssertionSuccess();
}

struct Run {
  vorn::Tokens input;
  vorn::Expansion expansion;
  vorn::Tokens resolved;
};

// Expands `item` under `#[a(args)]`; `$(...)` in either is a None group.
inline Run run(vorn::Attr a, const std::string& item, vorn::Options opt = vorn::Options(),
               const std::string& args = std::string()) {
  Run r;
  r.input = lex_fragments(item);
  r.expansion = vorn::expand(a, lex_fragments(args), r.input, opt);
  bool ok = true;
  r.resolved = vorn::resolve(r.expansion.tokens, r.input, &ok);
  EXPECT_TRUE(ok) << "fixed text of the expansion does not lex";
  return r;
}

}  // namespace vorn_test

#endif
