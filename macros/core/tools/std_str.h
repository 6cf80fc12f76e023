// The engine's byte string next to std::string, for the tools and tests,
// which use the standard library freely.
#ifndef VORN_STD_STR_H
#define VORN_STD_STR_H

#include <cstring>
#include <ostream>
#include <string>

#include "base.h"

namespace vorn {

// Copies, compares, prints and joins the two string types by pointer and length, so a zero byte
// inside the text counts like any other; the mixed comparisons come down to one size-and-bytes
// test.
inline std::string std_str(const Str& s) { return std::string(s.data(), s.size()); }
inline Str engine_str(const std::string& s) { return Str(s.data(), s.size()); }

inline std::ostream& operator<<(std::ostream& o, const Str& s) {
  // Unformatted output, so a field width or fill set on the stream has no effect here.
  return o.write(s.data(), static_cast<std::streamsize>(s.size()));
}

inline bool operator==(const Str& a, const std::string& b) {
  // Sizes go first, so memcmp stays within both buffers: "ab" against "abc" is settled as 2 != 3.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), b.size()) == 0;
}
inline bool operator==(const std::string& a, const Str& b) { return b == a; }
inline bool operator!=(const Str& a, const std::string& b) { return !(a == b); }
inline bool operator!=(const std::string& a, const Str& b) { return !(b == a); }
inline bool operator!=(const Str& a, const Str& b) { return !(a == b); }
inline bool operator==(const char* a, const Str& b) { return b == a; }
inline bool operator!=(const Str& a, const char* b) { return !(a == b); }

inline std::string& operator+=(std::string& a, const Str& b) {
  return a.append(b.data(), b.size());
}

inline std::string operator+(const std::string& a, const Str& b) {
  // The append works on a copy, which leaves the left operand unchanged.
  std::string r = a;
  return r += b;
}

}  // namespace vorn

#endif
