// Properties of every answer, over a table of varied items, both
// attributes, every option and a few attribute arguments:
//   - an expansion's template lexes, every hole names a tree of the input,
//     no `@` is left in it (a placeholder the generator did not fill), two
//     holes name the same tree or trees apart (never a tree and a part of
//     it), and printed with its mixed-site names it lexes back to itself;
//   - a syntax error points at a token of the input or its end, and a
//     refusal or syntax error has a message and no template;
//   - the template's own foreign blocks and section attributes are in the
//     2024 forms (`unsafe extern "C" {`, `unsafe(link_section = ...)`)
//     exactly when the options ask for them;
//   - what is refused or malformed is so whatever the options.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support.h"

namespace {

using vorn::Attr;
using vorn::Expansion;
using vorn::Tokens;

// `$(...)` stands for a None group (support.h).
const char* const kItems[] = {
    // Accepted by at least one attribute.
    "fn init() { setup(); }",
    "#[inline] /// Docs with \"quotes\", a \\ and\ttab.\n#[cfg(all())] fn f() {}",
    "/** Block\n * docs */ const unsafe extern \"C\" fn f() { #![allow(unused)] }",
    "async fn r#match() { x().await }",
    "const async unsafe extern \"system\" fn f() {}",
    "fn f<'a, T: Clone + ?Sized, const N: usize>() where T: 'a {}",
    "unsafe extern \"C\" fn f(...) {}",
    "fn café() { let ü = \"ö\"; }",
    "fn f() { a >>= b; x..=y; 'l: loop { break 'l; } p->q; a::<b>::c }",
    "fn f() { a / *b; 1 .max(2); x.0.1; - -1; !!x; &&y; $ ~ @ ? }",
    "fn f() { b'x'; br#\"r\"#; c\"c\"; r##\"a\"#b\"##; 1e3f32; 0x1F_u8; 1.; '\\u{1F600}' }",
    "fn f() { m!(#[a] x); # ! [y]; \"@x@\"; }",
    "fn __kesh_atexit() {}",
    "fn T() {}",
    "$() fn $(f)() $($({ $(x) }))",
    "extern $(\"C\") fn f() $({})",
    "pub static CONFIG: String = read_config();",
    "static X: Box<dyn Fn(u8) -> u8 + Send + 'static> = Box::new(|x| x);",
    "static X: &dyn Iterator<Item = u8> = &E;",
    "static X: <T as Tr>::X = 0;",
    "static X: [u8; 4] = [0; 4];",
    "pub(in crate::m) static X: &'static str = \"a\";",
    "static X: fn() -> u8 = f;",
    "static X: Vec<Vec<u8>>= v();",
    "static X: impl Fn() = || {};",
    "static T: T = T;",
    "static r#type: (u8, (), [&'static u8]) = (0, (), []);",
    "/// \"@cycle@\"\nstatic ℘: u8 = 1;",
    "$(pub) static $(X): $(Vec<u8>) = $(v());",
    // Refused.
    "struct S;",
    "static mut X: u32 = 0;",
    "#[no_mangle] static X: u32 = 0;",
    "#[unsafe(r#export_name = \"x\")] static X: u32 = 0;",
    "pub fn f() {}",
    "fn f(&self, x: u32) {}",
    "fn f() -> u8 { 0 }",
    // Syntax errors.
    "",
    "fn f() {} fn g() {}",
    "static X: u8 0;",
    "static X: Vec<u8 = v();",
    "fn f<T:>>() {}",
    "#[a] #![b]",
    "//! Inner docs.\nfn f() {}",
    "$(fn f() -> u8)",
    "fn f() $(;)",
};

const char* const kArgs[] = {"",
                             "priority = 200",
                             "a, $(priority = 65535)",
                             "priority = 1",
                             "link_section = \".my_init\"",
                             "link_section = \"s\", priority = 200"};

// Where the template (not a tree of the user's) opens a foreign block or
// places something in a section, whether it does so in the 2024 form.
::testing::AssertionResult forms(const vorn::Resolved& r, bool unsafe_forms) {
  const Tokens& ts = r.tokens;
  auto own = [&](std::size_t i) { return r.from[i] < 0; };
  auto word = [&](std::size_t i, const char* w) {
    return ts[i].kind == vorn::Kind::Ident && !ts[i].raw && ts[i].text == w;
  };
  int blocks = 0, sections = 0;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (!own(i)) continue;
    bool marked;
    if (word(i, "extern") && i + 2 < ts.size() && ts[i + 1].kind == vorn::Kind::Literal &&
        vorn::is_open(ts[i + 2], vorn::Delim::Brace)) {
      marked = i > 0 && word(i - 1, "unsafe");
      ++blocks;
    } else if (word(i, "link_section")) {
      marked = i > 1 && vorn::is_open(ts[i - 1], vorn::Delim::Paren) && word(i - 2, "unsafe");
      ++sections;
    } else {
      continue;
    }
    if (marked != unsafe_forms)
      return ::testing::AssertionFailure()
             << (marked ? "a 2024 form" : "a form before 2024") << " at token " << i << ": "
             << vorn::print(Tokens(ts.begin() + static_cast<long>(i > 2 ? i - 2 : 0),
                                   ts.begin() + static_cast<long>(i + 3)));
  }
  if (sections == 0) return ::testing::AssertionFailure() << "no section at all";
  (void)blocks;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult consistent(const Tokens& input, const Expansion& e,
                                      const vorn::Options& opt) {
  const auto n = static_cast<std::int32_t>(input.size());
  switch (e.status) {
    case Expansion::Status::Syntax:
      if (e.at < -1 || e.at >= n)
        return ::testing::AssertionFailure() << "syntax error at " << e.at << " of " << n;
      if (e.message.empty() || !e.text.empty())
        return ::testing::AssertionFailure() << "syntax error without a message or with text";
      return ::testing::AssertionSuccess();
    case Expansion::Status::Refused:
      if (e.message.empty() || !e.text.empty() || e.at != -1)
        return ::testing::AssertionFailure() << "refusal without a message or with text";
      return ::testing::AssertionSuccess();
    case Expansion::Status::Ok: break;
  }
  if (!e.message.empty()) return ::testing::AssertionFailure() << "expansion with a message";
  const std::string text = vorn::std_str(e.text);
  if (text.find('@') != std::string::npos)
    return ::testing::AssertionFailure() << "`@` in the template: " << text;
  Tokens lexed;
  vorn::LexError err;
  if (!vorn::lex(text, lexed, err))
    return ::testing::AssertionFailure() << "the template does not lex: " << err.message
                                         << " at " << err.offset << " in " << text;
  const vorn::Resolved r = vorn::resolve(text, input);
  if (!r.ok) return ::testing::AssertionFailure() << r.error << " in " << text;
  for (const vorn::Hole& a : r.holes) {
    for (const vorn::Hole& b : r.holes) {
      const auto ab = static_cast<std::size_t>(a.tree), bb = static_cast<std::size_t>(b.tree);
      if (ab < bb && bb < vorn::next_tree(input, ab))
        return ::testing::AssertionFailure()
               << "hole $" << b.tree << " lies inside hole $" << a.tree;
    }
  }
  ::testing::AssertionResult marked = forms(r, opt.unsafe_forms);
  if (!marked) return marked;
  // Printed back with `$name` and `$(...)`, it is the same expansion.  Text
  // inside a None group prints without the group, so only streams without
  // them are compared.
  bool none = false;
  for (const vorn::Token& t : r.tokens) none |= vorn::is_open(t, vorn::Delim::None);
  if (!none) {
    vorn_test::Marked again = vorn_test::lex_marked(vorn::print(r));
    ::testing::AssertionResult same =
        vorn_test::same_tokens(again.tokens, r.tokens, &again.mixed, &r.mixed);
    if (!same) return same;
  }
  return ::testing::AssertionSuccess();
}

TEST(Properties, EveryAnswerIsConsistent) {
  for (const char* item : kItems) {
    const Tokens input = vorn_test::lex_fragments(item);
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      for (const char* args_text : kArgs) {
        const Tokens args = vorn_test::lex_fragments(args_text);
        Expansion first;
        for (int flags = 0; flags < 8; ++flags) {
          SCOPED_TRACE(std::string(vorn::attr_name(a)) + "(" + args_text + ") flags " +
                       std::to_string(flags) + ": " + item);
          vorn::Options opt;
          opt.used_linker = (flags & 1) != 0;
          opt.unsafe_forms = (flags & 2) != 0;
          opt.trace = (flags & 4) != 0;
          const Expansion e = vorn::expand(a, args, input, opt);
          EXPECT_TRUE(consistent(input, e, opt));
          if (flags == 0) {
            first = e;
          } else if (e.status != Expansion::Status::Ok || first.status != Expansion::Status::Ok) {
            EXPECT_EQ(static_cast<int>(e.status), static_cast<int>(first.status));
            EXPECT_EQ(e.message, first.message);
            EXPECT_EQ(e.at, first.at);
          }
        }
      }
    }
  }
}

}  // namespace
