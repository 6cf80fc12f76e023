// Items nested 100,000 levels deep: a correct expansion (or the refusal the
// same shallow item gets), and a syntax error at the right token for a
// malformed one, never a crash.  Nothing on the way (lexer, parser, generators, resolving,
// printer) may recurse on nesting depth.
//
// A correct expansion of a deep item is the expansion of the same item with
// a placeholder identifier in place of the deep tree, with the tree put in
// for the placeholder: the engine hands such trees back untouched.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "item.h"
#include "support.h"

namespace {

using vorn::Attr;
using vorn::Kind;
using vorn::Tokens;
using vorn_test::lex_ok;
using vorn_test::run;

constexpr std::size_t kDeep = 100000;
const char* const kHole = "__deep__";

// A tree `depth` levels deep: `open` repeated, `leaf`, `close` repeated.
struct Nesting {
  const char* open;
  const char* leaf;
  const char* close;
};

std::string repeat(const char* s, std::size_t n) {
  std::string r;
  r.reserve(n * std::char_traits<char>::length(s));
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

std::string nest(const Nesting& n, std::size_t depth) {
  return repeat(n.open, depth) + n.leaf + repeat(n.close, depth);
}

std::string with_tree(const std::string& item, const std::string& tree) {
  std::string r = item;
  r.replace(r.find(kHole), std::char_traits<char>::length(kHole), tree);
  return r;
}

// Failure messages about streams of a million tokens are cut short.
::testing::AssertionResult shortened(::testing::AssertionResult r) {
  if (r) return r;
  std::string m = r.message();
  if (m.size() > 2000) m = m.substr(0, 2000) + " ...";
  return ::testing::AssertionFailure() << m;
}

// A syntax error whose message contains `about`, at input token `at` (-1:
// the end of the input).
::testing::AssertionResult syntax_error(const vorn_test::Expanded& r, const char* about,
                                        std::int32_t at) {
  const vorn::Expansion& e = r.expansion;
  if (e.status != vorn::Expansion::Status::Syntax)
    return ::testing::AssertionFailure()
           << "not a syntax error: " << vorn_test::status_name(e.status) << " " << e.message;
  if (vorn::std_str(e.message).find(about) == std::string::npos)
    return ::testing::AssertionFailure() << "message `" << e.message << "` is not about `"
                                         << about << "`";
  if (e.at != at)
    return ::testing::AssertionFailure() << "at " << e.at << ", want " << at << " (of "
                                         << r.input.size() << " input tokens)";
  return ::testing::AssertionSuccess();
}

// The expansion of `item` with the placeholder replaced by `tree`.
Tokens expected(Attr a, const std::string& item, const std::string& tree) {
  vorn_test::Expanded shallow = run(a, item);
  EXPECT_TRUE(vorn_test::is_ok(shallow));
  Tokens filler = lex_ok(tree);
  Tokens r;
  r.reserve(shallow.resolved.tokens.size() + 8 * filler.size());
  int filled = 0;
  for (const vorn::Token& t : shallow.resolved.tokens) {
    if (t.kind == Kind::Ident && t.text == kHole) {
      for (const vorn::Token& f : filler) r.push_back(f);
      ++filled;
    } else {
      r.push_back(t);
    }
  }
  EXPECT_GT(filled, 0) << "the expansion drops the tree";
  EXPECT_TRUE(vorn::link_groups(r));
  return r;
}

// The expansion `deep` is `want`, and also prints and lexes back to itself.
::testing::AssertionResult expands_to(const vorn_test::Expanded& deep, const Tokens& want) {
  ::testing::AssertionResult ok = vorn_test::is_ok(deep);
  if (!ok) return ok;
  const Tokens& got = deep.resolved.tokens;
  ::testing::AssertionResult same = shortened(vorn_test::same_tokens(got, want));
  if (!same) return same;
  return shortened(vorn_test::same_tokens(lex_ok(vorn::print(got)), got));
}

// `deep`, the run of `item` filled with `tree`, is a correct expansion.
::testing::AssertionResult expands_correctly(const vorn_test::Expanded& deep, Attr a,
                                             const std::string& item, const std::string& tree) {
  return expands_to(deep, expected(a, item, tree));
}

struct DeepType {
  const char* shape;
  Nesting nesting;
};

const DeepType kTypes[] = {
    {"generic_arguments", {"Option<", "u8", ">"}},
    {"associated_type_bindings", {"I<Item = ", "u8", ">"}},
    {"parentheses", {"(", "u8", ")"}},
    {"tuples", {"(", "u8", ",)"}},
    {"arrays", {"[", "u8", "; 1]"}},
    {"slices_behind_references", {"&'static [", "u8", "]"}},
    {"qualified_paths", {"<", "u8", " as Tr>::X"}},
    {"closure_bounds", {"Box<dyn Fn(", "u8", ")>"}},
    {"references", {"&", "u8", ""}},
    {"references_with_lifetimes", {"&'a mut ", "u8", ""}},
    {"raw_pointers", {"*const ", "u8", ""}},
    {"function_pointer_results", {"fn() -> ", "u8", ""}},
};

// Names the shape in test listings.
void PrintTo(const DeepType& t, std::ostream* os) { *os << t.shape; }

// One test per shape: each expands a few million tokens.
class DepthStaticType : public ::testing::TestWithParam<DeepType> {};

// The type of a static is written at several places of the expansion; each
// gets the whole deep type, however it is nested.  Moderate depths too, also
// before a joint `>=`.
TEST_P(DepthStaticType, ExpandsCorrectly) {
  const DeepType& c = GetParam();
  const struct {
    const char* item;
    std::size_t depth;
  } cases[] = {
      {"static X: __deep__ = 0;", 16},
      {"pub static X: __deep__= 0;", 16},
      {"static X: __deep__ = 0;", kDeep},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.item) + " x" + std::to_string(k.depth));
    const std::string tree = nest(c.nesting, k.depth);
    EXPECT_TRUE(expands_correctly(run(Attr::Vorn, with_tree(k.item, tree)), Attr::Vorn, k.item, tree));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DepthStaticType, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<DeepType>& shape) {
                           return std::string(shape.param.shape);
                         });

