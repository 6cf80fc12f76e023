// The C entry point's record formats (see abi.h), written and read the way
// the Rust bridge does it.  Shared by the ABI tests and the fuzzer, so it
// depends on nothing but the engine's token model.
#ifndef VORN_TEST_RECORDS_H
#define VORN_TEST_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "abi.h"
#include "std_str.h"
#include "token.h"

namespace vorn_records {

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
      case Kind::User:
      case Kind::Text: put_record(o, 0xff, 0, ""); break;  // never in an input
    }
  }
  return o;
}

// Reads input records the way the format describes them.  False, with the
// reason, when they are not well formed; on success the tokens carry
// `ref` = index and linked groups, as the engine expects them.
inline bool decode_input(const std::uint8_t* p, std::size_t n, vorn::Tokens& ts,
                         std::string& why) {
  using vorn::Kind;
  ts.clear();
  std::size_t i = 0;
  while (i < n) {
    if (n - i < 6) return bad(why, "truncated record");
    std::uint8_t kind = p[i], flags = p[i + 1];
    std::uint32_t len = get32(p + i + 2);
    i += 6;
    if (len > n - i) return bad(why, "truncated record text");
    std::string text(reinterpret_cast<const char*>(p + i), len);
    i += len;
    vorn::Token t;
    t.ref = static_cast<std::int32_t>(ts.size());
    switch (kind) {
      case VORN_RECORD_IDENT:
        t.kind = Kind::Ident;
        t.raw = vorn::has_raw_prefix(text.data(), text.size());
        t.text = t.raw ? text.substr(vorn::kRawPrefixSize) : text;
        if (t.text.empty()) return bad(why, "empty identifier");
        break;
      case VORN_RECORD_PUNCT:
        if (text.size() != 1) return bad(why, "punctuation must be one character");
        t.kind = Kind::Punct;
        t.joint = (flags & 1) != 0;
        t.text = text;
        break;
      case VORN_RECORD_LITERAL:
        t.kind = Kind::Literal;
        t.text = text;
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

// Reads output records into tokens (a USER record becomes a User token naming its
// input record).  False, with the reason, on anything the format does not
// allow, including a `ref` outside the input of `input_size` tokens.
inline bool decode_output(const std::uint8_t* p, std::size_t n, std::size_t input_size,
                          vorn::Tokens& ts, std::string& why) {
  using vorn::Kind;
  ts.clear();
  std::size_t i = 0;
  while (i < n) {
    if (n - i < 10) return bad(why, "truncated output record");
    std::uint8_t op = p[i], flags = p[i + 1];
    std::int32_t ref = static_cast<std::int32_t>(get32(p + i + 2));
    std::uint32_t len = get32(p + i + 6);
    i += 10;
    if (len > n - i) return bad(why, "truncated output text");
    vorn::Token t;
    t.ref = ref;
    t.text.assign(reinterpret_cast<const char*>(p + i), len);
    i += len;
    bool in_input = ref >= 0 && static_cast<std::size_t>(ref) < input_size;
    if (op == VORN_RECORD_USER ? !in_input : !(ref == -1 || in_input))
      return bad(why, "ref " + std::to_string(ref) + " outside the input");
    switch (op) {
      case VORN_RECORD_IDENT:
        t.kind = Kind::Ident;
        t.raw = (flags & 1) != 0;
        if (t.text.empty()) return bad(why, "empty output identifier");
        break;
      case VORN_RECORD_PUNCT:
        t.kind = Kind::Punct;
        t.joint = (flags & 1) != 0;
        if (t.text.size() != 1) return bad(why, "output punctuation of several characters");
        break;
      case VORN_RECORD_LITERAL: t.kind = Kind::Literal; break;
      case VORN_RECORD_OPEN:
      case VORN_RECORD_CLOSE:
        if (flags > VORN_NONE) return bad(why, "bad output delimiter");
        t.kind = op == VORN_RECORD_OPEN ? Kind::Open : Kind::Close;
        t.delim = static_cast<vorn::Delim>(flags);
        break;
      case VORN_RECORD_USER:
        t.kind = Kind::User;
        if (!t.text.empty()) return bad(why, "user record with text");
        break;
      case VORN_RECORD_TEXT:
        t.kind = Kind::Text;
        if (ref != -1) return bad(why, "text record with a span");
        break;
      default:
        return bad(why, "bad output op");
    }
    ts.push_back(std::move(t));
  }
  if (!vorn::link_groups(ts)) return bad(why, "unbalanced output groups");
  return true;
}

// One call of the C entry point, its buffer copied and released.
struct Answer {
  std::int32_t status = -1;
  std::string bytes;
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }
};

inline Answer call(std::uint32_t attr, std::uint32_t flags, const std::uint8_t* args,
                   std::size_t args_len, const std::uint8_t* input, std::size_t len) {
  Answer a;
  std::uint8_t* out = nullptr;
  std::size_t out_len = 0;
  a.status = vorn_expand(attr, flags, args, args_len, input, len, &out, &out_len);
  if (out) a.bytes.assign(reinterpret_cast<const char*>(out), out_len);
  vorn_free(out, out_len);
  return a;
}

inline Answer call(std::uint32_t attr, std::uint32_t flags, const std::string& records,
                   const std::string& args = std::string()) {
  return call(attr, flags, reinterpret_cast<const std::uint8_t*>(args.data()), args.size(),
              reinterpret_cast<const std::uint8_t*>(records.data()), records.size());
}

}  // namespace vorn_records

#endif
