// The C entry point's record formats and answers (see abi.h), written and
// read the way the Rust bridge does it.  Shared by the ABI tests and the
// fuzzer, so it depends on nothing but the engine's token model.
#ifndef VORN_TEST_RECORDS_H
#define VORN_TEST_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "abi.h"
#include "std_str.h"
#include "token.h"

namespace vorn_records {

// The version that the calls below hand over, as the bridge hands over its
// crate's.
constexpr const char* kVersion = "0.1.0";

inline void put32(std::string& o, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) o.push_back(static_cast<char>((v >> (8 * k)) & 0xffu));
}

inline std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline bool bad(std::string& why, const std::string& reason) {
  why = reason;
  return false;
}

// One input record.
inline void put_record(std::string& o, std::uint8_t kind, std::uint8_t flags,
                       const std::string& text) {
  o.push_back(static_cast<char>(kind));
  o.push_back(static_cast<char>(flags));
  put32(o, static_cast<std::uint32_t>(text.size()));
  o += text;
}

// One input record, as bytes.
inline std::string rec(std::uint8_t kind, std::uint8_t flags, const std::string& text = "") {
  std::string o;
  put_record(o, kind, flags, text);
  return o;
}

// The input records for a lexed item.
inline std::string encode_input(const vorn::Tokens& ts) {
  using vorn::Kind;
  std::string o;
  for (const vorn::Token& t : ts) {
    switch (t.kind) {
      case Kind::Ident:
        put_record(o, VORN_RECORD_IDENT, 0, vorn::std_str(vorn::display(t)));
        break;
      case Kind::Punct:
        put_record(o, VORN_RECORD_PUNCT, t.joint ? 1 : 0, vorn::std_str(t.text));
        break;
      case Kind::Literal: put_record(o, VORN_RECORD_LITERAL, 0, vorn::std_str(t.text)); break;
      case Kind::Open:
        put_record(o, VORN_RECORD_OPEN, static_cast<std::uint8_t>(t.delim), "");
        break;
      case Kind::Close:
        put_record(o, VORN_RECORD_CLOSE, static_cast<std::uint8_t>(t.delim), "");
        break;
    }
  }
  return o;
}

// An identifier's name as the compiler makes them: ASCII letters, digits
// and `_`, not first a digit; anything beyond ASCII well-formed UTF-8.
inline bool is_name(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = bytes[i];
    if (c >= 0x80) {
      const std::size_t len = vorn::utf8_length(bytes, s.size(), i);
      if (len == 0) return false;
      i += len;
      continue;
    }
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
    ++i;
  }
  return true;
}

// Reads input records the way the format describes them.  False, with the
// reason, when they are not well formed; on success the groups are linked,
// as the engine expects them.
inline bool decode_input(const std::uint8_t* p, std::size_t n, vorn::Tokens& ts,
                         std::string& why) {
  using vorn::Kind;
  ts.clear();
  std::size_t i = 0;
  while (i < n) {
    if (n - i < VORN_RECORD_HEADER_SIZE) return bad(why, "truncated record");
    std::uint8_t kind = p[i], flags = p[i + 1];
    std::uint32_t len = get32(p + i + 2);
    i += VORN_RECORD_HEADER_SIZE;
    if (len > n - i) return bad(why, "truncated record text");
    std::string text(reinterpret_cast<const char*>(p + i), len);
    i += len;
    vorn::Token t;
    switch (kind) {
      case VORN_RECORD_IDENT:
        t.kind = Kind::Ident;
        // A name, raw or not, or `$crate`, which the compiler hands over as
        // one identifier.
        if (text.empty()) return bad(why, "empty identifier");
        t.raw = vorn::has_raw_prefix(text.data(), text.size());
        t.text = vorn::engine_str(t.raw ? text.substr(vorn::kRawPrefixSize) : text);
        if (!(text == "$crate" || is_name(t.raw ? text.substr(vorn::kRawPrefixSize) : text)))
          return bad(why, "identifier that is no name");
        break;
      case VORN_RECORD_PUNCT:
        if (text.size() != 1) return bad(why, "punctuation must be one character");
        t.kind = Kind::Punct;
        t.joint = (flags & VORN_FLAG_JOINT) != 0;
        t.text = vorn::engine_str(text);
        break;
      case VORN_RECORD_LITERAL:
        t.kind = Kind::Literal;
        t.text = vorn::engine_str(text);
        break;
      case VORN_RECORD_OPEN:
      case VORN_RECORD_CLOSE:
        if (flags > VORN_NONE) return bad(why, "bad delimiter");
        t.kind = kind == VORN_RECORD_OPEN ? Kind::Open : Kind::Close;
        t.delim = static_cast<vorn::Delim>(flags);
        break;
      default:
        return bad(why, "bad record kind");
    }
    ts.push_back(std::move(t));
  }
  if (!vorn::link_groups(ts)) return bad(why, "unbalanced groups");
  return true;
}

