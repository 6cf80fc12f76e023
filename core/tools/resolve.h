// Turns an expansion into plain tokens, so that it can be printed or
// compared: every User token becomes a copy of the user's tree, every Text
// token the tokens the compiler would make of it (lexed here).
#ifndef VORN_RESOLVE_H
#define VORN_RESOLVE_H

#include "std_str.h"
#include "token.h"

namespace vorn {

// Iterative.  A Text token that does not lex becomes nothing, and `ok`
// (when given) is set to false.
Tokens resolve(const Tokens& out, const Tokens& input, bool* ok = nullptr);

}  // namespace vorn

#endif