// In a function's signature any deep type gets the refusal of what the
// signature has.
TEST(Depth, DeepSignatureTypesGetTheRefusalOfTheSignature) {
  struct Site {
    const char* item;
    const char* refusal;  // after "#[vorn] " / "#[kesh] "
  } sites[] = {
      {"fn f() -> __deep__ {}", "methods must not have return types"},
      {"fn f(x: __deep__, ...) {}", "methods may not have parameters"},
  };
  for (const Site& s : sites) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      for (const DeepType& c : kTypes) {
        SCOPED_TRACE(std::string(vorn::attr_name(a)) + " " + s.item + " " + c.shape);
        vorn_test::Expanded r = run(a, with_tree(s.item, nest(c.nesting, kDeep)));
        EXPECT_EQ(r.expansion.status, vorn::Expansion::Status::Refused);
        EXPECT_EQ(r.expansion.message, std::string("#[") + vorn::attr_name(a) + "] " + s.refusal);
      }
    }
  }
}

// Initializers, attribute arguments and bodies are handed back untouched,
// however deep.
TEST(Depth, DeepTreesOutsideTypesExpandCorrectly) {
  struct Site {
    Attr attr;
    const char* item;
    Nesting nesting;
  } sites[] = {
      {Attr::Vorn, "static X: u8 = __deep__;", {"(", "1", ")"}},
      {Attr::Vorn, "static X: u8 = __deep__;", {"[", "1", "]"}},
      {Attr::Vorn, "static X: u8 = __deep__;", {"{", "1", "}"}},
      {Attr::Vorn, "static X: u8 = __deep__;", {"- ", "1", ""}},
      {Attr::Vorn, "static X: Option<u8> = __deep__;", {"Some(", "1", ")"}},
      {Attr::Vorn, "#[a(__deep__)] static X: u8 = 0;", {"(", "x", ")"}},
      {Attr::Vorn, "#[a = __deep__] static X: u8 = 0;", {"[", "x", "]"}},
      {Attr::Vorn, "#[a(__deep__)] fn f() {}", {"(", "x", ")"}},
      {Attr::Kesh, "#[a(__deep__)] fn f() {}", {"(", "x", ")"}},
      {Attr::Vorn, "fn f() { __deep__ }", {"{", "", "}"}},
      {Attr::Kesh, "fn f() { __deep__ }", {"{", "", "}"}},
      {Attr::Kesh, "fn f() { __deep__ }", {"-", "1", ""}},
      {Attr::Vorn, "unsafe extern \"C\" fn f() { __deep__; }", {"Some(", "1", ")"}},
      {Attr::Kesh, "fn f() { let x: __deep__; }", {"Option<", "u8", ">"}},
  };
  for (const auto& s : sites) {
    SCOPED_TRACE(std::string(vorn::attr_name(s.attr)) + " " + s.item + " " + s.nesting.open);
    std::string tree = nest(s.nesting, kDeep);
    EXPECT_TRUE(expands_correctly(run(s.attr, with_tree(s.item, tree)), s.attr, s.item, tree));
  }
}

