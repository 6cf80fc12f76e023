// The helpers every unit shares, defined once here rather than inline in
// each: the containers' members (base.h), the token model's (token.h) and
// the template writers' (template.h); then linking groups and escaping
// string contents.
#include "token.h"

#include "template.h"

namespace vorn {

// Ends the process and does not return, so callers use their result without a check for failure.
void out_of_memory() {
  std::fputs("vorn: the expansion engine ran out of memory\n", stderr);
  std::abort();
}

void* allocate(std::size_t bytes) {
  // malloc(0) may return null, which would pass for a failure; one byte is asked for instead.
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) out_of_memory();
  return p;
}

void* allocate(std::size_t n, std::size_t size) {
  // Dividing first catches a product that would wrap to a small size; `size` must not be zero.
  if (n > static_cast<std::size_t>(-1) / size) out_of_memory();
  return allocate(n * size);
}

Str::Str(const char* s) { assign(s, std::strlen(s)); }
Str::Str(const char* s, std::size_t n) { assign(s, n); }
Str::Str(const Str& o) { assign(o.data(), o.size()); }
// The source is left empty with no buffer, so its destructor frees nothing and only one string
// owns the bytes.
Str::Str(Str&& o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_) { o.p_ = nullptr, o.n_ = o.cap_ = 0; }
Str& Str::operator=(const Str& o) {
  if (this != &o) assign(o.data(), o.size());
  return *this;
}
Str& Str::operator=(Str&& o) noexcept {
  if (this != &o) {
    std::free(p_);
    p_ = o.p_, n_ = o.n_, cap_ = o.cap_;
    o.p_ = nullptr, o.n_ = o.cap_ = 0;
  }
  return *this;
}
Str::~Str() { std::free(p_); }

void Str::reserve(std::size_t cap) {
  // cap_ counts the NUL, so a cap below it already fits.
  if (cap < cap_) return;
  grow_to(cap, nullptr, 0);
}
Str& Str::assign(const char* s, std::size_t n) {
  // The bytes are copied out first, as clear() and append() work on the very buffer they stand in.
  if (p_ && s >= p_ && s <= p_ + n_) {  // a part of this string
    Str copy(s, n);
    return *this = move(copy);
  }
  clear();
  return append(s, n);
}
Str& Str::append(const char* s, std::size_t n) {
  // With cap_ 8 and n_ 5, two bytes fit beside the NUL and three do not. A string without a buffer
  // comes here even for n = 0, so p_ is never null at the NUL's write below.
  if (n >= cap_ - n_) {  // no room for the bytes and the NUL
    if (n >= static_cast<std::size_t>(-1) - n_) out_of_memory();
    // At least doubles the length, so repeated short appends seldom reallocate: from 10 bytes,
    // adding 3 asks for 20, adding 30 for 40.
    grow_to(n > n_ ? n_ + n : 2 * n_, s, n);
  } else if (n) {
    std::memmove(p_ + n_, s, n);
  }
  n_ += n;
  p_[n_] = '\0';
  return *this;
}
void Str::grow_to(std::size_t cap, const char* s, std::size_t n) {
  if (cap == static_cast<std::size_t>(-1)) out_of_memory();
  char* q = static_cast<char*>(allocate(cap + 1));
  if (n_) std::memcpy(q, p_, n_);
  if (n) std::memcpy(q + n_, s, n);
  q[n_ + n] = '\0';
  // Freed only now, since `s` may point into the old buffer.
  std::free(p_);
  p_ = q;
  cap_ = cap + 1;
}

bool operator==(const Str& a, const Str& b) {
  return a.n_ == b.n_ && std::memcmp(a.data(), b.data(), a.n_) == 0;
}
bool operator==(const Str& a, const char* b) {
  return a.n_ == std::strlen(b) && std::memcmp(a.data(), b, a.n_) == 0;
}
Str operator+(Str a, const Str& b) { return move(a += b); }
Str operator+(Str a, const char* b) { return move(a += b); }
Str operator+(Str a, char b) { return move(a += b); }
Str operator+(const char* a, const Str& b) { return Str(a) += b; }

// Least significant byte first, whatever the host's order: 0x01020304 is written 04 03 02 01.
void put32(Str& o, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) o.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
}

