// Properties of every answer, over a table of varied items and over items
// composed the way macros of other crates write them, both attributes,
// every option and a few attribute arguments:
//   - an expansion's template lexes, every hole names a tree of the item or
//     of the attribute's tokens, no `@` is left in it (a placeholder the
//     generator did not fill), two holes name the same tree or trees apart
//     (never a tree and a part of it), and printed with its mixed-site
//     names it lexes back to itself;
//   - a syntax error points at a token of the input or its end, and a
//     refusal or syntax error has a message and no template;
//   - the template's own foreign blocks and section attributes are in the
//     edition-2024 spellings (`unsafe extern "C" {`,
//     `unsafe(link_section = ...)`) exactly when the options ask for them;
//     only #[kesh] opens foreign blocks, two of them, and every expansion
//     places something in a section;
//   - what is refused or malformed is so whatever the options;
//   - through the C entry point, items that contain `$crate` (one
//     identifier, as the compiler hands it over), raw and non-ASCII
//     identifiers anywhere expand, never with an internal error, and hand
//     every one of the item's `$crate` back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "records.h"
#include "support.h"

namespace {

using vorn::Attr;
using vorn::Expansion;
using vorn::Tokens;

// The fixture notation (support.h): `$(...)` a None group, `$crate` the
// one identifier.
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
    "#[$crate::a] fn f() { $crate::g(); }",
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
    "#[$crate::a] static X: $crate::T = $crate::make();",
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
    "fn $crate() {}",
};

const char* const kArgs[] = {"",
                             "priority = 200",
                             "unsafe, $(priority = 65535)",
                             "priority = early, anonymous",
                             "prority = 200",
                             "priority = 1",
                             "link_section = \".my_init\"",
                             "link_section = \"s\", priority = 200",
                             "crate = $crate::rt",
                             "crate = \"a::b\"",
                             "crate = a b"};

// What the template itself (not a tree of the user's) opens as foreign
// blocks and places in sections, and whether each is in the 2024 spelling.
struct Forms {
  int blocks = 0, sections = 0;
  int spelled_2024 = 0, spelled_before = 0;
  std::string first_mismatch;
};

Forms forms(const vorn::Resolved& r, bool unsafe_spellings) {
  const Tokens& ts = r.tokens;
  auto own = [&](std::size_t i) { return r.from[i] < 0; };
  auto word = [&](std::size_t i, const char* w) {
    return ts[i].kind == vorn::Kind::Ident && !ts[i].raw && ts[i].text == w;
  };
  Forms f;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (!own(i)) continue;
    bool spelled;
    if (word(i, "extern") && i + 2 < ts.size() && ts[i + 1].kind == vorn::Kind::Literal &&
        vorn::is_open(ts[i + 2], vorn::Delim::Brace)) {
      spelled = i > 0 && word(i - 1, "unsafe");
      ++f.blocks;
    } else if (word(i, "link_section")) {
      spelled = i > 1 && vorn::is_open(ts[i - 1], vorn::Delim::Paren) && word(i - 2, "unsafe");
      ++f.sections;
    } else {
      continue;
    }
    ++(spelled ? f.spelled_2024 : f.spelled_before);
    if (spelled != unsafe_spellings && f.first_mismatch.empty())
      f.first_mismatch = vorn::print(vorn_test::slice(ts, i > 2 ? i - 2 : 0, i + 3));
  }
  return f;
}

