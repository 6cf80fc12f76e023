// The engine's containers (base.h): a string appending parts of itself, the
// NUL after the bytes whatever changed them, and sizes too large to
// allocate.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base.h"
#include "std_str.h"

namespace {

using vorn::Str;
using vorn::Vec;

// Every operation starts from "abcdefgh", whose buffer has no room to spare,
// so an append of its own bytes moves the buffer those bytes come from.
TEST(Str, AppendsPartsOfItself) {
  struct Case {
    const char* name;
    void (*op)(Str&);
    const char* want;
  };
  const Case cases[] = {
      {"s += s", [](Str& s) { s += s; }, "abcdefghabcdefgh"},
      {"s += s.data()", [](Str& s) { s += s.data(); }, "abcdefghabcdefgh"},
      {"its tail", [](Str& s) { s.append(s.data() + 5, 3); }, "abcdefghfgh"},
      {"twice", [](Str& s) { s += s; s += s; }, "abcdefghabcdefghabcdefghabcdefgh"},
      {"with room reserved", [](Str& s) { s.reserve(100); s += s; }, "abcdefghabcdefgh"},
      {"one of its bytes", [](Str& s) { s.push_back(s[2]); }, "abcdefghc"},
  };
  for (const Case& c : cases) {
    Str s("abcdefgh");
    c.op(s);
    EXPECT_EQ(vorn::std_str(s), c.want) << c.name;
    EXPECT_EQ(s.data()[s.size()], '\0') << c.name;
  }
}

// The header promises a NUL after the bytes: data() is the string whatever
// made it.
TEST(Str, StaysTerminated) {
  struct Case {
    const char* name;
    void (*op)(Str&);
    const char* want;
  };
  const Case cases[] = {
      {"clear", [](Str& s) { s.clear(); }, ""},
      {"clear, reserve", [](Str& s) { s.clear(); s.reserve(100); }, ""},
      {"clear, append", [](Str& s) { s.clear(); s += "xy"; }, "xy"},
      {"assign nothing", [](Str& s) { s.assign("", 0); }, ""},
      {"assign its tail", [](Str& s) { s.assign(s.data() + 6, 2); }, "gh"},
      {"substr", [](Str& s) { s = s.substr(3, 2); }, "de"},
      {"moved from", [](Str& s) { Str t(vorn::move(s)); }, ""},
  };
  for (const Case& c : cases) {
    Str s("abcdefgh");
    c.op(s);
    EXPECT_EQ(std::string(s.data()), c.want) << c.name;
    EXPECT_EQ(s.size(), std::strlen(c.want)) << c.name;
  }
}

// A size whose byte count does not fit in size_t ends the process as a
// failed allocation does, instead of allocating a wrapped-around small
// buffer.
TEST(BaseDeathTest, SizesTooLargeEndTheProcess) {
  const std::size_t max = static_cast<std::size_t>(-1);
  const char* const message = "vorn: the expansion engine ran out of memory";
  Str s("ab");
  EXPECT_DEATH(s.append("x", max - 1), message);
  EXPECT_DEATH(s.reserve(max), message);
  Vec<std::uint32_t> v;
  EXPECT_DEATH(v.reserve(max / 2 + 1), message);
}

}  // namespace
