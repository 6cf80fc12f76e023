// Rust source text to tokens, shaped like the token trees the compiler hands
// a procedural macro.
//
// The rules follow the compiler's own lexer closely, including the places
// where it is surprising: `1.foo` and `1..2` start with an integer, `'ab'`
// is a malformed character literal rather than a lifetime, `r#x` is a raw
// identifier but `r#!` a malformed raw string, and a punctuation character is
// joint only when another operator character follows it immediately (so the
// `&` of `&'a` is alone).
//
// The text is checked to be UTF-8 once up front; after that the scanner may
// decode freely.  Every read goes through `byte`/`cp`, which answer "end" past
// the last byte, so no scan can run off the buffer.
#include "lexer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFFu;  // code point "past the end"
constexpr std::size_t kMaxRawHashes = 255;

bool is_digit(std::uint32_t c) { return c >= '0' && c <= '9'; }

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rust's whitespace: Pattern_White_Space.
bool is_space(std::uint32_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
    case 0x85: case 0x200E: case 0x200F: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

// Any non-ASCII code point that is not whitespace may appear in an
// identifier; the compiler narrows this to XID later, which is its business.
bool is_id_start(std::uint32_t c) {
  if (c == kEnd) return false;
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return !is_space(c);
}

bool is_id_continue(std::uint32_t c) { return is_id_start(c) || is_digit(c); }

// Characters that lex as a single punctuation token.  The quote of a lifetime
// is punctuation too, but it is handled with lifetimes.
bool is_op(int c) {
  switch (c) {
    case '=': case '<': case '>': case '!': case '~': case '+': case '-': case '*':
    case '/': case '%': case '^': case '&': case '|': case '@': case '.': case ',':
    case ';': case ':': case '#': case '$': case '?':
      return true;
    default:
      return false;
  }
}

// Offset of the first malformed UTF-8 sequence, or `n` when the text is
// well formed.
std::size_t find_bad_utf8(const unsigned char* s, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = utf8_length(s, n, i);
    if (len == 0) return i;
    i += len;
  }
  return n;
}

// What a quoted literal may contain.
enum class Mode : std::uint8_t { Char, Byte, Str, ByteStr, CStr };

bool is_byte_mode(Mode m) { return m == Mode::Byte || m == Mode::ByteStr; }
bool is_string_mode(Mode m) { return m == Mode::Str || m == Mode::ByteStr || m == Mode::CStr; }

bool is_reserved_raw(const unsigned char* s, std::size_t len) {
  static const char* const kNames[] = {"_", "crate", "self", "super", "Self"};
  for (const char* name : kNames) {
    std::size_t k = 0;
    while (k < len && name[k] != '\0' && static_cast<unsigned char>(name[k]) == s[k]) ++k;
    if (k == len && name[k] == '\0') return true;
  }
  return false;
}

class Lexer {
 public:
  Lexer(const char* text, std::size_t len, Tokens& out, LexError& err, bool part)
      : s_(reinterpret_cast<const unsigned char*>(text)), n_(text ? len : 0), part_(part),
        out_(out), err_(err) {}

  bool run();

 private:
  struct OpenAt {
    std::size_t token;
    std::size_t offset;
  };

  int byte(std::size_t i) const { return i < n_ ? s_[i] : -1; }
  std::uint32_t cp(std::size_t i, std::size_t& width) const;
  std::uint32_t cp(std::size_t i) const {
    std::size_t w = 0;
    return cp(i, w);
  }
  std::size_t after(std::size_t i) const {  // index after the code point at i
    std::size_t w = 0;
    cp(i, w);
    return i + w;
  }
  std::size_t skip_ident(std::size_t i) const {
    while (is_id_continue(cp(i))) i = after(i);
    return i;
  }

