// The token model's helpers and the token builder.
#include "token.h"

#include "lexer.h"

namespace vorn {

bool link_groups(Tokens& ts) {
  std::vector<std::int32_t> open;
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

Token& Stream::push(Kind k) {
  ts_.emplace_back();
  Token& t = ts_.back();
  t.kind = k;
  t.ref = span_;
  return t;
}

Stream& Stream::ident(const std::string& name) {
  Token& t = push(Kind::Ident);
  if (name.size() > 2 && name[0] == 'r' && name[1] == '#') {
    t.raw = true;
    t.text = name.substr(2);
  } else {
    t.text = name;
  }
  return *this;
}

Stream& Stream::punct(char c) {
  push(Kind::Punct).text.assign(1, c);
  return *this;
}

Stream& Stream::puncts(const char* s) {
  for (; *s; ++s) {
    Token& t = push(Kind::Punct);
    t.text.assign(1, *s);
    t.joint = s[1] != '\0';
  }
  return *this;
}

Stream& Stream::lit(const std::string& source) {
  push(Kind::Literal).text = source;
  return *this;
}

Stream& Stream::str(const std::string& value) {
  push(Kind::Literal).text = "\"" + escape_str(value) + "\"";
  return *this;
}

Stream& Stream::lifetime(const char* name) {
  Token& q = push(Kind::Punct);
  q.text = "'";
  q.joint = true;
  push(Kind::Ident).text = name;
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
  ts_[static_cast<std::size_t>(open)].match = close;
  return *this;
}

Stream& Stream::text(const char* rust) {
  // Fixed texts are string literals, so each is lexed once per thread and
  // found again by its address.
  struct Lexed {
    const char* text;
    Tokens tokens;
  };
  thread_local std::vector<Lexed> lexed;
  const Tokens* found = nullptr;
  for (const Lexed& l : lexed) {
    if (l.text == rust) {
      found = &l.tokens;
      break;
    }
  }
  if (!found) {
    Tokens ts;
    LexError err;
    if (!lex(rust, std::char_traits<char>::length(rust), ts, err)) ts.clear();
    lexed.push_back(Lexed{rust, std::move(ts)});
    found = &lexed.back().tokens;
  }
  return append(*found);
}

Stream& Stream::append(const Tokens& ts) {
  std::int32_t base = static_cast<std::int32_t>(ts_.size());
  ts_.reserve(ts_.size() + ts.size());
  for (const Token& t : ts) {
    ts_.push_back(t);
    Token& u = ts_.back();
    if (u.kind != Kind::User) u.ref = span_;
    if (u.match >= 0) u.match += base;
  }
  return *this;
}

Stream& Stream::user(std::int32_t i) {
  push(Kind::User).ref = i;
  return *this;
}

Stream& Stream::user_range(const Tokens& input, std::int32_t begin, std::int32_t end) {
  for (std::size_t i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end);
       i = next_tree(input, i)) {
    user(static_cast<std::int32_t>(i));
  }
  return *this;
}

Stream& Stream::append(const Stream& other) {
  std::int32_t base = static_cast<std::int32_t>(ts_.size());
  ts_.reserve(ts_.size() + other.ts_.size());
  for (const Token& t : other.ts_) {
    ts_.push_back(t);
    if (t.match >= 0) ts_.back().match = t.match + base;
  }
  return *this;
}

Tokens resolve(const Tokens& out, const Tokens& input) {
  Tokens r;
  r.reserve(out.size());
  for (const Token& t : out) {
    if (t.kind != Kind::User) {
      r.push_back(t);
      continue;
    }
    std::size_t b = static_cast<std::size_t>(t.ref);
    std::size_t e = input[b].kind == Kind::Open ? static_cast<std::size_t>(input[b].match) + 1
                                                : b + 1;
    for (std::size_t i = b; i < e; ++i) r.push_back(input[i]);
  }
  link_groups(r);
  return r;
}

std::string escape_str(const std::string& value) {
  static const char hex[] = "0123456789abcdef";
  std::string s;
  s.reserve(value.size() + 2);
  for (unsigned char c : value) {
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
