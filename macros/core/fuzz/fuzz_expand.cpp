// libFuzzer target over the C entry point.
//
// The input is Rust text, lexed the way the compiler would hand it to the
// attribute, `$crate` as the one identifier the compiler makes of it in a
// macro's expansion (tools/notation.h); a first byte below 0x09 is not text
// but picks a mode:
//
//   0x00        the rest is a whole item
//   0x01        the rest is raw input records, handed over unchecked (the
//               dictionary has a `$crate` identifier's record)
//   0x02        the rest is the type of `static X: ... = 0;`
//   0x03        the rest is the initializer of `static X: u8 = ...;`
//   0x04        the rest follows `fn f` (generics, parameters, return type,
//               where-clause) before a `{}` body
//   0x05        the rest is the inside of `#[...]` on `fn f() {}`
//   0x06        the rest precedes `fn f() {}` (attributes, visibility,
//               qualifiers)
//   0x07        the rest is a whole item in which `$(...)` stands for an
//               invisible group, the way a macro_rules fragment arrives
//   0x08        the rest is the attribute's own tokens, on `fn f() {}`, with
//               `$(...)` for invisible groups (`$n:literal`, `$m:meta`)
//
// Every input goes through both attributes with each switch on and off.
// The properties, each an abort when violated:
//   - every answer has a buffer and a status of abi.h; every status but
//     VORN_OK carries a message, a syntax error's record is one of the
//     input's or -1;
//   - malformed records always answer VORN_INTERNAL, well-formed ones never
//     do (an identifier's text must be a name or `$crate`);
//   - the C entry point answers what the C++ entry answers for the same
//     tokens and options;
//   - a template lexes, has no `@` (an unfilled placeholder of a
//     generator), and every hole names a tree of the item or of the
//     attribute's tokens (a token that exists and is no Close); two holes
//     name the same tree or trees apart;
//   - for items that came from text: the filled template prints to text
//     that lexes to the same tokens again (invisible delimiters print as
//     nothing).
// Each output buffer is released with vorn_free, so a leak is reported too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "abi.h"
#include "lexer.h"
#include "lib.h"
#include "notation.h"
#include "printer.h"
#include "records.h"
#include "resolve.h"
#include "token.h"

namespace {

using vorn::Kind;
using vorn::Token;
using vorn::Tokens;

std::string shown;  // the input under test, for the report

[[noreturn]] void violated(const std::string& what) {
  std::fprintf(stderr, "\n==== property violated: %s\n==== input: %s\n", what.c_str(),
               shown.c_str());
  std::abort();
}

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Ident: return "ident";
    case Kind::Punct: return "punct";
    case Kind::Literal: return "literal";
    case Kind::Open: return "open";
    case Kind::Close: return "close";
  }
  return "?";
}

std::string describe(const Token& t) {
  std::string s = kind_name(t.kind);
  s += " `" + vorn::display(t) + "`";
  if (t.kind == Kind::Open || t.kind == Kind::Close)
    s += " delim " + std::to_string(static_cast<int>(t.delim));
  if (t.joint) s += " joint";
  return s;
}

