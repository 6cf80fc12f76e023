// Templates, the engine's answer (VORN_OK, abi.h), and how the generators
// write them.  This is the one description of the holes; the bridge
// (macros/bridge/src/lib.rs) and the engine's test tools (tools/resolve.h)
// fill them as it says.
//
// A template is Rust source that the bridge cuts at its holes, the compiler
// lexing each run of text between them.  A `$` stands only in a hole (or
// inside a literal or a comment, where it is text), the hole's text right
// after it:
//
//   $N          the user's tree at record N, a leaf or a whole group (N a
//               decimal literal; the item's records are counted first,
//               then the attribute's own)
//   $"Nsuffix"  the user's identifier at record N with `suffix` (ASCII
//               letters, digits, `_`) after it, in that identifier's span,
//               raw when it is: a derived name, which errors about it should
//               point at the user's name for
//   $name       the identifier `name` with the mixed-site span: a generated
//               local, which nothing of the user's can capture
//
// Every other token carries the call-site span.  A generator writes its
// template as the Rust it produces, with `@key@` placeholders that
// `substitute` replaces.
#ifndef VORN_TEMPLATE_H
#define VORN_TEMPLATE_H

#include <cstdint>

#include "item.h"
#include "token.h"

namespace vorn {

// One `@key@` of a template and the text put in its place.
struct Replacement {
  const char* key;
  const Str& text;
};

// `text` with each `@key@` replaced by its text; everything else is copied
// as written (the compiler lexes the expansion, blanks and all).  A key
// that `replacements` does not name is a fault of the generator; it stays as
// written, which the engine's tests catch (`@` never stands in an
// expansion).
Str substitute(const char* text, const Replacement* replacements, std::size_t n);
template <std::size_t N>
Str substitute(const char* text, const Replacement (&replacements)[N]) {
  return substitute(text, replacements, N);
}

// The user's tree at record `i`.
Str hole(std::int32_t i);

// The user's identifier at record `i`, `suffix` after it, in its span.
Str suffixed_hole(std::int32_t i, const char* suffix);

// The user's sibling trees in `r`, each as its own hole.
Str holes(const Tokens& input, Range r);

// Every attribute, in list order, as written.
Str attrs(const Vec<Attribute>& list);

// A string literal holding `value`.
Str str_literal(const Str& value);

// The template's cut (abi.def), appended to `out` as the answer's
// segments and its trailer (the template's length, the count of segments).
// The segments, in order: the runs of text between the holes, and the groups
// around the holes opened and closed, so that the compiler lexes every run
// in one call and only the groups that hold a hole are rebuilt.  The scan
// finds the delimiters and the holes and steps over literals and comments,
// so that a `$` or a bracket inside them is text; whether each run is
// well-formed Rust the compiler decides when it lexes it.  False, with
// `why`, for a template that does not scan: a fault of the generator.
bool cut(const Str& text, Str& out, Str& why);

}  // namespace vorn

#endif