// An answer read the way the bridge reads it.
// A segment of an expansion's cut: its kind (VORN_SEGMENT_...) and what
// it stands for, the template's text in it or, for OPEN, the delimiter.
struct Segment {
  int kind;
  std::string text;
  int delimiter = -1;
  bool operator==(const Segment& o) const {
    return kind == o.kind && text == o.text && delimiter == o.delimiter;
  }
};

struct Decoded {
  std::int32_t status = -1;
  std::string text;     // VORN_OK: the template
  std::vector<Segment> cut;  // VORN_OK: its segments
  std::int32_t at = -1;  // VORN_SYNTAX: the offending input record, -1 for the end
  std::string message;  // every other status
};

// Reads the answer of `status` in `p`, `n` bytes.  False, with the reason,
// when the status is none of abi.h's or the bytes do not fit it.
inline bool decode_answer(std::int32_t status, const std::uint8_t* p, std::size_t n,
                          Decoded& d, std::string& why) {
  d = Decoded();
  d.status = status;
  const std::string bytes(reinterpret_cast<const char*>(p), n);
  switch (status) {
    case VORN_OK: {
      if (n < VORN_CUT_TRAILER_SIZE) return bad(why, "expansion without its cut");
      const std::size_t len = get32(p + n - 8), count = get32(p + n - 4);
      if (len > n - VORN_CUT_TRAILER_SIZE ||
          n - len - VORN_CUT_TRAILER_SIZE != count * VORN_SEGMENT_SIZE) {
        return bad(why, "the cut does not fit the answer");
      }
      d.text = bytes.substr(0, len);
      for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* e = p + len + k * VORN_SEGMENT_SIZE;
        const std::size_t start = get32(e + 1), end = get32(e + 5);
        if (e[0] == VORN_SEGMENT_OPEN) {
          d.cut.push_back(Segment{e[0], std::string(), static_cast<int>(start)});
        } else if (e[0] == VORN_SEGMENT_CLOSE) {
          d.cut.push_back(Segment{e[0], std::string()});
        } else if (start <= end && end <= len) {
          d.cut.push_back(Segment{e[0], d.text.substr(start, end - start)});
        } else {
          return bad(why, "a segment outside the template");
        }
      }
      return true;
    }
    case VORN_SYNTAX:
      if (n < VORN_SYNTAX_HEADER_SIZE) return bad(why, "syntax error without its record");
      d.at = static_cast<std::int32_t>(get32(p));
      d.message = bytes.substr(VORN_SYNTAX_HEADER_SIZE);
      return true;
    case VORN_REFUSED:
    case VORN_INTERNAL: d.message = bytes; return true;
    default: return bad(why, "status " + std::to_string(status));
  }
}

// One call of the C entry point, its buffer copied and released.
struct Answer {
  std::int32_t status = -1;
  bool buffer = false;  // a buffer came back
  std::string bytes;
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }
};

inline Answer call(std::uint32_t attr, std::uint32_t flags, const std::uint8_t* args,
                   std::size_t args_len, const std::uint8_t* input, std::size_t len) {
  Answer a;
  std::uint8_t* out = nullptr;
  std::size_t out_len = 0;
  const std::string version = kVersion;
  a.status = vorn_expand(attr, flags, reinterpret_cast<const std::uint8_t*>(version.data()),
                         version.size(), args, args_len, input, len, &out, &out_len);
  a.buffer = out != nullptr;
  if (out) a.bytes.assign(reinterpret_cast<const char*>(out), out_len);
  vorn_free(out, out_len);
  return a;
}

inline Answer call(std::uint32_t attr, std::uint32_t flags, const std::string& records,
                   const std::string& args = std::string()) {
  return call(attr, flags, reinterpret_cast<const std::uint8_t*>(args.data()), args.size(),
              reinterpret_cast<const std::uint8_t*>(records.data()), records.size());
}

inline bool decode_answer(const Answer& a, Decoded& d, std::string& why) {
  return decode_answer(a.status, a.data(), a.bytes.size(), d, why);
}

}  // namespace vorn_records

#endif