// The token comparison of the tests: kinds, texts, delimiters, raw-ness, and
// joint-ness where punctuation follows punctuation.  -1 when equal, else the
// first index that differs.
long first_difference(const Tokens& a, const Tokens& b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    bool same = x.kind == y.kind && x.text == y.text && x.raw == y.raw;
    if (same && (x.kind == Kind::Open || x.kind == Kind::Close)) same = x.delim == y.delim;
    if (same && x.kind == Kind::Punct && i + 1 < n && a[i + 1].kind == Kind::Punct &&
        b[i + 1].kind == Kind::Punct)
      same = x.joint == y.joint;
    if (!same) return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::string at(const Tokens& ts, long i) {
  return static_cast<std::size_t>(i) < ts.size() ? describe(ts[static_cast<std::size_t>(i)])
                                                  : "<end>";
}

// The tokens without the delimiters of invisible groups: what printing keeps.
Tokens visible(const Tokens& ts) {
  Tokens r;
  r.reserve(ts.size());
  for (const Token& t : ts) {
    if ((t.kind == Kind::Open || t.kind == Kind::Close) && t.delim == vorn::Delim::None)
      continue;
    r.push_back(t);
  }
  return r;
}

std::string call_name(std::uint32_t attr, std::uint32_t flags) {
  return std::string(attr == VORN_ATTR_VORN ? "#[vorn]" : "#[kesh]") +
         (flags & VORN_FLAG_USED_LINKER ? " used_linker" : "") +
         (flags & VORN_FLAG_UNSAFE_SPELLINGS ? " unsafe_spellings" : "") +
         (flags & VORN_FLAG_TRACE ? " trace" : "");
}

// A `$` and then `crate`, which the notation reads back as one identifier:
// None groups printed as nothing can put them side by side.
bool dollar_crate(const Tokens& ts) {
  for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
    if (vorn::is_punct(ts[i], '$') && vorn::is_ident(ts[i + 1], "crate")) return true;
  }
  return false;
}

// The checks on one answer for well-formed records.  `relex` asks for the
// print / lex round trip, which only text that came from the lexer can
// make.
void check_answer(std::uint32_t attr, std::uint32_t flags, const Tokens& args,
                  const Tokens& input, const vorn_records::Answer& a, bool relex) {
  const std::string name = call_name(attr, flags);
  if (!a.buffer) violated(name + ": no buffer");
  vorn_records::Decoded d;
  std::string why;
  if (!vorn_records::decode_answer(a, d, why)) violated(name + ": bad answer: " + why);
  if (a.status == VORN_INTERNAL)
    violated(name + ": internal error for well-formed records: " + a.bytes);
  if (a.status != VORN_OK && d.message.empty()) violated(name + ": no message");
  const auto n = static_cast<std::int32_t>(input.size());
  if (a.status == VORN_SYNTAX && (d.at < -1 || d.at >= n))
    violated(name + ": syntax error at record " + std::to_string(d.at) + " of " +
             std::to_string(n));

  vorn::Options opt;
  opt.used_linker = (flags & VORN_FLAG_USED_LINKER) != 0;
  opt.unsafe_spellings = (flags & VORN_FLAG_UNSAFE_SPELLINGS) != 0;
  opt.trace = (flags & VORN_FLAG_TRACE) != 0;
  opt.version = vorn_records::kVersion;
  const vorn::Expansion e =
      vorn::expand(attr == VORN_ATTR_VORN ? vorn::Attr::Vorn : vorn::Attr::Kesh, args, input, opt);
  const std::int32_t want = e.status == vorn::Expansion::Status::Ok       ? VORN_OK
                            : e.status == vorn::Expansion::Status::Syntax ? VORN_SYNTAX
                                                                          : VORN_REFUSED;
  if (a.status != want)
    violated(name + ": status " + std::to_string(a.status) + ", the C++ entry's " +
             std::to_string(want));
  if (d.text != vorn::std_str(e.text) || d.message != vorn::std_str(e.message) ||
      (a.status == VORN_SYNTAX && d.at != e.at))
    violated(name + ": the C entry point and the C++ entry answer differently");
  if (a.status != VORN_OK) return;

  if (d.text.find('@') != std::string::npos) violated(name + ": `@` in the template: " + d.text);
  const vorn::Resolved r = vorn::resolve(d.text, input, args);
  if (!r.ok) violated(name + ": " + r.error + " in the template: " + d.text);
  for (const vorn::Hole& h : r.holes) {
    for (const vorn::Hole& k : r.holes) {
      if (h.tree < k.tree && static_cast<std::size_t>(k.tree - h.tree) < h.size)
        violated(name + ": hole $" + std::to_string(k.tree) + " inside hole $" +
                 std::to_string(h.tree));
    }
  }
  const Tokens printable = visible(r.tokens);
  if (!relex || dollar_crate(printable)) return;

  const std::string text = vorn::print(r.tokens);
  vorn::Notated again_notated;
  vorn::LexError err;
  if (!vorn::lex_notated(text, vorn::kCrateOnly, false, again_notated, err))
    violated(name + ": the printed expansion does not lex: " + err.message + " at " +
             std::to_string(err.offset) + " in: " + text);
  const Tokens& again = again_notated.tokens;
  const long diff = first_difference(again, printable);
  if (diff >= 0)
    violated(name + ": the printed expansion lexes differently at token " +
             std::to_string(diff) + ": " + at(again, diff) + " instead of " +
             at(printable, diff) + " in: " + text);
}

