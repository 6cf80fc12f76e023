// The item parser: the annotated item, read from the user's tokens.
//
// Parsed nodes never copy tokens: they name positions in the input stream.
// A `Range` is a run of sibling trees [begin, end) at one nesting level, so
// re-emitting it hands back the user's own trees with their own spans.
#ifndef VORN_ITEM_H
#define VORN_ITEM_H

#include <cstdint>
#include <string>
#include <vector>

#include "token.h"

namespace vorn {

struct Range {
  std::int32_t begin = -1;
  std::int32_t end = -1;
  bool empty() const { return begin >= end; }
};

// `#[...]` or `#![...]`, as written.
struct Attribute {
  std::int32_t pound = -1;    // the `#`
  std::int32_t bang = -1;     // the `!` of an inner attribute, or -1
  std::int32_t bracket = -1;  // the Open of the `[...]` group
  // The identifiers of the attribute's path, first to last (`a::b(x)` gives a, b).
  std::vector<std::int32_t> path;
};

enum class VisKind : std::uint8_t { Inherited, Public, Restricted };

struct Visibility {
  VisKind kind = VisKind::Inherited;
  Range tokens;  // empty when inherited
};

enum class ItemKind : std::uint8_t {
  Fn,
  Static,
  Const,
  Enum,
  ExternCrate,
  ForeignMod,
  Impl,
  Macro,
  Mod,
  Struct,
  Trait,
  TraitAlias,
  Type,
  Union,
  Use,
  Verbatim,  // accepted, but of none of the kinds above
};

struct FnItem {
  std::vector<Attribute> attrs;  // outer attributes, in source order
  Visibility vis;
  std::int32_t const_kw = -1;
  std::int32_t async_kw = -1;
  std::int32_t unsafe_kw = -1;
  std::int32_t extern_kw = -1;  // the ABI clause: `extern` ...
  std::int32_t abi = -1;        // ... and its string literal, if written
  std::int32_t fn_kw = -1;
  std::int32_t name = -1;       // the identifier (possibly inside a None group)
  Range generics;               // `<...>`, empty when absent
  Range where_clause;           // `where ...`, empty when absent
  std::int32_t params = -1;     // the Open of the parameter group
  std::int32_t param_count = 0; // receivers and typed parameters
  std::int32_t variadic = -1;   // first `.` of a lone `...`, or -1
  Range ret;                    // `-> Type`, empty when absent
  std::int32_t body = -1;       // the Open of the body's brace group
};

struct StaticItem {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::int32_t static_kw = -1;
  std::int32_t mut_kw = -1;
  std::int32_t name = -1;
  Range ty;
  Range expr;
};

struct Item {
  ItemKind kind = ItemKind::Verbatim;
  FnItem fn;         // kind == Fn
  StaticItem stat;   // kind == Static
};

// A syntax error at input token `at`; -1 means the end of the whole input.
// A Close token as `at` means "the end of that group".
struct ParseError {
  std::string message;
  std::int32_t at = -1;
};

// Operation 1: one item of any kind; the whole stream must be that item.
bool parse_item(const Tokens& input, Item& item, ParseError& err);
// Operation 2: one function item with a body; the whole stream must be it.
bool parse_fn_item(const Tokens& input, FnItem& item, ParseError& err);

// Nesting deeper than this inside a type gets a syntax error instead of
// deeper recursion.  Bodies and initializers are never descended into.
constexpr int kMaxTypeDepth = 512;

// True for identifiers that cannot name an item unless written raw.
bool is_reserved(const std::string& word);

}  // namespace vorn

#endif
