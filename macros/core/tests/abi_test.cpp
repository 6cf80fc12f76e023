// The C entry point: items written as records the way the bridge writes
// them, answers read back the way the bridge reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "abi.h"
#include "records.h"
#include "std_str.h"
#include "support.h"
#include "template.h"

namespace {

using vorn::Attr;
using vorn::Expansion;
using vorn::Tokens;
using vorn_records::Answer;
using vorn_records::Decoded;
using vorn_records::rec;
using vorn_test::lex_fragments;

std::uint32_t abi_attr(Attr a) { return a == Attr::Vorn ? VORN_ATTR_VORN : VORN_ATTR_KESH; }

vorn::Options options(std::uint32_t flags) {
  vorn::Options o;
  o.used_linker = (flags & VORN_FLAG_USED_LINKER) != 0;
  o.unsafe_spellings = (flags & VORN_FLAG_UNSAFE_SPELLINGS) != 0;
  o.trace = (flags & VORN_FLAG_TRACE) != 0;
  o.version = vorn_records::kVersion;
  o.unwind_guard = (flags & VORN_FLAG_UNWIND_GUARD) != 0;
  return o;
}

Decoded decoded(const Answer& a) {
  Decoded d;
  std::string why;
  EXPECT_TRUE(vorn_records::decode_answer(a, d, why)) << why;
  return d;
}

const std::uint32_t kAllFlags[] = {
    0,
    VORN_FLAG_USED_LINKER,
    VORN_FLAG_UNSAFE_SPELLINGS,
    VORN_FLAG_TRACE,
    VORN_FLAG_UNWIND_GUARD,
    VORN_FLAG_USED_LINKER | VORN_FLAG_UNSAFE_SPELLINGS | VORN_FLAG_TRACE | VORN_FLAG_UNWIND_GUARD,
};

// Every status of the C++ entry crosses the boundary as its own answer:
// the template as is, a syntax error's record and message, a refusal's
// message; the switches are the flags.
TEST(Abi, AnswersCarryWhatTheEntryAnswers) {
  const struct {
    Attr attr;
    const char* item;
    const char* args;
    std::int32_t status;
  } cases[] = {
      {Attr::Vorn, "fn init() { setup(); }", "", VORN_OK},
      {Attr::Vorn, "fn r#match() { 'a: loop { break 'a; } }", "priority = 300", VORN_OK},
      {Attr::Kesh, "/// Docs \"quoted\".\nunsafe extern \"C\" fn f() { x >>= 1; }", "", VORN_OK},
      {Attr::Vorn, "pub(crate) static X: &'static [u8] = b\"ab\";", "", VORN_OK},
      {Attr::Vorn, "fn $(f)() $({})", "$(priority = 200)", VORN_OK},
      {Attr::Vorn, "static X: u8 0;", "", VORN_SYNTAX},
      {Attr::Kesh, "", "", VORN_SYNTAX},
      {Attr::Kesh, "fn f() {} fn g() {}", "", VORN_SYNTAX},
      {Attr::Vorn, "struct S;", "", VORN_REFUSED},
      {Attr::Vorn, "static mut X: u32 = 0;", "", VORN_REFUSED},
      {Attr::Kesh, "pub fn f() {}", "", VORN_REFUSED},
      {Attr::Kesh, "fn f() {}", "priority = 1", VORN_REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ") " + c.item);
    const Tokens input = lex_fragments(c.item), args = lex_fragments(c.args);
    for (std::uint32_t flags : kAllFlags) {
      SCOPED_TRACE(flags);
      const Answer a = vorn_records::call(abi_attr(c.attr), flags,
                                          vorn_records::encode_input(input),
                                          vorn_records::encode_input(args));
      ASSERT_EQ(a.status, c.status) << a.bytes;
      ASSERT_TRUE(a.buffer);
      const Expansion e = vorn::expand(c.attr, args, input, options(flags));
      const Decoded d = decoded(a);
      switch (a.status) {
        case VORN_OK:
          EXPECT_EQ(e.status, Expansion::Status::Ok);
          EXPECT_EQ(d.text, vorn::std_str(e.text));
          break;
        case VORN_SYNTAX:
          EXPECT_EQ(e.status, Expansion::Status::Syntax);
          EXPECT_EQ(d.at, e.at);
          EXPECT_EQ(d.message, vorn::std_str(e.message));
          EXPECT_FALSE(d.message.empty());
          break;
        default:
          EXPECT_EQ(e.status, Expansion::Status::Refused);
          EXPECT_EQ(d.message, vorn::std_str(e.message));
          EXPECT_FALSE(d.message.empty());
      }
    }
  }
}

// The layouts byte for byte.
TEST(Abi, SyntaxErrorsLeadWithTheirRecordInFourLittleEndianBytes) {
  const struct {
    Attr attr;
    const char* item;
    const char* bytes;
    std::size_t header;
  } cases[] = {
      // static X : u8 0 ;   (`;` is record 5)
      {Attr::Vorn, "static X: u8 0;", "\x05\x00\x00\x00", 4},
      // the end of the input
      {Attr::Kesh, "", "\xff\xff\xff\xff", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const Answer a = vorn_records::call(abi_attr(c.attr), 0,
                                        vorn_records::encode_input(lex_fragments(c.item)));
    ASSERT_EQ(a.status, VORN_SYNTAX);
    ASSERT_GT(a.bytes.size(), c.header);
    EXPECT_EQ(a.bytes.substr(0, c.header), std::string(c.bytes, c.header));
    EXPECT_EQ(VORN_SYNTAX_HEADER_SIZE, 4);
  }
  // Record 1000 of a long item: a token after the item.
  std::string item = "static X: u8 = ";
  for (int i = 0; i < 993; ++i) item += "- ";  // records 5 to 997
  item += "1; x";                              // 998 to 1000
  const Answer a = vorn_records::call(VORN_ATTR_VORN, 0,
                                      vorn_records::encode_input(lex_fragments(item)));
  ASSERT_EQ(a.status, VORN_SYNTAX);
  EXPECT_EQ(a.bytes.substr(0, 4), std::string("\xe8\x03\x00\x00", 4));
  EXPECT_EQ(a.bytes.substr(4), "unexpected token");
}

TEST(Abi, RawIdentifiersTravelAsWritten) {
  const Tokens input = lex_fragments("fn r#match() {}");
  const Answer a = vorn_records::call(VORN_ATTR_VORN, 0, vorn_records::encode_input(input));
  ASSERT_EQ(a.status, VORN_OK) << a.bytes;
  const vorn::Resolved r = vorn::resolve(decoded(a).text, input);
  ASSERT_TRUE(r.ok) << r.error;
  int derived = 0, from_name = 0, user = 0;
  for (std::size_t i = 0; i < r.tokens.size(); ++i) {
    const vorn::Token& t = r.tokens[i];
    if (t.kind != vorn::Kind::Ident) continue;
    if (t.text == "match___rust_vorn___vorn") {
      EXPECT_TRUE(t.raw);
      EXPECT_EQ(r.from[i], -1);
      ++derived;
    }
    // The entry and the rank: derived in the name's span.
    if (t.text == "match___rust_vorn___entry" || t.text == "match___rust_vorn___rank") {
      EXPECT_TRUE(t.raw);
      EXPECT_EQ(r.from[i], 1);
      ++from_name;
    }
    if (t.text == "match") {
      EXPECT_TRUE(t.raw);
      EXPECT_EQ(r.from[i], 1);  // the user's own token
      ++user;
    }
  }
  EXPECT_EQ(derived, 1);
  EXPECT_EQ(from_name, 3);  // the rank, the entry, the registration's value
  EXPECT_EQ(user, 2);
}

std::string malformed(const std::string& reason) {
  return "malformed token records (" + reason + ")";
}

// `fn NAME() {}`, whatever the name record holds.
std::string empty_fn(const char* name) {
  return rec(VORN_RECORD_IDENT, 0, "fn") + rec(VORN_RECORD_IDENT, 0, name) +
         rec(VORN_RECORD_OPEN, VORN_PAREN) + rec(VORN_RECORD_CLOSE, VORN_PAREN) +
         rec(VORN_RECORD_OPEN, VORN_BRACE) + rec(VORN_RECORD_CLOSE, VORN_BRACE);
}

// `fn f() {}`
const std::string kGood = empty_fn("f");

TEST(Abi, MalformedRecordsAreInternalErrorsWithTheReason) {
  const std::string long_len = rec(VORN_RECORD_IDENT, 0, "abcde");
  std::string huge_len = rec(VORN_RECORD_LITERAL, 0, "1");
  huge_len[2] = huge_len[3] = huge_len[4] = huge_len[5] = '\xff';
  const struct {
    const char* what;
    std::string records;
    const char* reason;
  } cases[] = {
      {"a header cut short", std::string("\0\0\5\0", 4), "truncated record"},
      {"one byte", std::string("\0", 1), "truncated record"},
      {"a text cut short", long_len.substr(0, long_len.size() - 3), "truncated record text"},
      {"a length past any buffer", huge_len, "truncated record text"},
      {"good records, then a cut", kGood + std::string("\1\0", 2), "truncated record"},
      {"an open group", kGood + rec(VORN_RECORD_OPEN, VORN_BRACKET), "unbalanced groups"},
      {"a stray close", rec(VORN_RECORD_CLOSE, VORN_PAREN) + kGood, "unbalanced groups"},
      {"mismatched delimiters",
       rec(VORN_RECORD_OPEN, VORN_PAREN) + rec(VORN_RECORD_CLOSE, VORN_BRACKET),
       "unbalanced groups"},
      {"a None group closed as a paren",
       rec(VORN_RECORD_OPEN, VORN_NONE) + rec(VORN_RECORD_CLOSE, VORN_PAREN), "unbalanced groups"},
      {"an unknown kind", rec(5, 0, "x"), "bad record kind"},
      {"the largest kind", rec(0xff, 0), "bad record kind"},
      {"an unknown delimiter", rec(VORN_RECORD_OPEN, 4) + rec(VORN_RECORD_CLOSE, 4),
       "bad delimiter"},
      {"an unknown closing delimiter", rec(VORN_RECORD_OPEN, 0) + rec(VORN_RECORD_CLOSE, 0x80),
       "bad delimiter"},
      {"an empty identifier", rec(VORN_RECORD_IDENT, 0, ""), "empty identifier"},
      {"two characters of punctuation", rec(VORN_RECORD_PUNCT, VORN_FLAG_JOINT, "::"),
       "punctuation must be one character"},
      {"no punctuation character", rec(VORN_RECORD_PUNCT, 0, ""),
       "punctuation must be one character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::uint32_t attr : {VORN_ATTR_VORN, VORN_ATTR_KESH}) {
      const Answer a = vorn_records::call(attr, 0, c.records);
      EXPECT_EQ(a.status, VORN_INTERNAL);
      EXPECT_EQ(a.bytes, malformed(c.reason));
      // The attribute's tokens are read with the same checks.
      const Answer b = vorn_records::call(attr, 0, kGood, c.records);
      EXPECT_EQ(b.status, VORN_INTERNAL);
      EXPECT_EQ(b.bytes, malformed(c.reason));
    }
  }
}

TEST(Abi, BadArgumentsAreInternalErrors) {
  const std::uint8_t* good = reinterpret_cast<const std::uint8_t*>(kGood.data());
  const struct {
    const char* what;
    std::uint32_t attr;
    const std::uint8_t* args;
    std::size_t args_len;
    const std::uint8_t* input;
    std::size_t input_len;
  } cases[] = {
      {"an attribute past #[kesh]", 2, nullptr, 0, good, kGood.size()},
      {"the largest attribute", 0xffffffffu, nullptr, 0, good, kGood.size()},
      {"a null item with a length", VORN_ATTR_VORN, nullptr, 0, nullptr, 6},
      {"null attribute tokens with a length", VORN_ATTR_KESH, nullptr, 1, good, kGood.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = vorn_records::call(c.attr, 0, c.args, c.args_len, c.input, c.input_len);
    EXPECT_EQ(a.status, VORN_INTERNAL);
    EXPECT_EQ(a.bytes, malformed("bad arguments"));
  }
  // Null with no length is no input at all.
  const Answer none = vorn_records::call(VORN_ATTR_KESH, 0, nullptr, 0, nullptr, 0);
  EXPECT_EQ(none.status, VORN_SYNTAX);
  EXPECT_EQ(decoded(none).message, "unexpected end of input, expected `fn`");
  const Answer fn = vorn_records::call(VORN_ATTR_VORN, 0, nullptr, 0, good, kGood.size());
  EXPECT_EQ(fn.status, VORN_OK);
}

// Without a place for the answer nothing is written and no buffer is made.
TEST(Abi, NullOutputPointersGetNoAnswer) {
  const std::uint8_t* good = reinterpret_cast<const std::uint8_t*>(kGood.data());
  std::uint8_t sentinel = 0;
  std::uint8_t* out = &sentinel;
  std::size_t len = 77;
  const std::uint8_t* version = reinterpret_cast<const std::uint8_t*>(vorn_records::kVersion);
  const std::size_t version_len = std::strlen(vorn_records::kVersion);
  std::int32_t s = vorn_expand(VORN_ATTR_VORN, 0, version, version_len, nullptr, 0, good,
                               kGood.size(), &out, nullptr);
  EXPECT_TRUE(s < VORN_OK || s > VORN_INTERNAL) << s;
  EXPECT_EQ(out, &sentinel);
  s = vorn_expand(VORN_ATTR_VORN, 0, version, version_len, nullptr, 0, good, kGood.size(),
                  nullptr, &len);
  EXPECT_TRUE(s < VORN_OK || s > VORN_INTERNAL) << s;
  EXPECT_EQ(len, 77u);
  vorn_free(nullptr, 0);  // releasing nothing is harmless
}

// Every answer is a buffer of its own that the caller releases (a leak is
// the sanitizer build's failure), set even where an earlier call left
// pointers behind.
TEST(Abi, EveryAnswerIsAFreshBufferForTheCaller) {
  const std::string bad = rec(5, 0);
  const struct {
    std::uint32_t attr;
    const std::string* input;
  } calls[] = {{VORN_ATTR_VORN, &kGood}, {VORN_ATTR_KESH, &kGood}, {VORN_ATTR_VORN, &bad}};
  std::uint8_t* previous = nullptr;
  std::size_t previous_len = 0;
  for (const auto& c : calls) {
    std::uint8_t stale = 0;
    std::uint8_t* out = &stale;
    std::size_t len = 12345;
    const std::int32_t s = vorn_expand(
        c.attr, 0, reinterpret_cast<const std::uint8_t*>(vorn_records::kVersion),
        std::strlen(vorn_records::kVersion), nullptr, 0,
        reinterpret_cast<const std::uint8_t*>(c.input->data()), c.input->size(), &out, &len);
    EXPECT_GE(s, VORN_OK);
    EXPECT_LE(s, VORN_INTERNAL);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, &stale);
    EXPECT_NE(out, previous);
    EXPECT_GT(len, 0u);
    std::memset(out, 0, len);  // the whole buffer is the caller's
    vorn_free(previous, previous_len);
    previous = out;
    previous_len = len;
  }
  vorn_free(previous, previous_len);
}

TEST(Abi, FlagsAreTheOptions) {
  const Tokens input = lex_fragments("fn init() {}");
  const std::string records = vorn_records::encode_input(input);
  const Answer plain = vorn_records::call(VORN_ATTR_VORN, 0, records);
  const Answer linker = vorn_records::call(VORN_ATTR_VORN, VORN_FLAG_USED_LINKER, records);
  const Answer forms = vorn_records::call(VORN_ATTR_VORN, VORN_FLAG_UNSAFE_SPELLINGS, records);
  const Answer trace = vorn_records::call(VORN_ATTR_VORN, VORN_FLAG_TRACE, records);
  const Answer guard = vorn_records::call(VORN_ATTR_VORN, VORN_FLAG_UNWIND_GUARD, records);
  for (const Answer* a : {&plain, &linker, &forms, &trace, &guard}) ASSERT_EQ(a->status, VORN_OK);
  const struct {
    const Answer& answer;
    bool linker, forms, trace, guard;
  } cases[] = {{plain, false, false, false, false},
               {linker, true, false, false, false},
               {forms, false, true, false, false},
               {trace, false, false, true, false},
               {guard, false, false, false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.answer.bytes.find("#[used(linker)]") != std::string::npos, c.linker);
    EXPECT_EQ(c.answer.bytes.find("unsafe(link_section") != std::string::npos, c.forms);
    EXPECT_EQ(c.answer.bytes.find("vorn_trace_0_1_0_on") != std::string::npos, c.trace);
    EXPECT_EQ(c.answer.bytes.find("__vorn_body") != std::string::npos, c.guard);
  }
}

// The version names the C symbols of the trace, each character that a
// Rust name cannot hold written `_`; anything but a crate's version is a
// fault of the caller.
TEST(Abi, TheVersionNamesTheTraceSymbols) {
  const std::string records = vorn_records::encode_input(lex_fragments("fn init() {}"));
  const auto call = [&](const std::string& version, const std::uint8_t* at) {
    std::uint8_t* out = nullptr;
    std::size_t len = 0;
    Answer a;
    a.status = vorn_expand(VORN_ATTR_KESH, VORN_FLAG_TRACE, at, version.size(), nullptr, 0,
                           reinterpret_cast<const std::uint8_t*>(records.data()), records.size(),
                           &out, &len);
    a.buffer = out != nullptr;
    if (out) a.bytes.assign(reinterpret_cast<const char*>(out), len);
    vorn_free(out, len);
    return a;
  };
  const auto bytes = [](const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
  };
  const struct {
    const char* version;
    const char* symbol;
  } good[] = {
      {"0.1.0", "vorn_trace_0_1_0_"},
      {"12.0.3", "vorn_trace_12_0_3_"},
      {"1.0.0-rc.1+build-5", "vorn_trace_1_0_0_rc_1_build_5_"},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.version);
    const Answer a = call(c.version, bytes(c.version));
    ASSERT_EQ(a.status, VORN_OK) << a.bytes;
    for (const char* what : {"on", "start", "line"}) {
      EXPECT_NE(a.bytes.find(std::string(c.symbol) + what + "("), std::string::npos) << what;
    }
  }
  for (const char* version : {"", "0.1.0 ", "0.1\n", "0_1_0", "0.1.0/x", "\xc3\xbc"}) {
    SCOPED_TRACE(version);
    const Answer a = call(version, bytes(version));
    EXPECT_EQ(a.status, VORN_INTERNAL);
    EXPECT_EQ(decoded(a).message, "malformed version");
  }
  const std::string some = "0.1.0";
  EXPECT_EQ(call(some, nullptr).status, VORN_INTERNAL);
}

// Records of every kind and flag the bridge writes are read as the tokens
// they stand for: the answer is the C++ entry's for those tokens.
TEST(Abi, RecordsAreReadAsTheirTokens) {
  // #[a] $( pub ) fn f() { x += 'y'; r#z }
  const std::string records =
      rec(VORN_RECORD_PUNCT, 0, "#") + rec(VORN_RECORD_OPEN, VORN_BRACKET) +
      rec(VORN_RECORD_IDENT, 0, "a") + rec(VORN_RECORD_CLOSE, VORN_BRACKET) +
      rec(VORN_RECORD_IDENT, 0, "fn") + rec(VORN_RECORD_OPEN, VORN_NONE) +
      rec(VORN_RECORD_IDENT, 0, "f") + rec(VORN_RECORD_CLOSE, VORN_NONE) +
      rec(VORN_RECORD_OPEN, VORN_PAREN) + rec(VORN_RECORD_CLOSE, VORN_PAREN) +
      rec(VORN_RECORD_OPEN, VORN_BRACE) + rec(VORN_RECORD_IDENT, 0, "x") +
      rec(VORN_RECORD_PUNCT, VORN_FLAG_JOINT, "+") + rec(VORN_RECORD_PUNCT, 0, "=") +
      rec(VORN_RECORD_LITERAL, 0, "'y'") + rec(VORN_RECORD_PUNCT, 0, ";") +
      rec(VORN_RECORD_IDENT, 0, "r#z") + rec(VORN_RECORD_CLOSE, VORN_BRACE);
  const Tokens input = lex_fragments("#[a] fn $(f)() { x += 'y'; r#z }");
  for (Attr a : {Attr::Vorn, Attr::Kesh}) {
    const Answer got = vorn_records::call(abi_attr(a), 0, records);
    ASSERT_EQ(got.status, VORN_OK) << got.bytes;
    EXPECT_EQ(decoded(got).text, vorn::std_str(vorn::expand(a, Tokens(), input).text));
    const vorn::Resolved r = vorn::resolve(decoded(got).text, input);
    ASSERT_TRUE(r.ok) << r.error;
  }
}

// The compiler hands `$crate` over as one identifier, and a macro fragment
// may put it anywhere: in an attribute's path, a body, a type, an
// initializer, the attribute's own tokens.  Every such item expands.
TEST(Abi, CrateIdentifiersAnywhereExpand) {
  const std::string crate = rec(VORN_RECORD_IDENT, 0, "$crate");
  const std::string sep = rec(VORN_RECORD_PUNCT, VORN_FLAG_JOINT, ":") + rec(VORN_RECORD_PUNCT, 0, ":");
  const std::string path = crate + sep + rec(VORN_RECORD_IDENT, 0, "x");
  const std::string attr = rec(VORN_RECORD_PUNCT, 0, "#") + rec(VORN_RECORD_OPEN, VORN_BRACKET) +
                           path + rec(VORN_RECORD_CLOSE, VORN_BRACKET);
  const std::string call = path + rec(VORN_RECORD_OPEN, VORN_PAREN) + rec(VORN_RECORD_CLOSE, VORN_PAREN);
  const std::string fn = attr + rec(VORN_RECORD_IDENT, 0, "fn") + rec(VORN_RECORD_IDENT, 0, "f") +
                         rec(VORN_RECORD_OPEN, VORN_PAREN) + rec(VORN_RECORD_CLOSE, VORN_PAREN) +
                         rec(VORN_RECORD_OPEN, VORN_BRACE) + call + rec(VORN_RECORD_CLOSE, VORN_BRACE);
  const std::string st = attr + rec(VORN_RECORD_IDENT, 0, "static") + rec(VORN_RECORD_IDENT, 0, "X") +
                         rec(VORN_RECORD_PUNCT, 0, ":") + rec(VORN_RECORD_OPEN, VORN_NONE) + path +
                         rec(VORN_RECORD_CLOSE, VORN_NONE) + rec(VORN_RECORD_PUNCT, 0, "=") +
                         call + rec(VORN_RECORD_PUNCT, 0, ";");
  const std::string args = rec(VORN_RECORD_IDENT, 0, "crate") + rec(VORN_RECORD_PUNCT, 0, "=") + path;
  for (const std::string* item : {&fn, &st}) {
    for (std::uint32_t a : {VORN_ATTR_VORN, VORN_ATTR_KESH}) {
      if (a == VORN_ATTR_KESH && item == &st) continue;
      for (const std::string* attr_tokens : {static_cast<const std::string*>(nullptr), &args}) {
        const Answer r = vorn_records::call(a, 0, *item, attr_tokens ? *attr_tokens : std::string());
        EXPECT_EQ(r.status, VORN_OK) << r.bytes.substr(0, 200);
      }
    }
  }
}

// An identifier record whose text is no name (`a"` would make a template
// that does not lex, `x() {} fn y` would add tokens of its own, and text
// that is not UTF-8: a stray byte, a cut or overlong sequence, a surrogate)
// is a fault of the exchange, wherever it stands: the item's name, its
// body, the attribute's tokens.  It never reaches the expansion.  The
// compiler's own identifiers all pass: raw, beyond ASCII, `_`, `$crate`.
TEST(Abi, IdentifierRecordsThatAreNoNamesAreInternalErrors) {
  for (const char* name : {"a\"", "x() {} fn y", "a b", "1x", "r#", "r#1", "r#$crate", "$crat",
                           "a$crate", "\x84", "a\xC3", "\xC0\xAF", "\xED\xA0\x80",
                           "\xF4\x90\x80\x80"}) {
    SCOPED_TRACE(name);
    const std::string in_body = rec(VORN_RECORD_IDENT, 0, "fn") + rec(VORN_RECORD_IDENT, 0, "f") +
                                rec(VORN_RECORD_OPEN, VORN_PAREN) +
                                rec(VORN_RECORD_CLOSE, VORN_PAREN) +
                                rec(VORN_RECORD_OPEN, VORN_BRACE) + rec(VORN_RECORD_IDENT, 0, name) +
                                rec(VORN_RECORD_CLOSE, VORN_BRACE);
    for (std::uint32_t attr : {VORN_ATTR_VORN, VORN_ATTR_KESH}) {
      for (const Answer& a : {vorn_records::call(attr, 0, empty_fn(name)),
                              vorn_records::call(attr, 0, in_body),
                              vorn_records::call(attr, 0, kGood, rec(VORN_RECORD_IDENT, 0, name))}) {
        EXPECT_EQ(a.status, VORN_INTERNAL) << a.bytes.substr(0, 200);
        EXPECT_EQ(a.bytes, malformed("identifier that is no name"));
      }
    }
  }
  for (const char* name : {"f", "_", "_0", "r#match", "\xC3\xBC" "ber", "\xE6\x97\xA5"}) {
    SCOPED_TRACE(name);
    for (std::uint32_t attr : {VORN_ATTR_VORN, VORN_ATTR_KESH}) {
      const Answer a = vorn_records::call(attr, 0, empty_fn(name));
      EXPECT_EQ(a.status, VORN_OK) << a.bytes.substr(0, 200);
    }
  }
}

// `$crate` is an identifier but no name: as the item's name it is a syntax
// error at that record.
TEST(Abi, CrateAsTheItemsNameIsASyntaxError) {
  for (std::uint32_t attr : {VORN_ATTR_VORN, VORN_ATTR_KESH}) {
    const Answer a = vorn_records::call(attr, 0, empty_fn("$crate"));
    ASSERT_EQ(a.status, VORN_SYNTAX) << a.bytes.substr(0, 200);
    EXPECT_EQ(decoded(a).at, 1);
  }
}

// A link_section's literal goes back as the user's own token, never as
// text: a literal record that holds more than a literal, or bytes that
// are not UTF-8, cannot reach the expansion's text.
TEST(Abi, SectionLiteralsAreTheUsersTokens) {
  for (const char* literal : {"\".custom\"", "\"a\"] #[b = \"c\"", "\"\x84\""}) {
    SCOPED_TRACE(literal);
    const std::string args = rec(VORN_RECORD_IDENT, 0, "link_section") +
                             rec(VORN_RECORD_PUNCT, 0, "=") + rec(VORN_RECORD_LITERAL, 0, literal);
    const Answer r = vorn_records::call(VORN_ATTR_VORN, 0, kGood, args);
    ASSERT_EQ(r.status, VORN_OK) << r.bytes.substr(0, 200);
    const std::string text = decoded(r).text;
    EXPECT_EQ(text.find(literal), std::string::npos);
    EXPECT_NE(text.find("#[link_section =  $8 ]"), std::string::npos) << text;  // after 6 + 2
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The cut of a template at its holes, which the answer carries.

namespace {

using vorn_records::Segment;

// The cut of `text` as the bridge reads it, or the reason it has none.
bool cut_of(const std::string& text, std::vector<Segment>& segments, std::string& why) {
  vorn::Str out = vorn::engine_str(text), reason;
  if (!vorn::cut(vorn::engine_str(text), out, reason)) {
    why = vorn::std_str(reason);
    return false;
  }
  Decoded d;
  std::string bad;
  const bool read = vorn_records::decode_answer(
      VORN_OK, reinterpret_cast<const std::uint8_t*>(out.data()), out.size(), d, bad);
  EXPECT_TRUE(read) << bad;
  segments = d.cut;
  return true;
}

Segment run(const char* t) { return Segment{VORN_SEGMENT_RUN, t}; }
Segment tree(const char* t) { return Segment{VORN_SEGMENT_TREE, t}; }
Segment suffixed(const char* t) { return Segment{VORN_SEGMENT_SUFFIXED, t}; }
Segment mixed(const char* t) { return Segment{VORN_SEGMENT_MIXED, t}; }
Segment open(int delimiter) { return Segment{VORN_SEGMENT_OPEN, "", delimiter}; }
const Segment kClose{VORN_SEGMENT_CLOSE, ""};

}  // namespace

TEST(Cut, TemplatesAreCutAtTheirHolesOnly) {
  const Segment paren = open(VORN_PAREN), brace = open(VORN_BRACE), bracket = open(VORN_BRACKET);
  const struct {
    std::string text;
    std::vector<Segment> want;
  } cases[] = {
      {"a (b) c", {run("a (b) c")}},
      {"fn $1 () $4", {run("fn "), tree("1"), run(" () "), tree("4"), run("")}},
      {"x { let $rank = (1); $rank } y",
       {run("x "), brace, run(" let "), mixed("rank"), run(" = (1); "), mixed("rank"), run(" "),
        kClose, run(" y")}},
      {"{ [f($\"1_entry\")] }",
       {run(""), brace, run(" "), bracket, run("f"), paren, run(""), suffixed("1_entry"), run(""),
        kClose, run(""), kClose, run(" "), kClose, run("")}},
      // Text that only looks like holes or delimiters.
      {R"####(s(".CRT$XCU", "\"$0(", r#"$1"#, br"$2", '$', '\'', '(', 'static $3))####",
       {run("s"), paren,
        run(R"####(".CRT$XCU", "\"$0(", r#"$1"#, br"$2", '$', '\'', '(', 'static )####"),
        tree("3"), run(""), kClose, run("")}},
      // A raw string is known by the name before its quote and hashes.
      {R"####(f(r##"a"# ($"##, cr#"$1"#) $2)####",
       {run(R"####(f(r##"a"# ($"##, cr#"$1"#) )####"), tree("2"), run("")}},
      {"a // $1 (\n /* ( /* $2 */ */ $3", {run("a // $1 (\n /* ( /* $2 */ */ "), tree("3"), run("")}},
      {"r#fn $x", {run("r#fn "), mixed("x"), run("")}},
      {"\xc3\xa9 '\xc3\xa9' $x", {run("\xc3\xa9 '\xc3\xa9' "), mixed("x"), run("")}},
  };
  for (const auto& c : cases) {
    std::vector<Segment> got;
    std::string why;
    ASSERT_TRUE(cut_of(c.text, got, why)) << c.text << ": " << why;
    EXPECT_TRUE(got == c.want) << c.text;
  }
}

// A template that does not scan is the generator's fault, reported as an
// internal error, never a panic.
TEST(Cut, FaultyTemplatesAreRefused) {
  const std::string deep = std::string(VORN_MAX_TEMPLATE_DEPTH + 1, '(') +
                           std::string(VORN_MAX_TEMPLATE_DEPTH + 1, ')');
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"(a]", "unbalanced"},
      {"(a", "unbalanced"},
      {"a)", "unbalanced"},
      {"\"a", "unterminated"},
      {"r#\"a\"", "unterminated"},
      {"/* a", "unterminated"},
      {"$\"1a", "unterminated"},
      {"$", "without a hole"},
      {"$ 1", "without a hole"},
      {"$\xc3\xa9", "without a hole"},
      {"$r#x", "runs into"},
      {"$1\xc3\xa9", "runs into"},
      {"$b\"x\"", "runs into"},
      {deep, "nested too deeply"},
  };
  for (const auto& c : cases) {
    std::vector<Segment> got;
    std::string why;
    EXPECT_FALSE(cut_of(c.text, got, why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
}
