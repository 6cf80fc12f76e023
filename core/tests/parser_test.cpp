// The item parser: item kinds, visibility, function signatures, the type
// grammar (through the type of a static), None groups, errors and their
// positions, and inputs nested far deeper than any real item.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "item.h"
#include "lexer.h"
#include "printer.h"
#include "token.h"

using vorn::Delim;
using vorn::FnItem;
using vorn::Item;
using vorn::ItemKind;
using vorn::Kind;
using vorn::ParseError;
using vorn::Range;
using vorn::Tokens;
using vorn::VisKind;

namespace {

// Records a failure rather than stopping when the text does not lex, and returns whatever tokens
// it has. The malformed sources further down must therefore still lex, since they are meant to
// fail in the parser and not here.
Tokens lex(const std::string& text) {
  Tokens ts;
  vorn::LexError err;
  EXPECT_TRUE(vorn::lex(text, ts, err)) << err.message << " in: " << text;
  return ts;
}

// Printed form of Rust text, so that ranges compare independent of spacing.
std::string norm(const std::string& text) { return vorn::print(lex(text)); }

// Printed form of the trees in `r`.
std::string text(const Tokens& ts, Range r) {
  // The early return covers absent parts, whose ranges are empty, so they compare equal to the
  // printed form of an empty expectation.
  if (r.empty()) return "";
  // The copied tokens carry `match` indices that count from the start of `ts`, not from the start
  // of the slice, so the groups have to be linked again before printing.
  Tokens trees(ts.begin() + r.begin, ts.begin() + r.end);
  EXPECT_TRUE(vorn::link_groups(trees));
  return vorn::print(trees);
}

// One token as written; "<end>" for -1 and "" for an absent index.
std::string tok(const Tokens& ts, std::int32_t i) {
  if (i < 0) return "";
  const vorn::Token& t = ts[static_cast<std::size_t>(i)];
  switch (t.kind) {
    case Kind::Open:
    case Kind::Close: {
      // Indexed by the numeric value of `delim`, so both strings must keep the enumerators' order:
      // 0 gives `(`, 1 gives `{` and 2 gives `[`. Delim::None has no character here and must be
      // answered before the lookup.
      const char* open = "({[";
      const char* close = ")}]";
      if (t.delim == Delim::None) return t.kind == Kind::Open ? "<none>" : "</none>";
      return std::string(1, (t.kind == Kind::Open ? open : close)[static_cast<int>(t.delim)]);
    }
    case Kind::Ident:
      // Goes through display instead of `text` so that a raw identifier reads with its prefix, as
      // expectations such as "r#X" and "r#match" need.
      return vorn::display(t);
    default:
      return t.text;
  }
}

// The same negative index has two readings: in an item's field it means the part is absent, which
// `tok` shows as "", and in an error position it means the end of the input.
std::string at_text(const Tokens& ts, std::int32_t at) { return at < 0 ? "<end>" : tok(ts, at); }

// Wraps input tokens [begin, end) into a None group, as a macro_rules
// fragment arrives, and renumbers `ref`.
Tokens wrap(Tokens ts, std::size_t begin, std::size_t end) {
  vorn::Token open, close;
  open.kind = Kind::Open;
  close.kind = Kind::Close;
  open.delim = close.delim = Delim::None;
  // The close token goes in first so that `begin` is still a valid position for the open one. For
  // `static X: u8 = 0;` with begin 1 and end 2, the close lands at 2, then the open at 1 pushes it
  // to 3, leaving X at index 2. Equal bounds give an empty group.
  ts.insert(ts.begin() + static_cast<long>(end), close);
  ts.insert(ts.begin() + static_cast<long>(begin), open);
  EXPECT_TRUE(vorn::link_groups(ts));
  // The two inserted tokens shift what follows them, so each `ref` is set back to the token's own
  // index, as if the wrapped list were the original input.
  for (std::size_t i = 0; i < ts.size(); ++i) ts[i].ref = static_cast<std::int32_t>(i);
  return ts;
}

// Passes over group delimiters and compares the bare `text`, returning the first hit. When the
// word is missing, it records a failure and returns 0, so the caller carries on with a usable
// index but the test still fails.
std::size_t find(const Tokens& ts, const char* word, std::size_t from = 0) {
  for (std::size_t i = from; i < ts.size(); ++i) {
    if (ts[i].kind != Kind::Open && ts[i].kind != Kind::Close && ts[i].text == word) return i;
  }
  ADD_FAILURE() << "no `" << word << "`";
  return 0;
}

// Returns the item even when parsing failed, so callers assert the kind before they rely on its
// fields. `src` appears just in the failure message, which lets the None-group tests pass
// macro-like text such as `static $name`. The item holds indices into `ts` and must be read
// against that same list.
Item item_ok(const Tokens& ts, const std::string& src) {
  Item item;
  ParseError err;
  EXPECT_TRUE(vorn::parse_item(ts, item, err))
      << src << "\n  error: " << err.message << " at " << at_text(ts, err.at);
  return item;
}

// ---------------------------------------------------------------------------
// Item kinds

struct KindRow {
  const char* src;
  ItemKind kind;
};

TEST(ParseItem, RecognisesEveryItemKind) {
  // Several rows share their first word and differ later: `const unsafe extern "C" fn` is a Fn but
  // `const X` a Const, and `union! [x];` is a Macro but `union U {` a Union. One token of
  // lookahead is therefore not enough to pick a kind. The last four rows are accepted as Verbatim:
  // a function without a body, two `default` items and a `type` without a value.
  const KindRow rows[] = {
      {"fn f() {}", ItemKind::Fn},
      {"pub(crate) const unsafe extern \"C\" fn f() {}", ItemKind::Fn},
      {"static X: u8 = 0;", ItemKind::Static},
      {"const X: u8 = 1 < 2;", ItemKind::Const},
      {"const _: () = ();", ItemKind::Const},
      {"enum E<T> where T: Copy { A(T), B { x: u8 } }", ItemKind::Enum},
      {"extern crate alloc;", ItemKind::ExternCrate},
      {"extern crate self as me;", ItemKind::ExternCrate},
      {"extern \"C\" { fn f(); }", ItemKind::ForeignMod},
      {"extern { }", ItemKind::ForeignMod},
      {"unsafe extern \"C\" { safe fn f(); }", ItemKind::ForeignMod},
      {"impl<T: Fn() -> u8> Tr for S<{ 3 }> where T: X<Y = u8> {}", ItemKind::Impl},
      {"unsafe impl Send for S {}", ItemKind::Impl},
      {"macro_rules! m { () => {} }", ItemKind::Macro},
      {"macro_rules! m ( () => {} );", ItemKind::Macro},
      {"foo! {}", ItemKind::Macro},
      {"::a::b!(x);", ItemKind::Macro},
      {"union! [x];", ItemKind::Macro},
      {"macro m($x:expr) { $x }", ItemKind::Macro},
      {"mod m;", ItemKind::Mod},
      {"pub mod m { fn inner() {} }", ItemKind::Mod},
      {"unsafe mod m {}", ItemKind::Mod},
      {"struct S;", ItemKind::Struct},
      {"struct S<T = Vec<u8>>(T) where T: Clone;", ItemKind::Struct},
      {"struct S { a: u8 }", ItemKind::Struct},
      {"trait Tr: Fn() -> u8 { fn f(); }", ItemKind::Trait},
      {"unsafe auto trait Tr {}", ItemKind::Trait},
      {"auto trait Tr {}", ItemKind::Trait},
      {"trait Tr<T = u8> = Clone + Send;", ItemKind::TraitAlias},
      {"type T<A> = Vec<A>;", ItemKind::Type},
      {"union U { a: u8 }", ItemKind::Union},
      {"use a::{b, c::*};", ItemKind::Use},
      {"fn f();", ItemKind::Verbatim},
      {"default impl<T> Tr for T {}", ItemKind::Verbatim},
      {"default unsafe fn f() {}", ItemKind::Verbatim},
      {"type T;", ItemKind::Verbatim},
  };
  for (const KindRow& r : rows) {
    Tokens ts = lex(r.src);
    EXPECT_EQ(item_ok(ts, r.src).kind, r.kind) << r.src;
  }
}

TEST(ParseItem, FillsTheStaticItem) {
  const std::string src = "/// doc\n#[used] pub(super) static mut r#X: u8 = 1 + f(2);";
  Tokens ts = lex(src);
  Item it = item_ok(ts, src);
  ASSERT_EQ(it.kind, ItemKind::Static);
  const vorn::StaticItem& s = it.stat;
  // Asserted, not just expected, because the next lines index into the attributes.
  ASSERT_EQ(s.attrs.size(), 2u);
  // The doc comment arrives from the lexer as an ordinary attribute whose path is `doc`, so it
  // takes part in the attribute order ahead of `#[used]`.
  EXPECT_EQ(tok(ts, s.attrs[0].path.at(0)), "doc");
  EXPECT_EQ(tok(ts, s.attrs[1].path.at(0)), "used");
  EXPECT_EQ(s.vis.kind, VisKind::Restricted);
  EXPECT_EQ(text(ts, s.vis.tokens), norm("pub(super)"));
  EXPECT_EQ(tok(ts, s.static_kw), "static");
  EXPECT_EQ(tok(ts, s.mut_kw), "mut");
  EXPECT_EQ(tok(ts, s.name), "r#X");
  EXPECT_EQ(text(ts, s.ty), "u8");
  // The initializer's range leaves out both the `=` before it and the `;` after it.
  EXPECT_EQ(text(ts, s.expr), norm("1 + f(2)"));
}

// ---------------------------------------------------------------------------
// Attributes and visibility

TEST(ParseItem, ReadsAttributePaths) {
  const std::string src =
      "#[no_mangle] #[doc = \"x\"] #[a::b(x)] #[unsafe(no_mangle)] #[r#no_mangle] "
      "#[::c::d] #[e = 1 + 2] #[f{}] fn f() {}";
  Tokens ts = lex(src);
  Item it = item_ok(ts, src);
  ASSERT_EQ(it.kind, ItemKind::Fn);
  // A path keeps the identifiers alone: the `::` separators, a leading `::`, and anything after
  // the path such as `(x)` or `= 1 + 2` are left out. `#[unsafe(no_mangle)]` therefore has the
  // path `unsafe`; the name inside the parentheses is not looked up.
  const std::vector<std::vector<std::string>> want = {
      {"no_mangle"}, {"doc"}, {"a", "b"}, {"unsafe"}, {"r#no_mangle"}, {"c", "d"}, {"e"}, {"f"}};
  ASSERT_EQ(it.fn.attrs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const vorn::Attribute& a = it.fn.attrs[i];
    EXPECT_EQ(tok(ts, a.pound), "#");
    // -1 marks an outer attribute. An inner one in front of an item is an error, as the table of
    // malformed items shows.
    EXPECT_EQ(a.bang, -1);
    EXPECT_EQ(tok(ts, a.bracket), "[");
    std::vector<std::string> got;
    for (std::int32_t seg : a.path) got.push_back(tok(ts, seg));
    EXPECT_EQ(got, want[i]) << "attribute " << i;
  }
  // Attribute 4 is `#[r#no_mangle]`. The raw flag is what sets it apart from attribute 0,
  // `#[no_mangle]`.
  EXPECT_TRUE(ts[static_cast<std::size_t>(it.fn.attrs[4].path[0])].raw);
}

TEST(ParseItem, LeavesInnerAttributesOfTheBodyAlone) {
  const std::string src = "fn f() { #![allow(x)] }";
  Tokens ts = lex(src);
  FnItem f;
  ParseError err;
  ASSERT_TRUE(vorn::parse_fn_item(ts, f, err)) << err.message;
  EXPECT_TRUE(f.attrs.empty());
  // The body is recorded by its opening brace, so the `#![allow(x)]` inside stays part of the body
  // and does not reach `attrs`.
  EXPECT_EQ(tok(ts, f.body), "{");
}

struct VisRow {
  const char* vis;
  VisKind kind;
  const char* tokens;  // the visibility's tokens; the rest belongs to the item
};

TEST(ParseItem, ReadsEveryVisibility) {
  const VisRow rows[] = {
      {"", VisKind::Inherited, ""},
      {"pub", VisKind::Public, "pub"},
      {"pub(crate)", VisKind::Restricted, "pub(crate)"},
      {"pub(self)", VisKind::Restricted, "pub(self)"},
      {"pub(super)", VisKind::Restricted, "pub(super)"},
      {"pub(in crate::a::b)", VisKind::Restricted, "pub(in crate::a::b)"},
      {"pub(in ::a)", VisKind::Restricted, "pub(in ::a)"},
  };
  for (const VisRow& r : rows) {
    // Both item kinds are tried because each keeps a visibility of its own, in `fn` and in `stat`.
    for (const char* rest : {" fn f() {}", " static X: u8 = 0;"}) {
      const std::string src = r.vis + std::string(rest);
      Tokens ts = lex(src);
      Item it = item_ok(ts, src);
      const vorn::Visibility& v = it.kind == ItemKind::Fn ? it.fn.vis : it.stat.vis;
      EXPECT_EQ(v.kind, r.kind) << src;
      EXPECT_EQ(text(ts, v.tokens), norm(r.tokens)) << src;
      // Inherited and an empty range must go together, so either one can be used to test for a
      // missing visibility.
      EXPECT_EQ(v.tokens.empty(), r.kind == VisKind::Inherited) << src;
    }
  }
}

TEST(ParseItem, PubBeforeAnUnrelatedParenGroupIsPlainPub) {
  const std::string src = "pub struct S(pub (crate::T), pub (u8));";
  Tokens ts = lex(src);
  EXPECT_EQ(item_ok(ts, src).kind, ItemKind::Struct);

  // `pub (crate::x)` is not a restriction: the group is left for what follows.
  Tokens fn = lex("pub (crate::x) fn f() {}");
  Item it;
  ParseError err;
  // The visibility ends after `pub`, because `crate` followed by `::x` is not one of the
  // restricted forms. The parser then meets the parenthesis where an item should begin and reports
  // it there.
  EXPECT_FALSE(vorn::parse_item(fn, it, err));
  EXPECT_EQ(at_text(fn, err.at), "(");
}

// ---------------------------------------------------------------------------
// Function signatures

struct FnRow {
  const char* src;
  const char* quals;     // the qualifiers that are present, in order, e.g. "const unsafe extern"
  const char* abi;       // the ABI literal, or ""
  const char* name;
  const char* generics;  // printed ranges, "" when absent
  // The variadic `...` is not counted: `(fmt: *const u8, ...)` has one parameter and sets
  // `variadic`.
  int params;
  bool variadic;
  // The range starts at the `->`, and the one for the where clause starts at its keyword. A bare
  // `where` with no predicates thus reads "where", which differs from "" for no clause at all.
  const char* ret;
  const char* where;
};

std::string quals(const Tokens& ts, const FnItem& f) {
  std::string s;
  // The order comes from this list of fields and not from the positions in the source, so the
  // joined string tells which qualifiers were found but not how they were ordered.
  for (std::int32_t i : {f.const_kw, f.async_kw, f.unsafe_kw, f.extern_kw}) {
    if (i < 0) continue;
    if (!s.empty()) s += ' ';
    s += tok(ts, i);
  }
  return s;
}

TEST(ParseItem, ReadsFunctionSignatures) {
  // Rows to mind when changing the parser: in `-> impl Fn() -> u8 + Send` the second arrow and the
  // `+ Send` belong to the return type, and in `where T: {}` the empty bounds must leave the brace
  // to the body. The row with nine parameters has commas inside patterns, types and generic
  // arguments, which must not add to the count, and a trailing comma, which adds none.
  const FnRow rows[] = {
      {"fn f() {}", "", "", "f", "", 0, false, "", ""},
      {"const fn f() {}", "const", "", "f", "", 0, false, "", ""},
      {"async unsafe fn f() {}", "async unsafe", "", "f", "", 0, false, "", ""},
      {"const async unsafe extern \"C\" fn f() {}", "const async unsafe extern", "\"C\"", "f",
       "", 0, false, "", ""},
      {"extern fn f() {}", "extern", "", "f", "", 0, false, "", ""},
      {"unsafe extern r\"system\" fn f() {}", "unsafe extern", "r\"system\"", "f", "", 0,
       false, "", ""},
      {"fn r#match() {}", "", "", "r#match", "", 0, false, "", ""},
      {"fn f<'a: 'b + 'c, 'b, 'c>() {}", "", "", "f", "<'a: 'b + 'c, 'b, 'c>", 0, false, "",
       ""},
      {"fn f<#[attr] T: Clone + 'a + ?Sized = u8, const N: usize = 3, const M: u8 = { 1 },>() "
       "{}",
       "", "", "f",
       "<#[attr] T: Clone + 'a + ?Sized = u8, const N: usize = 3, const M: u8 = { 1 },>", 0,
       false, "", ""},
      {"fn f<F: for<'a> Fn(&'a u8) -> &'a u8 + (Send), G: (?Sized)>() {}", "", "", "f",
       "<F: for<'a> Fn(&'a u8) -> &'a u8 + (Send), G: (?Sized)>", 0, false, "", ""},
      {"fn f<T: Iterator<Item: Clone, Item = u8>>() {}", "", "", "f",
       "<T: Iterator<Item: Clone, Item = u8>>", 0, false, "", ""},
      {"fn f(a: u8, (b, c): (u8, u8), Foo { x, .. }: Foo, mut d: u8, ref e: u8, &(g, h): "
       "&(u8, u8), _: u8, a::B(i): a::B, S::<u8>(j): S<u8>,) {}",
       "", "", "f", "", 9, false, "", ""},
      {"fn f(#[a] x: u8, #[b] y: u16) {}", "", "", "f", "", 2, false, "", ""},
      {"unsafe extern \"C\" fn f(fmt: *const u8, ...) {}", "unsafe extern", "\"C\"", "f", "", 1,
       true, "", ""},
      {"unsafe extern \"C\" fn f(fmt: *const u8, args: ...,) {}", "unsafe extern", "\"C\"", "f",
       "", 1, true, "", ""},
      {"fn f() -> u8 {}", "", "", "f", "", 0, false, "-> u8", ""},
      {"fn f() -> impl Fn() -> u8 + Send {}", "", "", "f", "", 0, false,
       "-> impl Fn() -> u8 + Send", ""},
      {"fn f<T>() -> Vec<T> where T: Clone, 'a: 'b, for<'c> &'c T: Into<u8>, <T as Tr>::X: Y, "
       "Vec<T>: Clone, {}",
       "", "", "f", "<T>", 0, false, "-> Vec<T>",
       "where T: Clone, 'a: 'b, for<'c> &'c T: Into<u8>, <T as Tr>::X: Y, Vec<T>: Clone,"},
      {"fn f<T>() where T: {}", "", "", "f", "<T>", 0, false, "", "where T:"},
      {"fn f() -> Box<dyn Fn(u8) -> u8> where {}", "", "", "f", "", 0, false,
       "-> Box<dyn Fn(u8) -> u8>", "where"},
  };
  for (const FnRow& r : rows) {
    Tokens ts = lex(r.src);
    Item it = item_ok(ts, r.src);
    ASSERT_EQ(it.kind, ItemKind::Fn) << r.src;
    const FnItem& f = it.fn;
    EXPECT_EQ(quals(ts, f), r.quals) << r.src;
    EXPECT_EQ(tok(ts, f.abi), r.abi) << r.src;
    EXPECT_EQ(tok(ts, f.fn_kw), "fn") << r.src;
    EXPECT_EQ(tok(ts, f.name), r.name) << r.src;
    EXPECT_EQ(text(ts, f.generics), norm(r.generics)) << r.src;
    EXPECT_EQ(tok(ts, f.params), "(") << r.src;
    EXPECT_EQ(f.param_count, r.params) << r.src;
    EXPECT_EQ(f.variadic >= 0, r.variadic) << r.src;
    if (r.variadic) {
      // The lexer splits `...` into single `.` tokens, so the index names one dot and not the
      // whole operator.
      EXPECT_EQ(tok(ts, f.variadic), ".") << r.src;
    }
    EXPECT_EQ(text(ts, f.ret), norm(r.ret)) << r.src;
    EXPECT_EQ(text(ts, f.where_clause), norm(r.where)) << r.src;
    EXPECT_EQ(tok(ts, f.body), "{") << r.src;
    // The brace that closes the body must be the last token. This rules out a `{` taken from an
    // earlier part, such as the `{ 1 }` default of a const generic.
    EXPECT_EQ(static_cast<std::size_t>(ts[static_cast<std::size_t>(f.body)].match), ts.size() - 1)
        << r.src;
  }
}

TEST(ParseItem, CountsReceiversAsParameters) {
  // The short receivers have no `: type`, which an ordinary parameter must have: `fn f(x) {}` is
  // an error further down. The typed form may end in a comma, as in `mut self: Rc<Self>,`, and
  // still counts as one.
  const struct {
    const char* params;
    int count;
  } rows[] = {
      {"self", 1},           {"mut self", 1},         {"&self", 1},
      {"&mut self", 1},      {"&'a self", 1},         {"&'a mut self, x: u8", 2},
      {"self: Box<Self>", 1}, {"mut self: Rc<Self>,", 1}, {"#[a] &self", 1},
  };
  for (const auto& r : rows) {
    const std::string src = "fn f(" + std::string(r.params) + ") {}";
    Tokens ts = lex(src);
    EXPECT_EQ(item_ok(ts, src).fn.param_count, r.count) << src;
  }
}

// ---------------------------------------------------------------------------
// Types, through the type of a static: the type's range and the
// initializer's range must both be exactly right.

struct TypeRow {
  const char* ty;
  const char* expr;
};

TEST(ParseItem, FindsTheEndOfEveryTypeForm) {
  // The type must stop at the `=` outside it, although `=` also occurs inside, as in
  // `Iterator<Item = u8>`. Other traps are the `>` of an arrow in `Box<dyn Fn(u8) -> u8>`, which
  // does not close the list, and the `>>` that closes two lists at once. `gen::T` must parse as a
  // path even though is_reserved answers true for `gen`.
  const TypeRow rows[] = {
      {"u8", "0"},
      {"::std::vec::Vec<u8>", "Vec::new()"},
      {"Vec::<u8>", "x"},
      {"Vec<Vec<u8>>", "x"},
      {"Vec<Vec<Vec<u8>>>", "x"},
      {"Vec<u8>", "x"},  // written `Vec<u8>= x` below as well
      {"Option<&'static str>", "None"},
      {"&'static str", "\"s\""},
      {"&'a mut T", "x"},
      {"&&T", "x"},
      {"*const *mut u8", "0 as _"},
      {"[u8]", "x"},
      {"[u8; 4]", "[0; 4]"},
      {"[[u8; N * 2]; { M }]", "x"},
      {"()", "()"},
      {"(u8,)", "(0,)"},
      {"(u8, u16)", "(0, 1)"},
      {"(u8)", "0"},
      {"!", "loop {}"},
      {"_", "0"},
      {"fn()", "f"},
      {"fn() -> u8", "f"},
      {"for<'a> unsafe extern \"C\" fn(u8, name: u16, ...) -> u8", "f"},
      {"extern fn(_: u8)", "f"},
      {"Box<dyn Fn(u8) -> u8>", "x"},
      {"Box<dyn Fn(u8) -> u8 + Send + 'static>", "x"},
      {"&(dyn Tr + Send)", "x"},
      {"&dyn Tr", "x"},
      {"impl Fn() -> u8 + Send", "x"},
      {"dyn for<'a> Tr<'a> + ?Sized", "x"},
      {"Box<Tr + Send>", "x"},
      {"Box<for<'a> Tr<'a>>", "x"},
      {"Iterator<Item = u8>", "x"},
      {"Tr<Item<'a> = &'a u8>", "x"},
      {"Tr<Item: Clone + Send>", "x"},
      {"<T as Tr>::X", "x"},
      {"<T>::X", "x"},
      {"<<T as A>::B as C<D>>::E::F", "x"},
      {"Vec<<T as Tr>::X>", "x"},
      {"A<'a, 3, -1, { N + 1 }, true, N = 3, T>", "x"},
      {"m!(u8)", "x"},
      {"a::m![u8]", "x"},
      {"impl Sized + use<'a, T>", "x"},
      {"r#dyn::T", "x"},
      {"gen::T", "x"},
  };
  for (const TypeRow& r : rows) {
    const std::string src = "static X: " + std::string(r.ty) + " = " + r.expr + ";";
    Tokens ts = lex(src);
    Item it = item_ok(ts, src);
    ASSERT_EQ(it.kind, ItemKind::Static) << src;
    EXPECT_EQ(text(ts, it.stat.ty), norm(r.ty)) << src;
    EXPECT_EQ(text(ts, it.stat.expr), norm(r.expr)) << src;
    // The end of a range is exclusive, so it must be the index of the final `;`. In `static X: u8
    // = 0;` the seven tokens put `0` at 5 and `;` at 6, so the range is [5, 6).
    EXPECT_EQ(static_cast<std::size_t>(it.stat.expr.end), ts.size() - 1) << src;
  }
}

TEST(ParseItem, EndsAGenericTypeBeforeAJointEquals) {
  // `>=` arrives as a joint `>` and a `=`: the type ends at the `>`.
  const std::string src = "static X: Vec<u8>= Vec::new();";
  Tokens ts = lex(src);
  Item it = item_ok(ts, src);
  // Were the `>` and `=` read together as one operator, the generic list would stay open and run
  // on into the initializer.
  EXPECT_EQ(text(ts, it.stat.ty), norm("Vec<u8>"));
  EXPECT_EQ(text(ts, it.stat.expr), norm("Vec::new()"));
}

// ---------------------------------------------------------------------------
// None groups: fragments of macro_rules expansions

TEST(ParseItem, TakesNoneGroupsAsOpaqueFragments) {
  // $t:ty and $e:expr
  Tokens base = lex("static X: Vec<u8> = a + b;");
  Tokens ts = wrap(base, find(base, "Vec"), find(base, "="));
  // The positions are looked up again in the wrapped list, because the first wrap put two tokens
  // ahead of the initializer: `a` moved from 8 to 10.
  ts = wrap(ts, find(ts, "a"), find(ts, ";"));
  Item it = item_ok(ts, "static X: $t = $e;");
  ASSERT_EQ(it.kind, ItemKind::Static);
  for (Range r : {it.stat.ty, it.stat.expr}) {  // each one tree: the whole group
    EXPECT_EQ(tok(ts, r.begin), "<none>");
    EXPECT_EQ(r.end, ts[static_cast<std::size_t>(r.begin)].match + 1);
  }

  // $name:ident for a static and a function; the name is the inner identifier
  base = lex("static X: u8 = 0;");
  ts = wrap(base, 1, 2);
  it = item_ok(ts, "static $name: u8 = 0;");
  EXPECT_EQ(it.stat.name, 2);
  ts = wrap(wrap(lex("fn f() {}"), 1, 2), 1, 4);  // nested twice
  it = item_ok(ts, "fn $$f() {}");
  EXPECT_EQ(it.fn.name, 3);
  EXPECT_EQ(tok(ts, it.fn.name), "f");

  // A None group that is not one identifier is no name.
  ts = wrap(lex("fn a b() {}"), 1, 3);
  Item bad;
  ParseError err;
  EXPECT_FALSE(vorn::parse_item(ts, bad, err));
  // The error is placed on the group's opening token, not on `a` or `b` within it, since it is the
  // group as a whole that fails to be a name.
  EXPECT_EQ(err.at, 1);

  // $p:pat as a parameter pattern, $t:ty as a generic argument
  ts = wrap(lex("fn f((a, b): T) -> Vec<T> {}"), 3, 8);
  it = item_ok(ts, "fn f($p: T) -> Vec<T> {}");
  EXPECT_EQ(it.fn.param_count, 1);
  EXPECT_EQ(text(ts, it.fn.ret), norm("-> Vec<T>"));
  base = lex("fn f<T: Into<u8>>() -> Vec<u8> {}");
  // `find` returns the first `u8`, the one in `Into<u8>`, so the return type keeps its plain
  // tokens. The group then sits right before the `>>` that closes both generic lists.
  ts = wrap(base, find(base, "u8"), find(base, "u8") + 1);
  it = item_ok(ts, "fn f<T: Into<$t>>() -> Vec<u8> {}");
  EXPECT_EQ(text(ts, it.fn.ret), norm("-> Vec<u8>"));
}

TEST(ParseItem, TakesNoneGroupsAsVisibility) {
  const struct {
    const char* vis;
    std::size_t len;  // tokens of the visibility
    VisKind kind;
  } rows[] = {
      {"", 0, VisKind::Inherited},  // an empty $v:vis
      {"pub", 1, VisKind::Public},
      {"pub(crate)", 4, VisKind::Restricted},
  };
  for (const auto& r : rows) {
    // `len` counts tokens from the start: `pub(crate)` has four, and 0 puts an empty group in
    // front of `fn`.
    Tokens ts = wrap(lex(r.vis + std::string(" fn f() {}")), 0, r.len);
    Item it = item_ok(ts, "$v fn f() {}");
    ASSERT_EQ(it.kind, ItemKind::Fn);
    EXPECT_EQ(it.fn.vis.kind, r.kind);
    if (r.kind == VisKind::Inherited) {
      // The empty group is still present in the input, but the visibility must not claim it;
      // otherwise an inherited visibility would have tokens.
      EXPECT_TRUE(it.fn.vis.tokens.empty());
    } else {
      EXPECT_EQ(it.fn.vis.tokens.begin, 0);
      // Here the range takes in the group's own delimiters. For `pub` the open is at 0 and the
      // close at 2, so the range is [0, 3).
      EXPECT_EQ(it.fn.vis.tokens.end, ts[0].match + 1);
    }
  }
}

TEST(ParseItem, LooksIntoNoneGroupsForAttributePaths) {
  // #[$m] with $m = `a::b(x)`, and #[$p = 1] with $p = `c::d`
  Tokens base = lex("#[a::b(x)] #[c::d = 1] fn f() {}");
  std::size_t a = find(base, "a");
  // `a::b(x)` is seven tokens, as `::` lexes to two. The whole content of the brackets is wrapped
  // here, while the second attribute wraps the four tokens of `c::d` and leaves `= 1` outside.
  Tokens ts = wrap(base, a, a + 7);
  std::size_t c = find(ts, "c");
  ts = wrap(ts, c, c + 4);
  Item it = item_ok(ts, "#[$m] #[$p = 1] fn f() {}");
  ASSERT_EQ(it.fn.attrs.size(), 2u);
  ASSERT_EQ(it.fn.attrs[0].path.size(), 2u);
  EXPECT_EQ(tok(ts, it.fn.attrs[0].path[1]), "b");
  ASSERT_EQ(it.fn.attrs[1].path.size(), 2u);
  EXPECT_EQ(tok(ts, it.fn.attrs[1].path[0]), "c");
}

TEST(ParseItem, TakesANoneGroupAsTheAbi) {
  Tokens base = lex("extern \"C\" fn f() {}");
  Tokens ts = wrap(base, 1, 2);
  Item it = item_ok(ts, "extern $abi fn f() {}");
  EXPECT_EQ(it.kind, ItemKind::Fn);
  EXPECT_EQ(tok(ts, it.fn.abi), "\"C\"");
}

// ---------------------------------------------------------------------------
// Errors

struct ErrRow {
  const char* src;
  const char* at;  // the offending token as written, "<end>" for the end of input
  int nth;         // which occurrence of `at` (1 = first)
  const char* message;  // a piece of the message
};

// A token that does not occur gives -2, which differs from the -1 for the end of input, so a
// mistyped row fails instead of passing as an error at the end. In `static X: u8 = 1; ;` the
// second `;` is at index 7.
std::int32_t nth_index(const Tokens& ts, const std::string& want, int nth) {
  if (want == "<end>") return -1;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (tok(ts, static_cast<std::int32_t>(i)) == want && --nth == 0) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -2;
}

TEST(ParseItem, ReportsMalformedItemsAtTheOffendingToken) {
  // The reported token can lie well past the slip. In `static X: Vec<u8 = 1;` the list reads `u8 =
  // 1` as an associated type binding, so the complaint falls on the `;`, where `,` or `>` was due.
  // The ends of macro calls differ too: `a::b!(x)` needs a `;` after it, while `foo!{}` is
  // complete and a `;` there is an extra token. Qualifiers have a fixed order, which is why
  // `unsafe const fn` stops at `const`.
  const ErrRow rows[] = {
      {"", "<end>", 1, "expected an item"},
      {"#[a]", "<end>", 1, "expected an item"},
      {"let x = 1;", "let", 1, "expected an item"},
      {"1", "1", 1, "expected an item"},
      {"#![allow(x)] fn f() {}", "!", 1, "inner attribute"},
      {"# fn f() {}", "fn", 1, "`[`"},
      {"#[] fn f() {}", "]", 1, "expected identifier"},
      {"#[a b] fn f() {}", "b", 1, "unexpected token"},
      {"fn match() {}", "match", 1, "keyword `match`"},
      {"fn _() {}", "_", 1, "`_`"},
      {"fn f {}", "{", 1, "expected `(`"},
      {"fn f(x) {}", ")", 1, "expected `:`"},
      {"fn f(x: ) {}", ")", 1, "expected type"},
      {"fn f(: u8) {}", ":", 1, "parameter"},
      {"fn f(x: u8 y: u8) {}", "y", 1, "`,`"},
      {"fn f(..., x: u8) {}", "x", 1, "last"},
      {"fn f() -> {}", "{", 1, "expected type"},
      {"fn f() -> u8", "<end>", 1, "`{`"},
      {"fn f<T: 1>() {}", "1", 1, "`,` or `>`"},
      {"fn f<'a: 'b() {}", "(", 1, "`,` or `>`"},
      {"fn f() where T {}", "{", 1, "`:`"},
      {"extern 1 fn f() {}", "1", 1, "ABI"},
      {"unsafe const fn f() {}", "const", 1, "`fn`"},
      {"static X: u8;", ";", 1, "`=`"},
      {"static X = 5;", "=", 1, "`:`"},
      {"static X: = 5;", "=", 1, "expected type, found `=`"},
      {"static X: u8 = ;", ";", 1, "expression"},
      {"static X: u8 = 1", "<end>", 1, "`;`"},
      {"static ref X: u8 = 1;", "ref", 1, "keyword `ref`"},
      {"static X: [u8; ] = 1;", "]", 1, "array length"},
      {"static X: [u8 4] = 1;", "4", 1, "`;`"},
      {"static X: (u8 u16) = 1;", "u16", 1, "`,`"},
      {"static X: Vec<u8 = 1;", ";", 1, "`,` or `>`"},
      {"static X: *u8 = 1;", "u8", 1, "`const` or `mut`"},
      {"static X: <T as Tr> = 1;", "=", 1, "`::`"},
      {"const fn f() {} struct S;", "struct", 1, "unexpected token"},
      {"fn f() {} x", "x", 1, "unexpected token"},
      {"static X: u8 = 1; ;", ";", 2, "unexpected token"},
      {"struct S", "<end>", 1, "`{` or `;`"},
      {"trait T;", ";", 1, "`{`"},
      {"enum match {}", "match", 1, "keyword"},
      {"a::b!(x)", "<end>", 1, "`;`"},
      {"foo!{};", ";", 1, "unexpected token"},
      {"mod m", "<end>", 1, "`;` or `{`"},
      {"use;", ";", 1, "expected"},
      {"extern crate a", "<end>", 1, "`;`"},
  };
  for (const ErrRow& r : rows) {
    Tokens ts = lex(r.src);
    Item it;
    ParseError err;
    ASSERT_FALSE(vorn::parse_item(ts, it, err)) << r.src;
    EXPECT_FALSE(err.message.empty()) << r.src;
    // Matches a piece of the message, so the wording around it may change without touching the
    // table.
    EXPECT_NE(err.message.find(r.message), std::string::npos)
        << r.src << "\n  message: " << err.message;
    EXPECT_EQ(err.at, nth_index(ts, r.at, r.nth))
        << r.src << "\n  at: " << at_text(ts, err.at) << ", message: " << err.message;
  }
}

TEST(ParseItem, PointsAtTheCloseTokenWhenAGroupEndsEarly) {
  Tokens ts = lex("fn f(x: Vec<u8) {}");
  Item it;
  ParseError err;
  ASSERT_FALSE(vorn::parse_item(ts, it, err));
  ASSERT_GE(err.at, 0);
  EXPECT_EQ(ts[static_cast<std::size_t>(err.at)].kind, Kind::Close);
  // An angle bracket forms no group, so the `)` at 8 ends the parameters while `Vec<` is still
  // open. Running out of tokens inside a group is reported at its closing token, which links back
  // to 2, and not as -1, which stands for the end of the whole input.
  EXPECT_EQ(ts[static_cast<std::size_t>(err.at)].match, 2);  // the parameters' `(`
  // With a start position of 0, rfind can match nowhere but at the beginning, which makes this a
  // prefix test.
  EXPECT_EQ(err.message.rfind("unexpected end of input", 0), 0u) << err.message;
}

TEST(ParseItem, RefusesBrokenGroupLinks) {
  Tokens ts = lex("fn f() {}");
  // The `(` at 2 still points at 3, so the mismatch shows from the closing side alone. The parser
  // has to reject such links before it uses them to jump over groups.
  ts[3].match = 5;  // `)` pointing at the `}`
  Item it;
  ParseError err;
  EXPECT_FALSE(vorn::parse_item(ts, it, err));
  EXPECT_FALSE(err.message.empty());
}

// ---------------------------------------------------------------------------
// parse_fn_item

TEST(ParseFnItem, AcceptsOnlyAFunctionWithABody) {
  const std::string ok = "#[kesh] pub unsafe extern \"C\" fn f<T>(x: T) -> u8 where T: Tr { 0 }";
  Tokens ts = lex(ok);
  FnItem f;
  ParseError err;
  ASSERT_TRUE(vorn::parse_fn_item(ts, f, err)) << err.message;
  EXPECT_EQ(f.attrs.size(), 1u);
  EXPECT_EQ(f.vis.kind, VisKind::Public);
  EXPECT_EQ(quals(ts, f), "unsafe extern");
  EXPECT_EQ(f.param_count, 1);
  EXPECT_EQ(text(ts, f.where_clause), norm("where T: Tr"));

  // `default fn f() {}` and `fn f();` pass parse_item as Verbatim but are refused here. Another
  // kind of item is reported at its first token after the attributes, so `unsafe impl` fails at
  // `unsafe`. `unsafe f() {}` fails at `f`, the place where `fn` is missing.
  const ErrRow rows[] = {
      {"#[kesh] struct S;", "struct", 1, "`fn`"},
      {"static X: u8 = 0;", "static", 1, "`fn`"},
      {"const X: u8 = 0;", "const", 1, "`fn`"},
      {"unsafe impl Tr for S {}", "unsafe", 1, "`fn`"},
      {"extern \"C\" {}", "extern", 1, "`fn`"},
      {"default fn f() {}", "default", 1, "`fn`"},
      {"pub", "<end>", 1, "`fn`"},
      {"unsafe f() {}", "f", 1, "`fn`"},
      {"fn f();", ";", 1, "`{`"},
      {"fn f() {} fn g() {}", "fn", 2, "unexpected token"},
  };
  for (const ErrRow& r : rows) {
    Tokens in = lex(r.src);
    FnItem g;
    ParseError e;
    ASSERT_FALSE(vorn::parse_fn_item(in, g, e)) << r.src;
    EXPECT_NE(e.message.find(r.message), std::string::npos) << r.src << ": " << e.message;
    EXPECT_EQ(e.at, nth_index(in, r.at, r.nth)) << r.src << ": at " << at_text(in, e.at);
  }
}

// ---------------------------------------------------------------------------
// Depth

constexpr int kDeep = 100000;

std::string repeat(const char* s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(ParseItem, StepsOverDeepBodiesInitializersAndAttributes) {
  const std::string parens = repeat("(", kDeep) + repeat(")", kDeep);
  const std::string nested_braces = repeat("{", kDeep) + repeat("}", kDeep);
  // Bodies, initializers and attribute arguments are stepped over as whole groups, so their depth
  // does not count. A run of `&` or `*const` prefixes does not count towards the type limit
  // either, unlike the `&[` shape in the next test, where each bracket adds a level.
  const std::string srcs[] = {
      "fn f() " + nested_braces,
      "static X: u8 = " + parens + ";",
      "#[a" + parens + "] fn f() {}",
      "static X: " + repeat("&", kDeep) + "u8 = 0;",  // prefixes are a loop
      "static X: " + repeat("*const ", kDeep) + "u8 = 0;",
  };
  for (const std::string& src : srcs) {
    Tokens ts = lex(src);
    Item it;
    ParseError err;
    // The message shows the start of the source alone, as these strings run to 200000 characters
    // and more.
    EXPECT_TRUE(vorn::parse_item(ts, it, err)) << src.substr(0, 40) << ": " << err.message;
  }
  FnItem f;
  ParseError err;
  Tokens ts = lex("#[a" + parens + "] fn f() " + nested_braces);
  EXPECT_TRUE(vorn::parse_fn_item(ts, f, err)) << err.message;

  // A name inside None groups nested as deep.
  Tokens plain = lex("static X: u8 = 0;");
  vorn::Token open, close;
  open.kind = Kind::Open;
  close.kind = Kind::Close;
  // Builds `static`, then 100000 opening tokens, `X`, as many closing ones, and the rest of the
  // item. Calling `wrap` once per level would relink and renumber the whole list each time; here a
  // single link_groups at the end is enough.
  ts.assign(1, plain[0]);
  ts.insert(ts.end(), kDeep, open);
  ts.push_back(plain[1]);
  ts.insert(ts.end(), kDeep, close);
  ts.insert(ts.end(), plain.begin() + 2, plain.end());
  ASSERT_TRUE(vorn::link_groups(ts));
  Item it;
  EXPECT_TRUE(vorn::parse_item(ts, it, err)) << err.message;
  EXPECT_EQ(tok(ts, it.stat.name), "X");
}

TEST(ParseItem, RefusesTypesNestedBeyondTheLimit) {
  const int limit = vorn::kMaxTypeDepth;
  struct Shape {
    const char* open;
    const char* close;
  };
  // One repetition of a shape adds one level of type. The closing `,)` makes a one-element tuple,
  // and `fn() -> ` needs no closing text because its return type simply follows.
  const Shape shapes[] = {{"[", "]"}, {"(", ",)"}, {"Vec<", ">"}, {"<", " as T>::X"},
                          {"fn() -> ", ""}, {"dyn Fn(", ")"}, {"&[", "]"}};
  for (const Shape& s : shapes) {
    // Tests the last accepted depth, the first refused one, and one far past it. With n wrappers
    // the inner `u8` lies at depth n, so exactly `limit` wrappers must still parse.
    for (int n : {limit, limit + 1, kDeep}) {
      const std::string src =
          "static X: " + repeat(s.open, n) + "u8" + repeat(s.close, n) + " = 0;";
      Tokens ts = lex(src);
      Item it;
      ParseError err;
      const bool ok = vorn::parse_item(ts, it, err);
      EXPECT_EQ(ok, n <= limit) << s.open << " x" << n << ": " << err.message;
      if (!ok) {
        EXPECT_NE(err.message.find("nested too deeply"), std::string::npos) << err.message;
      }
    }
  }

  // The error names the token where the nesting passes the limit.
  Tokens ts = lex("static X: " + repeat("[", kDeep) + "u8" + repeat("]", kDeep) + " = 0;");
  Item it;
  ParseError err;
  ASSERT_FALSE(vorn::parse_item(ts, it, err));
  // The first `[` is token 3, after `static`, `X` and `:`, and is at depth 0. With a limit of 2,
  // the brackets at 3, 4 and 5 would pass and the one at 6, which is 3 + 2 + 1, would be named.
  EXPECT_EQ(err.at, 3 + limit + 1);

  // The same inside a function signature, for both entries.
  ts = lex("fn f(x: " + repeat("(", kDeep) + repeat(")", kDeep) + ") {}");
  EXPECT_FALSE(vorn::parse_item(ts, it, err));
  EXPECT_NE(err.message.find("nested too deeply"), std::string::npos);
  FnItem f;
  // The nesting here is in the generic arguments of a trait bound instead of a parameter's type,
  // and the same limit has to hold there.
  ts = lex("fn f<T: " + repeat("A<", kDeep) + "u8" + repeat(">", kDeep) + ">() {}");
  EXPECT_FALSE(vorn::parse_fn_item(ts, f, err));
  EXPECT_NE(err.message.find("nested too deeply"), std::string::npos);
}

// ---------------------------------------------------------------------------

TEST(IsReserved, CoversKeywordsOfAllEditionsAndUnderscore) {
  for (const char* w : {"fn", "match", "Self", "self", "crate", "super", "dyn", "async",
                        "await", "try", "gen", "yield", "abstract", "macro", "_"}) {
    EXPECT_TRUE(vorn::is_reserved(w)) << w;
  }
  // These words stay usable as names, though `union`, `auto`, `default` and `macro_rules` can
  // begin an item in the kinds table, so the parser has to recognise them by context. "FN" and
  // "static_" show that the match is case-sensitive and on the whole word.
  for (const char* w : {"union", "auto", "default", "macro_rules", "safe", "raw", "f", "",
                        "FN", "static_"}) {
    EXPECT_FALSE(vorn::is_reserved(w)) << w;
  }
}

}  // namespace
