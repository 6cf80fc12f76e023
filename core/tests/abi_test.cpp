// The C entry point: items written as records the way the bridge writes
// them, answers read back the way the bridge reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "abi.h"
#include "records.h"
#include "support.h"

namespace {

using vorn::Attr;
using vorn::Kind;
using vorn::Tokens;
using vorn_records::Answer;
using vorn_test::lex_ok;
using vorn_test::same_tokens;

// Turns the enum into the number the C entry point takes; anything other than Vorn maps to the
// kesh value.
std::uint32_t abi_attr(Attr a) { return a == Attr::Vorn ? VORN_ATTR_VORN : VORN_ATTR_KESH; }

// Token for token, spans included.
::testing::AssertionResult exactly(const Tokens& got, const Tokens& want) {
  // Sizes come first, so the loop below can index both streams by the same i.
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " tokens instead of " << want.size();
  for (std::size_t i = 0; i < got.size(); ++i) {
    const vorn::Token& a = got[i];
    const vorn::Token& b = want[i];
    // The joint flag counts only for punctuation and the delimiter only for group tokens. The
    // match indices are not compared.
    bool same = a.kind == b.kind && a.text == b.text && a.raw == b.raw && a.ref == b.ref &&
                (a.kind != Kind::Punct || a.joint == b.joint) &&
                ((a.kind != Kind::Open && a.kind != Kind::Close) || a.delim == b.delim);
    if (!same)
      return ::testing::AssertionFailure()
             << "token " << i << ": `" << vorn::display(a) << "` ref " << a.ref << " instead of `"
             << vorn::display(b) << "` ref " << b.ref;
  }
  return ::testing::AssertionSuccess();
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. After a decoding failure
// the test goes on with whatever is in `out`, and `why` is printed.
Tokens decoded(const Answer& a, std::size_t input_size) {
  Tokens out;
  std::string why;
  EXPECT_TRUE(vorn_records::decode_output(a.data(), a.bytes.size(), input_size, out, why))
      << why;
  return out;
}

// An input that must be answered with VORN_OK. That includes items that do not parse, since their
// compile error is itself an expansion.
struct Accepted {
  Attr attr;
  const char* item;
};

// Expansions, compile errors included, cross the boundary unchanged: the
// records carry kinds, texts, raw and joint flags, delimiters and spans.
const Accepted kAccepted[] = {
    {Attr::Vorn, "fn init() { setup(); }"},
    {Attr::Vorn, "fn r#match() { 'a: loop { break 'a; } }"},
    {Attr::Kesh, "/// Docs \"quoted\".\nunsafe extern \"C\" fn f() { x >>= 1; }"},
    {Attr::Vorn, "pub(crate) static X: &'static [u8] = b\"ab\";"},
    {Attr::Vorn, "static X: u8 0;"},
    {Attr::Kesh, ""},
};

// The expected tokens come from calling vorn::expand directly on the same input, so this checks
// the trip through the records and not whether the expansion itself is right.
TEST(Abi, ExpansionsCrossTheBoundaryUnchanged) {
  for (const Accepted& c : kAccepted) {
    SCOPED_TRACE(c.item);
    Tokens input = lex_ok(c.item);
    Answer a = vorn_records::call(abi_attr(c.attr), 0, vorn_records::encode_input(input));
    // On any other status the bytes are not an expansion to decode, so the test stops here and
    // prints them.
    ASSERT_EQ(a.status, VORN_OK) << a.bytes;
    EXPECT_TRUE(exactly(decoded(a, input.size()), vorn::expand(c.attr, Tokens(), input).tokens));
  }
}

// The derived name must arrive without its `r#` prefix and with the raw flag set; a prefix left in
// the text would no longer match what Stream::ident produces.
TEST(Abi, RawIdentifiersTravelAsAFlag) {
  Tokens input = lex_ok("fn r#match() {}");
  Answer a = vorn_records::call(VORN_ATTR_VORN, 0, vorn_records::encode_input(input));
  ASSERT_EQ(a.status, VORN_OK) << a.bytes;
  bool derived = false;
  for (const vorn::Token& t : decoded(a, input.size())) {
    if (t.kind == Kind::Ident && t.text == "match___rust_vorn___vorn") {
      EXPECT_TRUE(t.raw);
      derived = true;
    }
    EXPECT_NE(t.text, "r#match___rust_vorn___vorn");
  }
  // Without this the loop would pass even if the derived name never appeared.
  EXPECT_TRUE(derived);
}

// An item turned down with a plain message instead of tokens; `message` is compared in full, not
// as a substring.
struct Refused {
  Attr attr;
  const char* item;
  const char* message;
};

const Refused kRefused[] = {
    {Attr::Vorn, "struct S;", "#[vorn] items must be functions or static globals"},
    {Attr::Vorn, "static mut X: u32 = 0;", "#[vorn]-annotated static objects must not be mutable"},
    {Attr::Kesh, "pub fn f() {}", "#[kesh] methods must not have visibility modifiers"},
};

TEST(Abi, RefusalsAreStatusOneWithTheMessage) {
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.item);
    // The refusal must be the same whether the flags are 0 or 1.
    for (std::uint32_t flags : {0u, 1u}) {
      Answer a = vorn_records::call(abi_attr(c.attr), flags,
                                    vorn_records::encode_input(lex_ok(c.item)));
      EXPECT_EQ(a.status, VORN_REFUSED);
      EXPECT_EQ(a.bytes, c.message);
    }
  }
}

