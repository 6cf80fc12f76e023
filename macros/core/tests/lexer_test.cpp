// The lexer and the printer: Rust text to tokens as the compiler would hand
// them to a procedural macro, and tokens back to text.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "lexer.h"
#include "printer.h"
#include "token.h"

namespace {

using vorn::Delim;
using vorn::Kind;
using vorn::LexError;
using vorn::Token;
using vorn::Tokens;

// The numeric value of Delim indexes both sets, so they must follow the order of its enumerators:
// parenthesis, brace, bracket, then None. Any kind other than Open takes the closing set, which is
// right because describe() calls this for Open and Close alone.
char delim_char(const Token& t) {
  static const char kOpen[] = "({[<";  // `<` `>` mark None groups
  static const char kClose[] = ")}]>";
  const char* set = t.kind == Kind::Open ? kOpen : kClose;
  return set[static_cast<int>(t.delim)];
}

// One word per token: `name` / `r#name` for identifiers, `p:+` for a lone
// punctuation character and `j:+` for a joint one, `lit:...` for literals, the
// bare delimiter for a group boundary.
std::string describe(const Tokens& ts) {
  std::string s;
  for (const Token& t : ts) {
    if (!s.empty()) s += ' ';
    switch (t.kind) {
      case Kind::Ident: s += vorn::display(t); break;
      // The text follows the tag's own colon directly, so a lone `:` reads `p::`, and the
      // separator in `x::<T>` reads `j:: j::`.
      case Kind::Punct: s += (t.joint ? "j:" : "p:") + t.text; break;
      case Kind::Literal: s += "lit:" + t.text; break;
      case Kind::Open:
      case Kind::Close: s += delim_char(t); break;
    }
  }
  return s;
}

// Lexes text that must be valid, checks the structural promise of a
// successful lex (linked groups) and describes the tokens.
std::string lexed(const std::string& text, Tokens* keep = nullptr) {
  Tokens ts;
  LexError err;
  // ADD_FAILURE records the failure but does not leave the test, so this has to return by itself.
  // No table expects "<error>", so the caller's comparison fails too, and `keep` is left
  // untouched.
  if (!vorn::lex(text, ts, err)) {
    ADD_FAILURE() << "lex failed: " << err.message << " at " << err.offset << " in `" << text
                  << "`";
    return "<error>";
  }
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (ts[i].kind == Kind::Open || ts[i].kind == Kind::Close) {
      // The range is checked before the match is used as an index; a negative match would turn
      // into a huge number in the cast to size_t. Without a partner there is nothing more to
      // compare, so the walk ends here.
      if (ts[i].match < 0 || static_cast<std::size_t>(ts[i].match) >= ts.size()) {
        ADD_FAILURE() << "unlinked delimiter " << i << " in `" << text << "`";
        return "<error>";
      }
      const Token& partner = ts[static_cast<std::size_t>(ts[i].match)];
      // Links must be mutual. In `a(b)` the Open at 1 holds 3 and the Close at 3 holds 1; the loop
      // visits both, so the pair is checked from each side.
      EXPECT_EQ(partner.match, static_cast<std::int32_t>(i)) << text;
      EXPECT_EQ(partner.delim, ts[i].delim) << text;
      EXPECT_NE(partner.kind, ts[i].kind) << text;
      // An Open points forward and a Close points back. For the pair 1 and 3 the comparison is
      // true on both sides at the Open (3 > 1) and false on both sides at the Close (1 > 3).
      EXPECT_EQ(ts[i].kind == Kind::Open, ts[i].match > static_cast<std::int32_t>(i)) << text;
    } else {
      EXPECT_EQ(ts[i].match, -1) << text;
    }
  }
  std::string d = describe(ts);
  // The tokens are given away last, because describe() above still has to read them.
  if (keep) *keep = std::move(ts);
  return d;
}

// In the lexer tables `tokens` is what describe() returns; the readable-text test of the printer
// reuses the struct and puts the printed text there.
struct Case {
  const char* text;
  const char* tokens;
};

// The text arrives as a C string and would end at its first NUL, so a row with an embedded NUL
// cannot go through this table; the table of malformed texts holds std::string for that.
void expect_cases(const Case* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(lexed(cases[i].text), cases[i].tokens) << "text: `" << cases[i].text << "`";
  }
}

// The count comes from sizeof, so the argument must be the array itself. A pointer would compile
// and give a wrong count.
#define EXPECT_CASES(table) expect_cases(table, sizeof(table) / sizeof(table[0]))

