// The engine's token model: the user's item and the attribute's tokens as
// the bridge hands them over.
//
// A token stream is kept flat: a group is an `Open` token, its contents and a
// `Close` token, and the two delimiters point at each other through `match`.
// Walking siblings therefore never needs recursion: from an `Open` at index i
// the next sibling is at `match + 1`.  A token's index is its input record's,
// which is how an expansion names the user's trees (see template.h).
#ifndef VORN_TOKEN_H
#define VORN_TOKEN_H

#include <cstddef>
#include <cstdint>

#include "abi.h"
#include "base.h"

namespace vorn {

// The kinds are the record kinds of the C entry point.
enum class Kind : std::uint8_t {
  Ident = VORN_RECORD_IDENT,
  Punct = VORN_RECORD_PUNCT,
  Literal = VORN_RECORD_LITERAL,
  Open = VORN_RECORD_OPEN,
  Close = VORN_RECORD_CLOSE,
};
enum class Delim : std::uint8_t {
  Paren = VORN_PAREN,
  Brace = VORN_BRACE,
  Bracket = VORN_BRACKET,
  None = VORN_NONE,
};

struct Token {
  Kind kind = Kind::Ident;
  Delim delim = Delim::None;  // Open and Close only
  bool joint = false;         // Punct only: immediately followed by another Punct
  bool raw = false;           // Ident only: written as r#name
  std::int32_t match = -1;    // Open <-> Close partner index
  Str text;                   // Ident name (without r#), Punct char, Literal source
};

using Tokens = Vec<Token>;

// Index of the sibling after the tree that starts at `i`.
inline std::size_t next_tree(const Tokens& ts, std::size_t i) {
  return ts[i].kind == Kind::Open ? static_cast<std::size_t>(ts[i].match) + 1 : i + 1;
}

bool is_punct(const Token& t, char c);
bool is_ident(const Token& t, const char* s);
inline bool is_open(const Token& t, Delim d) { return t.kind == Kind::Open && t.delim == d; }

// Narrows the sibling trees [begin, end) to the inside of the None groups
// that make up all of them.  A macro fragment (`$b:block`, `$m:meta`,
// `$i:item`, `$n:literal`) reaches the attribute as an invisible group
// around its tokens; the parser and the attribute's own tokens look through
// it alike.
void look_through(const Tokens& ts, std::size_t& begin, std::size_t& end);

// The one token that the tree at `i` comes down to once None groups are
// looked through, or -1 when it is not a single token of kind `k`.  With
// `k` = Open, the group's Open.
std::int32_t single(const Tokens& ts, std::size_t i, Kind k);

// The most tokens one stream may hold: `match` and the holes of an
// expansion are int32, and a margin keeps index arithmetic inside them.
constexpr std::size_t kMaxTokens = 0x7FFFFFF0u;

// A raw identifier is written `r#name`; the token keeps `name` and `raw`.
// True when `text` of `len` bytes is so written.
inline bool has_raw_prefix(const char* text, std::size_t len) {
  return len > 2 && text[0] == 'r' && text[1] == '#';
}
constexpr std::size_t kRawPrefixSize = 2;

// Display form of an identifier: its name, preceded by r# when raw.
Str display(const Token& t);

// Text that can stand as a name, and so in a name derived from it: ASCII
// letters, digits and `_`, not first a digit, and well-formed characters
// beyond ASCII (whose identifier rules are the compiler's, which has
// applied them).  Every identifier the compiler makes is such a name
// (`r#` aside), but for `$crate`, which it hands over as one identifier;
// the decoder takes nothing else (abi.cpp).
bool is_name_text(const Str& s);

// `$crate`, the one identifier that is no name.
bool is_dollar_crate(const Token& t);

// Recomputes `match` for every Open/Close pair.  Returns false when the
// delimiters do not pair up.  Iterative: no recursion on nesting depth.
bool link_groups(Tokens& ts);

// Rust source escaping for the contents of a plain string literal.
Str escape_str(const Str& value);

// The length of the well-formed UTF-8 sequence at `s[i]` of `n` bytes, or 0
// at a malformed one (overlong forms, surrogates and code points above
// U+10FFFF included).  ASCII is a sequence of 1.
std::size_t utf8_length(const unsigned char* s, std::size_t n, std::size_t i);

}  // namespace vorn

#endif