Str to_str(long long v) {
  char buf[24];
  // Filled from the end; the longest value, -9223372036854775808, takes 20 characters.
  std::size_t i = sizeof buf;
  const bool negative = v < 0;
  // Negated as unsigned, because the lowest long long has no positive counterpart.
  unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v)
                                  : static_cast<unsigned long long>(v);
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (negative) buf[--i] = '-';
  return Str(buf + i, sizeof buf - i);
}

bool is_punct(const Token& t, char c) {
  return t.kind == Kind::Punct && t.text.size() == 1 && t.text[0] == c;
}
bool is_ident(const Token& t, const char* s) {
  // A raw identifier never matches, so `r#fn` is not taken for the keyword `fn`.
  return t.kind == Kind::Ident && !t.raw && t.text == s;
}

void look_through(const Tokens& ts, std::size_t& begin, std::size_t& end) {
  // Strips None groups while one spans the whole range: two nested around a single token narrow
  // [0, 5) to [1, 4), then [2, 3). Needs the matches that link_groups sets.
  while (begin < end && is_open(ts[begin], Delim::None) && next_tree(ts, begin) == end) {
    end = static_cast<std::size_t>(ts[begin].match);
    ++begin;
  }
}

std::int32_t single(const Tokens& ts, std::size_t i, Kind k) {
  std::size_t begin = i, end = next_tree(ts, i);
  look_through(ts, begin, end);
  // -1 when the None groups hold nothing, more than one tree, or a tree of another kind.
  if (begin >= end || next_tree(ts, begin) != end || ts[begin].kind != k) return -1;
  return static_cast<std::int32_t>(begin);
}

Str display(const Token& t) { return t.raw ? "r#" + t.text : t.text; }

bool is_dollar_crate(const Token& t) { return is_ident(t, "$crate"); }

// One pass from left to right: inserted text is not scanned again, so an `@` in a value stays as
// it is.
Str substitute(const char* text, const Replacement* replacements, std::size_t n) {
  Str s;
  while (*text) {
    const char* at = text;
    while (*at && *at != '@') ++at;
    s.append(text, static_cast<std::size_t>(at - text));
    if (!*at) break;
    const char* end = at + 1;
    while (*end && *end != '@') ++end;
    const Str key(at + 1, static_cast<std::size_t>(end - at - 1));
    const Str* value = nullptr;
    for (std::size_t k = 0; k < n; ++k) {
      if (key == replacements[k].key) value = &replacements[k].text;
    }
    if (value && *end) {
      s += *value;
    } else {
      // An unknown key keeps both its `@`; one that is never closed is copied up to the end of the
      // text.
      s.append(at, static_cast<std::size_t>(end - at) + (*end ? 1 : 0));
    }
    text = *end ? end + 1 : end;
  }
  return s;
}

// The blanks keep the number from running into a digit or word written next to it.
Str hole(std::int32_t i) { return " $" + to_str(i) + " "; }

Str suffixed_hole(std::int32_t i, const char* suffix) {
  return " $\"" + to_str(i) + suffix + "\" ";
}

Str holes(const Tokens& input, Range r) {
  Str s;
  for (std::size_t i = static_cast<std::size_t>(r.begin); i < static_cast<std::size_t>(r.end);
       i = next_tree(input, i)) {
    s += hole(static_cast<std::int32_t>(i));
  }
  return s;
}

Str attrs(const Vec<Attribute>& list) {
  Str s;
  for (const Attribute& a : list) s += hole(a.pound) + hole(a.bracket);
  return s;
}

Str str_literal(const Str& value) { return "\"" + escape_str(value) + "\""; }

// Pairs delimiters with a stack, each end storing the other's index: `( [ ] )` links 0 with 3 and
// 1 with 2. On false, some matches may be left unset.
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
        // Other control bytes become two hex digits, 0x1b giving `\x1b`; bytes from 0x80 up are
        // copied, so UTF-8 text passes through unchanged.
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

// The length of the sequence at `i`, or 0 if it is malformed or cut short; `i` must be below `n`.
std::size_t utf8_length(const unsigned char* s, std::size_t n, std::size_t i) {
  const unsigned char c = s[i];
  if (c < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    // The narrowed second bytes refuse overlong forms (after E0 and F0), surrogates (after ED) and
    // values past U+10FFFF (after F4).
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
    // Returning on 0 also keeps the loop from standing still. Well-formed non-ASCII characters are
    // accepted without asking whether Rust allows them in a name.
    if (len == 0 || (len == 1 && !word)) return false;
  }
  return true;
}

}  // namespace vorn