TEST(Lexer, SkipsWhitespaceAndComments) {
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\v\f a \xC2\x85 b \xE2\x80\xA8\xE2\x80\xA9\xE2\x80\x8E c", "a b c"},
      {"a // x ) \" '\nb", "a b"},
      {"a // no newline at the end", "a"},
      {"a /* x */ b", "a b"},
      {"a /* x /* y */ still inside */ b", "a b"},
      {"a /* /* /* */ */ */ b", "a b"},
      {"a /*/ x */ b", "a b"},
      {"/**/a", "a"},
      {"/***/a", "a"},
      {"/**** x ****/a", "a"},
      {"//// four slashes\na", "a"},
      {"a/**/b", "a b"},
  };
  EXPECT_CASES(cases);
}

// A doc comment turns into the tokens of `#[doc = "..."]`, with a `!` after the `#` for the inner
// forms. The text is escaped to fit a string literal, and a carriage return before a newline is
// dropped. Only one marker is taken, so `//!!` keeps its second `!` as text. The `#` is alone even
// before `!`, unlike a written `#![y]`, where it is joint.
TEST(Lexer, DocCommentsBecomeAttributes) {
  const Case cases[] = {
      {"/// x", "p:# [ doc p:= lit:\" x\" ]"},
      {"//! x", "p:# p:! [ doc p:= lit:\" x\" ]"},
      {"/** x */", "p:# [ doc p:= lit:\" x \" ]"},
      {"/*! x */", "p:# p:! [ doc p:= lit:\" x \" ]"},
      {"///", "p:# [ doc p:= lit:\"\" ]"},
      {"/*!*/", "p:# p:! [ doc p:= lit:\"\" ]"},
      {"///x\r\nfn", "p:# [ doc p:= lit:\"x\" ] fn"},
      {"/// say \"hi\" \\o/\tok", "p:# [ doc p:= lit:\" say \\\"hi\\\" \\\\o/\\tok\" ]"},
      {"/**\n * a /* nested */\r\n */", "p:# [ doc p:= lit:\"\\n * a /* nested */\\n \" ]"},
      {"/// é", "p:# [ doc p:= lit:\" é\" ]"},
      {"//!! x", "p:# p:! [ doc p:= lit:\"! x\" ]"},
      // The punctuation before a doc comment is not joined to its `#`.
      {"+/// x\n+", "p:+ p:# [ doc p:= lit:\" x\" ] p:+"},
      {"a /// one\n/// two\nb",
       "a p:# [ doc p:= lit:\" one\" ] p:# [ doc p:= lit:\" two\" ] b"},
  };
  EXPECT_CASES(cases);
}

// `r#` makes a raw identifier once; in `r#a#b` the second `#` is punctuation. `rb` is not a string
// prefix, unlike `br`, so `rb"x"` is an identifier followed by a plain string.
TEST(Lexer, Identifiers) {
  const Case cases[] = {
      {"foo _ _bar x1 fn match self Self", "foo _ _bar x1 fn match self Self"},
      {"r#match r#fn r#x r#_x", "r#match r#fn r#x r#_x"},
      {"é ñame 変数 x\xCC\x81", "é ñame 変数 x\xCC\x81"},
      {"r b c br cr", "r b c br cr"},
      {"rb\"x\"", "rb lit:\"x\""},
      {"r#a#b", "r#a p:# b"},
  };
  EXPECT_CASES(cases);
}

// A character is joint when another punctuation character follows it directly. A delimiter does
// not count, so the `#` in `#[x]` is alone, and neither does the quote of a lifetime, so `&'a` has
// a lone `&`. A `/` counts in `+/` but not when it starts a comment, as in `+//`.
TEST(Lexer, PunctuationSpacing) {
  const Case cases[] = {
      {"a += 1", "a j:+ p:= lit:1"},
      {"a + = 1", "a p:+ p:= lit:1"},
      {"x::<T>()", "x j:: j:: p:< T p:> ( )"},
      {"a..=b", "a j:. j:. p:= b"},
      {"->>=", "j:- j:> j:> p:="},
      {"#[x] #![y]", "p:# [ x ] j:# p:! [ y ]"},
      {"$x @ ~ ? ; , % ^ | &", "p:$ x p:@ p:~ p:? p:; p:, p:% p:^ p:| p:&"},
      {"&'a T", "p:& j:' a T"},
      {"&&'a", "j:& p:& j:' a"},
      {"='a'", "p:= lit:'a'"},
      // Comments between two characters keep them apart.
      {"+//\n+", "p:+ p:+"},
      {"+/**/+", "p:+ p:+"},
      {"+/", "j:+ p:/"},
      {"x/y", "x p:/ y"},
  };
  EXPECT_CASES(cases);
}

