// The parse phase: the annotated item, read from the user's tokens.
//
// The compiler has parsed the item before the attribute runs, so the parser
// only finds the parts that the expansions re-emit or the checks read: it
// captures runs of the user's trees instead of parsing what it does not need.
// Types, bodies, initializers and attribute arguments are opaque runs of
// trees; nothing is ever descended into by recursion.
//
// Parsed nodes never copy tokens: they name positions in the input stream.
// A `Range` is a run of sibling trees [begin, end) at one nesting level, so
// re-emitting it hands back the user's own trees with their own spans.
#ifndef VORN_ITEM_H
#define VORN_ITEM_H

#include <cstdint>

#include "token.h"

namespace vorn {

struct Range {
  std::int32_t begin = -1;
  std::int32_t end = -1;
  bool empty() const { return begin >= end; }
};

// `#[...]`, as written.
struct Attribute {
  std::int32_t pound = -1;    // the `#`
  std::int32_t bracket = -1;  // the Open of the `[...]` group
  // The identifiers of the attribute's path, first to last (`a::b(x)` gives a, b).
  Vec<std::int32_t> path;
  // For `unsafe(x::y ...)`: the identifiers of the path inside the parentheses.
  Vec<std::int32_t> inner_path;
};

struct Visibility {
  bool written = false;  // anything but the inherited (empty) visibility
  Range tokens;          // empty when nothing is written
};

// Only functions and statics are told apart; the attributes refuse every
// other kind alike.
enum class ItemKind : std::uint8_t { Fn, Static, Other };

struct FnItem {
  Vec<Attribute> attrs;  // outer attributes, in source order
  Visibility vis;
  std::int32_t const_kw = -1;   // `async` is stepped over: the expansions drop it
  std::int32_t unsafe_kw = -1;
  std::int32_t extern_kw = -1;  // the ABI clause: `extern` ...
  std::int32_t abi = -1;        // ... and its string literal (or fragment), if written
  std::int32_t name = -1;       // the identifier (possibly inside a None group)
  std::int32_t param_count = 0; // parameters and receivers, not a `...` marker
  bool has_return = false;      // `->` after the parameters
  std::int32_t body = -1;       // the Open of the body's brace group
};

struct StaticItem {
  Vec<Attribute> attrs;
  Visibility vis;
  std::int32_t mut_kw = -1;
  std::int32_t name = -1;
  Range ty;
  Range expr;
};

struct Item {
  ItemKind kind = ItemKind::Other;
  FnItem fn;               // kind == Fn
  StaticItem static_item;  // kind == Static
};

// A syntax error at input token `at`; -1 means the end of the whole input.
// A Close token as `at` means "the end of that group".
struct ParseError {
  Str message;
  std::int32_t at = -1;
};

// The parse phase.  The tokens' groups are linked (see `expand`, lib.h).
// For #[vorn]: one item, a function with a body, a static, or anything else
// (not read further, and refused by the checks).  The whole stream must be
// that item.
bool parse_item(const Tokens& input, Item& item, ParseError& err);
// For #[kesh]: one function item with a body (kind Fn); any other item is
// a syntax error.
bool parse_fn_item(const Tokens& input, Item& item, ParseError& err);

}  // namespace vorn

#endif
