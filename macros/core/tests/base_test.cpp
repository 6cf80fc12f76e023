// The engine's containers (base.h): a string appending parts of itself, the
// NUL after the bytes whatever changed them, element copies that throw, and
// sizes too large to allocate.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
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

// Counts its live instances; the copy numbered `fail_at` (from 1, counted
// across all copies) throws bad_alloc, as an element whose own allocation
// fails.
struct Counted {
  static int live;
  static int copies;
  static int fail_at;  // 0: no copy fails
  int v;
  explicit Counted(int x) : v(x) { ++live; }
  Counted(const Counted& o) : v(o.v) {
    if (++copies == fail_at) throw std::bad_alloc();
    ++live;
  }
  Counted(Counted&& o) noexcept : v(o.v) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};
int Counted::live = 0;
int Counted::copies = 0;
int Counted::fail_at = 0;

// Each operation that copies an element, with each of its copies failing
// in turn: nothing leaks (LeakSanitizer sees the buffers), nothing is destroyed
// that was not constructed, and the array left behind holds whole elements.
TEST(Vec, CopiesThatThrowReleaseWhatTheyBuilt) {
  struct Case {
    const char* name;
    void (*op)(const Vec<Counted>& src, Vec<Counted>& dst);
    int copies;  // copies the operation makes when none fails
  };
  const Case cases[] = {
      {"push_back, room to spare", [](const Vec<Counted>& src,
                                     Vec<Counted>& dst) { dst.push_back(src[0]); }, 1},
      {"push_back, growing",
       [](const Vec<Counted>& src, Vec<Counted>& dst) {
         while (dst.size() < 8) dst.push_back(Counted(0));
         dst.push_back(src[0]);
       },
       1},
  };
  for (const Case& c : cases) {
    for (int fail_at = 1; fail_at <= c.copies; ++fail_at) {
      {
        Counted::fail_at = 0;
        Vec<Counted> src;
        for (int i = 0; i < 5; ++i) src.push_back(Counted(i));
        Vec<Counted> dst;
        dst.push_back(Counted(7));
        const std::size_t before = dst.size();
        const int live = Counted::live;
        Counted::copies = 0;
        Counted::fail_at = fail_at;
        EXPECT_THROW(c.op(src, dst), std::bad_alloc) << c.name << ", copy " << fail_at;
        Counted::fail_at = 0;
        EXPECT_EQ(Counted::live, live - static_cast<int>(before) + static_cast<int>(dst.size()))
            << c.name << ", copy " << fail_at;
        for (const Counted& e : dst) EXPECT_TRUE(e.v == 7 || (e.v >= 0 && e.v < 5)) << c.name;
      }
      EXPECT_EQ(Counted::live, 0) << c.name << ", copy " << fail_at;
      Counted::live = 0;
    }
  }
}

// A size whose byte count does not fit in size_t throws bad_alloc instead of
// allocating a wrapped-around small buffer.
TEST(Base, SizesTooLargeThrow) {
  const std::size_t max = static_cast<std::size_t>(-1);
  Str s("ab");
  EXPECT_THROW(s.append("x", max - 1), std::bad_alloc);
  EXPECT_THROW(s.reserve(max), std::bad_alloc);
  EXPECT_EQ(vorn::std_str(s), "ab");
  Vec<std::uint32_t> v;
  EXPECT_THROW(v.reserve(max / 2 + 1), std::bad_alloc);
  EXPECT_TRUE(v.empty());
}

}  // namespace