// A quote opens a literal or a lifetime depending on whether another quote follows one character
// later: `'a'` is a literal, `'a` is a joint `'` and an identifier. That step is one whole
// character, not one byte, which `'é'` and `'éa` check.
TEST(Lexer, LifetimesAndCharLiterals) {
  const Case cases[] = {
      {"'a", "j:' a"},
      {"'static str", "j:' static str"},
      {"'_", "j:' _"},
      {"'r#raw", "j:' r#raw"},
      {"'outer: loop { break 'outer; }",
       "j:' outer p:: loop { break j:' outer p:; }"},
      {"<'a, 'b>", "p:< j:' a p:, j:' b p:>"},
      {"'a' 'Z' '1' '_'", "lit:'a' lit:'Z' lit:'1' lit:'_'"},
      {"'\\n' '\\'' '\\\\' '\\\"' '\\0' '\\x7f'", "lit:'\\n' lit:'\\'' lit:'\\\\' lit:'\\\"' lit:'\\0' lit:'\\x7f'"},
      {"'\\u{1F600}' '\\u{10_FFFF}'", "lit:'\\u{1F600}' lit:'\\u{10_FFFF}'"},
      {"'é' '😀' ' ' '\"' '/'", "lit:'é' lit:'😀' lit:' ' lit:'\"' lit:'/'"},
      {"'éa", "j:' éa"},
      {"'a'suffix", "lit:'a'suffix"},
      {"b'x' b'\\xff' b'\\''", "lit:b'x' lit:b'\\xff' lit:b'\\''"},
  };
  EXPECT_CASES(cases);
}

// Literal text is kept exactly as written: escapes stay undecoded, and a suffix stays in the same
// token. A raw string ends at a quote followed by as many `#` as it began with, so
// `r###"a"##b"#"###` runs on past `"##` and `"#`, while `r#"a"##` leaves one `#` over.
TEST(Lexer, StringLiterals) {
  const Case cases[] = {
      {"\"a b\"", "lit:\"a b\""},
      {"\"a\\\"b\" x", "lit:\"a\\\"b\" x"},
      {"\"\\\\\" x", "lit:\"\\\\\" x"},
      {"\"one\\\n   two\"", "lit:\"one\\\n   two\""},
      {"\"line\nbreak\"", "lit:\"line\nbreak\""},
      {"\"é \\u{e9} \\x41 \\0\"", "lit:\"é \\u{e9} \\x41 \\0\""},
      {"\"a\"suffix", "lit:\"a\"suffix"},
      {"r\"a\\b\"", "lit:r\"a\\b\""},
      {"r#\"a\"b\"#", "lit:r#\"a\"b\"#"},
      {"r###\"a\"##b\"#\"###x", "lit:r###\"a\"##b\"#\"###x"},
      {"r#\"a\"##", "lit:r#\"a\"# p:#"},
      {"r\"\"", "lit:r\"\""},
      {"b\"x\\xff\\n\"", "lit:b\"x\\xff\\n\""},
      {"br\"\\\" br#\"\"\"#", "lit:br\"\\\" lit:br#\"\"\"#"},
      {"c\"x\\u{e9}é\" cr#\"y\"#", "lit:c\"x\\u{e9}é\" lit:cr#\"y\"#"},
      {"\"// not a comment\"", "lit:\"// not a comment\""},
      {"\"a\\r\\nb\" \"a\r\nb\"", "lit:\"a\\r\\nb\" lit:\"a\r\nb\""},
  };
  EXPECT_CASES(cases);
}

