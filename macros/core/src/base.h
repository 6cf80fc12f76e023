// The engine's two containers: a growable array and a byte string.
//
// Every user of the crate compiles the engine in each clean build, and the
// standard library's <string> and <vector> cost more to parse and
// instantiate than the whole engine does.  These two hold exactly what the
// engine needs, on the C headers only.
//
// Nothing in the engine throws, and it is compiled without exceptions: their
// cleanup paths were three quarters of its compile time.  An allocation
// that fails, or a size whose byte count does not fit in size_t, ends the
// process with a message, as a failed allocation of the compiler's own does.
// Memory comes from malloc and objects are made with placement new (<new>),
// never the C++ runtime's operator new: with no exceptions and no RTTI the
// engine needs the C library only, and no C++ runtime is linked
// (macros/tests/build_script.rs checks the objects).
#ifndef VORN_BASE_H
#define VORN_BASE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vorn {

template <class T>
struct NoRef {
  using type = T;
};
template <class T>
struct NoRef<T&> {
  using type = T;
};
template <class T>
struct NoRef<T&&> {
  using type = T;
};

// move, without <utility>.
template <class T>
constexpr typename NoRef<T>::type&& move(T&& t) noexcept {
  return static_cast<typename NoRef<T>::type&&>(t);
}

// The functions declared here and not defined are defined once, in
// token.cpp, rather than inline in every unit that includes this header.
[[noreturn]] void out_of_memory();

void* allocate(std::size_t bytes);

// `n` objects of `size` bytes; out of memory when that does not fit in size_t.
void* allocate(std::size_t n, std::size_t size);

// A growable array, moved but never copied.  Elements move when it grows,
// so pointers into it do not survive a push.
template <class T>
class Vec {
 public:
  Vec() = default;
  Vec(const Vec&) = delete;
  Vec(Vec&& o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_) { o.p_ = nullptr, o.n_ = o.cap_ = 0; }
  Vec& operator=(const Vec&) = delete;
  Vec& operator=(Vec&& o) noexcept {
    if (this != &o) {
      release();
      p_ = o.p_, n_ = o.n_, cap_ = o.cap_;
      o.p_ = nullptr, o.n_ = o.cap_ = 0;
    }
    return *this;
  }
  ~Vec() { release(); }

  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T& operator[](std::size_t i) { return p_[i]; }
  const T& operator[](std::size_t i) const { return p_[i]; }
  T* begin() { return p_; }
  T* end() { return p_ + n_; }
  const T* begin() const { return p_; }
  const T* end() const { return p_ + n_; }
  T& back() { return p_[n_ - 1]; }
  const T& back() const { return p_[n_ - 1]; }

  void reserve(std::size_t cap) {
    if (cap <= cap_) return;
    T* q = static_cast<T*>(allocate(cap, sizeof(T)));
    for (std::size_t i = 0; i < n_; ++i) {
      new (q + i) T(move(p_[i]));
      p_[i].~T();
    }
    std::free(p_);
    p_ = q;
    cap_ = cap;
  }
  void push_back(const T& v) {
    if (n_ == cap_) {
      T copy(v);  // `v` may live inside this array
      grow();
      new (p_ + n_) T(move(copy));
      ++n_;
    } else {
      new (p_ + n_) T(v);
      ++n_;
    }
  }
  void push_back(T&& v) {
    if (n_ == cap_) {
      T moved(move(v));
      grow();
      new (p_ + n_) T(move(moved));
      ++n_;
    } else {
      new (p_ + n_) T(move(v));
      ++n_;
    }
  }
  void pop_back() { p_[--n_].~T(); }
  void clear() {
    while (n_) pop_back();
  }
 private:
  void grow() { reserve(cap_ ? 2 * cap_ : 8); }
  void release() {
    clear();
    std::free(p_);
    p_ = nullptr;
    cap_ = 0;
  }
  T* p_ = nullptr;
  std::size_t n_ = 0;
  std::size_t cap_ = 0;
};

// A byte string, always followed by a NUL in memory.
class Str {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Str() = default;
  Str(const char* s);  // NOLINT: converts like std::string
  Str(const char* s, std::size_t n);
  Str(const Str& o);
  Str(Str&& o) noexcept;
  Str& operator=(const Str& o);
  Str& operator=(Str&& o) noexcept;
  ~Str();

  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  const char* data() const { return p_ ? p_ : ""; }
  char operator[](std::size_t i) const { return p_[i]; }
  char& operator[](std::size_t i) { return p_[i]; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + n_; }

  void clear() {
    n_ = 0;
    if (p_) p_[0] = '\0';
  }
  void reserve(std::size_t cap);
  Str& assign(const char* s, std::size_t n);
  // `s` may point into this string.
  Str& append(const char* s, std::size_t n);
  Str& operator+=(const Str& s) { return append(s.data(), s.size()); }
  Str& operator+=(const char* s) { return append(s, std::strlen(s)); }
  Str& operator+=(char c) { return append(&c, 1); }
  void push_back(char c) { append(&c, 1); }

  Str substr(std::size_t pos, std::size_t n = npos) const {
    if (pos > n_) pos = n_;
    if (n > n_ - pos) n = n_ - pos;
    return Str(data() + pos, n);
  }
  friend bool operator==(const Str& a, const Str& b);
  friend bool operator==(const Str& a, const char* b);

 private:
  // Moves the bytes to a buffer for `cap` bytes and the NUL, with the `n`
  // bytes at `s` written after them; `s` is read before the old buffer goes.
  // The caller sets the size.
  void grow_to(std::size_t cap, const char* s, std::size_t n);
  char* p_ = nullptr;
  std::size_t n_ = 0;
  std::size_t cap_ = 0;  // bytes allocated, the NUL included
};

bool operator==(const Str& a, const Str& b);
bool operator==(const Str& a, const char* b);
Str operator+(Str a, const Str& b);
Str operator+(Str a, const char* b);
Str operator+(Str a, char b);
Str operator+(const char* a, const Str& b);

// Decimal digits of `v`.
Str to_str(long long v);

// `v` appended to `o` as four bytes, little-endian: the numbers of the
// engine's answer (abi.def).
void put32(Str& o, std::uint32_t v);

}  // namespace vorn

#endif