::testing::AssertionResult consistent(Attr a, const Tokens& input, const Tokens& args,
                                      const Expansion& e, const vorn::Options& opt) {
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
  const vorn::Resolved r = vorn::resolve(text, input, args);
  if (!r.ok) return ::testing::AssertionFailure() << r.error << " in " << text;
  for (const vorn::Hole& h : r.holes) {
    for (const vorn::Hole& k : r.holes) {
      if (h.tree < k.tree && static_cast<std::size_t>(k.tree - h.tree) < h.size)
        return ::testing::AssertionFailure()
               << "hole $" << k.tree << " lies inside hole $" << h.tree;
    }
  }
  const Forms f = forms(r, opt.unsafe_spellings);
  if (!f.first_mismatch.empty())
    return ::testing::AssertionFailure()
           << (opt.unsafe_spellings ? "a spelling before 2024" : "a 2024 spelling") << " at `"
           << f.first_mismatch << "`";
  if (f.sections == 0) return ::testing::AssertionFailure() << "no section at all";
  // The exit registration's two; with the trace, one for each traced run:
  // a start-up function's, and an exit function's run and registration on
  // either exit list.  A static's trace is its storage's.
  const bool is_static = text.find("::Lazy::load(") != std::string::npos;
  const int traced_runs = a == Attr::Kesh ? 4 : is_static ? 0 : 1;
  const int blocks = (a == Attr::Kesh ? 2 : 0) + (opt.trace ? traced_runs : 0);
  if (f.blocks != blocks)
    return ::testing::AssertionFailure() << f.blocks << " foreign blocks, want " << blocks;
  if (f.spelled_2024 + f.spelled_before != f.blocks + f.sections)
    return ::testing::AssertionFailure() << "forms counted twice";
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

vorn::Options options(int flags) {
  vorn::Options opt;
  opt.used_linker = (flags & 1) != 0;
  opt.unsafe_spellings = (flags & 2) != 0;
  opt.trace = (flags & 4) != 0;
  opt.version = vorn_records::kVersion;
  opt.unwind_guard = (flags & 8) != 0;
  return opt;
}

TEST(Properties, EveryAnswerIsConsistent) {
  int answers[3] = {0, 0, 0};  // by status
  for (const char* item : kItems) {
    const Tokens input = vorn_test::lex_fragments(item);
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      for (const char* args_text : kArgs) {
        const Tokens args = vorn_test::lex_fragments(args_text);
        Expansion first;
        for (int flags = 0; flags < 16; ++flags) {
          SCOPED_TRACE(std::string(vorn::attr_name(a)) + "(" + args_text + ") flags " +
                       std::to_string(flags) + ": " + item);
          const vorn::Options opt = options(flags);
          const Expansion e = vorn::expand(a, args, input, opt);
          ++answers[static_cast<int>(e.status)];
          EXPECT_TRUE(consistent(a, input, args, e, opt));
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
  // The table reaches every kind of answer.
  for (int n : answers) EXPECT_GT(n, 0);
}

// ---------------------------------------------------------------------------
// Items as macros of other crates write them: every part a macro may fill
// with `$crate` paths, raw or non-ASCII identifiers, or a fragment.

const char* const kAttrs[] = {"", "#[$crate::marker]", "#[cfg_attr(all(), $crate::a(b))]",
                              "#[r#allow(r#unused)] #[doc = \"ü\"]", "#[$($crate::tool)]"};
const char* const kQualifiers[] = {"", "unsafe", "const extern \"C\""};
const char* const kFnNames[] = {"f", "r#match", "café", "r#ünïcödé", "$(init)"};
const char* const kBodies[] = {"{}", "{ $crate::init(); }", "{ r#loop::ñ(); }",
                               "$({ $crate::m!($crate); })"};
const char* const kVisibilities[] = {"", "pub", "pub(in $crate::m)", "$(pub(crate))"};
const char* const kStaticNames[] = {"X", "r#type", "Größe", "$(CONFIG)"};
const char* const kTypes[] = {"u8", "$crate::Config", "Vec<$crate::T>", "&'static r#str",
                              "$($crate::Ty)", "<$crate::A as $crate::Tr>::Out"};
const char* const kInits[] = {"1", "$crate::make()", "<$crate::T as $crate::Tr>::NEW",
                              "$($crate::new())", "r#match::ß()"};
// The attribute's own tokens, for both attributes and then for #[vorn] only.
const char* const kBothArgs[] = {"",
                                 "crate = $crate",
                                 "crate = $crate::rt",
                                 "priority = 200, crate = $crate",
                                 "crate = $($crate::x)",
                                 "$(crate = $crate)",
                                 "unsafe, crate = r#ünï::v",
                                 "crate = \"::vorn\""};
const char* const kVornArgs[] = {"link_section = \"s\", crate = $crate"};

std::size_t crates(const Tokens& ts) {
  std::size_t n = 0;
  for (const vorn::Token& t : ts) n += t.kind == vorn::Kind::Ident && t.text == "$crate";
  return n;
}

// One item through the C entry point, as the bridge hands it over, with
// the answer's template resolved by the tools.
::testing::AssertionResult expands_from_a_macro(Attr a, const std::string& item,
                                                const std::string& args_text, int flags) {
  const Tokens input = vorn_test::lex_fragments(item);
  const Tokens args = vorn_test::lex_fragments(args_text);
  const std::uint32_t attr = a == Attr::Vorn ? VORN_ATTR_VORN : VORN_ATTR_KESH;
  const std::uint32_t abi_flags =
      (flags & 1 ? static_cast<std::uint32_t>(VORN_FLAG_USED_LINKER) : 0u) |
      (flags & 2 ? static_cast<std::uint32_t>(VORN_FLAG_UNSAFE_SPELLINGS) : 0u) |
      (flags & 4 ? static_cast<std::uint32_t>(VORN_FLAG_TRACE) : 0u) |
      (flags & 8 ? static_cast<std::uint32_t>(VORN_FLAG_UNWIND_GUARD) : 0u);
  const vorn_records::Answer answer = vorn_records::call(
      attr, abi_flags, vorn_records::encode_input(input), vorn_records::encode_input(args));
  vorn_records::Decoded d;
  std::string why;
  if (!vorn_records::decode_answer(answer, d, why))
    return ::testing::AssertionFailure() << "bad answer: " << why;
  if (answer.status == VORN_INTERNAL)
    return ::testing::AssertionFailure() << "internal error: " << d.message;
  if (answer.status != VORN_OK)
    return ::testing::AssertionFailure() << "status " << answer.status << ": " << d.message;
  Expansion e;
  e.text = vorn::engine_str(d.text);
  ::testing::AssertionResult ok = consistent(a, input, args, e, options(flags));
  if (!ok) return ok;
  const vorn::Resolved r = vorn::resolve(d.text, input, args);
  if (crates(r.tokens) < crates(input))
    return ::testing::AssertionFailure() << crates(r.tokens) << " `$crate` of the "
                                         << crates(input) << " in the item come back";
  return ::testing::AssertionSuccess();
}

TEST(Properties, ItemsThatMacrosWriteExpand) {
  // Every name with every body and, in turn, an attribute and qualifiers;
  // every type with every initializer and, in turn, an attribute, a
  // visibility and a name.  Every other item has all the switches on.
  std::vector<std::string> fns, statics;
  std::size_t turn = 0;
  for (const char* name : kFnNames) {
    for (const char* body : kBodies) {
      ++turn;
      fns.push_back(std::string(kAttrs[turn % 5]) + " " + kQualifiers[turn % 3] + " fn " + name +
                    "() " + body);
    }
  }
  for (const char* ty : kTypes) {
    for (const char* init : kInits) {
      ++turn;
      statics.push_back(std::string(kAttrs[turn % 5]) + " " + kVisibilities[turn % 4] +
                        " static " + kStaticNames[turn / 5 % 4] + ": " + ty + " = " + init + ";");
    }
  }
  int flags = 0;
  for (const std::string& item : fns) {
    flags ^= 15;
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      for (const char* args : kBothArgs) {
        SCOPED_TRACE(std::string(vorn::attr_name(a)) + "(" + args + ") " + item);
        EXPECT_TRUE(expands_from_a_macro(a, item, args, flags));
      }
    }
    for (const char* args : kVornArgs) {
      SCOPED_TRACE(std::string("vorn(") + args + ") " + item);
      EXPECT_TRUE(expands_from_a_macro(Attr::Vorn, item, args, flags));
    }
  }
  for (const std::string& item : statics) {
    flags ^= 15;
    for (const char* args : kBothArgs) {
      SCOPED_TRACE(std::string("vorn(") + args + ") " + item);
      EXPECT_TRUE(expands_from_a_macro(Attr::Vorn, item, args, flags));
    }
  }
}

}  // namespace