// A dot joins the number unless another dot or an identifier follows: `1.` is one literal, but
// `1..2`, `1.foo` and `1._5` leave the dot out. In `x.0.1` the tuple indices arrive as the single
// literal `0.1`. An `e` without digits, as in `3e` or `1em`, is a suffix, and in `0x1e3` it is a
// digit.
TEST(Lexer, NumberLiterals) {
  const Case cases[] = {
      {"0 7 1_000 0x1F 0o17 0b1010 0xdead_BEEF", "lit:0 lit:7 lit:1_000 lit:0x1F lit:0o17 lit:0b1010 lit:0xdead_BEEF"},
      {"1u8 2.0f32 0x1Fusize 1_i64 0b1u8", "lit:1u8 lit:2.0f32 lit:0x1Fusize lit:1_i64 lit:0b1u8"},
      {"1.0 1e10 1.5e-3 1E+5 2.5E1_0 1e_1", "lit:1.0 lit:1e10 lit:1.5e-3 lit:1E+5 lit:2.5E1_0 lit:1e_1"},
      {"1. 0.", "lit:1. lit:0."},
      {"(1.)", "( lit:1. )"},
      {"1..2", "lit:1 j:. p:. lit:2"},
      {"1.foo()", "lit:1 p:. foo ( )"},
      {"1._5", "lit:1 p:. _5"},
      {"1.e5", "lit:1 p:. e5"},
      {"1.0.max", "lit:1.0 p:. max"},
      {"x.0.1", "x p:. lit:0.1"},
      {"0x1e3 0x1.foo", "lit:0x1e3 lit:0x1 p:. foo"},
      {"1em 2.5px 3e", "lit:1em lit:2.5px lit:3e"},
      {"-1", "p:- lit:1"},
  };
  EXPECT_CASES(cases);
}

TEST(Lexer, Groups) {
  Tokens ts;
  EXPECT_EQ(lexed("a(b[c]{d})e", &ts), "a ( b [ c ] { d } ) e");
  ASSERT_EQ(ts.size(), 11u);
  EXPECT_EQ(ts[1].match, 9);
  EXPECT_EQ(ts[3].match, 5);
  EXPECT_EQ(ts[6].match, 8);
  // Stepping from the Open at 1 skips the whole group, whose Close is at 9, and lands on `e` at
  // 10.
  EXPECT_EQ(vorn::next_tree(ts, 1), 10u);
  EXPECT_EQ(lexed("()[]{}"), "( ) [ ] { }");
}

// Offsets count bytes from zero. Most texts begin with `x `, so 2 is the first byte of the faulty
// token.
struct ErrorCase {
  std::string text;
  std::size_t offset;
};

// An unterminated literal or comment is reported where it starts, bad content where it stands: `x
// "abc` gives 2, `x "\q"` gives 3. For delimiters, a wrong closer is reported itself (`x (a]`
// gives 4), while a group left open is reported at its opener (`x (` gives 2).
TEST(Lexer, RejectsMalformedText) {
  const ErrorCase cases[] = {
      // unterminated literals and comments
      {"x \"abc", 2},
      {"x \"abc\\\"", 2},
      {"x \"abc\\", 2},
      {"x r#\"abc\"", 2},
      {"x r##\"abc\"#", 2},
      {"x b\"abc", 2},
      {"x /* a /* b */", 2},
      {"x /*", 2},
      {"/** x", 0},
      {"x '", 2},
      {"x '\\n", 2},
      {"x b'a", 2},
      // malformed character literals
      {"x 'ab'", 2},
      {"x ''", 2},
      {"x '''", 3},
      {"x '\t'", 3},
      {"x '\\z'", 3},
      {"x '\\x80'", 3},
      {"x '\\u{110000}'", 3},
      {"x '\\u{D800}'", 3},
      {"x '\\u{1234567}'", 3},
      {"x '\\u{}'", 3},
      {"x '\\u41'", 3},
      {"x b'é'", 4},
      {"x b'\\u{41}'", 4},
      {"x '1a", 2},
      // malformed strings
      {"x \"\\q\"", 3},
      {"x \"\\x8\"", 3},
      {"x \"\\x80\"", 3},
      {"x b\"é\"", 4},
      {"x c\"\\0\"", 4},
      {"x c\"\\u{0}\"", 4},
      {"x \"a\rb\"", 4},
      {"x r#!", 4},
      {"x r# \"\"#", 4},
      {"x br#x", 5},
      // numbers
      {"x 0x", 2},
      {"x 0b_", 2},
      {"x 0b12", 5},
      {"x 0o8", 4},
      {"x 1e+", 3},
      {"x 1.5e-z", 5},
      {"x 0x1.0", 2},
      {"x 0b1e3", 2},
      // identifiers
      {"x r#self", 4},
      {"x r#_", 4},
      {"x r#crate", 4},
      // delimiters
      {"x (a]", 4},
      {"x (", 2},
      {"x ( [ ]", 2},
      {"x )", 2},
      {"x {(})", 4},
      // characters that start no token
      {"x \\ y", 2},
      {"x ` y", 2},
      {"x \x01", 2},
      {"x \x7f", 2},
      {std::string("x \0 y", 5), 2},
      // invalid UTF-8, wherever it is
      {"x \xff", 2},
      {"x \"\xc3\"", 3},
      {"x // \xc3", 5},
      {"x \xc0\x80", 2},
      {"x \xed\xa0\x80", 2},
      {"x \xf4\x90\x80\x80", 2},
      {"x \xe2\x82", 2},
      // doc comments
      {"x /// a\rb", 7},
  };
  for (const ErrorCase& c : cases) {
    const std::string& text = c.text;
    Tokens ts;
    LexError err;
    EXPECT_FALSE(vorn::lex(text, ts, err)) << "text: `" << text << "`";
    EXPECT_EQ(err.offset, c.offset) << "text: `" << text << "`: " << err.message;
    EXPECT_FALSE(err.message.empty()) << text;
    // A failed lex leaves no tokens behind, even when it had already read some, such as the
    // leading `x`.
    EXPECT_TRUE(ts.empty()) << text;
  }
}

