// Items nested 100,000 levels deep: a clear compile error or a correct
// expansion, never a crash.  Nothing on the way (lexer, parser, generators,
// resolving, printer) may recurse on nesting depth.
//
// A correct expansion of a deep item is the expansion of the same item with
// a placeholder identifier in place of the deep tree, with the tree put in
// for the placeholder: the engine hands such trees back untouched.
#include <gtest/gtest.h>

#include <cstddef>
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

std::string fill(const std::string& item, const std::string& tree) {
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

// `::core::compile_error!{"..."}` whose message contains `about`, pointing at
// an input token or at the end of the input.
::testing::AssertionResult compile_error(const vorn_test::Run& r, const char* about) {
  const Tokens& out = r.expansion.tokens;
  if (r.expansion.refused)
    return ::testing::AssertionFailure() << "refused: " << r.expansion.message;
  if (out.size() != 10 || vorn::print(Tokens(out.begin(), out.begin() + 7)) !=
                              ":: core :: compile_error !")
    return ::testing::AssertionFailure() << "no compile error (" << out.size() << " tokens)";
  if (out[8].kind != Kind::Literal || out[8].text.find(about) == std::string::npos)
    return ::testing::AssertionFailure() << "message " << out[8].text << " is not about `"
                                         << about << "`";
  if (out[8].ref < -1 || out[8].ref >= static_cast<std::int32_t>(r.input.size()))
    return ::testing::AssertionFailure() << "span " << out[8].ref << " outside the input";
  return ::testing::AssertionSuccess();
}

// The expansion of `item` with the placeholder replaced by `tree`.
Tokens expected(Attr a, const std::string& item, const std::string& tree) {
  vorn_test::Run shallow = run(a, item);
  EXPECT_FALSE(shallow.expansion.refused) << shallow.expansion.message;
  Tokens filler = lex_ok(tree);
  Tokens r;
  r.reserve(shallow.resolved.size() + 8 * filler.size());
  int filled = 0;
  for (const vorn::Token& t : shallow.resolved) {
    if (t.kind == Kind::Ident && t.text == kHole) {
      r.insert(r.end(), filler.begin(), filler.end());
      ++filled;
    } else {
      r.push_back(t);
    }
  }
  EXPECT_GT(filled, 0) << "the expansion drops the tree";
  EXPECT_TRUE(vorn::link_groups(r));
  return r;
}

// `deep`, the run of `item` filled with `tree`, is a correct expansion, which
// also prints and lexes back to itself.
::testing::AssertionResult expands_correctly(const vorn_test::Run& deep, Attr a,
                                             const std::string& item, const std::string& tree) {
  if (deep.expansion.refused)
    return ::testing::AssertionFailure() << "refused: " << deep.expansion.message;
  ::testing::AssertionResult same =
      shortened(vorn_test::same_tokens(deep.resolved, expected(a, item, tree)));
  if (!same) return same;
  return shortened(vorn_test::same_tokens(lex_ok(vorn::print(deep.resolved)), deep.resolved));
}

struct DeepType {
  const char* shape;
  Nesting nesting;
  bool prefix;  // a chain of prefixes: the parser may walk it without nesting
};

const DeepType kTypes[] = {
    {"generic arguments", {"Option<", "u8", ">"}, false},
    {"parentheses", {"(", "u8", ")"}, false},
    {"tuples", {"(", "u8", ",)"}, false},
    {"arrays", {"[", "u8", "; 1]"}, false},
    {"slices behind references", {"&[", "u8", "]"}, false},
    {"qualified paths", {"<", "u8", " as Tr>::X"}, false},
    {"closure bounds", {"Box<dyn Fn(", "u8", ")>"}, false},
    {"references", {"&", "u8", ""}, true},
    {"references with lifetimes", {"&'a mut ", "u8", ""}, true},
    {"raw pointers", {"*const ", "u8", ""}, true},
    {"function pointer results", {"fn() -> ", "u8", ""}, true},
};

TEST(Depth, DeepStaticTypesGetACompileErrorOrExpandCorrectly) {
  const std::string item = std::string("static X: ") + kHole + " = 0;";
  for (const DeepType& c : kTypes) {
    SCOPED_TRACE(c.shape);
    std::string tree = nest(c.nesting, kDeep);
    vorn_test::Run r = run(Attr::Vorn, fill(item, tree));
    if (c.prefix && !r.expansion.refused && r.expansion.tokens.size() != 10) {
      EXPECT_TRUE(expands_correctly(r, Attr::Vorn, item, tree));
    } else {
      EXPECT_TRUE(compile_error(r, "too deep"));
    }
  }
}

// Well inside the bound every shape is an ordinary type.
TEST(Depth, ModeratelyNestedStaticTypesExpandCorrectly) {
  const std::string item = std::string("static X: ") + kHole + " = 0;";
  for (const DeepType& c : kTypes) {
    SCOPED_TRACE(c.shape);
    std::string tree = nest(c.nesting, vorn::kMaxTypeDepth / 32);
    EXPECT_TRUE(expands_correctly(run(Attr::Vorn, fill(item, tree)), Attr::Vorn, item, tree));
  }
}

// In a function's signature a deep type is a syntax error, or (for a chain
// the parser walks) the refusal of what the signature has.
TEST(Depth, DeepSignatureTypesGetACompileErrorOrARefusal) {
  struct Site {
    const char* item;
    const char* refusal;  // after "#[vorn] " / "#[kesh] "
  } sites[] = {
      {"fn f() -> __deep__ {}", "methods must not have return types"},
      {"fn f(x: __deep__) {}", "methods may not have parameters"},
  };
  const DeepType types[] = {
      {"generic arguments", {"Option<", "u8", ">"}, false},
      {"parentheses", {"(", "u8", ")"}, false},
      {"references", {"&", "u8", ""}, true},
      {"function pointer results", {"fn() -> ", "u8", ""}, true},
  };
  for (const Site& s : sites) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      for (const DeepType& c : types) {
        SCOPED_TRACE(std::string(vorn::attr_name(a)) + " " + s.item + " " + c.shape);
        vorn_test::Run r = run(a, fill(s.item, nest(c.nesting, kDeep)));
        if (c.prefix && r.expansion.refused) {
          EXPECT_EQ(r.expansion.message,
                    std::string("#[") + vorn::attr_name(a) + "] " + s.refusal);
        } else {
          EXPECT_TRUE(compile_error(r, "too deep"));
        }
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
      {Attr::Vorn, "#[a(__deep__)] static X: u8 = 0;", {"(", "x", ")"}},
      {Attr::Vorn, "#[a(__deep__)] fn f() {}", {"(", "x", ")"}},
      {Attr::Kesh, "#[a(__deep__)] fn f() {}", {"(", "x", ")"}},
      {Attr::Vorn, "fn f() { __deep__ }", {"{", "", "}"}},
      {Attr::Kesh, "fn f() { __deep__ }", {"{", "", "}"}},
      {Attr::Kesh, "fn f() { __deep__ }", {"-", "1", ""}},
  };
  for (const auto& s : sites) {
    SCOPED_TRACE(std::string(vorn::attr_name(s.attr)) + " " + s.item + " " + s.nesting.open);
    std::string tree = nest(s.nesting, kDeep);
    EXPECT_TRUE(expands_correctly(run(s.attr, fill(s.item, tree)), s.attr, s.item, tree));
  }
}

}  // namespace