// Builds one raw record by hand, so a test can write ones that no lexer would yield. As kGood
// shows, kind 0 is an identifier, and 3 and 4 open and close a group whose flags byte is the
// delimiter: 0 for parentheses, 1 for braces.
std::string rec(std::uint8_t kind, std::uint8_t flags, const std::string& text = "") {
  std::string o;
  vorn_records::put_record(o, kind, flags, text);
  return o;
}

// `fn f() {}`
const std::string kGood =
    rec(0, 0, "fn") + rec(0, 0, "f") + rec(3, 0) + rec(4, 0) + rec(3, 1) + rec(4, 1);

// `what` only labels the case in failure output, while `reason` is the text expected inside the
// parentheses of the error message.
struct Malformed {
  const char* what;
  std::string records;
  const char* reason;
};

// Each broken sequence is sent twice per attribute, first as the item and then as the attribute's
// own tokens beside a good item, and both must give the same reason.
TEST(Abi, MalformedRecordsAreStatusTwoWithTheReason) {
  // Dropping the last 3 bytes below leaves a record that announces five characters but holds only
  // `ab`.
  std::string long_len = rec(0, 0, "abcde");
  // Byte strings with embedded NULs need the explicit length, as std::string would otherwise stop
  // at the first one. The cases that begin with kGood show that valid leading records do not hide
  // a later error.
  const Malformed cases[] = {
      {"a header cut short", std::string("\0\0\5\0", 4), "truncated record"},
      {"a text cut short", long_len.substr(0, long_len.size() - 3), "truncated record text"},
      {"good records, then a cut", kGood + std::string("\1\0", 2), "truncated record"},
      {"an open group", kGood + rec(3, 2), "unbalanced groups"},
      {"a stray close", rec(4, 0) + kGood, "unbalanced groups"},
      {"mismatched delimiters", rec(3, 0) + rec(4, 2), "unbalanced groups"},
      {"an unknown kind", rec(5, 0, "x"), "bad record kind"},
      {"an unknown delimiter", rec(3, 4) + rec(4, 4), "bad delimiter"},
      {"an empty identifier", rec(0, 0, ""), "empty identifier"},
      {"two characters of punctuation", rec(1, 1, "::"), "punctuation must be one character"},
      {"no punctuation character", rec(1, 0, ""), "punctuation must be one character"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::uint32_t attr : {VORN_ATTR_VORN, VORN_ATTR_KESH}) {
      Answer a = vorn_records::call(attr, 0, c.records);
      EXPECT_EQ(a.status, VORN_INTERNAL);
      EXPECT_EQ(a.bytes,
                std::string("malformed token records (") + c.reason + ")");
      // The attribute's tokens are read with the same checks.
      Answer b = vorn_records::call(attr, 0, kGood, c.records);
      EXPECT_EQ(b.status, VORN_INTERNAL);
      EXPECT_EQ(b.bytes,
                std::string("malformed token records (") + c.reason + ")");
    }
  }
  // An attribute number outside the two known ones is an internal error too; its wording is left
  // open, and only an empty message fails.
  Answer unknown_attr = vorn_records::call(2, 0, kGood);
  EXPECT_EQ(unknown_attr.status, VORN_INTERNAL);
  EXPECT_FALSE(unknown_attr.bytes.empty());
}

// Replaces every run of `from` in `ts` (compared by kind and text) by `to`.
Tokens replaced(const Tokens& ts, const Tokens& from, const Tokens& to, int& count) {
  Tokens r;
  count = 0;
  for (std::size_t i = 0; i < ts.size();) {
    // Keeps ts[i + k] in bounds when fewer tokens remain than `from` has.
    bool match = i + from.size() <= ts.size();
    for (std::size_t k = 0; match && k < from.size(); ++k)
      match = ts[i + k].kind == from[k].kind && ts[i + k].text == from[k].text;
    if (match) {
      for (const vorn::Token& t : to) r.push_back(t);
      i += from.size();
      ++count;
    } else {
      r.push_back(ts[i++]);
    }
  }
  // Replacing `#[used]`, 4 tokens, by `#[used(linker)]`, 7 tokens, shifts everything after it by
  // 3, so the copied match indices are stale until relinked.
  vorn::link_groups(r);
  return r;
}

// Expects the flagged expansion to be the plain one with a single attribute swapped, so any other
// difference the flag causes fails the test.
TEST(Abi, UsedLinkerFlagMarksTheStartupFunctionsRegistrationStatic) {
  Tokens input = lex_ok("fn init() { setup(); }");
  std::string records = vorn_records::encode_input(input);
  Answer plain = vorn_records::call(VORN_ATTR_VORN, 0, records);
  Answer linker = vorn_records::call(VORN_ATTR_VORN, VORN_FLAG_USED_LINKER, records);
  ASSERT_EQ(plain.status, VORN_OK) << plain.bytes;
  ASSERT_EQ(linker.status, VORN_OK) << linker.bytes;
  int count = 0;
  // Resolved against the input before the search, so that the replacement and the comparison work
  // on resolved tokens on both sides.
  Tokens want = replaced(vorn::resolve(decoded(plain, input.size()), input), lex_ok("#[used]"),
                         lex_ok("#[used(linker)]"), count);
  // Zero would mean the plain expansion has no `#[used]`, and the comparison below would then only
  // show that the flag changes nothing.
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(same_tokens(vorn::resolve(decoded(linker, input.size()), input), want));
}

}  // namespace