// Every prefix of a text full of edge cases either lexes or fails with an
// offset inside the text, never reading past its end (run under ASan), and
// whatever lexes prints back to the same tokens.
TEST(Lexer, EveryPrefixLexesOrFailsCleanly) {
  const std::string text =
      "//! m\n/** d */ #[a(b = \"s\\\"\\u{1F600}\\\n\")] fn r#f<'a, 'r#b>(x: &'a [u8; 0x1F]) "
      "-> 1..=2 { 'l: loop { x.0.1; 1.foo(); 1.5e-3f64 + 1e_1 + 2em; '\\'' b'\\xff' "
      "br##\"q\"#\"## cr\"c\" c\"\\x01\" /* /* n */ */ é 😀 ; 'é' } }";
  for (std::size_t len = 0; len <= text.size(); ++len) {
    // A copy of exactly `len` bytes, so that ASan sees a read past the end.
    std::string prefix = text.substr(0, len);
    Tokens ts;
    LexError err;
    if (!vorn::lex(prefix.data(), prefix.size(), ts, err)) {
      // Shorter prefixes may fail, since a cut can fall inside a literal, a group or a multi-byte
      // character, but the full text must lex.
      EXPECT_NE(len, text.size()) << err.message << " at " << err.offset;
      // An offset equal to `len` is allowed: it names the end of the text.
      EXPECT_LE(err.offset, len) << prefix;
      EXPECT_FALSE(err.message.empty()) << prefix;
      continue;
    }
    Tokens again;
    std::string printed = vorn::print(ts);
    ASSERT_TRUE(vorn::lex(printed, again, err)) << prefix << "\nprinted: " << printed;
    // Descriptions are compared rather than texts, because printing may change the spacing but not
    // the tokens or their jointness.
    EXPECT_EQ(describe(again), describe(ts)) << "printed: " << printed;
  }
}

TEST(Lexer, DeepNestingNeedsNoRecursion) {
  const std::size_t depth = 100000;
  std::string text(depth, '(');
  text.append(depth, ')');
  Tokens ts;
  LexError err;
  ASSERT_TRUE(vorn::lex(text, ts, err)) << err.message;
  ASSERT_EQ(ts.size(), 2 * depth);
  // The outermost pair spans everything and the innermost pair is adjacent. With a depth of 3,
  // `((()))` links 0 to 5 and 2 to 3.
  EXPECT_EQ(ts[0].match, static_cast<std::int32_t>(2 * depth - 1));
  EXPECT_EQ(ts[depth - 1].match, static_cast<std::int32_t>(depth));

  std::string printed = vorn::print(ts);
  EXPECT_EQ(printed, text);
  Tokens again;
  EXPECT_TRUE(vorn::lex(printed, again, err));
  EXPECT_EQ(again.size(), ts.size());

  // Without the last `)` the first `(` is the one left open, hence offset 0.
  text.pop_back();
  EXPECT_FALSE(vorn::lex(text, ts, err));
  EXPECT_EQ(err.offset, 0u);
}

// No space follows a joint character, so `+=` stays together and `::<` is one run, while the lone
// dots of `a. .b` stay apart. Group contents are not padded: `(x , y)`.
TEST(Printer, PrintsReadableText) {
  const Case cases[] = {
      {"a += 1", "a += 1"},
      {"x::y::<T>()", "x :: y ::< T > ()"},
      {"&'a T", "& 'a T"},
      {"f ( x ,y )", "f (x , y)"},
      {"r#match", "r#match"},
      {"/// x", "# [doc = \" x\"]"},
      {"//! x", "# ! [doc = \" x\"]"},
      {"a. .b", "a . . b"},
      {"r#\"a\"#  1.5f32 b'x'", "r#\"a\"# 1.5f32 b'x'"},
  };
  for (const Case& c : cases) {
    Tokens ts;
    // Only the tokens are wanted here; the returned description is dropped, but the checks inside
    // lexed() still run.
    lexed(c.text, &ts);
    EXPECT_EQ(vorn::print(ts), c.tokens) << "text: `" << c.text << "`";
  }
}

