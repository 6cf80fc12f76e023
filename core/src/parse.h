// Internals shared by the item parser (parse_item.cpp) and the type grammar
// (parse_type.cpp).  Private to those two files.
//
// A `Cur` walks one nesting level: the contents of one group, or the whole
// input.  `end` is the index of the group's Close token (or the input's size
// at the top level), so a cursor never leaves its group, and every lookahead
// is checked against `end` before a token is read.
#ifndef VORN_PARSE_H
#define VORN_PARSE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "item.h"
#include "token.h"

namespace vorn {
namespace iparse {

struct Cur {
  std::size_t pos;
  std::size_t end;
  bool done() const { return pos >= end; }
};

// The contents of the group that opens at `open`.
inline Cur inside(const Tokens& ts, std::size_t open) {
  return Cur{open + 1, static_cast<std::size_t>(ts[open].match)};
}

inline std::int32_t idx(std::size_t i) { return static_cast<std::int32_t>(i); }

// Holds the input and the first error.  Every failing function returns false
// after recording the error; nothing past the first error is reported.
class Parser {
 public:
  Parser(const Tokens& ts, ParseError& err) : ts_(ts), err_(err) {}

  const Tokens& ts() const { return ts_; }
  const Token& tok(std::size_t i) const { return ts_[i]; }

  // Token shapes at `i`, each false at or past the cursor's end.
  bool punct(const Cur& c, std::size_t i, char ch) const {
    return i < c.end && is_punct(ts_[i], ch);
  }
  bool kw(const Cur& c, std::size_t i, const char* word) const {
    return i < c.end && is_ident(ts_[i], word);
  }
  bool ident(const Cur& c, std::size_t i) const {
    return i < c.end && ts_[i].kind == Kind::Ident;
  }
  bool open(const Cur& c, std::size_t i, Delim d) const {
    return i < c.end && is_open(ts_[i], d);
  }
  bool any_open(const Cur& c, std::size_t i) const {
    return i < c.end && ts_[i].kind == Kind::Open;
  }
  bool literal(const Cur& c, std::size_t i) const {
    return i < c.end && ts_[i].kind == Kind::Literal;
  }
  // `::`
  bool path_sep(const Cur& c, std::size_t i) const {
    return punct(c, i, ':') && ts_[i].joint && punct(c, i + 1, ':');
  }
  // A `:` that does not start a `::`.
  bool colon(const Cur& c, std::size_t i) const {
    return punct(c, i, ':') && !path_sep(c, i);
  }
  // `->`
  bool arrow(const Cur& c, std::size_t i) const {
    return punct(c, i, '-') && ts_[i].joint && punct(c, i + 1, '>');
  }
  // `...`
  bool dots3(const Cur& c, std::size_t i) const {
    return punct(c, i, '.') && ts_[i].joint && punct(c, i + 1, '.') && ts_[i + 1].joint &&
           punct(c, i + 2, '.');
  }
  // `'name`
  bool lifetime(const Cur& c, std::size_t i) const {
    return punct(c, i, '\'') && ident(c, i + 1);
  }

  // Error reporting.  Each returns false so that callers can write
  // `return p.expected(c, "`:`");`.
  bool fail(std::size_t at, const std::string& message);
  // "expected WHAT, found X" at the cursor, or "unexpected end of input,
  // expected WHAT" at the end of the cursor's group.
  bool expected(const Cur& c, const char* what);
  bool too_deep(const Cur& c);
  // "unexpected token" at the cursor (which must not be at its end).
  bool unexpected(const Cur& c);

 private:
  const Tokens& ts_;
  ParseError& err_;
};

// How a type may end.  `Plus` lets a bare path or `impl`/`dyn` type take
// `+ Bound` terms; it is off after `&`, `*`, and in `->` types of function
// pointers and `Fn(..)` bounds, where a `+` belongs to the enclosing bounds.
enum class Plus : std::uint8_t { No, Yes };

// What a parsed type was, as far as the generic-argument rules need to know.
struct TypeShape {
  bool simple_name = false;  // one path segment, no leading `::`, no `(..)` args
};

// The type grammar (parse_type.cpp).  Each parses one construct at `c.pos`
// and leaves `c.pos` after it.  `depth` counts the nesting reached so far;
// beyond kMaxTypeDepth the construct fails with a "nested too deeply" error.
bool parse_type(Parser& p, Cur& c, int depth, Plus plus, TypeShape* shape = nullptr);
// Bounds `A + 'a + ?Sized + for<'b> Fn(&'b u8)`; at least one bound.  A
// trailing `+` is accepted.
bool parse_bounds(Parser& p, Cur& c, int depth);
// True when the token at `c.pos` can start a bound.
bool bound_start(const Parser& p, const Cur& c);
// Generic parameters `<...>`; `c.pos` is at the `<`.
bool parse_generic_params(Parser& p, Cur& c, int depth);
// A where-clause; `c.pos` is at `where`.  It ends before a `{`, a `;`, or
// the end of the cursor.
bool parse_where_clause(Parser& p, Cur& c, int depth);
// Shared with the item rules (parse_item.cpp):
// A possibly empty run of outer attributes `#[...]`, each appended to `out`
// when given.  Only the path of each attribute is read.
bool parse_attrs(Parser& p, Cur& c, std::vector<Attribute>* out);
// A name: an identifier that is not reserved (raw ones always pass), or a
// None group holding one; `*out` is the identifier's index.
bool parse_name(Parser& p, Cur& c, std::int32_t* out);

}  // namespace iparse
}  // namespace vorn

#endif
