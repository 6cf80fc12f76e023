// A printer from tokens to Rust source text.  Joint punctuation is printed
// without a space; otherwise tokens are separated by one space.  Iterative.
#ifndef VORN_PRINTER_H
#define VORN_PRINTER_H

#include <string>
#include <vector>

#include "std_str.h"
#include "token.h"

namespace vorn {

// With `mixed` (one flag per token), the identifiers it marks print as
// `$name`: a resolved expansion printed back in the form of its template.
std::string print(const Tokens& ts, const std::vector<bool>* mixed = nullptr);

}  // namespace vorn

#endif
