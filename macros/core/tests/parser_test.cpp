// The item parser: functions and statics told apart from every other item,
// the fields the expansions read, where a static's type ends, macro
// fragments (None groups), errors and their positions, and inputs nested far
// deeper than any real item.
//
// Fixtures are Rust text; `$(...)` in them stands for a None group, the way
// a macro_rules fragment arrives.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "item.h"
#include "lexer.h"
#include "printer.h"
#include "support.h"
#include "token.h"

using vorn::Delim;
using vorn::FnItem;
using vorn::Item;
using vorn::ItemKind;
using vorn::Kind;
using vorn::ParseError;
using vorn::Range;
using vorn::StaticItem;
using vorn::Tokens;

namespace {

// Lexes `text`; every `$(...)` becomes a None group around its contents.
Tokens lex(const std::string& text) { return vorn_test::lex_fragments(text); }

// Printed form of Rust text, so that ranges compare independent of spacing.
std::string norm(const std::string& text) { return vorn::print(lex(text)); }

// Printed form of the trees in `r`.
std::string text(const Tokens& ts, Range r) {
  // An empty range prints as nothing and returns before the casts, so its bounds are never turned
  // into unsigned positions.
  if (r.empty()) return "";
  Tokens trees = vorn_test::slice(ts, static_cast<std::size_t>(r.begin),
                                  static_cast<std::size_t>(r.end));
  // The slice is a vector of its own, so the position of a group's closing token in it differs
  // from that in `ts` whenever `r.begin` is not 0. Linking has to come before `print`. A failed
  // link is recorded as a test failure, yet printing still goes on, because EXPECT does not leave
  // the function.
  EXPECT_TRUE(vorn::link_groups(trees));
  return vorn::print(trees);
}

// `r` holds exactly the trees of `want`: the same printed text and the same
// number of tokens (so a range that stops inside a None group, or takes one
// too many, is caught although None delimiters print as nothing).
::testing::AssertionResult holds(const Tokens& ts, Range r, const std::string& want) {
  // Token counts include None delimiters, which the printed text can't show. For `want` = `$(pub)`
  // the wanted count is 3: the None Open, `pub` and the None Close. A range holding only the inner
  // `pub` prints the same text but has a count of 1, so it is refused.
  const std::size_t n = r.empty() ? 0 : static_cast<std::size_t>(r.end - r.begin);
  const std::size_t want_n = want.empty() ? 0 : lex(want).size();
  if (text(ts, r) == norm(want) && n == want_n) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "range [" << r.begin << ", " << r.end << ") holds `"
                                       << text(ts, r) << "` (" << n << " tokens), want `"
                                       << norm(want) << "` (" << want_n << " tokens)";
}

// One token as written; "" for an absent index.
std::string tok(const Tokens& ts, std::int32_t i) {
  // Optional parts of an item are stored as an index that is negative when the part is absent.
  // Mapping that to an empty string lets a table row write "" for a qualifier or ABI that isn't
  // there, and keeps the negative value from being cast to a huge position.
  if (i < 0) return "";
  const vorn::Token& t = ts[static_cast<std::size_t>(i)];
  switch (t.kind) {
    case Kind::Open:
    case Kind::Close: {
      // The numeric value of `t.delim` picks the character, so the two strings must follow the
      // order of the enumerators: parenthesis 0, brace 1, bracket 2. None has no character here
      // and must be handled before the lookup. Reordering `Delim` means reordering both strings.
      const char* open = "({[";
      const char* close = ")}]";
      if (t.delim == Delim::None) return t.kind == Kind::Open ? "<none>" : "</none>";
      return std::string(1, (t.kind == Kind::Open ? open : close)[static_cast<int>(t.delim)]);
    }
    case Kind::Ident:
      // Identifiers go through `display` and not through `text`, because the tables expect a raw
      // name back with its prefix, as in `r#match`.
      return vorn::std_str(vorn::display(t));
    default:
      return vorn::std_str(t.text);
  }
}

// Uses the same spelling for the end of input that `nth_index` accepts, so a position shown in a
// failure message can be copied into a table row.
std::string at_text(const Tokens& ts, std::int32_t at) { return at < 0 ? "<end>" : tok(ts, at); }

// Index of the `nth` token written `want`; -1 for "<end>".
std::int32_t nth_index(const Tokens& ts, const std::string& want, int nth = 1) {
  // -1 is the position a ParseError carries when the input ran out outside any group. Inside a
  // group the error sits on the Close token instead, and rows name that token.
  if (want == "<end>") return -1;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    // `nth` is counted down only on a match, since `&&` stops at the first false operand. With
    // `nth` = 2 the first match lowers it to 1 and the search goes on; the second lowers it to 0
    // and returns.
    if (tok(ts, static_cast<std::int32_t>(i)) == want && --nth == 0) {
      return static_cast<std::int32_t>(i);
    }
  }
  ADD_FAILURE() << "no `" << want << "`";
  // -2 is kept apart from the -1 for the end of input, so a row that names a token its source
  // doesn't contain can't pass as an end-of-input error.
  return -2;
}

// Parses input that must succeed. The caller lexes and keeps `ts`, because the fields of the
// returned item are positions in that vector and mean nothing with another one. The check is an
// EXPECT since ASSERT needs a function returning void; after a failure the item comes back as the
// parser left it, so callers assert the kind before they read its fields.
Item item_ok(const Tokens& ts, const std::string& src) {
  Item item;
  ParseError err;
  EXPECT_TRUE(vorn::parse_item(ts, item, err))
      << src.substr(0, 200) << "\n  error: " << err.message << " at " << at_text(ts, err.at);
  return item;
}

// The counterpart of `item_ok` for the entry point that accepts nothing but functions. Success
// must also mean that the kind was set to Fn; only then is the `fn` member worth moving out.
FnItem fn_ok(const Tokens& ts, const std::string& src) {
  Item it;
  ParseError err;
  EXPECT_TRUE(vorn::parse_fn_item(ts, it, err))
      << src.substr(0, 200) << "\n  error: " << err.message << " at " << at_text(ts, err.at);
  EXPECT_EQ(it.kind, ItemKind::Fn);
  return move(it.fn);
}