  bool fail(const char* message, std::size_t offset) {
    err_.message = message;
    err_.offset = offset;
    return false;
  }
  Token& push(Kind k) {
    out_.push_back(Token());
    out_.back().kind = k;
    return out_.back();
  }
  void push_text(Kind k, std::size_t b, std::size_t e) {
    push(k).text.assign(reinterpret_cast<const char*>(s_ + b), e - b);
  }

  bool line_comment();
  bool block_comment();
  void doc(bool inner, const std::string& content);
  bool doc_char(std::string& content, std::size_t& i);
  bool open(Delim d);
  bool close(Delim d);
  void punct();
  bool ident();
  bool raw_ident();
  bool quote();
  bool char_literal(std::size_t start, std::size_t i, Mode m);
  bool quoted(std::size_t start, std::size_t i, Mode m);
  bool raw_string(std::size_t start, std::size_t i, Mode m);
  bool plain_char(std::size_t& i, Mode m, bool raw);
  bool escape(std::size_t& i, Mode m);
  bool number();
  bool exponent(std::size_t& i, bool& is_float);
  void literal(std::size_t start, std::size_t end);

  const unsigned char* s_;
  std::size_t n_;
  bool part_;  // delimiters need not pair
  std::size_t pos_ = 0;
  std::size_t lit_start_ = 0;  // start of the literal being scanned
  std::size_t op_end_ = static_cast<std::size_t>(-1);  // end of the last punctuation token
  Tokens& out_;
  LexError& err_;
  std::vector<OpenAt> open_;
};

std::uint32_t Lexer::cp(std::size_t i, std::size_t& width) const {
  if (i >= n_) {
    width = 0;
    return kEnd;
  }
  unsigned char c = s_[i];
  std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (len > n_ - i) len = 1;  // cannot happen after validation; stay in bounds anyway
  if (len == 1) {
    width = 1;
    return c;
  }
  std::uint32_t v = static_cast<std::uint32_t>(c) & (0x7Fu >> len);
  for (std::size_t k = 1; k < len; ++k) v = (v << 6) | (s_[i + k] & 0x3Fu);
  width = len;
  return v;
}

bool Lexer::run() {
  out_.clear();
  std::size_t bad = find_bad_utf8(s_, n_);
  if (bad != n_) return fail("invalid UTF-8", bad);

  while (pos_ < n_) {
    if (out_.size() > kMaxTokens) return fail("too many tokens", pos_);
    std::size_t w = 0;
    std::uint32_t u = cp(pos_, w);
    if (is_space(u)) {
      pos_ += w;
      continue;
    }
    int c = s_[pos_];
    int c1 = byte(pos_ + 1);
    int c2 = byte(pos_ + 2);
    bool ok = true;
    if (c == '/' && c1 == '/') {
      ok = line_comment();
    } else if (c == '/' && c1 == '*') {
      ok = block_comment();
    } else if (c == '(') {
      ok = open(Delim::Paren);
    } else if (c == '[') {
      ok = open(Delim::Bracket);
    } else if (c == '{') {
      ok = open(Delim::Brace);
    } else if (c == ')') {
      ok = close(Delim::Paren);
    } else if (c == ']') {
      ok = close(Delim::Bracket);
    } else if (c == '}') {
      ok = close(Delim::Brace);
    } else if (c == '"') {
      ok = quoted(pos_, pos_ + 1, Mode::Str);
    } else if (c == '\'') {
      ok = quote();
    } else if (c == 'r' && c1 == '#' && is_id_start(cp(pos_ + 2))) {
      ok = raw_ident();
    } else if (c == 'r' && (c1 == '#' || c1 == '"')) {
      ok = raw_string(pos_, pos_ + 1, Mode::Str);
    } else if (c == 'b' && c1 == '\'') {
      ok = char_literal(pos_, pos_ + 2, Mode::Byte);
    } else if (c == 'b' && c1 == '"') {
      ok = quoted(pos_, pos_ + 2, Mode::ByteStr);
    } else if (c == 'b' && c1 == 'r' && (c2 == '#' || c2 == '"')) {
      ok = raw_string(pos_, pos_ + 2, Mode::ByteStr);
    } else if (c == 'c' && c1 == '"') {
      ok = quoted(pos_, pos_ + 2, Mode::CStr);
    } else if (c == 'c' && c1 == 'r' && (c2 == '#' || c2 == '"')) {
      ok = raw_string(pos_, pos_ + 2, Mode::CStr);
    } else if (is_digit(u)) {
      ok = number();
    } else if (is_id_start(u)) {
      ok = ident();
    } else if (is_op(c)) {
      punct();
    } else {
      ok = fail("unknown start of token", pos_);
    }
    if (!ok) return false;
  }
  if (!open_.empty() && !part_) return fail("unclosed delimiter", open_.back().offset);
  if (out_.size() > kMaxTokens) return fail("too many tokens", n_);
  return true;
}