// Builds token streams the lexer never produces.
class Build {
 public:
  // `name` goes in without `r#`; the flag alone makes it raw, so ident("type", true) prints as
  // `r#type`.
  Build& ident(const char* name, bool raw = false) {
    Token& t = push(Kind::Ident);
    t.text = name;
    t.raw = raw;
    return *this;
  }
  // One punctuation token per character, each joint to the next but the last.
  Build& puncts(const char* chars) {
    for (const char* c = chars; *c; ++c) {
      Token& t = push(Kind::Punct);
      t.text = vorn::Str(c, 1);
      t.joint = c[1] != '\0';
    }
    return *this;
  }
  // Changes the token added last, so something must have been added before.
  Build& joint() {
    ts_.back().joint = true;
    return *this;
  }
  Build& literal(const char* text) {
    push(Kind::Literal).text = text;
    return *this;
  }
  Build& open(Delim d) {
    push(Kind::Open).delim = d;
    return *this;
  }
  Build& close(Delim d) {
    push(Kind::Close).delim = d;
    return *this;
  }
  // Ends a chain: links the groups, which open() and close() leave unlinked, and moves the tokens
  // out of the builder. Delimiters that do not pair up are recorded as a test failure.
  Tokens take() {
    EXPECT_TRUE(vorn::link_groups(ts_));
    return vorn::move(ts_);
  }

 private:
  // The reference may dangle after the next push, so callers finish with it before adding another
  // token.
  Token& push(Kind k) {
    ts_.push_back(Token());
    ts_.back().kind = k;
    return ts_.back();
  }
  Tokens ts_;
};

// Lexer output always survives printing; these carry shapes the lexer never
// produces.
TEST(Printer, BuiltTokensSurviveReLexing) {
  // `relexed` may differ from the built tokens. The first `/` of "//" is built joint but comes
  // back alone, because the printer has to put a space after it. The third row needs the same
  // space although a None delimiter stands between the two characters.
  const struct {
    Tokens tokens;
    const char* relexed;
  } cases[] = {
      // A joint `/` before `/` or `*` must not start a comment.
      {Build().puncts("//").ident("x").take(), "p:/ p:/ x"},
      {Build().puncts("/*=").ident("x").take(), "p:/ j:* p:= x"},
      {Build().puncts("/").joint().open(Delim::None).puncts("*").close(Delim::None).take(),
       "p:/ p:*"},
      // None groups print their contents only.
      {Build().ident("x").puncts("*").open(Delim::None).ident("a").puncts("+").ident("b")
           .close(Delim::None).take(),
       "x p:* a p:+ b"},
      {Build().puncts("::").open(Delim::None).ident("y").close(Delim::None).take(), "j:: p:: y"},
      {Build().open(Delim::None).close(Delim::None).open(Delim::Paren).close(Delim::Paren).take(),
       "( )"},
      {Build().ident("type", true).puncts("'").joint().ident("a").literal("\"q\\\"\\n\"").take(),
       "r#type j:' a lit:\"q\\\"\\n\""},
  };
  for (const auto& c : cases) {
    std::string printed = vorn::print(c.tokens);
    EXPECT_EQ(lexed(printed), c.relexed) << "printed: " << printed;
  }
}

// Marked identifiers print as a template writes a mixed-site name.
TEST(Printer, MarkedIdentifiersPrintAsTemplateNames) {
  Tokens ts = Build().ident("let").ident("me").puncts("=").ident("r", true).puncts("::").ident("x")
                  .take();
  // Marks go by token index. `::` is two tokens, so `x` is number 6, and the raw `r` at 3 is left
  // unmarked.
  const std::vector<bool> mixed = {false, true, false, false, false, false, true};
  EXPECT_EQ(vorn::print(ts, &mixed), "let $me = r#r :: $x");
  // Marks on anything but identifiers, and a short list, change nothing.
  const std::vector<bool> others = {false, false, true, false, true};
  EXPECT_EQ(vorn::print(ts, &others), vorn::print(ts));
}

}  // namespace
