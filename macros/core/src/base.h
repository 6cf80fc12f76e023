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

[[noreturn]] inline void out_of_memory() {
  std::fputs("vorn: the expansion engine ran out of memory\n", stderr);
  std::abort();
}

inline void* allocate(std::size_t bytes) {
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) out_of_memory();
  return p;
}

// `n` objects of `size` bytes; out of memory when that does not fit in size_t.
inline void* allocate(std::size_t n, std::size_t size) {
  if (n > static_cast<std::size_t>(-1) / size) out_of_memory();
  return allocate(n * size);
}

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
  Str(const char* s) { assign(s, std::strlen(s)); }  // NOLINT: converts like std::string
  Str(const char* s, std::size_t n) { assign(s, n); }
  Str(const Str& o) { assign(o.data(), o.size()); }
  Str(Str&& o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_) { o.p_ = nullptr, o.n_ = o.cap_ = 0; }
  Str& operator=(const Str& o) {
    if (this != &o) assign(o.data(), o.size());
    return *this;
  }
  Str& operator=(Str&& o) noexcept {
    if (this != &o) {
      std::free(p_);
      p_ = o.p_, n_ = o.n_, cap_ = o.cap_;
      o.p_ = nullptr, o.n_ = o.cap_ = 0;
    }
    return *this;
  }
  ~Str() { std::free(p_); }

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
  void reserve(std::size_t cap) {
    if (cap < cap_) return;
    grow_to(cap, nullptr, 0);
  }
  Str& assign(const char* s, std::size_t n) {
    if (p_ && s >= p_ && s <= p_ + n_) {  // a part of this string
      Str copy(s, n);
      return *this = move(copy);
    }
    clear();
    return append(s, n);
  }
  // `s` may point into this string.
  Str& append(const char* s, std::size_t n) {
    if (n >= cap_ - n_) {  // no room for the bytes and the NUL
      if (n >= static_cast<std::size_t>(-1) - n_) out_of_memory();
      grow_to(n > n_ ? n_ + n : 2 * n_, s, n);
    } else if (n) {
      std::memmove(p_ + n_, s, n);
    }
    n_ += n;
    p_[n_] = '\0';
    return *this;
  }
  Str& operator+=(const Str& s) { return append(s.data(), s.size()); }
  Str& operator+=(const char* s) { return append(s, std::strlen(s)); }
  Str& operator+=(char c) { return append(&c, 1); }
  void push_back(char c) { append(&c, 1); }

  Str substr(std::size_t pos, std::size_t n = npos) const {
    if (pos > n_) pos = n_;
    if (n > n_ - pos) n = n_ - pos;
    return Str(data() + pos, n);
  }
  friend bool operator==(const Str& a, const Str& b) {
    return a.n_ == b.n_ && std::memcmp(a.data(), b.data(), a.n_) == 0;
  }
  friend bool operator==(const Str& a, const char* b) {
    return a.n_ == std::strlen(b) && std::memcmp(a.data(), b, a.n_) == 0;
  }
  friend Str operator+(Str a, const Str& b) { return move(a += b); }
  friend Str operator+(Str a, const char* b) { return move(a += b); }
  friend Str operator+(Str a, char b) { return move(a += b); }
  friend Str operator+(const char* a, const Str& b) { return Str(a) += b; }

 private:
  // Moves the bytes to a buffer for `cap` bytes and the NUL, with the `n`
  // bytes at `s` written after them; `s` is read before the old buffer goes.
  // The caller sets the size.
  void grow_to(std::size_t cap, const char* s, std::size_t n) {
    if (cap == static_cast<std::size_t>(-1)) out_of_memory();
    char* q = static_cast<char*>(allocate(cap + 1));
    if (n_) std::memcpy(q, p_, n_);
    if (n) std::memcpy(q + n_, s, n);
    q[n_ + n] = '\0';
    std::free(p_);
    p_ = q;
    cap_ = cap + 1;
  }
  char* p_ = nullptr;
  std::size_t n_ = 0;
  std::size_t cap_ = 0;  // bytes allocated, the NUL included
};

// Decimal digits of `v`.
inline Str to_str(long long v) {
  char buf[24];
  std::size_t i = sizeof buf;
  const bool negative = v < 0;
  unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v)
                                  : static_cast<unsigned long long>(v);
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (negative) buf[--i] = '-';
  return Str(buf + i, sizeof buf - i);
}

}  // namespace vorn

#endif
