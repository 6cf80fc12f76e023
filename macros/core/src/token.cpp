// The token model's helpers: linking groups, escaping string contents.
#include "token.h"

namespace vorn {

bool link_groups(Tokens& ts) {
  Vec<std::int32_t> open;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    Token& t = ts[i];
    if (t.kind == Kind::Open) {
      open.push_back(static_cast<std::int32_t>(i));
    } else if (t.kind == Kind::Close) {
      if (open.empty()) return false;
      Token& o = ts[static_cast<std::size_t>(open.back())];
      if (o.delim != t.delim) return false;
      o.match = static_cast<std::int32_t>(i);
      t.match = open.back();
      open.pop_back();
    } else {
      t.match = -1;
    }
  }
  return open.empty();
}

Str escape_str(const Str& value) {
  static const char hex[] = "0123456789abcdef";
  Str s;
  s.reserve(value.size() + 2);
  for (char ch : value) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      case '\0': s += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          s += "\\x";
          s += hex[c >> 4];
          s += hex[c & 15];
        } else {
          s += static_cast<char>(c);
        }
    }
  }
  return s;
}

std::size_t utf8_length(const unsigned char* s, std::size_t n, std::size_t i) {
  const unsigned char c = s[i];
  if (c < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (n - i < len || s[i + 1] < lo || s[i + 1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) return 0;
  }
  return len;
}

bool is_name_text(const Str& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
    len = utf8_length(bytes, s.size(), i);
    const unsigned char c = bytes[i];
    const bool word = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9');
    if (len == 0 || (len == 1 && !word)) return false;
  }
  return true;
}

}  // namespace vorn
