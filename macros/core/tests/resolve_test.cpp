// The test tool that fills a template the way the bridge does: holes copied
// from the input, `$name` marked mixed-site, and every template the bridge
// would reject reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace {

using vorn::Resolved;
using vorn::Tokens;

// fn init ( ) { setup ( ) ; }
// 0  1    2 3 4 5     6 7 8 9
const char* const kInput = "fn init() { setup(); }";

TEST(Resolve, CopiesTreesAndMarksMixedSiteNames) {
  const Tokens input = vorn_test::lex_fragments(kInput);
  const Resolved r = vorn::resolve(std::string("extern \"C\" fn $1() { let $me = 0; $4 } $1"),
                                   input);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(
      vorn_test::expands_to(r, "extern \"C\" fn init() { let $me = 0; { setup(); } } init"));
  // Where each token came from: the template's own text is -1.
  const std::vector<std::int32_t> from = {-1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          4,  5,  6,  7, 8,  9,  -1, 1};
  EXPECT_EQ(r.from, from);
  ASSERT_EQ(r.holes.size(), 3u);
  EXPECT_EQ(r.holes[0].tree, 1);
  EXPECT_EQ(r.holes[0].at, 3u);
  EXPECT_EQ(r.holes[1].tree, 4);
  EXPECT_EQ(r.holes[1].at, 12u);
  EXPECT_EQ(r.holes[2].tree, 1);
  EXPECT_EQ(r.holes[2].at, 19u);
  // The copied group is linked inside the template's own.
  EXPECT_EQ(r.tokens[6].match, 18);
  EXPECT_EQ(r.tokens[12].match, 17);
  EXPECT_EQ(vorn::print(r), "extern \"C\" fn init () {let $me = 0 ; {setup () ;}} init");
}

TEST(Resolve, CopiesNoneGroupsWhole) {
  // fn <none> f </none> ( ) <none> { } </none>
  // 0  1      2 3       4 5 6      7 8 9
  const Tokens input = vorn_test::lex_fragments("fn $(f)() $({})");
  const Resolved r = vorn::resolve(std::string("x $1 $6 y"), input);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(vorn_test::expands_to(r, "x $(f) $({}) y"));
}

// `$"Nsuffix"`: the identifier at record N with the suffix, raw when it is,
// a copy of that record (so the bridge gives it the record's span).
TEST(Resolve, SuffixedHolesDeriveFromTheUsersIdentifier) {
  const Tokens input = vorn_test::lex_fragments("fn r#match() {}");
  const Resolved r = vorn::resolve(std::string("a::$\"1___x\"() $1"), input);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(vorn_test::expands_to(r, "a::r#match___x() r#match"));
  ASSERT_EQ(r.from.size(), 7u);
  EXPECT_EQ(r.from[3], 1);
  EXPECT_TRUE(r.tokens[3].raw);
  EXPECT_EQ(r.holes.size(), 1u);
  const Tokens crate = vorn_test::lex_fragments("$crate");
  EXPECT_FALSE(vorn::resolve(std::string("$\"0_x\""), crate).ok);
}

TEST(Resolve, ReportsWhatTheBridgeWouldReject) {
  const Tokens input = vorn_test::lex_fragments(kInput);
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"fn f() { \"", "the template does not lex: unterminated double quote string at byte 9"},
      {"{ $1", "the template does not lex: unclosed delimiter at byte 0"},
      {"a $", "`$` at the end of the template"},
      {"$(x)", "`$` followed by a group"},
      {"$$x", "`$` followed by `$`"},
      {"$r#x", "`$` followed by identifier `r#x`"},
      {"$-1", "`$` followed by `-`"},
      {"$10", "hole `$10` names no token of the input (10 tokens)"},
      {"$3", "hole `$3` names the end of a group"},
      {"$9", "hole `$9` names the end of a group"},
      {"$1u8", "hole `$1u8` names no token of the input (10 tokens)"},
      {"$0x1", "hole `$0x1` names no token of the input (10 tokens)"},
      {"$1.0", "hole `$1.0` names no token of the input (10 tokens)"},
      // A suffixed hole names an identifier and gives it a suffix of word
      // characters.
      {"$\"1\"", "hole `$\"1\"` names no identifier with a suffix"},
      {"$\"4_x\"", "hole `$\"4_x\"` names no identifier with a suffix"},
      {"$\"1 x\"", "hole `$\"1 x\"` names no identifier with a suffix"},
      {"$\"1_x\\\"\"", "hole `$\"1_x\\\"\"` names no identifier with a suffix"},
      {"$\"10_x\"", "hole `$\"10_x\"` names no identifier with a suffix"},
      {"$\"_x\"", "hole `$\"_x\"` names no identifier with a suffix"},
      {"$r\"1_x\"", "hole `$r\"1_x\"` names no token of the input (10 tokens)"},
      {"$18446744073709551617",
       "hole `$18446744073709551617` names no token of the input (10 tokens)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Resolved r = vorn::resolve(std::string(c.text), input);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.tokens.empty());
  }
  // Spacing between `$` and what follows is the compiler's business, as is
  // a decimal with a leading zero.
  for (const char* ok : {"$ 1", "$01", "$\nme"}) {
    SCOPED_TRACE(ok);
    EXPECT_TRUE(vorn::resolve(std::string(ok), input).ok);
  }
}

}  // namespace