// `//`, `///` (outer doc, but not `////`) and `//!` (inner doc).
bool Lexer::line_comment() {
  std::size_t body = pos_ + 3;
  bool outer = byte(pos_ + 2) == '/' && byte(pos_ + 3) != '/';
  bool inner = byte(pos_ + 2) == '!';
  std::size_t end = pos_ + 2;
  while (end < n_ && s_[end] != '\n') ++end;
  if (outer || inner) {
    std::string content;
    for (std::size_t i = body; i < end;) {
      if (!doc_char(content, i)) return false;
    }
    doc(inner, content);
  }
  pos_ = end;
  return true;
}

// `/* */` with nesting; `/** */` is an outer doc (but `/***` and `/**/` are
// not), `/*! */` an inner doc.
bool Lexer::block_comment() {
  std::size_t start = pos_;
  int f = byte(pos_ + 2);
  int g = byte(pos_ + 3);
  bool inner = f == '!';
  bool outer = f == '*' && g != '*' && g != '/';
  std::size_t depth = 1;
  std::size_t i = pos_ + 2;
  while (depth > 0) {
    if (i >= n_) return fail("unterminated block comment", start);
    if (s_[i] == '/' && byte(i + 1) == '*') {
      ++depth;
      i += 2;
    } else if (s_[i] == '*' && byte(i + 1) == '/') {
      --depth;
      i += 2;
    } else {
      ++i;
    }
  }
  if (inner || outer) {
    std::string content;
    std::size_t end = i - 2;
    for (std::size_t k = start + 3; k < end;) {
      if (!doc_char(content, k)) return false;
    }
    doc(inner, content);
  }
  pos_ = i;
  return true;
}

// Copies one byte of doc text.  A CR is only allowed inside a CRLF line
// end, which reads as a plain LF (the compiler normalizes line ends first).
bool Lexer::doc_char(std::string& content, std::size_t& i) {
  unsigned char c = s_[i];
  if (c == '\r') {
    if (byte(i + 1) != '\n') return fail("bare CR not allowed in doc comment", i);
    ++i;
    return true;
  }
  content += static_cast<char>(c);
  ++i;
  return true;
}

// The attribute a doc comment stands for: `#[doc = "..."]`, or
// `#![doc = "..."]` for an inner one.  Every punctuation token is alone.
void Lexer::doc(bool inner, const std::string& content) {
  push(Kind::Punct).text = "#";
  if (inner) push(Kind::Punct).text = "!";
  std::size_t o = out_.size();
  push(Kind::Open).delim = Delim::Bracket;
  push(Kind::Ident).text = "doc";
  push(Kind::Punct).text = "=";
  push(Kind::Literal).text = "\"" + escape_str(Str(content.data(), content.size())) + "\"";
  Token& c = push(Kind::Close);
  c.delim = Delim::Bracket;
  c.match = static_cast<std::int32_t>(o);
  out_[o].match = static_cast<std::int32_t>(out_.size() - 1);
}