const std::uint32_t kAttrs[] = {VORN_ATTR_VORN, VORN_ATTR_KESH};
// Each switch on and off, the trace with and without the 2024 forms.
const std::uint32_t kFlags[] = {0, VORN_FLAG_USED_LINKER | VORN_FLAG_UNSAFE_SPELLINGS,
                                VORN_FLAG_TRACE, VORN_FLAG_TRACE | VORN_FLAG_UNSAFE_SPELLINGS};

// Raw records: the C entry point must sort them exactly as the format does.
void fuzz_records(const std::uint8_t* p, std::size_t n) {
  Tokens input;
  std::string why;
  const bool well_formed = vorn_records::decode_input(p, n, input, why);
  shown = "<" + std::to_string(n) + " bytes of records" +
          (well_formed ? ">" : ", malformed: " + why + ">");
  for (std::uint32_t attr : kAttrs) {
    for (std::uint32_t flags : kFlags) {
      const vorn_records::Answer a = vorn_records::call(attr, flags, nullptr, 0, p, n);
      if (well_formed) {
        check_answer(attr, flags, Tokens(), input, a, false);
      } else if (a.status != VORN_INTERNAL || a.bytes.empty() || !a.buffer) {
        violated(call_name(attr, flags) + ": malformed records (" + why + ") give status " +
                 std::to_string(a.status) + ": " + a.bytes);
      }
    }
  }
}

// `text` as the item, `args_text` as the tokens inside the attribute's
// parentheses; `$(...)` is an invisible group in the item when `fragments`,
// and in the attribute's tokens always.
void fuzz_text(const std::string& text, bool fragments = false,
               const std::string& args_text = std::string()) {
  vorn::Notated item, attr_tokens;
  vorn::LexError err;
  if (!vorn::lex_notated(text, fragments ? vorn::kFragments : vorn::kCrateOnly, false, item,
                         err) ||
      !vorn::lex_notated(args_text, vorn::kFragments, false, attr_tokens, err))
    return;
  const Tokens& input = item.tokens;
  const Tokens& args = attr_tokens.tokens;
  shown = args_text.empty() ? text : "#[...(" + args_text + ")] " + text;
  const std::string records = vorn_records::encode_input(input);
  const std::string arg_records = vorn_records::encode_input(args);
  for (std::uint32_t attr : kAttrs) {
    for (std::uint32_t flags : kFlags) {
      check_answer(attr, flags, args, input,
                   vorn_records::call(attr, flags, records, arg_records), true);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] < 0x09) {
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0]) {
      case 0x01: fuzz_records(data + 1, size - 1); break;
      case 0x02: fuzz_text("static X: " + rest + " = 0;"); break;
      case 0x03: fuzz_text("static X: u8 = " + rest + ";"); break;
      case 0x04: fuzz_text("fn f" + rest + " {}"); break;
      case 0x05: fuzz_text("#[" + rest + "] fn f() {}"); break;
      case 0x06: fuzz_text(rest + " fn f() {}"); break;
      case 0x07: fuzz_text(rest, true); break;
      case 0x08: fuzz_text("fn f() {}", false, rest); break;
      default: fuzz_text(rest); break;
    }
    return 0;
  }
  fuzz_text(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
