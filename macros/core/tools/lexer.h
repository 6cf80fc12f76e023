// A lexer from Rust source text to the engine's token model, the way the
// compiler hands tokens to a procedural macro: lifetimes are a joint `'`
// followed by an identifier, doc comments become `#[doc = "..."]`
// (or `#![doc = "..."]`), every punctuation character is its own token.
#ifndef VORN_LEXER_H
#define VORN_LEXER_H

#include <cstddef>
#include <string>

#include "std_str.h"
#include "token.h"

namespace vorn {

struct LexError {
  std::string message;
  std::size_t offset = 0;  // byte offset in the text
};

// Tokenizes `text`.  On success the groups are linked.  Never throws on
// malformed text: it returns false and fills `err`.  Nesting depth is
// unbounded (no recursion).
bool lex(const char* text, std::size_t len, Tokens& out, LexError& err);
inline bool lex(const std::string& text, Tokens& out, LexError& err) {
  return lex(text.data(), text.size(), out, err);
}
inline bool lex(const Str& text, Tokens& out, LexError& err) {
  return lex(text.data(), text.size(), out, err);
}

// Tokenizes a part of a token stream, whose delimiters need not pair: an
// unpaired one keeps `match` -1.  Otherwise as `lex`.
bool lex_part(const char* text, std::size_t len, Tokens& out, LexError& err);
inline bool lex_part(const std::string& text, Tokens& out, LexError& err) {
  return lex_part(text.data(), text.size(), out, err);
}

}  // namespace vorn

#endif