bool Lexer::open(Delim d) {
  open_.push_back({out_.size(), pos_});
  push(Kind::Open).delim = d;
  ++pos_;
  return true;
}

bool Lexer::close(Delim d) {
  if (part_ && (open_.empty() || out_[open_.back().token].delim != d)) {
    push(Kind::Close).delim = d;  // unpaired
    ++pos_;
    return true;
  }
  if (open_.empty()) return fail("unexpected closing delimiter", pos_);
  Token& o = out_[open_.back().token];
  if (o.delim != d) return fail("mismatched closing delimiter", pos_);
  o.match = static_cast<std::int32_t>(out_.size());
  push(Kind::Close).delim = d;
  out_.back().match = static_cast<std::int32_t>(open_.back().token);
  open_.pop_back();
  ++pos_;
  return true;
}

void Lexer::punct() {
  if (op_end_ == pos_ && !out_.empty()) out_.back().joint = true;
  push(Kind::Punct).text.assign(reinterpret_cast<const char*>(s_ + pos_), 1);
  op_end_ = ++pos_;
}

bool Lexer::ident() {
  std::size_t end = skip_ident(after(pos_));
  push_text(Kind::Ident, pos_, end);
  pos_ = end;
  return true;
}

bool Lexer::raw_ident() {
  std::size_t name = pos_ + 2;
  std::size_t end = skip_ident(name);
  if (is_reserved_raw(s_ + name, end - name)) return fail("cannot be a raw identifier", name);
  push_text(Kind::Ident, name, end);
  out_.back().raw = true;
  pos_ = end;
  return true;
}

// After a `'`: a character literal, or a lifetime / label.  As in the
// compiler, it is a lifetime when an identifier (or digit) follows and the
// next code point but one is not a closing quote.
bool Lexer::quote() {
  std::size_t start = pos_;
  std::size_t w = 0;
  std::uint32_t first = cp(start + 1, w);
  std::uint32_t second = cp(start + 1 + w);
  bool lifetime = second != '\'' && (is_id_start(first) || is_digit(first));
  if (!lifetime) return char_literal(start, start + 1, Mode::Char);

  std::size_t name = start + 1;
  bool raw = first == 'r' && byte(name + 1) == '#' && is_id_start(cp(name + 2));
  if (raw) name += 2;
  std::size_t end = skip_ident(after(name));
  if (byte(end) == '\'') return fail("character literal may only contain one codepoint", start);
  if (is_digit(cp(name))) return fail("lifetimes cannot start with a number", start);
  if (raw && is_reserved_raw(s_ + name, end - name))
    return fail("cannot be a raw lifetime", name);
  Token& q = push(Kind::Punct);
  q.text = "'";
  q.joint = true;
  push_text(Kind::Ident, name, end);
  out_.back().raw = raw;
  pos_ = end;
  return true;
}

// `'x'` or `b'x'`: exactly one character or escape.  `i` is just past the
// opening quote.
bool Lexer::char_literal(std::size_t start, std::size_t i, Mode m) {
  lit_start_ = start;
  int c = byte(i);
  if (c < 0) return fail("unterminated character literal", start);
  if (c == '\'') {
    if (byte(i + 1) == '\'') return fail("character constant must be escaped: `'`", i);
    return fail("empty character literal", start);
  }
  if (c == '\\') {
    if (!escape(i, m)) return false;
  } else {
    if (c == '\n' || c == '\r' || c == '\t')
      return fail("character constant must be escaped", i);
    if (is_byte_mode(m) && c >= 0x80) return fail("non-ASCII character in byte literal", i);
    i = after(i);
  }
  if (byte(i) != '\'') {
    // The compiler's reading: a quote later on the line means the literal
    // holds several characters; otherwise it was never closed.
    for (std::size_t j = i; j < n_ && s_[j] != '\n' && s_[j] != '/'; ++j) {
      if (s_[j] == '\'') return fail("character literal may only contain one codepoint", start);
    }
    return fail("unterminated character literal", start);
  }
  literal(start, i + 1);
  return true;
}