// Generic parameters and where-clauses are dropped by the expansions: a deep
// one expands like the function without it.
TEST(Depth, DeepGenericsAndWhereClausesAreDropped) {
  struct Site {
    const char* item;
    Nesting nesting;
  } sites[] = {
      {"fn f<T: __deep__>() {}", {"A<", "u8", ">"}},
      {"fn f<const N: usize = __deep__>() {}", {"{", "1", "}"}},
      {"fn f<T>() where T: __deep__ {}", {"A<", "u8", ">"}},
      {"fn f<T>() where T: Fn() -> __deep__ {}", {"fn() -> ", "u8", ""}},
      {"fn f<T>() where T: Fn(__deep__), {}", {"(", "u8", ",)"}},
  };
  for (const auto& s : sites) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      SCOPED_TRACE(std::string(vorn::attr_name(a)) + " " + s.item + " " + s.nesting.open);
        EXPECT_TRUE(expands_to(run(a, with_tree(s.item, nest(s.nesting, kDeep))),
                             run(a, "fn f() {}").resolved.tokens));
    }
  }
}

// The attribute's own tokens are walked like the item's: a priority is
// found through any number of None groups, and deep unknown arguments are
// refused without walking them.
TEST(Depth, DeepAttributeArgumentsAreSteppedOver) {
  const Tokens ordered =
      run(Attr::Vorn, "fn f() {}", vorn::Options(), "priority = 300").resolved.tokens;
  for (const std::string& args : {nest({"$(", "priority = 300", ")"}, kDeep),
                                  "priority = " + nest({"$(", "300", ")"}, kDeep)}) {
    SCOPED_TRACE(args.substr(0, 20));
    EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn f() {}", vorn::Options(), args), ordered));
  }
  const std::string accepted = "; accepted: priority, link_section, crate, anonymous, unsafe, after, export";
  const struct {
    std::string args;
    std::string message;
  } refused[] = {
      {"a" + nest({"(", "x", ")"}, kDeep), "#[vorn] unknown argument `a`" + accepted},
      {"priority = 300, a = " + nest({"[", "1", "]"}, kDeep),
       "#[vorn] unknown argument `a`" + accepted},
      {nest({"(", "x", ")"}, kDeep),
       "#[vorn] unknown argument `" + std::string(40, '(') + "...`" + accepted},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.args.substr(0, 20));
    vorn_test::Expanded r = run(Attr::Vorn, "fn f() {}", vorn::Options(), c.args);
    EXPECT_EQ(r.expansion.status, vorn::Expansion::Status::Refused);
    EXPECT_EQ(r.expansion.message, c.message);
  }
  vorn_test::Expanded r =
      run(Attr::Kesh, "fn f() {}", vorn::Options(), "priority = " + nest({"(", "300", ")"}, kDeep));
  EXPECT_EQ(r.expansion.status, vorn::Expansion::Status::Refused);
}

// A malformed deep item gets a syntax error at the offending token.
TEST(Depth, DeepMalformedItemsGetACompileError) {
  struct Site {
    Attr attr;
    const char* item;
    Nesting nesting;
    const char* about;
    bool at_end;  // the error is at the end of the input, else at its last token
  } sites[] = {
      {Attr::Vorn, "static X: __deep__;", {"(", "u8", ")"}, "expected `=`, found `;`", false},
      {Attr::Vorn, "static X: __deep__ = 0;", {"Option<", "u8", ""}, "expected `=`, found `;`",
       false},
      {Attr::Vorn, "#[a(b)] static X: u8 = __deep__", {"(", "1", ")"},
       "unexpected end of input, expected `;`", true},
      {Attr::Vorn, "fn f<T: __deep__() {}", {"A<", "u8", ""},
       "unexpected end of input, expected `>`", true},
      {Attr::Kesh, "fn f<T: __deep__() {}", {"A<", "u8", ""},
       "unexpected end of input, expected `>`", true},
      {Attr::Vorn, "fn f() -> __deep__", {"(", "u8", ")"},
       "unexpected end of input, expected `{` or `;`", true},
      {Attr::Kesh, "fn f() -> __deep__", {"(", "u8", ")"}, "unexpected end of input, expected `{`",
       true},
      {Attr::Kesh, "fn f() -> __deep__;", {"&", "u8", ""}, "expected `{`, found `;`", false},
  };
  for (const auto& s : sites) {
    SCOPED_TRACE(std::string(vorn::attr_name(s.attr)) + " " + s.item + " " + s.nesting.open);
    vorn_test::Expanded r = run(s.attr, with_tree(s.item, nest(s.nesting, kDeep)));
    const std::int32_t at = s.at_end ? -1 : static_cast<std::int32_t>(r.input.size() - 1);
    EXPECT_TRUE(syntax_error(r, s.about, at));
  }
}

}  // namespace