::testing::AssertionResult fails(bool ok, const Tokens& ts, const ParseError& err,
                                 const std::string& message, std::int32_t at) {
  if (ok) return ::testing::AssertionFailure() << "parsed";
  // Message and position must both match. A correct message at the wrong token would still point
  // the user of the macro to the wrong place in the source.
  if (err.message != message || err.at != at) {
    return ::testing::AssertionFailure() << "error `" << err.message << "` at " << err.at << " ("
                                         << at_text(ts, err.at) << "), want `" << message
                                         << "` at " << at << " (" << at_text(ts, at) << ")";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult item_fails(const Tokens& ts, const std::string& message,
                                      std::int32_t at) {
  Item it;
  ParseError err;
  const bool ok = vorn::parse_item(ts, it, err);
  return fails(ok, ts, err, message, at);
}

::testing::AssertionResult fn_fails(const Tokens& ts, const std::string& message,
                                    std::int32_t at) {
  // Kept apart from `item_fails` because the two entry points can word the same mistake
  // differently: for `fn f()` this one expects `{`, while `parse_item` expects `{` or `;`.
  Item it;
  ParseError err;
  const bool ok = vorn::parse_fn_item(ts, it, err);
  return fails(ok, ts, err, message, at);
}

// "expected WHAT, found `AT`", or the end-of-input form for "<end>".
std::string expected_message(const std::string& what, const std::string& at) {
  // `what` brings its own backquotes if it needs them, while `at` gets them here. So "`fn`" and
  // "static" give: expected `fn`, found `static`.
  if (at == "<end>") return "unexpected end of input, expected " + what;
  return "expected " + what + ", found `" + at + "`";
}

std::string repeat(const char* s, std::size_t n) {
  std::string r;
  // Reserves the full length at once, so building a source of 100000 repeated pieces doesn't
  // regrow the string on the way.
  r.reserve(n * std::char_traits<char>::length(s));
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

// The body is the item's last group.
::testing::AssertionResult body_is_last(const Tokens& ts, const FnItem& f) {
  if (f.body < 0) return ::testing::AssertionFailure() << "no body";
  const vorn::Token& open = ts[static_cast<std::size_t>(f.body)];
  if (!vorn::is_open(open, Delim::Brace)) return ::testing::AssertionFailure() << "not a `{`";
  // A valid body index means `ts` isn't empty, so the subtraction can't wrap. For `$(fn f() {})`
  // the tokens are None Open 0, `fn` 1, `f` 2, `(` 3, `)` 4, `{` 5, `}` 6 and None Close 7. `last`
  // starts at 7, the loop steps it back to 6, and that is where the `{` at 5 must close.
  std::size_t last = ts.size() - 1;
  while (ts[last].kind == Kind::Close && ts[last].delim == Delim::None) --last;  // an item fragment
  if (static_cast<std::size_t>(open.match) != last) {
    return ::testing::AssertionFailure() << "body at " << f.body << " closes at " << open.match
                                         << ", not at the last token " << last;
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Item kinds.  Only functions with a body and statics are read; everything
// else is Other, and parse_fn_item refuses it at the first token after the
// attributes and the visibility (at the `;` of a bodiless function).

struct KindRow {
  const char* src;
  ItemKind kind;
  // The token is looked up by its first occurrence, so a row works only if no earlier token is
  // spelled the same. `::a::b!(x);` names a single `:` because each colon is a token of its own.
  const char* at;        // where parse_fn_item fails; nullptr for a function
  const char* expected;  // what parse_fn_item expected there
};

// Drives both tests below. `parse_item` must succeed on every row, even on empty input, a lone
// `pub`, or text that is no item at all such as `1`: those are Other, not errors. `default fn f()
// {}` is Other too, although it has a body. In `const X: u8 = 1 < 2;` the `<` never closes, which
// must not upset the parser.
const KindRow kKinds[] = {
    {"fn f() {}", ItemKind::Fn, nullptr, nullptr},
    {"pub(crate) const unsafe extern \"C\" fn f() {}", ItemKind::Fn, nullptr, nullptr},
    {"const fn f() {}", ItemKind::Fn, nullptr, nullptr},
    {"async fn f() {}", ItemKind::Fn, nullptr, nullptr},
    {"unsafe extern \"C\" fn f() {}", ItemKind::Fn, nullptr, nullptr},
    {"extern fn f() {}", ItemKind::Fn, nullptr, nullptr},
    {"fn async() {}", ItemKind::Fn, nullptr, nullptr},  // a name before edition 2018
    {"$(fn f() {})", ItemKind::Fn, nullptr, nullptr},     // an `$i:item` fragment
    {"$($(#[a] pub fn f() {}))", ItemKind::Fn, nullptr, nullptr},
    {"static X: u8 = 0;", ItemKind::Static, "static", "`fn`"},
    {"pub static mut X: u8 = 0;", ItemKind::Static, "static", "`fn`"},
    {"static async: u8 = 0;", ItemKind::Static, "static", "`fn`"},
    {"$(static X: u8 = 0;)", ItemKind::Static, "static", "`fn`"},
    {"const X: u8 = 1 < 2;", ItemKind::Other, "const", "`fn`"},
    {"const _: () = ();", ItemKind::Other, "const", "`fn`"},
    {"const async: u8 = 0;", ItemKind::Other, "const", "`fn`"},
    {"enum E<T> where T: Copy { A(T), B { x: u8 } }", ItemKind::Other, "enum", "`fn`"},
    {"extern crate alloc;", ItemKind::Other, "extern", "`fn`"},
    {"extern crate self as me;", ItemKind::Other, "extern", "`fn`"},
    {"extern \"C\" { fn f(); }", ItemKind::Other, "extern", "`fn`"},
    {"extern { }", ItemKind::Other, "extern", "`fn`"},
    {"unsafe extern \"C\" { safe fn f(); }", ItemKind::Other, "unsafe", "`fn`"},
    {"impl<T: Fn() -> u8> Tr for S<{ 3 }> where T: X<Y = u8> {}", ItemKind::Other, "impl",
     "`fn`"},
    {"unsafe impl Send for S {}", ItemKind::Other, "unsafe", "`fn`"},
    {"macro_rules! m { () => {} }", ItemKind::Other, "macro_rules", "`fn`"},
    {"macro_rules! m ( () => {} );", ItemKind::Other, "macro_rules", "`fn`"},
    {"foo! {}", ItemKind::Other, "foo", "`fn`"},
    {"::a::b!(x);", ItemKind::Other, ":", "`fn`"},
    {"union! [x];", ItemKind::Other, "union", "`fn`"},
    {"macro m($x:expr) { $x }", ItemKind::Other, "macro", "`fn`"},
    {"mod m;", ItemKind::Other, "mod", "`fn`"},
    {"pub mod m { fn inner() {} }", ItemKind::Other, "mod", "`fn`"},
    {"unsafe mod m {}", ItemKind::Other, "unsafe", "`fn`"},
    {"struct S;", ItemKind::Other, "struct", "`fn`"},
    {"struct S<T = Vec<u8>>(T) where T: Clone;", ItemKind::Other, "struct", "`fn`"},
    {"struct S { a: u8 }", ItemKind::Other, "struct", "`fn`"},
    {"pub struct S(pub (crate::T), pub (u8));", ItemKind::Other, "struct", "`fn`"},
    {"$(struct S;)", ItemKind::Other, "struct", "`fn`"},
    {"trait Tr: Fn() -> u8 { fn f(); }", ItemKind::Other, "trait", "`fn`"},
    {"unsafe auto trait Tr {}", ItemKind::Other, "unsafe", "`fn`"},
    {"auto trait Tr {}", ItemKind::Other, "auto", "`fn`"},
    {"trait Tr<T = u8> = Clone + Send;", ItemKind::Other, "trait", "`fn`"},
    {"type T<A> = Vec<A>;", ItemKind::Other, "type", "`fn`"},
    {"type T;", ItemKind::Other, "type", "`fn`"},
    {"union U { a: u8 }", ItemKind::Other, "union", "`fn`"},
    {"use a::{b, c::*};", ItemKind::Other, "use", "`fn`"},
    {"default impl<T> Tr for T {}", ItemKind::Other, "default", "`fn`"},
    {"default fn f() {}", ItemKind::Other, "default", "`fn`"},
    {"default unsafe fn f() {}", ItemKind::Other, "default", "`fn`"},
    {"fn f();", ItemKind::Other, ";", "`{`"},
    {"pub fn f() -> u8;", ItemKind::Other, ";", "`{`"},
    {"unsafe extern \"C\" fn f(x: u8, ...);", ItemKind::Other, ";", "`{`"},
    {"fn f<T>() where T: Tr<{ 1 }>;", ItemKind::Other, ";", "`{`"},
    {"", ItemKind::Other, "<end>", "`fn`"},
    {"#[a]", ItemKind::Other, "<end>", "`fn`"},
    {"pub", ItemKind::Other, "<end>", "`fn`"},
    {"let x = 1;", ItemKind::Other, "let", "`fn`"},
    {"1", ItemKind::Other, "1", "`fn`"},
};

TEST(ParseItem, TellsFunctionsAndStaticsFromEveryOtherItem) {
  for (const KindRow& r : kKinds) {
    SCOPED_TRACE(r.src);
    Tokens ts = lex(r.src);
    EXPECT_EQ(item_ok(ts, r.src).kind, r.kind);
  }
}

TEST(ParseFnItem, RefusesEveryItemButAFunctionWithABody) {
  for (const KindRow& r : kKinds) {
    SCOPED_TRACE(r.src);
    Tokens ts = lex(r.src);
    if (r.kind == ItemKind::Fn) {
      // Accepting the row is not enough: the body found must also close at the end of the item, or
      // a brace from somewhere earlier was taken for it.
      EXPECT_TRUE(body_is_last(ts, fn_ok(ts, r.src)));
    } else {
      // The row's kind decides which half of the table is read. `at` and `expected` are null in Fn
      // rows, so they may be used only in this branch.
      EXPECT_TRUE(fn_fails(ts, expected_message(r.expected, r.at), nth_index(ts, r.at)));
    }
  }
}

// ---------------------------------------------------------------------------
// Functions

struct FnRow {
  const char* src;
  // Compared with the output of `quals`, which can't contain `async`; a row with `async unsafe`
  // therefore lists only "unsafe".
  const char* quals;  // the qualifiers that are present, in order, e.g. "const unsafe extern"
  const char* abi;    // the ABI literal, or ""
  const char* name;
  int params;
  bool has_return;
};

std::string quals(const Tokens& ts, const FnItem& f) {
  std::string s;
  // The list fixes the order of the result, whatever the positions are. A token stored in the
  // wrong field still shows up, since its text would then stand in the wrong place, as in "extern
  // unsafe".
  for (std::int32_t i : {f.const_kw, f.unsafe_kw, f.extern_kw}) {
    if (i < 0) continue;
    if (!s.empty()) s += ' ';
    s += tok(ts, i);
  }
  return s;
}

TEST(ParseItem, ReadsTheFieldsOfFunctions) {
  // Several rows hide a second candidate for what the parser looks for. `fn f<F>() where F: Fn()
  // -> u8 {}` has an arrow but no return type of its own, and `fn f<T: Into<Vec<u8>>, U: Fn() ->
  // Vec<u8>>() -> u8 {}` has two arrows, of which the `>` in the first must not count as closing
  // the generics.
  const FnRow rows[] = {
      {"fn f() {}", "", "", "f", 0, false},
      {"const fn f() {}", "const", "", "f", 0, false},
      // `async` is stepped over: the expansions drop it.
      {"async unsafe fn f() {}", "unsafe", "", "f", 0, false},
      {"const async unsafe extern \"C\" fn f() {}", "const unsafe extern", "\"C\"", "f", 0,
       false},
      {"pub(crate) unsafe extern \"C\" fn f() {}", "unsafe extern", "\"C\"", "f", 0, false},
      {"extern fn f() {}", "extern", "", "f", 0, false},
      {"unsafe extern r\"system\" fn f() {}", "unsafe extern", "r\"system\"", "f", 0, false},
      {"extern $(\"C\") fn f() {}", "extern", "\"C\"", "f", 0, false},  // `$abi:literal`
      {"extern $($(\"C\")) fn f() {}", "extern", "\"C\"", "f", 0, false},
      // Names: raw identifiers, keywords of later editions, fragments.
      {"fn r#match() {}", "", "", "r#match", 0, false},
      {"fn r#fn() {}", "", "", "r#fn", 0, false},
      {"fn gen() {}", "", "", "gen", 0, false},
      {"fn r#gen() {}", "", "", "r#gen", 0, false},
      {"fn async() {}", "", "", "async", 0, false},
      {"fn try() {}", "", "", "try", 0, false},
      {"async fn r#async() {}", "", "", "r#async", 0, false},
      {"fn café() {}", "", "", "café", 0, false},
      {"fn $(f)() {}", "", "", "f", 0, false},  // `$name:ident`
      {"fn $($(r#f))() {}", "", "", "r#f", 0, false},
      // Generics are stepped over, `->` and `{...}` inside them included.
      {"fn f<'a: 'b + 'c, 'b, 'c>() {}", "", "", "f", 0, false},
      {"fn f<#[attr] T: Clone + 'a + ?Sized = u8, const N: usize = 3, const M: u8 = { 1 },>() "
       "{}",
       "", "", "f", 0, false},
      {"fn f<F: for<'a> Fn(&'a u8) -> &'a u8 + (Send), G: (?Sized)>() {}", "", "", "f", 0, false},
      {"fn f<T: Iterator<Item: Clone, Item = u8>>(x: T) {}", "", "", "f", 1, false},
      {"fn f<T: Into<Vec<u8>>, U: Fn() -> Vec<u8>>() -> u8 {}", "", "", "f", 0, true},
      {"fn f<T: Into<$(u8)>>() -> Vec<u8> {}", "", "", "f", 0, true},
      // Return types and where-clauses: only `->` right after the parameters
      // is a return type; the body is the first `{` outside `<...>`.
      {"fn f() -> u8 {}", "", "", "f", 0, true},
      {"fn f() -> impl Fn() -> u8 + Send {}", "", "", "f", 0, true},
      {"fn f() -> Box<dyn Fn(u8) -> u8> where {}", "", "", "f", 0, true},
      {"fn f() -> $(Vec<u8>) {}", "", "", "f", 0, true},
      {"fn f() -> Foo<{ 3 }> {}", "", "", "f", 0, true},
      {"fn f<T>() -> Vec<T> where T: Clone, 'a: 'b, for<'c> &'c T: Into<u8>, <T as Tr>::X: Y, "
       "Vec<T>: Clone, {}",
       "", "", "f", 0, true},
      {"fn f<T>() where T: {}", "", "", "f", 0, false},
      {"fn f<F>() where F: Fn() -> u8 {}", "", "", "f", 0, false},
      {"fn f<F>() where F: FnOnce(u8) -> Vec<u8>, {}", "", "", "f", 0, false},
      {"fn f() where for<'a> &'a u8: Into<Box<dyn Fn() -> u8>> {}", "", "", "f", 0, false},
      {"fn f() where Foo<{ N }>: Tr {}", "", "", "f", 0, false},
      {"fn f(x: u8) -> u8 where u8: Copy { x }", "", "", "f", 1, true},
      {"fn f(g: impl Fn() -> u8) {}", "", "", "f", 1, false},
      {"$(pub fn f() -> u8 { 0 })", "", "", "f", 0, true},
  };
  for (const FnRow& r : rows) {
    SCOPED_TRACE(r.src);
    Tokens ts = lex(r.src);
    const Item it = item_ok(ts, r.src);
    ASSERT_EQ(it.kind, ItemKind::Fn);
    const FnItem g = fn_ok(ts, r.src);
    // Both entry points must fill the fields alike, so one set of checks runs over both results.
    // The pointers refer to `it` and `g`, which live until the end of the row.
    for (const FnItem* f : {&it.fn, &g}) {
      EXPECT_EQ(quals(ts, *f), r.quals);
      EXPECT_EQ(tok(ts, f->abi), r.abi);
      EXPECT_EQ(tok(ts, f->name), r.name);
      // The name must be the identifier itself and not the group around it. In `fn $(f)() {}` the
      // None Open is token 1 and `f` is token 2, so the field has to be 2.
      EXPECT_EQ(ts[static_cast<std::size_t>(f->name)].kind, Kind::Ident);
      EXPECT_EQ(f->param_count, r.params);
      EXPECT_EQ(f->has_return, r.has_return);
      // Catches a body taken too early. In `fn f() -> Foo<{ 3 }> {}` the first `{` belongs to a
      // const argument and closes before the `>`, so it would not reach the last token.
      EXPECT_TRUE(body_is_last(ts, *f));
    }
  }
}

// A parameter ends at a comma outside groups and outside `<...>`, and a trailing comma starts no
// new one. In `m: HashMap<u8, HashMap<u8, u8>>, n: Vec<(u8, u8)>` only the comma before `n`
// counts, which gives 2. The `>` of an arrow must not close an angle bracket: in `Box<dyn Fn(u8)
// -> Vec<u8>>` that would end the type early and make later commas count wrongly.
TEST(ParseItem, CountsParameters) {
  const struct {
    const char* params;
    int count;
  } rows[] = {
      {"", 0},
      {"a: u8", 1},
      {"a: u8,", 1},
      {"a: u8, (b, c): (u8, u8), Foo { x, .. }: Foo, mut d: u8, ref e: u8, &(g, h): &(u8, u8), "
       "_: u8, a::B(i): a::B, S::<u8>(j): S<u8>,",
       9},
      // Commas inside `<...>` and inside groups.
      {"m: HashMap<u8, u8>", 1},
      {"m: HashMap<u8, HashMap<u8, u8>>, n: Vec<(u8, u8)>", 2},
      {"x: <T as Tr<A, B>>::X, y: u8", 2},
      {"x: Foo<{ 1 }, 2>, y: [u8; 2]", 2},
      {"f: impl Fn(u8, u8) -> u8, g: u8", 2},
      {"f: Box<dyn Fn(u8) -> Vec<u8>>, g: fn(u8, u8) -> Option<u8>", 2},
      {"f: &dyn Fn() -> HashMap<u8, u8>, g: u8", 2},
      // Attributes on parameters.
      {"#[a] x: u8, #[b] y: u16", 2},
      {"#[a] #[b(c, d)] x: u8", 1},
      // Receivers.
      {"self", 1},
      {"mut self", 1},
      {"&self", 1},
      {"&mut self", 1},
      {"&'a self", 1},
      {"&'a mut self, x: u8", 2},
      {"self: Box<Self>", 1},
      {"mut self: Rc<Self>,", 1},
      {"#[a] &self", 1},
      // A variadic marker is no parameter.
      {"...", 0},
      {"fmt: *const u8, ...", 1},
      {"fmt: *const u8, args: ...,", 1},
      {"fmt: *const u8, #[a] ...", 1},
      {"m: HashMap<u8, u8>, args: ...", 1},
      // Fragments.
      {"$((a, b)): T", 1},
      {"$(x): $(HashMap<u8, u8>), y: u8", 2},
  };
  for (const auto& r : rows) {
    // Every row uses this same header because Rust allows `...` in a function definition only with
    // a C ABI, so the variadic rows fit beside the plain ones.
    const std::string src = "unsafe extern \"C\" fn f(" + std::string(r.params) + ") {}";
    SCOPED_TRACE(src);
    Tokens ts = lex(src);
    EXPECT_EQ(item_ok(ts, src).fn.param_count, r.count);
    EXPECT_EQ(fn_ok(ts, src).param_count, r.count);
  }
}

// ---------------------------------------------------------------------------
// Statics: the type ends at the first `=` outside any group and outside
// `<...>`; the initializer runs to the `;`.

TEST(ParseItem, FillsTheStaticItem) {
  const std::string src = "/// doc\n#[used] pub(super) static mut r#X: u8 = 1 + f(2);";
  Tokens ts = lex(src);
  Item it = item_ok(ts, src);
  ASSERT_EQ(it.kind, ItemKind::Static);
  const StaticItem& s = it.static_item;
  // An ASSERT, because the next lines index the list. The doc comment counts as the first
  // attribute, with `doc` as its path, and keeps its place before `#[used]`.
  ASSERT_EQ(s.attrs.size(), 2u);
  EXPECT_EQ(tok(ts, s.attrs[0].path[0]), "doc");
  EXPECT_EQ(tok(ts, s.attrs[1].path[0]), "used");
  EXPECT_TRUE(s.vis.written);
  EXPECT_TRUE(holds(ts, s.vis.tokens, "pub(super)"));
  EXPECT_EQ(tok(ts, s.mut_kw), "mut");
  EXPECT_EQ(tok(ts, s.name), "r#X");
  EXPECT_TRUE(holds(ts, s.ty, "u8"));
  // The range stops before the `;`, which belongs to neither the type nor the initializer.
  EXPECT_TRUE(holds(ts, s.expr, "1 + f(2)"));

  Tokens plain = lex("static X: u8 = 0;");
  // Without `mut` the field must be exactly -1, the mark for an absent token.
  EXPECT_EQ(item_ok(plain, "static X: u8 = 0;").static_item.mut_kw, -1);
}

struct TypeRow {
  const char* ty;
  const char* expr;
  // Needed only where the spacing matters: the built form always puts a space before the `=`, so
  // it can't produce a `>` that touches it.
  const char* src;  // the whole item when it is not `static X: TY = EXPR;`
};

TEST(ParseItem, FindsTheEndOfEveryTypeForm) {
  // In `static X: Vec<Vec<u8>>= v();` the tokens are `static` 0, `X` 1, `:` 2, `Vec` 3, `<` 4,
  // `Vec` 5, `<` 6, `u8` 7, `>` 8, `>` 9, `=` 10, then `v()` at 11 to 13 and `;` at 14. The type
  // is [3, 10) and the initializer [11, 14). An `=` inside angle brackets, as in `Iterator<Item =
  // u8>`, must not end the type.
  const TypeRow rows[] = {
      {"u8", "0", nullptr},
      {"::std::vec::Vec<u8>", "Vec::new()", nullptr},
      {"Vec::<u8>", "x", nullptr},
      {"Vec<u8>", "x", nullptr},
      {"Vec<Vec<u8>>", "x", nullptr},
      {"Vec<Vec<Vec<u8>>>", "x", nullptr},
      // `>=` arrives as a joint `>` and a `=`: the type ends after the `>`.
      {"Vec<u8>", "Vec::new()", "static X: Vec<u8>= Vec::new();"},
      {"Vec<Vec<u8>>", "v()", "static X: Vec<Vec<u8>>= v();"},
      {"Box<dyn Fn() -> u8>", "x", "static X: Box<dyn Fn() -> u8>= x;"},
      {"Option<&'static str>", "None", nullptr},
      {"&'static str", "\"s\"", nullptr},
      {"&'a mut T", "x", nullptr},
      {"&&T", "x", nullptr},
      {"*const *mut u8", "0 as _", nullptr},
      {"[u8]", "x", nullptr},
      {"[u8; 4]", "[0; 4]", nullptr},
      {"[[u8; N * 2]; { M }]", "x", nullptr},
      {"[u8; { let a = 1; a }]", "x", nullptr},
      {"()", "()", nullptr},
      {"(u8,)", "(0,)", nullptr},
      {"(u8, u16)", "(0, 1)", nullptr},
      {"(u8, (), [&'static u8])", "(0, (), [])", nullptr},
      {"(u8)", "0", nullptr},
      {"!", "loop {}", nullptr},
      {"_", "0", nullptr},
      {"fn()", "f", nullptr},
      {"fn() -> u8", "f", nullptr},
      {"fn(u8) -> Vec<u8>", "f", nullptr},
      {"fn() -> Box<dyn Fn() -> u8>", "f", nullptr},
      {"for<'a> unsafe extern \"C\" fn(u8, name: u16, ...) -> u8", "f", nullptr},
      {"extern fn(_: u8)", "f", nullptr},
      {"Box<dyn Fn(u8) -> u8>", "Box::new(|x| x)", nullptr},
      {"Box<dyn Fn(u8) -> u8 + Send + 'static>", "x", nullptr},
      {"&(dyn Tr + Send)", "x", nullptr},
      {"&dyn Tr", "x", nullptr},
      {"&'static dyn Iterator<Item = u8>", "&E", nullptr},
      {"impl Fn() -> u8 + Send", "x", nullptr},
      {"impl Fn()", "|| {}", nullptr},
      {"impl Tr<Item = u8> + 'a", "x", nullptr},
      {"dyn for<'a> Tr<'a> + ?Sized", "x", nullptr},
      {"Box<Tr + Send>", "x", nullptr},
      {"Box<for<'a> Tr<'a>>", "x", nullptr},
      {"Iterator<Item = u8>", "x", nullptr},
      {"Tr<Item<'a> = &'a u8>", "x", nullptr},
      {"Tr<Item: Clone + Send>", "x", nullptr},
      {"A<B = C<D = E>>", "x", nullptr},
      {"<T as Tr>::X", "x", nullptr},
      {"<T>::X", "x", nullptr},
      {"<<T as A>::B as C<D>>::E::F", "x", nullptr},
      {"<T as Tr<N = 3>>::X", "x", nullptr},
      {"Vec<<T as Tr>::X>", "x", nullptr},
      {"A<'a, 3, -1, { N + 1 }, true, N = 3, T>", "x", nullptr},
      {"m!(u8)", "x", nullptr},
      {"a::m![u8]", "x", nullptr},
      {"impl Sized + use<'a, T>", "x", nullptr},
      {"r#dyn::T", "x", nullptr},
      {"gen::T", "x", nullptr},
      // Initializers with `=`, `<`, `>`, `->` and `;` of their own.
      {"bool", "1 < 2", nullptr},
      {"bool", "a == b", nullptr},
      {"bool", "a >= b && c <= d", nullptr},
      {"u8", "{ let a = 1; a }", nullptr},
      {"fn(u8) -> bool", "|x| x > 1", nullptr},
      {"fn() -> u8", "|| -> u8 { 0 }", nullptr},
      {"u8", "match x { _ => 0 }", nullptr},
      // Fragments: `$t:ty` and `$e:expr` are one tree each.
      {"$(Vec<u8>)", "$(a + b)", nullptr},
      {"$(&'static str)", "$(\"s\")", nullptr},
      {"$(fn() -> u8)", "f", nullptr},
      {"$(Iterator<Item = u8>)", "x", nullptr},
      {"Vec<$(u8)>", "x", "static X: Vec<$(u8)>= x;"},
      {"&'static $(dyn Tr)", "x", nullptr},
      {"$($(u8))", "$($(0))", nullptr},
  };
  for (const TypeRow& r : rows) {
    const std::string src =
        r.src ? std::string(r.src) : "static X: " + std::string(r.ty) + " = " + r.expr + ";";
    SCOPED_TRACE(src);
    Tokens ts = lex(src);
    Item it = item_ok(ts, src);
    ASSERT_EQ(it.kind, ItemKind::Static);
    EXPECT_EQ(tok(ts, it.static_item.name), "X");
    EXPECT_TRUE(holds(ts, it.static_item.ty, r.ty));
    EXPECT_TRUE(holds(ts, it.static_item.expr, r.expr));
    // `static`, `X` and `:` take positions 0 to 2, so each type starts at 3. For a `$t:ty`
    // fragment, 3 is the None Open, which belongs to the range.
    EXPECT_EQ(it.static_item.ty.begin, 3);
    // Range ends are exclusive, so the end of the initializer equals the position of the `;`.
    EXPECT_EQ(static_cast<std::size_t>(it.static_item.expr.end), ts.size() - 1);  // the `;`
  }
}

TEST(ParseItem, ReadsStaticNames) {
  for (const char* name : {"X", "r#X", "r#type", "gen", "async", "try", "é", "$(X)", "$($(X))"}) {
    const std::string src = std::string("static ") + name + ": u8 = 0;";
    SCOPED_TRACE(src);
    Tokens ts = lex(src);
    Item it = item_ok(ts, src);
    ASSERT_EQ(it.kind, ItemKind::Static);
    // Has to stop the test here, since the next line casts the index and reads the vector with it.
    ASSERT_GE(it.static_item.name, 0);
    EXPECT_EQ(ts[static_cast<std::size_t>(it.static_item.name)].kind, Kind::Ident);
    // The loop peels one wrapper per turn by dropping the leading `$(` and the last `)`. `$($(X))`
    // has 7 characters, so `substr(2, 4)` leaves `$(X)`; that has 4, and `substr(2, 1)` leaves
    // `X`.
    std::string want = name;
    while (want.rfind("$(", 0) == 0) want = want.substr(2, want.size() - 3);
    EXPECT_EQ(tok(ts, it.static_item.name), want);
  }
}

// ---------------------------------------------------------------------------
// Attributes and visibility

TEST(ParseItem, ReadsAttributePaths) {
  const struct {
    const char* attr;
    std::vector<std::string> path;
    // Filled only when the path is the plain word `unsafe` followed by parentheses. `unsafe[...]`,
    // `r#unsafe(...)` and `a::unsafe(...)` leave it empty. So does a broken path inside, as in
    // `unsafe(a::)` or `unsafe(1)`, without making the item fail.
    std::vector<std::string> inner;  // the path inside `unsafe(...)`
  } rows[] = {
      {"#[no_mangle]", {"no_mangle"}, {}},
      {"#[doc = \"x\"]", {"doc"}, {}},
      {"/// x\n", {"doc"}, {}},
      {"/** x */", {"doc"}, {}},
      {"#[a::b(x)]", {"a", "b"}, {}},
      {"#[::c::d]", {"c", "d"}, {}},
      {"#[r#no_mangle]", {"r#no_mangle"}, {}},
      {"#[e = 1 + 2]", {"e"}, {}},
      {"#[f{}]", {"f"}, {}},
      {"#[g h]", {"g"}, {}},
      {"#[unsafe(no_mangle)]", {"unsafe"}, {"no_mangle"}},
      {"#[unsafe(export_name = \"x\")]", {"unsafe"}, {"export_name"}},
      {"#[unsafe(::a::b(c))]", {"unsafe"}, {"a", "b"}},
      {"#[unsafe]", {"unsafe"}, {}},
      {"#[unsafe = 1]", {"unsafe"}, {}},
      {"#[unsafe(1)]", {"unsafe"}, {}},
      {"#[unsafe(a::)]", {"unsafe"}, {}},
      {"#[unsafe[no_mangle]]", {"unsafe"}, {}},
      {"#[r#unsafe(no_mangle)]", {"r#unsafe"}, {}},
      {"#[a::unsafe(no_mangle)]", {"a", "unsafe"}, {}},
      // `$m:meta` and `$p:path` fragments.
      {"#[$(a::b(x))]", {"a", "b"}, {}},
      {"#[$(c::d) = 1]", {"c", "d"}, {}},
      {"#[$($(e))]", {"e"}, {}},
      {"#[$(unsafe(no_mangle))]", {"unsafe"}, {"no_mangle"}},
      {"#[unsafe($(no_mangle))]", {"unsafe"}, {"no_mangle"}},
      {"#[unsafe($(export_name) = \"x\")]", {"unsafe"}, {"export_name"}},
      {"#[unsafe($($(a::b)))]", {"unsafe"}, {"a", "b"}},
  };
  // All attributes go in front of one item, so each is read from where the one before it ended; an
  // error in stepping over one shifts those that follow. The `///` row carries its own line break,
  // because the rows are joined by spaces and the doc comment would otherwise swallow the rest of
  // the source.
  std::string attrs;
  for (const auto& r : rows) attrs += std::string(r.attr) + " ";
  for (const char* item : {"pub fn f() {}", "pub static X: u8 = 0;"}) {
    const std::string src = attrs + item;
    SCOPED_TRACE(item);
    Tokens ts = lex(src);
    Item it = item_ok(ts, src);
    ASSERT_NE(it.kind, ItemKind::Other);
    const vorn::Vec<vorn::Attribute>& got = it.kind == ItemKind::Fn ? it.fn.attrs : it.static_item.attrs;
    // Must hold before the loop, which uses one index for both the parsed attributes and the rows.
    ASSERT_EQ(got.size(), sizeof rows / sizeof rows[0]);
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(rows[i].attr);
      const vorn::Attribute& a = got[i];
      EXPECT_EQ(tok(ts, a.pound), "#");
      EXPECT_EQ(tok(ts, a.bracket), "[");
      // The bracket directly follows the `#`. Fragments occur only inside the brackets, so no None
      // delimiter comes between the two.
      EXPECT_EQ(a.bracket, a.pound + 1);
      std::vector<std::string> path, inner;
      for (std::int32_t seg : a.path) path.push_back(tok(ts, seg));
      for (std::int32_t seg : a.inner_path) inner.push_back(tok(ts, seg));
      EXPECT_EQ(path, rows[i].path);
      EXPECT_EQ(inner, rows[i].inner);
    }
    // The visibility follows the last attribute.
    const vorn::Visibility& v = it.kind == ItemKind::Fn ? it.fn.vis : it.static_item.vis;
    // `match` of the last `[` is its `]`, and the visibility has to start on the very next token,
    // with nothing skipped or read twice.
    EXPECT_EQ(v.tokens.begin, ts[static_cast<std::size_t>(got.back().bracket)].match + 1);
  }
}

TEST(ParseItem, LeavesInnerAttributesOfTheBodyInTheBody) {
  for (const char* src : {"fn f() { #![allow(x)] }", "#[a] fn f() { //! inner\n #![b] x(); }"}) {
    SCOPED_TRACE(src);
    Tokens ts = lex(src);
    Item it = item_ok(ts, src);
    FnItem f = fn_ok(ts, src);
    for (const FnItem* g : {&it.fn, &f}) {
      // Only the second source starts with an outer attribute, so its first character tells which
      // count is due. An inner attribute that leaked out of the body would make the count too
      // high.
      EXPECT_EQ(g->attrs.size(), src[0] == '#' ? 1u : 0u);
      EXPECT_EQ(tok(ts, g->body), "{");
      // The body index is that of the `{`, so the first tokens inside follow at +1 and +2. In the
      // second source they come from `//! inner`, which the lexer turns into an attribute starting
      // with `#` and `!`.
      EXPECT_EQ(tok(ts, g->body + 1), "#");
      EXPECT_EQ(tok(ts, g->body + 2), "!");
      EXPECT_TRUE(body_is_last(ts, *g));
    }
  }
}

TEST(ParseItem, ReadsEveryVisibility) {
  const struct {
    const char* vis;
    const char* tokens;  // the visibility's tokens; "" when nothing is written
  } rows[] = {
      {"", ""},
      {"pub", "pub"},
      {"pub(crate)", "pub(crate)"},
      {"pub (crate)", "pub(crate)"},
      {"pub(self)", "pub(self)"},
      {"pub(super)", "pub(super)"},
      {"pub(in crate::a::b)", "pub(in crate::a::b)"},
      {"pub(in ::a)", "pub(in ::a)"},
      // `$v:vis` fragments; an empty one is the inherited visibility.
      {"$()", ""},
      {"$($())", ""},
      {"$(pub)", "$(pub)"},
      {"$(pub(crate))", "$(pub(crate))"},
      {"$($(pub(in crate::a)))", "$($(pub(in crate::a)))"},
  };
  for (const auto& r : rows) {
    for (const char* rest : {" fn f() {}", " static X: u8 = 0;", " const unsafe fn f() {}"}) {
      const std::string src = r.vis + std::string(rest);
      SCOPED_TRACE(src);
      Tokens ts = lex(src);
      Item it = item_ok(ts, src);
      ASSERT_NE(it.kind, ItemKind::Other);
      const vorn::Visibility& v = it.kind == ItemKind::Fn ? it.fn.vis : it.static_item.vis;
      EXPECT_EQ(v.written, *r.tokens != '\0');
      // For `$()` this requires an empty range although the None group itself has two tokens in
      // `ts`. For `$(pub)` the group's delimiters must be included, giving 3 tokens.
      EXPECT_TRUE(holds(ts, v.tokens, r.tokens));
      // A written visibility starts the source here, so it begins at 0. Where nothing is written,
      // only the emptiness of the range is checked, not its position.
      if (v.written) {
        EXPECT_EQ(v.tokens.begin, 0);
      }
      if (it.kind == ItemKind::Fn) {
        const FnItem f = fn_ok(ts, src);
        // The fields are compared with those from `parse_item`, which were checked against the row
        // just above, so the row's expectations hold for both entry points.
        EXPECT_EQ(f.vis.written, v.written);
        EXPECT_EQ(f.vis.tokens.begin, v.tokens.begin);
        EXPECT_EQ(f.vis.tokens.end, v.tokens.end);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Errors

struct ErrRow {
  const char* src;
  const char* at;  // the offending token as written, "<end>" for the end of input
  // Needed when the offending token has a twin earlier on: `fn f() {} fn g() {}` fails at the
  // second `fn`, and `static X: u8 = 1; ;` at the second `;`.
  int nth;         // which occurrence of `at` (1 = first)
  const char* message;
  // False where `parse_fn_item` stops elsewhere or says it differently. It refuses each static at
  // the keyword, fails on `fn f(); x` at the `;` instead of the `x`, and doesn't offer `;` as an
  // alternative to `{`.
  bool fn_too;  // parse_fn_item reports the same
};

TEST(ParseItem, ReportsMalformedItemsAtTheOffendingToken) {
  // The `é` is two bytes and comes right after the quote and thirty letters. The expected message
  // ends just before it, so a shortened token must not show half a character. The string is split
  // after `\xA9` because a hex escape takes all hex digits that follow, and `bcdef` would become
  // part of it.
  const std::string long_literal = "\"" + std::string(30, 'a') + "\xC3\xA9" + "bcdef\"";
  const std::string long_shown = "`\"" + std::string(30, 'a') + "...`";
  // `#!` counts as an inner attribute only when a bracket follows; `#! fn` is a `#` without its
  // `[`. In `static X: Vec<u8 = 1;` the open `<` takes the `=` into the type, so the complaint
  // comes at the `;`. A name fragment must hold exactly one identifier: `$(a b)`, `$()` and `$(1)`
  // are reported at the None Open and not at what is inside.
  const ErrRow rows[] = {
      // Attributes
      {"#![allow(x)] fn f() {}", "!", 1, "an inner attribute is not permitted here", true},
      {"//! doc\nfn f() {}", "!", 1, "an inner attribute is not permitted here", true},
      {"#[a] #![b] static X: u8 = 0;", "!", 1, "an inner attribute is not permitted here", true},
      {"# fn f() {}", "fn", 1, "expected `[`, found `fn`", true},
      {"#! fn f() {}", "!", 1, "expected `[`, found `!`", true},
      {"#(a) fn f() {}", "(", 1, "expected `[`, found `(`", true},
      {"#", "<end>", 1, "unexpected end of input, expected `[`", true},
      {"#[] fn f() {}", "]", 1, "unexpected end of input, expected identifier", true},
      {"#[1] fn f() {}", "1", 1, "expected identifier, found `1`", true},
      {"#[::] fn f() {}", "]", 1, "unexpected end of input, expected identifier", true},
      {"#[a::] fn f() {}", "]", 1, "unexpected end of input, expected identifier", true},
      {"#[a::b::(x)] fn f() {}", "(", 1, "expected identifier, found `(`", true},
      {"#[a::1] static X: u8 = 0;", "1", 1, "expected identifier, found `1`", true},
      {"#[$()] fn f() {}", "</none>", 1, "unexpected end of input, expected identifier", true},
      {"#[$(1)] fn f() {}", "1", 1, "expected identifier, found `1`", true},
      // Functions
      {"fn f {}", "{", 1, "expected `(`, found `{`", true},
      {"fn f r#x() {}", "r#x", 1, "expected `(`, found `r#x`", true},
      {"fn f", "<end>", 1, "unexpected end of input, expected `(`", true},
      {"fn {}", "{", 1, "expected identifier, found `{`", true},
      {"fn", "<end>", 1, "unexpected end of input, expected identifier", true},
      {"fn 1() {}", "1", 1, "expected identifier, found `1`", true},
      {"fn $(a b)() {}", "<none>", 1, "expected identifier, found a macro fragment", true},
      {"fn $()() {}", "<none>", 1, "expected identifier, found a macro fragment", true},
      {"fn $(1)() {}", "<none>", 1, "expected identifier, found a macro fragment", true},
      {"fn f<T() {}", "<end>", 1, "unexpected end of input, expected `>`", true},
      {"fn f<T>", "<end>", 1, "unexpected end of input, expected `(`", true},
      {"fn f<T> {}", "{", 1, "expected `(`, found `{`", true},
      {"fn f() {} x", "x", 1, "unexpected token", true},
      {"fn f() {} fn g() {}", "fn", 2, "unexpected token", true},
      {"const fn f() {} struct S;", "struct", 1, "unexpected token", true},
      {"fn f(); x", "x", 1, "unexpected token", false},
      {"fn f() -> u8", "<end>", 1, "unexpected end of input, expected `{` or `;`", false},
      {"fn f()", "<end>", 1, "unexpected end of input, expected `{` or `;`", false},
      {"fn f() -> Vec<u8 {}", "<end>", 1, "unexpected end of input, expected `{` or `;`", false},
      // Statics
      {"static X: u8;", ";", 1, "expected `=`, found `;`", false},
      {"static X = 5;", "=", 1, "expected `:`, found `=`", false},
      {"static X: = 5;", "=", 1, "expected type, found `=`", false},
      {"static X: ;", ";", 1, "expected type, found `;`", false},
      {"static X:", "<end>", 1, "unexpected end of input, expected type", false},
      {"static X: u8 = ;", ";", 1, "expected expression, found `;`", false},
      {"static X: u8 =", "<end>", 1, "unexpected end of input, expected expression", false},
      {"static X: u8 = 1", "<end>", 1, "unexpected end of input, expected `;`", false},
      {"static X: u8", "<end>", 1, "unexpected end of input, expected `=`", false},
      {"static X", "<end>", 1, "unexpected end of input, expected `:`", false},
      {"static", "<end>", 1, "unexpected end of input, expected identifier", false},
      {"static mut", "<end>", 1, "unexpected end of input, expected identifier", false},
      {"static 1: u8 = 0;", "1", 1, "expected identifier, found `1`", false},
      {"static $(a b): u8 = 0;", "<none>", 1, "expected identifier, found a macro fragment",
       false},
      {"static X: Vec<u8 = 1;", ";", 1, "expected `=`, found `;`", false},
      {"static X: u8 = 1; ;", ";", 2, "unexpected token", false},
      {"static X: u8 = 1; fn f() {}", "fn", 1, "unexpected token", false},
      // Inside a group the error comes at the group's Close token.
      {"$(static X: u8 = 1)", "</none>", 1, "unexpected end of input, expected `;`", false},
      {"$(fn f)", "</none>", 1, "unexpected end of input, expected `(`", true},
      {"$(fn f() -> u8)", "</none>", 1, "unexpected end of input, expected `{` or `;`", false},
  };
  std::vector<ErrRow> all(std::begin(rows), std::end(rows));
  const std::string long_src = "#[" + long_literal + "] fn f() {}";
  const std::string long_message = "expected identifier, found " + long_shown;
  // The row stores bare pointers into `long_src`, `long_literal` and `long_message`. These strings
  // must stay alive and unchanged until the loop below has finished.
  all.push_back({long_src.c_str(), long_literal.c_str(), 1, long_message.c_str(), true});
  for (const ErrRow& r : all) {
    SCOPED_TRACE(r.src);
    Tokens ts = lex(r.src);
    const std::int32_t at = nth_index(ts, r.at, r.nth);
    EXPECT_TRUE(item_fails(ts, r.message, at));
    if (r.fn_too) {
      EXPECT_TRUE(fn_fails(ts, r.message, at));
    }
  }
}

TEST(ParseFnItem, ReportsMalformedFunctionsAtTheOffendingToken) {
  // Qualifiers are not consumed before the error. `pub unsafe f() {}` is reported at `unsafe`, not
  // at `f`, and so is `unsafe const fn f() {}`, where the qualifiers stand in an order Rust
  // doesn't allow.
  const ErrRow rows[] = {
      {"fn f() -> u8", "<end>", 1, "unexpected end of input, expected `{`", true},
      {"fn f()", "<end>", 1, "unexpected end of input, expected `{`", true},
      {"fn f(); x", ";", 1, "expected `{`, found `;`", true},
      {"fn f() where T: Tr;", ";", 1, "expected `{`, found `;`", true},
      {"$(fn f() -> u8)", "</none>", 1, "unexpected end of input, expected `{`", true},
      {"$(fn f();)", ";", 1, "expected `{`, found `;`", true},
      {"#[kesh] pub unsafe f() {}", "unsafe", 1, "expected `fn`, found `unsafe`", true},
      {"unsafe const fn f() {}", "unsafe", 1, "expected `fn`, found `unsafe`", true},
      {"$(pub) static X: u8 = 0;", "static", 1, "expected `fn`, found `static`", true},
  };
  for (const ErrRow& r : rows) {
    SCOPED_TRACE(r.src);
    Tokens ts = lex(r.src);
    EXPECT_TRUE(fn_fails(ts, r.message, nth_index(ts, r.at, r.nth)));
  }
}

// ---------------------------------------------------------------------------
// Depth: everything is walked one level at a time, so nesting costs no stack.

constexpr std::size_t kDeep = 100000;

// A parser that called itself once per level would need 100000 nested calls for these inputs. The
// third source nests both in the attribute and in the body, so stepping over one deep group must
// leave the parser ready for the next. The last one adds depth without groups, through repeated
// prefix operators.
TEST(ParseItem, StepsOverDeepBodiesInitializersAndAttributes) {
  const std::string parens = repeat("(", kDeep) + repeat(")", kDeep);
  const std::string braces = repeat("{", kDeep) + repeat("}", kDeep);
  const std::string srcs[] = {
      "fn f() " + braces,
      "#[a" + parens + "] fn f() {}",
      "#[a" + parens + "] fn f() " + braces,
      "static X: u8 = " + parens + ";",
      "#[a = " + parens + "] static X: u8 = " + repeat("- ", kDeep) + "1;",
  };
  for (const std::string& src : srcs) {
    // The trace is cut to 40 characters because the longest source here has more than 400000.
    SCOPED_TRACE(src.substr(0, 40));
    Tokens ts = lex(src);
    Item it = item_ok(ts, src);
    EXPECT_NE(it.kind, ItemKind::Other);
    if (it.kind == ItemKind::Fn) {
      EXPECT_TRUE(body_is_last(ts, fn_ok(ts, src)));
    }
  }
}

TEST(ParseItem, FindsTheEndOfDeepTypes) {
  // Each shape wraps `u8` by repeating `open` before it and `close` after it: three levels of the
  // first would give `Option<Option<Option<u8>>>`. Shapes with an empty `close`, such as `&` or
  // `fn() -> `, nest by prefix alone, so no bracket marks where a level ends.
  const struct {
    const char* open;
    const char* close;
  } shapes[] = {
      {"Option<", ">"},   {"(", ")"},        {"(", ",)"},
      {"[", "; 1]"},      {"&[", "]"},       {"<", " as Tr>::X"},
      {"Box<dyn Fn(", ")>"}, {"&", ""},       {"&'a mut ", ""},
      {"*const ", ""},    {"fn() -> ", ""},  {"Tr<Item = ", ">"},
      {"Box<dyn Fn() -> ", ">"},
  };
  for (const auto& s : shapes) {
    for (const char* eq : {" = 0;", "= 0;"}) {  // after a `>`, the second is a joint `>=`
      SCOPED_TRACE(std::string(s.open) + eq);
      const std::string src =
          "static X: " + repeat(s.open, kDeep) + "u8" + repeat(s.close, kDeep) + eq;
      Tokens ts = lex(src);
      Item it = item_ok(ts, src);
      ASSERT_EQ(it.kind, ItemKind::Static);
      EXPECT_EQ(it.static_item.ty.begin, 3);
      // Whatever the shape, the source ends in the three tokens `=`, `0` and `;`, at size - 3,
      // size - 2 and size - 1. Counting from the end therefore gives exact bounds without knowing
      // how many tokens the type has.
      EXPECT_EQ(static_cast<std::size_t>(it.static_item.ty.end), ts.size() - 3);  // the `=`
      EXPECT_EQ(static_cast<std::size_t>(it.static_item.expr.begin), ts.size() - 2);
      EXPECT_EQ(static_cast<std::size_t>(it.static_item.expr.end), ts.size() - 1);
    }
  }
}

TEST(ParseItem, StepsOverDeepSignatures) {
  const std::string angles = repeat("A<", kDeep) + "u8" + repeat(">", kDeep);
  const std::string parens = repeat("(", kDeep) + "u8" + repeat(")", kDeep);
  // The row with repeated `#[a]` is long and not nested: 100000 attributes before one parameter
  // still count as one. The repeated `Fn() -> ` in a where-clause must leave `has_return` false,
  // while the same kind of chain after the parameter list makes it true.
  const struct {
    std::string src;
    int params;
    bool has_return;
  } rows[] = {
      {"fn f<T: " + angles + ">() {}", 0, false},
      {"fn f<T>() where T: " + angles + " {}", 0, false},
      {"fn f<T>() where T: " + repeat("Fn() -> ", kDeep) + "u8 {}", 0, false},
      {"fn f(x: " + angles + ", y: " + parens + ") {}", 2, false},
      {"fn f(" + repeat("#[a] ", kDeep) + "x: u8) {}", 1, false},
      {"fn f() -> " + angles + " {}", 0, true},
      {"fn f() -> " + repeat("fn() -> ", kDeep) + "u8 {}", 0, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.src.substr(0, 40));
    Tokens ts = lex(r.src);
    const Item it = item_ok(ts, r.src);
    ASSERT_EQ(it.kind, ItemKind::Fn);
    const FnItem g = fn_ok(ts, r.src);
    for (const FnItem* f : {&it.fn, &g}) {
      EXPECT_EQ(f->param_count, r.params);
      EXPECT_EQ(f->has_return, r.has_return);
      EXPECT_TRUE(body_is_last(ts, *f));
    }
  }
}

TEST(ParseItem, LooksThroughDeepNoneGroups) {
  const std::string open = repeat("$(", kDeep), close = repeat(")", kDeep);

  // A name.
  std::string src = "static " + open + "X" + close + ": u8 = 0;";
  // `ts` is replaced for each case below, and items hold positions in it, so an item must be
  // parsed again before its fields are read with the new tokens.
  Tokens ts = lex(src);
  Item it = item_ok(ts, src);
  EXPECT_EQ(tok(ts, it.static_item.name), "X");
  src = "fn " + open + "f" + close + "() {}";
  ts = lex(src);
  EXPECT_EQ(tok(ts, fn_ok(ts, src).name), "f");

  // A whole item.
  src = open + "#[a] fn f() {}" + close;
  ts = lex(src);
  it = item_ok(ts, src);
  ASSERT_EQ(it.kind, ItemKind::Fn);
  EXPECT_TRUE(body_is_last(ts, it.fn));
  EXPECT_TRUE(body_is_last(ts, fn_ok(ts, src)));

  // A visibility, empty or not.
  src = open + close + " fn f() {}";
  ts = lex(src);
  // A fragment that is empty at every level means that no visibility was written, however deep it
  // is. The parser has to reach the innermost group to tell this case from the next one.
  EXPECT_FALSE(item_ok(ts, src).fn.vis.written);
  src = open + "pub" + close + " fn f() {}";
  ts = lex(src);
  it = item_ok(ts, src);
  EXPECT_TRUE(it.fn.vis.written);
  EXPECT_EQ(it.fn.vis.tokens.begin, 0);
  // The range covers the whole fragment: 100000 None Opens, the `pub` and 100000 None Closes. The
  // exclusive end is thus 200001.
  EXPECT_EQ(static_cast<std::size_t>(it.fn.vis.tokens.end), 2 * kDeep + 1);

  // Attribute paths, also inside `unsafe(...)`.
  src = "#[" + open + "a::b" + close + "] #[unsafe(" + open + "no_mangle" + close + ")] fn f() {}";
  ts = lex(src);
  it = item_ok(ts, src);
  // The ASSERTs on the sizes guard the indexing that follows. The first attribute has the fragment
  // around its whole path, the second has it inside the parentheses of `unsafe`.
  ASSERT_EQ(it.fn.attrs.size(), 2u);
  ASSERT_EQ(it.fn.attrs[0].path.size(), 2u);
  EXPECT_EQ(tok(ts, it.fn.attrs[0].path[1]), "b");
  ASSERT_EQ(it.fn.attrs[1].inner_path.size(), 1u);
  EXPECT_EQ(tok(ts, it.fn.attrs[1].inner_path[0]), "no_mangle");
}

TEST(ParseItem, ReportsDeepMalformedItemsAtTheOffendingToken) {
  // `<` that never close take the `=` into the type.
  std::string src = "static X: " + repeat("Option<", kDeep) + "u8 = 0;";
  Tokens ts = lex(src);
  // The `=` lies inside the open `<`, so the search runs on to the `;`, which is the last token.
  EXPECT_TRUE(item_fails(ts, "expected `=`, found `;`", static_cast<std::int32_t>(ts.size() - 1)));
  src = "fn f<T: " + repeat("A<", kDeep) + "u8() {}";
  ts = lex(src);
  // The unclosed `<` make the parameter list and the body look like part of the generics. Input
  // runs out before a closing `>` is found, hence -1 and the same message from both entry points.
  EXPECT_TRUE(item_fails(ts, "unexpected end of input, expected `>`", -1));
  EXPECT_TRUE(fn_fails(ts, "unexpected end of input, expected `>`", -1));
  src = "fn f() -> " + repeat("Vec<", kDeep) + "u8 {}";
  ts = lex(src);
  // Here the open `<` hide the braces of the body, so no `{` is found outside them and the search
  // runs to the end. The two entry points differ only in whether a `;` would also have done.
  EXPECT_TRUE(item_fails(ts, "unexpected end of input, expected `{` or `;`", -1));
  EXPECT_TRUE(fn_fails(ts, "unexpected end of input, expected `{`", -1));
  // The end of a deep None group is its Close token.
  src = repeat("$(", kDeep) + "static X: u8 = 0" + repeat(")", kDeep);
  ts = lex(src);
  // There are 100000 None Opens, then the six tokens `static X: u8 = 0`, then 100000 Closes. Size
  // minus `kDeep` is 100006, the innermost Close, and that is where the missing `;` is noticed.
  EXPECT_TRUE(item_fails(ts, "unexpected end of input, expected `;`",
                         static_cast<std::int32_t>(ts.size() - kDeep)));
}

}  // namespace