// `"..."`, `b"..."`, `c"..."`.  `i` is just past the opening quote.
bool Lexer::quoted(std::size_t start, std::size_t i, Mode m) {
  lit_start_ = start;
  for (;;) {
    int c = byte(i);
    if (c < 0) return fail("unterminated double quote string", start);
    if (c == '"') break;
    if (c == '\\') {
      if (!escape(i, m)) return false;
    } else if (!plain_char(i, m, false)) {
      return false;
    }
  }
  literal(start, i + 1);
  return true;
}

// `r#"..."#` and its byte and C forms.  `i` is at the first `#` or the quote.
bool Lexer::raw_string(std::size_t start, std::size_t i, Mode m) {
  lit_start_ = start;
  std::size_t hashes = 0;
  while (byte(i) == '#') {
    ++hashes;
    ++i;
  }
  if (hashes > kMaxRawHashes)
    return fail("too many `#` symbols: raw strings may be delimited by up to 255", start);
  if (byte(i) != '"')
    return fail("found invalid character; only `#` is allowed in raw string delimitation", i);
  ++i;
  for (;;) {
    int c = byte(i);
    if (c < 0) return fail("unterminated raw string", start);
    if (c == '"') {
      std::size_t k = 0;
      while (k < hashes && byte(i + 1 + k) == '#') ++k;
      i += 1 + k;
      if (k == hashes) break;
    } else if (!plain_char(i, m, true)) {
      return false;
    }
  }
  literal(start, i);
  return true;
}

// One unescaped byte of string contents.
bool Lexer::plain_char(std::size_t& i, Mode m, bool raw) {
  unsigned char c = s_[i];
  if (c == '\r' && byte(i + 1) != '\n')
    return fail(raw ? "bare CR not allowed in raw string" : "bare CR not allowed in string", i);
  if (c >= 0x80 && is_byte_mode(m)) return fail("non-ASCII character in byte string literal", i);
  if (c == 0 && m == Mode::CStr) return fail("null characters in C string literals are not supported", i);
  ++i;
  return true;
}

// The escape at `i` (a backslash); moves `i` past it.
bool Lexer::escape(std::size_t& i, Mode m) {
  std::size_t at = i;
  int c = byte(i + 1);
  i += 2;
  switch (c) {
    case -1:
      return fail(is_string_mode(m) ? "unterminated double quote string"
                                    : "unterminated character literal",
                  lit_start_);
    case 'n': case 'r': case 't': case '\\': case '\'': case '"':
      return true;
    case '0':
      if (m == Mode::CStr) return fail("null characters in C string literals are not supported", at);
      return true;
    case 'x': {
      int hi = hex_value(byte(i));
      int lo = hi < 0 ? -1 : hex_value(byte(i + 1));
      if (lo < 0) return fail("invalid \\x escape: expected two hex digits", at);
      i += 2;
      int v = hi * 16 + lo;
      if (v > 0x7F && (m == Mode::Char || m == Mode::Str))
        return fail("out of range hex escape: must be at most \\x7f", at);
      if (v == 0 && m == Mode::CStr)
        return fail("null characters in C string literals are not supported", at);
      return true;
    }
    case 'u': {
      if (is_byte_mode(m)) return fail("unicode escape in byte literal", at);
      if (byte(i) != '{') return fail("incorrect unicode escape: expected `{`", at);
      ++i;
      if (byte(i) == '_') return fail("invalid start of unicode escape: `_`", at);
      std::uint32_t v = 0;
      int digits = 0;
      for (;;) {
        int b = byte(i);
        if (b == '}') break;
        ++i;
        if (b == '_') continue;
        int h = hex_value(b);
        if (h < 0) return fail("invalid character in unicode escape", at);
        if (++digits > 6) return fail("overlong unicode escape", at);
        v = (v << 4) | static_cast<std::uint32_t>(h);
      }
      ++i;
      if (digits == 0) return fail("empty unicode escape", at);
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return fail("invalid unicode character escape", at);
      if (v == 0 && m == Mode::CStr)
        return fail("null characters in C string literals are not supported", at);
      return true;
    }
    case '\n':  // line continuation
      if (is_string_mode(m)) return true;
      break;
    case '\r':
      if (is_string_mode(m) && byte(i) == '\n') {
        ++i;
        return true;
      }
      break;
    default:
      break;
  }
  return fail("unknown character escape", at);
}

