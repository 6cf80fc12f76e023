// The notation in which the tests and the fuzzer write the tokens that only
// a macro's expansion hands to the attribute, on top of the lexer:
//
//   `$crate`  the one identifier whose text is `$crate`, as the compiler
//             hands `$crate` over (always);
//   `$(...)`  a None group around its contents, the way a macro fragment
//             (`$b:block`, `$n:ident`, `$m:meta`) arrives (kFragments);
//   `$name`   the identifier `name` marked mixed-site, the way a template
//             writes a generated local (kMixedNames: expected expansions).
//
// The punctuation before such a `$` is no longer joint: it was joint only
// to the `$`.  The printer writes a `$crate` identifier back as `$crate`.
#ifndef VORN_NOTATION_H
#define VORN_NOTATION_H

#include <cstddef>
#include <string>
#include <vector>

#include "lexer.h"
#include "token.h"

namespace vorn {

enum Notation : unsigned {
  kCrateOnly = 0,
  kFragments = 1,
  kMixedNames = 2,
};

struct Notated {
  Tokens tokens;            // groups linked
  std::vector<bool> mixed;  // one flag per token: written `$name`
};

// Lexes `text` in the notation `notation` (kCrateOnly, or kFragments and
// kMixedNames or-ed).  With `part` the text is a part of a stream, as for
// `lex_part`: delimiters that do not pair keep `match` -1.  False, with the
// lexer's error, when the text does not lex.
bool lex_notated(const std::string& text, unsigned notation, bool part, Notated& out,
                 LexError& err);

// The `$crate` identifier, as the compiler hands it over.
Token crate_ident();

}  // namespace vorn

#endif
