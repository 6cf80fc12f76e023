// Properties of every answer, over a table of varied items: an expansion
// names only input tokens, and printed it lexes back to the same tokens; a
// refusal has a message and no tokens.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support.h"

namespace {

using vorn::Attr;
using vorn::Kind;
using vorn::Tokens;

// The grouping is for the reader: the test branches on `refused` and does not check which group a
// row belongs to. Each row is tried under both attributes, so one that the first attribute accepts
// may be refused by the other.
const char* const kItems[] = {
    // Accepted by at least one attribute.
    "fn init() { setup(); }",
    "#[inline] /// Docs with \"quotes\", a \\ and\ttab.\n#[cfg(all())] fn f() {}",
    "/** Block\n * docs */ const unsafe extern \"C\" fn f() { #![allow(unused)] }",
    "async fn r#match() { x().await }",
    "fn f<'a, T: Clone + ?Sized, const N: usize>() where T: 'a {}",
    "unsafe extern \"C\" fn f(...) {}",
    "fn café() { let ü = \"ö\"; }",
    "fn f() { a >>= b; x..=y; 'l: loop { break 'l; } p->q; a::<b>::c }",
    "fn f() { a / *b; 1 .max(2); x.0.1; - -1; !!x; &&y; $ ~ @ ? }",
    "fn f() { b'x'; br#\"r\"#; c\"c\"; r##\"a\"#b\"##; 1e3f32; 0x1F_u8; 1.; '\\u{1F600}' }",
    "fn f() { m!(#[a] x); # ! [y] }",
    "pub static CONFIG: String = read_config();",
    "static X: Box<dyn Fn(u8) -> u8 + Send + 'static> = Box::new(|x| x);",
    "static X: &dyn Iterator<Item = u8> = &E;",
    "static X: <T as Tr>::X = 0;",
    "static X: [u8; 4] = [0; 4];",
    "pub(in crate::m) static X: &'static str = \"a\";",
    "static X: fn() -> u8 = f;",
    "static X: Vec<Vec<u8>>= v();",
    "static X: impl Fn() = || {};",
    "#[export_name = \"x\"] static r#type: (u8, (), [&'static u8]) = (0, (), []);",
    // Refused.
    "struct S;",
    "static mut X: u32 = 0;",
    "#[no_mangle] static X: u32 = 0;",
    "pub fn f() {}",
    "fn f(&self, x: u32) {}",
    "fn f() -> u8 { 0 }",
    "fn __kesh_atexit() {}",
    // Syntax errors.
    "",
    "fn f() {} fn g() {}",
    "static X: u8 0;",
    "static X: Vec<u8 = v();",
    "fn f<T:>>() {}",
    "#[a] #![b]",
    "//! Inner docs.\nfn f() {}",
};

TEST(Properties, EveryAnswerIsConsistentAndPrintsToItsOwnTokens) {
  for (const char* item : kItems) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      for (bool used_linker : {false, true}) {
        // Each item is run four times, so the trace names the attribute, the option and the item
        // in any failure below.
        SCOPED_TRACE(std::string(vorn::attr_name(a)) + (used_linker ? " used_linker: " : ": ") +
                     item);
        vorn::Options opt;
        opt.used_linker = used_linker;
        vorn::Tokens input = vorn_test::lex_ok(item);
        vorn::Expansion e = vorn::expand(a, Tokens(), input, opt);
        if (e.refused) {
          EXPECT_FALSE(e.message.empty());
          EXPECT_TRUE(e.tokens.empty());
          continue;
        }
        auto n = static_cast<std::int32_t>(input.size());
        for (const vorn::Token& t : e.tokens) {
          // A User token must refer to an input token, while other kinds may also carry -1 for
          // none. With five input tokens the ranges are 0 to 4 and -1 to 4. A value outside them
          // ends the test before resolve is given these tokens.
          ASSERT_TRUE(t.kind == Kind::User ? t.ref >= 0 && t.ref < n : t.ref >= -1 && t.ref < n)
              << "`" << t.text << "` ref " << t.ref;
        }
        bool lexed = true;
        Tokens resolved = vorn::resolve(e.tokens, input, &lexed);
        EXPECT_TRUE(lexed);
        EXPECT_TRUE(vorn_test::same_tokens(vorn_test::lex_ok(vorn::print(resolved)), resolved));
      }
    }
  }
}

}  // namespace
