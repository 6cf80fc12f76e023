// The token model's helpers and the token builder.
#include "token.h"

namespace vorn {

// Pairs delimiters through a stack of open indices instead of recursion, so nesting depth costs
// heap and not call stack. For `( [ ] )` tokens 0 and 3 get each other's index, as do 1 and 2.
// When it returns false, the tokens before the failure are already relinked.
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
      // Clears a stale link, because append() shifts any match that is not negative.
      t.match = -1;
    }
  }
  return open.empty();
}

// The returned reference points into ts_, so use it before the next token is added.
Token& Stream::push(Kind k) {
  ts_.emplace_back();
  Token& t = ts_.back();
  t.kind = k;
  t.ref = span_;
  return t;
}

Stream& Stream::ident(const Str& name) {
  Token& t = push(Kind::Ident);
  if (has_raw_prefix(name.c_str(), name.size())) {
    t.raw = true;
    t.text = name.substr(kRawPrefixSize);
  } else {
    t.text = name;
  }
  return *this;
}

Stream& Stream::punct(char c) {
  push(Kind::Punct).text.assign(1, c);
  return *this;
}

// Every character but the last is joint: `>>=` gives `>` joint, `>` joint, `=` not joint.
Stream& Stream::puncts(const char* s) {
  for (; *s; ++s) {
    Token& t = push(Kind::Punct);
    t.text.assign(1, *s);
    t.joint = s[1] != '\0';
  }
  return *this;
}

Stream& Stream::str(const Str& value) {
  push(Kind::Literal).text = "\"" + escape_str(value) + "\"";
  return *this;
}

Stream& Stream::group(Delim d, const Stream& inner) {
  std::int32_t open = static_cast<std::int32_t>(ts_.size());
  push(Kind::Open).delim = d;
  append(inner);
  std::int32_t close = static_cast<std::int32_t>(ts_.size());
  Token& c = push(Kind::Close);
  c.delim = d;
  c.match = open;
  // Indexed afresh, since append() may have moved the tokens in memory.
  ts_[static_cast<std::size_t>(open)].match = close;
  return *this;
}

Stream& Stream::text(const Str& rust) {
  if (!ts_.empty() && ts_.back().kind == Kind::Text) {
    ts_.back().text += ' ';
    ts_.back().text += rust;
  } else {
    Token& t = push(Kind::Text);
    t.text = rust;
    t.ref = -1;  // fixed text always takes the call-site span
  }
  return *this;
}

Stream& Stream::user(std::int32_t i) {
  push(Kind::User).ref = i;
  return *this;
}

// Covers the half-open range [begin, end) and stores only the input index at which each step of
// next_tree starts, not the tokens themselves.
Stream& Stream::user_range(const Tokens& input, std::int32_t begin, std::int32_t end) {
  for (std::size_t i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end);
       i = next_tree(input, i)) {
    user(static_cast<std::int32_t>(i));
  }
  return *this;
}

Stream& Stream::append(const Stream& other) {
  std::size_t from = 0;
  if (!other.ts_.empty() && other.ts_[0].kind == Kind::Text) {
    text(other.ts_[0].text);
    from = 1;
  }
  // Taken after the merge above. With 5 tokens here ending in Text, and `other` being Text, Open,
  // Close, the size stays 5 and base is 4, so the Open at 1 lands at 5.
  std::int32_t base = static_cast<std::int32_t>(ts_.size()) - static_cast<std::int32_t>(from);
  ts_.reserve(ts_.size() + other.ts_.size());
  for (std::size_t i = from; i < other.ts_.size(); ++i) {
    const Token& t = other.ts_[i];
    ts_.push_back(t);
    if (t.match >= 0) ts_.back().match = t.match + base;
  }
  return *this;
}

Str escape_str(const Str& value) {
  static const char hex[] = "0123456789abcdef";
  Str s;
  s.reserve(value.size() + 2);
  for (char ch : value) {
    // A plain char may be negative, which would break the range test and the hex index. Bytes from
    // 0x80 up pass through unchanged, keeping UTF-8 intact, while 0x1b becomes `\x1b`.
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

}  // namespace vorn
