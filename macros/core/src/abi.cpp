// The C entry point: the decode phase (the bridge's records to tokens, its
// groups linked), the C++ entry (lib.h), the answer encoded.  Nothing is
// thrown (base.h), so nothing can cross it.
#include "abi.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lib.h"
#include "template.h"

namespace vorn {
namespace {

// The records of one stream as tokens, as `expand` takes them: every group
// linked.  False, with the reason, for records the format does not allow.
bool decode(const std::uint8_t* p, std::size_t n, Tokens& ts, Str& why) {
  std::size_t i = 0;
  while (i < n) {
    // `i` never passes `n` here, so `n - i` cannot wrap, and an empty stream skips the loop
    // without `p` being read.
    if (n - i < VORN_RECORD_HEADER_SIZE) {
      why = "truncated record";
      return false;
    }
    std::uint8_t kind = p[i], flags = p[i + 1];
    // The length is little-endian and put together byte by byte, so neither alignment nor the
    // host's byte order matters: 05 01 00 00 gives 5 + 256 = 261. Each byte is widened before its
    // shift, which keeps the top one out of a signed int's sign bit.
    std::uint32_t len = static_cast<std::uint32_t>(p[i + 2]) |
                        static_cast<std::uint32_t>(p[i + 3]) << 8 |
                        static_cast<std::uint32_t>(p[i + 4]) << 16 |
                        static_cast<std::uint32_t>(p[i + 5]) << 24;
    i += VORN_RECORD_HEADER_SIZE;
    // Compared with what is left, since `i + len` could wrap where size_t has 32 bits.
    if (len > n - i) {
      why = "truncated record text";
      return false;
    }
    Token t;
    const char* text = reinterpret_cast<const char*>(p + i);
    switch (kind) {
      case VORN_RECORD_IDENT:
        if (len == 0) {
          why = "empty identifier";
          return false;
        }
        // The prefix moves into `raw`: `r#type` is stored as the text `type`, and the name check
        // below sees the text without it.
        if (has_raw_prefix(text, len)) {
          t.raw = true;
          t.text.assign(text + kRawPrefixSize, len - kRawPrefixSize);
        } else {
          t.text.assign(text, len);
        }
        t.kind = Kind::Ident;
        // Every identifier the compiler makes (token.h): what is no name
        // never reaches a derived name.
        if (!is_name_text(t.text) && !is_dollar_crate(t)) {
          why = "identifier that is no name";
          return false;
        }
        break;
      case VORN_RECORD_PUNCT:
        // `len` counts bytes, so a character of several UTF-8 bytes is refused too.
        if (len != 1) {
          why = "punctuation must be one character";
          return false;
        }
        t.kind = Kind::Punct;
        t.joint = (flags & VORN_FLAG_JOINT) != 0;
        t.text.assign(text, len);
        break;
      case VORN_RECORD_LITERAL:
        t.kind = Kind::Literal;
        t.text.assign(text, len);
        break;
      case VORN_RECORD_OPEN:
      case VORN_RECORD_CLOSE:
        // For a group's records the flags byte is the delimiter. This bound must come before the
        // cast to Delim below; the cast to Kind likewise needs Kind's values to equal the record
        // kinds.
        if (flags > VORN_NONE) {
          why = "bad delimiter";
          return false;
        }
        t.kind = static_cast<Kind>(kind);
        t.delim = static_cast<Delim>(flags);
        break;
      default:
        why = "bad record kind";
        return false;
    }
    // Skips the text for delimiters as well, whose text is not stored.
    i += len;
    ts.push_back(move(t));
    // Tested after the push: exactly kMaxTokens tokens pass, and one more ends the loop before the
    // rest is read.
    if (ts.size() > kMaxTokens) {
      why = "input too large";
      return false;
    }
  }
  if (!link_groups(ts)) {
    why = "unbalanced groups";
    return false;
  }
  return true;
}

// A crate's version as cargo gives it: not empty, letters, digits and the
// separators of a semantic version.
bool is_version(const std::uint8_t* p, std::size_t n) {
  if (n == 0 || !p) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t c = p[i];
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    c == '.' || c == '-' || c == '+';
    if (!ok) return false;
  }
  return true;
}

Options options(std::uint32_t flags, const std::uint8_t* version, std::size_t version_len) {
  Options opt;
  // Relies on is_version having accepted these bytes, so the pointer is not null.
  opt.version.assign(reinterpret_cast<const char*>(version), version_len);
  opt.used_linker = (flags & VORN_FLAG_USED_LINKER) != 0;
  opt.unsafe_spellings = (flags & VORN_FLAG_UNSAFE_SPELLINGS) != 0;
  opt.trace = (flags & VORN_FLAG_TRACE) != 0;
  opt.unwind_guard = (flags & VORN_FLAG_UNWIND_GUARD) != 0;
  return opt;
}

// A syntax error's answer: the offending record, then the message.
Str syntax_answer(const Expansion& e) {
  Str o;
  // An `at` of -1 travels as 0xFFFFFFFF and reads back as -1 in a signed 32-bit field.
  put32(o, static_cast<std::uint32_t>(e.at));
  return o + e.message;
}

std::int32_t hand_over(const char* bytes, std::size_t n, std::int32_t status,
                       std::uint8_t** out, std::size_t* out_len) noexcept {
  // At least one byte is asked for, because malloc(0) may return null, which here must mean
  // failure. `out` then keeps the null that vorn_expand stored.
  std::uint8_t* p = static_cast<std::uint8_t*>(std::malloc(n ? n : 1));
  if (!p) return -1;
  if (n) std::memcpy(p, bytes, n);
  *out = p;
  *out_len = n;
  return status;
}

std::int32_t hand_over(const Str& bytes, std::int32_t status, std::uint8_t** out,
                       std::size_t* out_len) noexcept {
  return hand_over(bytes.data(), bytes.size(), status, out, out_len);
}

template <std::size_t N>
std::int32_t hand_over(const char (&msg)[N], std::int32_t status, std::uint8_t** out,
                       std::size_t* out_len) noexcept {
  // `N` counts the literal's closing NUL, which is not sent: "malformed version" has N = 18 and
  // gives 17 bytes.
  return hand_over(msg, N - 1, status, out, out_len);
}

}  // namespace
}  // namespace vorn