// Integers and floats with an optional suffix.  `1.` is a float unless a `.`
// or an identifier follows the dot (`1..2`, `1.foo`); an `e` that does not
// start an exponent with digits is the start of a suffix (`1em`).
bool Lexer::number() {
  std::size_t start = pos_;
  std::size_t i = pos_;
  int base = 10;
  int p = byte(i + 1);
  if (s_[i] == '0' && (p == 'x' || p == 'o' || p == 'b')) {
    base = p == 'x' ? 16 : p == 'o' ? 8 : 2;
    i += 2;
    std::size_t digits = 0;
    for (;;) {
      int c = byte(i);
      if (c == '_') {
        ++i;
      } else if (base == 16 ? hex_value(c) >= 0 : is_digit(static_cast<std::uint32_t>(c))) {
        if (base < 16 && c - '0' >= base)
          return fail(base == 2 ? "invalid digit for a base 2 literal"
                                : "invalid digit for a base 8 literal",
                      i);
        ++digits;
        ++i;
      } else {
        break;
      }
    }
    if (digits == 0) return fail("no valid digits found for number", start);
  } else {
    while (is_digit(cp(i)) || byte(i) == '_') ++i;
  }

  bool is_float = false;
  if (byte(i) == '.' && byte(i + 1) != '.' && !is_id_start(cp(i + 1))) {
    is_float = true;
    ++i;
    if (is_digit(cp(i))) {
      while (is_digit(cp(i)) || byte(i) == '_') ++i;
      if (!exponent(i, is_float)) return false;
    }
  } else if (!exponent(i, is_float)) {
    return false;
  }
  if (is_float && base != 10) {
    return fail(base == 16 ? "hexadecimal float literal is not supported"
                : base == 8 ? "octal float literal is not supported"
                            : "binary float literal is not supported",
                start);
  }
  literal(start, i);
  return true;
}

// An exponent at `i`, if there is one: `e`/`E`, an optional sign, digits.
bool Lexer::exponent(std::size_t& i, bool& is_float) {
  int e = byte(i);
  if (e != 'e' && e != 'E') return true;
  std::size_t j = i + 1;
  bool sign = byte(j) == '+' || byte(j) == '-';
  if (sign) ++j;
  bool digits = false;
  for (;; ++j) {
    int c = byte(j);
    if (c == '_') continue;
    if (c < '0' || c > '9') break;
    digits = true;
  }
  if (digits) {
    i = j;
    is_float = true;
    return true;
  }
  if (sign) return fail("expected at least one digit in exponent", i);
  return true;  // the `e` begins a suffix
}

// Emits the literal [start, end) plus any identifier suffix right after it.
void Lexer::literal(std::size_t start, std::size_t end) {
  if (is_id_start(cp(end))) end = skip_ident(after(end));
  push_text(Kind::Literal, start, end);
  pos_ = end;
}

}  // namespace

bool lex(const char* text, std::size_t len, Tokens& out, LexError& err) {
  Lexer lexer(text, len, out, err, false);
  if (lexer.run()) return true;
  out.clear();
  return false;
}

bool lex_part(const char* text, std::size_t len, Tokens& out, LexError& err) {
  Lexer lexer(text, len, out, err, true);
  if (lexer.run()) return true;
  out.clear();
  return false;
}

}  // namespace vorn
