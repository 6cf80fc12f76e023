// A printer from tokens to Rust source text.  Joint punctuation is printed
// without a space; otherwise tokens are separated by one space.  User tokens
// must have been resolved first (see `resolve`).  Iterative.
#ifndef VORN_PRINTER_H
#define VORN_PRINTER_H

#include <string>

#include "std_str.h"
#include "token.h"

namespace vorn {

std::string print(const Tokens& ts);

}  // namespace vorn

#endif