extern "C" std::int32_t vorn_expand(std::uint32_t attr, std::uint32_t flags,
                                    const std::uint8_t* version, std::size_t version_len,
                                    const std::uint8_t* attr_input, std::size_t attr_len,
                                    const std::uint8_t* input, std::size_t input_len,
                                    std::uint8_t** output, std::size_t* output_len) {
  using namespace vorn;
  // Without both pointers there is nowhere to put a message, hence a bare -1, as when allocation
  // fails.
  if (!output || !output_len) return -1;
  *output = nullptr;
  *output_len = 0;
  Tokens attr_ts, ts;
  Str why;
  if (!is_version(version, version_len)) {
    return hand_over("malformed version", VORN_INTERNAL, output, output_len);
  }
  // The order matters: null pointers with a length are caught before decode would read them, while
  // null with length 0 is an empty stream. The attribute's records go first, so their reason wins
  // when both streams are malformed.
  if ((input_len && !input) || (attr_len && !attr_input) || attr > VORN_ATTR_KESH ||
      !decode(attr_input, attr_len, attr_ts, why) || !decode(input, input_len, ts, why)) {
    // Still empty when a check ahead of the decoding failed.
    if (why.empty()) why = "bad arguments";
    return hand_over("malformed token records (" + why + ")",
                     VORN_INTERNAL, output, output_len);
  }
  const Expansion e =
      expand(attr == VORN_ATTR_VORN ? Attr::Vorn : Attr::Kesh, attr_ts, ts,
             options(flags, version, version_len));
  switch (e.status) {
    case Expansion::Status::Ok: {
      Str answer = e.text;
      // A template that cannot be cut counts as a fault of the exchange, not as an error in the
      // user's item.
      if (!cut(e.text, answer, why)) return hand_over(why, VORN_INTERNAL, output, output_len);
      return hand_over(answer, VORN_OK, output, output_len);
    }
    case Expansion::Status::Syntax:
      return hand_over(syntax_answer(e), VORN_SYNTAX, output, output_len);
    case Expansion::Status::Refused: break;
  }
  return hand_over(e.message, VORN_REFUSED, output, output_len);
}

// Pairs with the malloc in hand_over; free needs no length and accepts null.
extern "C" void vorn_free(std::uint8_t* output, std::size_t) { std::free(output); }
