// Expansions token for token: Rust text in, the expected expansion written
// out as Rust text, compared as token sequences once the template's holes
// are filled (resolve).  In expected text `$name` is an identifier with the
// mixed-site span and `$(...)` a None group; the blocks every expansion
// shares are written once below and stand in the texts as `__NAME__`.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support.h"

using vorn::Attr;
using vorn::Expansion;
using vorn::Options;
using vorn::Tokens;
using vorn_test::lex_marked;
using vorn_test::Marked;
using vorn_test::run;
using vorn_test::Expanded;

namespace {

// ---------------------------------------------------------------------------
// The shared blocks.

// Every supported system; #[kesh] needs `atexit`, which WebAssembly has only
// on WASI.
const char* const kVornGuard = R"(
  #[cfg(not(any(target_os = "linux", target_os = "android", target_os = "freebsd",
                target_os = "netbsd", target_os = "openbsd", target_os = "dragonfly",
                target_os = "illumos", target_os = "haiku", target_os = "macos",
                target_os = "ios", target_os = "visionos", target_os = "tvos", windows,
                target_os = "wasi", all(target_family = "wasm", target_os = "unknown"))))]
  compile_error!("#[vorn] is not supported on the current target");
)";
const char* const kKeshGuard = R"(
  #[cfg(not(any(target_os = "linux", target_os = "android", target_os = "freebsd",
                target_os = "netbsd", target_os = "openbsd", target_os = "dragonfly",
                target_os = "illumos", target_os = "haiku", target_os = "macos",
                target_os = "ios", target_os = "visionos", target_os = "tvos", windows,
                target_os = "wasi")))]
  compile_error!("#[kesh] is not supported on the current target");
)";

// After the guard, when a priority is given.
const char* const kVornApple = R"(
  #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
  compile_error!("#[vorn(priority)] is not supported on Apple targets: their loader runs start-up code in link order");
)";
const char* const kKeshApple = R"(
  #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
  compile_error!("#[kesh(priority)] is not supported on Apple targets: their loader runs start-up code in link order");
)";

// Where the start-up pointer goes.  With a priority (NNNNN, five digits)
// ELF, WebAssembly and Windows sort it; Apple keeps its section.
const char* const kRegistration = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), link_section = ".init_array")]
  #[cfg_attr(target_os = "freebsd", link_section = ".init_array")]
  #[cfg_attr(target_os = "netbsd", link_section = ".init_array")]
  #[cfg_attr(target_os = "openbsd", link_section = ".init_array")]
  #[cfg_attr(target_os = "dragonfly", link_section = ".init_array")]
  #[cfg_attr(target_os = "illumos", link_section = ".init_array")]
  #[cfg_attr(target_os = "haiku", link_section = ".init_array")]
  #[cfg_attr(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"),
             link_section = "__DATA,__mod_init_func")]
  #[cfg_attr(windows, link_section = ".CRT$XCU")]
  #[cfg_attr(any(target_os = "wasi", all(target_family = "wasm", target_os = "unknown")),
             link_section = ".init_array")]
)";
const char* const kUnsafeRegistration = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), unsafe(link_section = ".init_array"))]
  #[cfg_attr(target_os = "freebsd", unsafe(link_section = ".init_array"))]
  #[cfg_attr(target_os = "netbsd", unsafe(link_section = ".init_array"))]
  #[cfg_attr(target_os = "openbsd", unsafe(link_section = ".init_array"))]
  #[cfg_attr(target_os = "dragonfly", unsafe(link_section = ".init_array"))]
  #[cfg_attr(target_os = "illumos", unsafe(link_section = ".init_array"))]
  #[cfg_attr(target_os = "haiku", unsafe(link_section = ".init_array"))]
  #[cfg_attr(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"),
             unsafe(link_section = "__DATA,__mod_init_func"))]
  #[cfg_attr(windows, unsafe(link_section = ".CRT$XCU"))]
  #[cfg_attr(any(target_os = "wasi", all(target_family = "wasm", target_os = "unknown")),
             unsafe(link_section = ".init_array"))]
)";
const char* const kOrderedRegistration = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), link_section = ".init_array.NNNNN")]
  #[cfg_attr(target_os = "freebsd", link_section = ".init_array.NNNNN")]
  #[cfg_attr(target_os = "netbsd", link_section = ".init_array.NNNNN")]
  #[cfg_attr(target_os = "openbsd", link_section = ".init_array.NNNNN")]
  #[cfg_attr(target_os = "dragonfly", link_section = ".init_array.NNNNN")]
  #[cfg_attr(target_os = "illumos", link_section = ".init_array.NNNNN")]
  #[cfg_attr(target_os = "haiku", link_section = ".init_array.NNNNN")]
  #[cfg_attr(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"),
             link_section = "__DATA,__mod_init_func")]
  #[cfg_attr(windows, link_section = ".CRT$XCTNNNNN")]
  #[cfg_attr(any(target_os = "wasi", all(target_family = "wasm", target_os = "unknown")),
             link_section = ".init_array.NNNNN")]
)";
const char* const kUnsafeOrderedRegistration = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), unsafe(link_section = ".init_array.NNNNN"))]
  #[cfg_attr(target_os = "freebsd", unsafe(link_section = ".init_array.NNNNN"))]
  #[cfg_attr(target_os = "netbsd", unsafe(link_section = ".init_array.NNNNN"))]
  #[cfg_attr(target_os = "openbsd", unsafe(link_section = ".init_array.NNNNN"))]
  #[cfg_attr(target_os = "dragonfly", unsafe(link_section = ".init_array.NNNNN"))]
  #[cfg_attr(target_os = "illumos", unsafe(link_section = ".init_array.NNNNN"))]
  #[cfg_attr(target_os = "haiku", unsafe(link_section = ".init_array.NNNNN"))]
  #[cfg_attr(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"),
             unsafe(link_section = "__DATA,__mod_init_func"))]
  #[cfg_attr(windows, unsafe(link_section = ".CRT$XCTNNNNN"))]
  #[cfg_attr(any(target_os = "wasi", all(target_family = "wasm", target_os = "unknown")),
             unsafe(link_section = ".init_array.NNNNN"))]
)";

// The placement of the entry and shutdown functions.
const char* const kStartup = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), link_section = ".text.startup")]
)";
const char* const kUnsafeStartup = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), unsafe(link_section = ".text.startup"))]
)";
const char* const kExit = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), link_section = ".text.exit")]
)";
const char* const kUnsafeExit = R"(
  #[cfg_attr(any(target_os = "linux", target_os = "android"), unsafe(link_section = ".text.exit"))]
)";

// Each entry's first statement: on WebAssembly its work is done once.
const char* const kOnce = R"(
  #[cfg(any(target_os = "wasi", all(target_family = "wasm", target_os = "unknown")))]
  {
      static ONCE: ::core::sync::atomic::AtomicBool = ::core::sync::atomic::AtomicBool::new(false);
      if ::core::sync::atomic::AtomicBool::swap(&ONCE, true, ::core::sync::atomic::Ordering::Relaxed) {
          return;
      }
  }
)";

// In a static's computation: the running thread's number.
const char* const kThread = R"(
  #[cfg(windows)]
  fn current_thread() -> usize {
      extern "system" { fn GetCurrentThreadId() -> u32; }
      unsafe { GetCurrentThreadId() as usize }
  }
  #[cfg(target_os = "illumos")]
  fn current_thread() -> usize {
      extern "C" { fn pthread_self() -> u32; }
      unsafe { pthread_self() as usize }
  }
  #[cfg(any(all(unix, not(target_os = "illumos")), target_os = "wasi"))]
  fn current_thread() -> usize {
      extern "C" { fn pthread_self() -> usize; }
      unsafe { pthread_self() }
  }
  #[cfg(not(any(windows, unix, target_os = "wasi")))]
  fn current_thread() -> usize { 1 }
)";
const char* const kUnsafeThread = R"(
  #[cfg(windows)]
  fn current_thread() -> usize {
      unsafe extern "system" { fn GetCurrentThreadId() -> u32; }
      unsafe { GetCurrentThreadId() as usize }
  }
  #[cfg(target_os = "illumos")]
  fn current_thread() -> usize {
      unsafe extern "C" { fn pthread_self() -> u32; }
      unsafe { pthread_self() as usize }
  }
  #[cfg(any(all(unix, not(target_os = "illumos")), target_os = "wasi"))]
  fn current_thread() -> usize {
      unsafe extern "C" { fn pthread_self() -> usize; }
      unsafe { pthread_self() }
  }
  #[cfg(not(any(windows, unix, target_os = "wasi")))]
  fn current_thread() -> usize { 1 }
)";

// The run-time part of the trace, declared in each traced entry (the 2024
// forms of its foreign blocks are checked by property_test).
const char* const kTrace = R"rs(
    #[allow(dead_code, unused_imports, non_snake_case)]
    mod __vorn_trace {
        #[cfg(any(target_os = "linux", target_os = "android", windows))]
        mod shared {
            #[cfg(not(windows))]
            ::core::arch::global_asm!(".comm __vorn_trace, 24, 8");
            #[cfg(all(windows, not(target_arch = "x86")))]
            ::core::arch::global_asm!(".comm __vorn_trace, 24, 3");
            #[cfg(all(windows, target_arch = "x86"))]
            ::core::arch::global_asm!(".comm ___vorn_trace, 24, 3");
            extern "C" {
                // 0 undecided, 1 off, 2 on, 3 the first event's time being
                // kept, 4 kept; then that time in seconds and nanoseconds.
                static __vorn_trace: [::core::sync::atomic::AtomicUsize; 3];
            }
            fn state() -> &'static [::core::sync::atomic::AtomicUsize; 3] {
                unsafe { &*::core::ptr::addr_of!(__vorn_trace) }
            }
            // Whether tracing is on: once decided, one load.
            #[inline]
            pub fn on() -> bool {
                match state()[0].load(::core::sync::atomic::Ordering::Acquire) {
                    0 => decide(),
                    1 => false,
                    _ => true,
                }
            }
            #[cold]
            #[inline(never)]
            fn decide() -> bool {
                use ::core::sync::atomic::Ordering;
                let next = if super::sys::enabled() { 2 } else { 1 };
                let _ = state()[0].compare_exchange(0, next, Ordering::AcqRel, Ordering::Acquire);
                state()[0].load(Ordering::Acquire) != 1
            }
            // Keeps `time` as the first event's, unless one is kept already.
            pub fn mark(time: u64) {
                use ::core::sync::atomic::Ordering;
                let s = state();
                if s[0].compare_exchange(2, 3, Ordering::AcqRel, Ordering::Acquire).is_ok() {
                    s[1].store((time / 1_000_000_000) as usize, Ordering::Relaxed);
                    s[2].store((time % 1_000_000_000) as usize, Ordering::Relaxed);
                    s[0].store(4, Ordering::Release);
                }
            }
            // The first event's time.
            pub fn epoch() -> u64 {
                use ::core::sync::atomic::Ordering;
                let s = state();
                while s[0].load(Ordering::Acquire) == 3 {
                    ::core::hint::spin_loop();
                }
                s[1].load(Ordering::Relaxed) as u64 * 1_000_000_000 + s[2].load(Ordering::Relaxed) as u64
            }
        }
        #[cfg(target_os = "wasi")]
        mod shared {
            extern "C" {
                fn getenv(name: *const u8) -> *const u8;
                fn setenv(name: *const u8, value: *const u8, overwrite: i32) -> i32;
            }
            pub fn on() -> bool { super::sys::enabled() }
            pub fn mark(time: u64) {
                if !unsafe { getenv(b"VORN_TRACE_EPOCH\0".as_ptr()) }.is_null() {
                    return;
                }
                let mut digits = [0u8; 24];
                let mut n = digits.len() - 1;
                let mut v = time;
                loop {
                    n -= 1;
                    digits[n] = b'0' + (v % 10) as u8;
                    v /= 10;
                    if v == 0 { break; }
                }
                unsafe { setenv(b"VORN_TRACE_EPOCH\0".as_ptr(), digits[n..].as_ptr(), 1) };
            }
            pub fn epoch() -> u64 {
                let mut p = unsafe { getenv(b"VORN_TRACE_EPOCH\0".as_ptr()) };
                let mut value: u64 = 0;
                while !p.is_null() && unsafe { *p }.is_ascii_digit() {
                    value = value * 10 + (unsafe { *p } - b'0') as u64;
                    p = unsafe { p.add(1) };
                }
                value
            }
        }
        #[cfg(not(any(target_os = "linux", target_os = "android", windows, target_os = "wasi")))]
        mod shared {
            pub fn on() -> bool { false }
            pub fn mark(_: u64) {}
            pub fn epoch() -> u64 { 0 }
        }

        #[cfg(any(target_os = "linux", target_os = "android", target_os = "wasi"))]
        mod sys {
            #[repr(C)]
            struct Timespec { secs: i64, nanos: isize }
            #[cfg(not(target_os = "wasi"))]
            #[repr(C)]
            struct Clock { secs: isize, nanos: isize }
            extern "C" {
                fn getenv(name: *const u8) -> *const u8;
                fn write(fd: i32, buf: *const u8, len: usize) -> isize;
                #[cfg(not(target_os = "wasi"))]
                fn clock_gettime(clock: i32, ts: *mut Clock) -> i32;
                #[cfg(target_os = "wasi")]
                fn timespec_get(ts: *mut Timespec, base: i32) -> i32;
            }
            pub fn enabled() -> bool {
                let p = unsafe { getenv(b"VORN_TRACE\0".as_ptr()) };
                !p.is_null() && unsafe { *p } != 0
            }
            #[cfg(not(target_os = "wasi"))]
            pub fn now() -> u64 {
                let mut t = Clock { secs: 0, nanos: 0 };
                unsafe { clock_gettime(1, &mut t) }; // CLOCK_MONOTONIC
                t.secs as u64 * 1_000_000_000 + t.nanos as u64
            }
            #[cfg(target_os = "wasi")]
            pub fn now() -> u64 {
                let mut t = Timespec { secs: 0, nanos: 0 };
                unsafe { timespec_get(&mut t, 1) }; // TIME_UTC
                t.secs as u64 * 1_000_000_000 + t.nanos as u64
            }
            pub fn write_err(bytes: &[u8]) {
                unsafe { write(2, bytes.as_ptr(), bytes.len()) };
            }
        }
        #[cfg(windows)]
        mod sys {
            extern "system" {
                fn GetEnvironmentVariableA(name: *const u8, buf: *mut u8, size: u32) -> u32;
                fn QueryPerformanceCounter(count: *mut i64) -> i32;
                fn QueryPerformanceFrequency(freq: *mut i64) -> i32;
                fn GetStdHandle(which: u32) -> *mut u8;
                fn WriteFile(file: *mut u8, buf: *const u8, len: u32, written: *mut u32,
                             overlapped: *mut u8) -> i32;
            }
            pub fn enabled() -> bool {
                let mut buf = [0u8; 2];
                unsafe { GetEnvironmentVariableA(b"VORN_TRACE\0".as_ptr(), buf.as_mut_ptr(), 2) != 0 }
            }
            pub fn now() -> u64 {
                let (mut count, mut freq) = (0i64, 0i64);
                unsafe {
                    QueryPerformanceCounter(&mut count);
                    QueryPerformanceFrequency(&mut freq);
                }
                if count <= 0 || freq <= 0 {
                    return 0;
                }
                let (count, freq) = (count as u64, freq as u64);
                count / freq * 1_000_000_000 + count % freq * 1_000_000_000 / freq
            }
            pub fn write_err(bytes: &[u8]) {
                let mut written = 0u32;
                unsafe {
                    let err = GetStdHandle(-12i32 as u32); // STD_ERROR_HANDLE
                    WriteFile(err, bytes.as_ptr(), bytes.len() as u32, &mut written,
                              ::core::ptr::null_mut());
                }
            }
        }
        #[cfg(not(any(target_os = "linux", target_os = "android", target_os = "wasi", windows)))]
        mod sys {
            pub fn enabled() -> bool { false }
            pub fn now() -> u64 { 0 }
            pub fn write_err(_: &[u8]) {}
        }

        #[inline]
        pub fn on() -> bool { shared::on() }
        pub fn now() -> u64 { sys::now() }
        // The start of an event; the first one's is the trace's zero.
        pub fn start() -> u64 {
            let time = sys::now();
            shared::mark(time);
            time
        }

        struct Line { buf: [u8; 512], len: usize }
        impl Line {
            fn byte(&mut self, b: u8) {
                if self.len < self.buf.len() - 1 {
                    self.buf[self.len] = b;
                    self.len += 1;
                }
            }
            fn text(&mut self, s: &str) {
                for &b in s.as_bytes() {
                    self.byte(b);
                }
            }
            fn number(&mut self, mut v: u64) {
                let mut digits = [0u8; 20];
                let mut n = digits.len();
                loop {
                    n -= 1;
                    digits[n] = b'0' + (v % 10) as u8;
                    v /= 10;
                    if v == 0 { break; }
                }
                for &d in &digits[n..] {
                    self.byte(d);
                }
            }
            // Nanoseconds as milliseconds with three decimals.
            fn millis(&mut self, ns: u64) {
                self.number(ns / 1_000_000);
                self.text(".");
                let micros = ns / 1_000 % 1_000;
                if micros < 100 { self.text("0"); }
                if micros < 10 { self.text("0"); }
                self.number(micros);
                self.text(" ms");
            }
        }

        // `vorn: <start> ms +<duration> ms <event> <path>::<name> (<file>:<line>)[ priority N]`
        #[allow(clippy::too_many_arguments)]
        #[cold]
        #[inline(never)]
        pub fn line(event: &str, path: &str, name: &str, file: &str, line: u32, priority: u32,
                    start: u64, end: u64) {
            if !on() {
                return;
            }
            let epoch = shared::epoch();
            let mut l = Line { buf: [0; 512], len: 0 };
            l.text("vorn: ");
            l.millis(start.saturating_sub(epoch));
            l.text(" +");
            l.millis(end.saturating_sub(start));
            l.text(" ");
            l.text(event);
            l.text(" ");
            l.text(path);
            l.text("::");
            l.text(name);
            l.text(" (");
            l.text(file);
            l.text(":");
            l.number(line as u64);
            l.text(")");
            if priority != 0 {
                l.text(" priority ");
                l.number(priority as u64);
            }
            l.buf[l.len] = b'\n';
            sys::write_err(&l.buf[..l.len + 1]);
        }
    }
)rs";

// Replaces every `from` in `text` by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// `text` with each `__NAME__` replaced by its block; `__REGISTRATION_NNNNN__`
// and `__UNSAFE_REGISTRATION_NNNNN__` are the ordered blocks for a priority
// of five digits.
std::string written(std::string text) {
  const struct {
    const char* marker;
    const char* block;
  } blocks[] = {
      {"__VORN_GUARD__", kVornGuard},   {"__KESH_GUARD__", kKeshGuard},
      {"__VORN_APPLE__", kVornApple},   {"__KESH_APPLE__", kKeshApple},
      {"__REGISTRATION__", kRegistration}, {"__UNSAFE_REGISTRATION__", kUnsafeRegistration},
      {"__STARTUP__", kStartup},         {"__UNSAFE_STARTUP__", kUnsafeStartup},
      {"__EXIT__", kExit},               {"__UNSAFE_EXIT__", kUnsafeExit},
      {"__ONCE__", kOnce},               {"__THREAD__", kThread},
      {"__UNSAFE_THREAD__", kUnsafeThread}, {"__TRACE__", kTrace},
  };
  for (const auto& b : blocks) text = replace_all(text, b.marker, b.block);
  const struct {
    const char* prefix;
    const char* block;
  } ordered[] = {{"__REGISTRATION_", kOrderedRegistration},
                 {"__UNSAFE_REGISTRATION_", kUnsafeOrderedRegistration}};
  for (const auto& o : ordered) {
    const std::size_t n = std::strlen(o.prefix);
    for (std::size_t at = text.find(o.prefix); at != std::string::npos; at = text.find(o.prefix)) {
      const std::string digits = text.substr(at + n, 5);
      EXPECT_EQ(text.substr(at + n + 5, 2), "__") << text.substr(at, 40);
      text.replace(at, n + 7, replace_all(o.block, "NNNNN", digits));
    }
  }
  EXPECT_EQ(text.find("__VORN_"), std::string::npos) << "unknown block in " << text;
  EXPECT_EQ(text.find("__KESH_"), std::string::npos) << "unknown block in " << text;
  return text;
}

// ---------------------------------------------------------------------------
// Comparing.

// The Ok expansion of `r` is `want` (written with blocks), token for token.
::testing::AssertionResult expands_to(const Expanded& r, const std::string& want) {
  ::testing::AssertionResult ok = vorn_test::is_ok(r);
  if (!ok) return ok;
  return vorn_test::expands_to(r.resolved, written(want));
}

// Tokens [b, e) of `m`.
Marked slice(const vorn::Resolved& m, std::size_t b, std::size_t e) {
  Marked s;
  s.tokens = Tokens(m.tokens.begin() + static_cast<long>(b),
                    m.tokens.begin() + static_cast<long>(e));
  s.mixed.assign(m.mixed.begin() + static_cast<long>(b), m.mixed.begin() + static_cast<long>(e));
  return s;
}

// The expansion begins with `want`.
::testing::AssertionResult starts_with(const Expanded& r, const std::string& want) {
  ::testing::AssertionResult ok = vorn_test::is_ok(r);
  if (!ok) return ok;
  Marked w = lex_marked(written(want), true);
  if (r.resolved.tokens.size() < w.tokens.size())
    return ::testing::AssertionFailure() << "the expansion is shorter than `" << want << "`";
  Marked head = slice(r.resolved, 0, w.tokens.size());
  return vorn_test::same_tokens(head.tokens, w.tokens, &head.mixed, &w.mixed);
}

bool same_token(const vorn::Token& a, bool a_mixed, const vorn::Token& b, bool b_mixed) {
  return a.kind == b.kind && a.text == b.text && a.raw == b.raw && a.delim == b.delim &&
         a_mixed == b_mixed;
}

// The expansion holds `want` (written with blocks) exactly `times` times.
::testing::AssertionResult holds(const Expanded& r, const std::string& want, int times = 1) {
  ::testing::AssertionResult ok = vorn_test::is_ok(r);
  if (!ok) return ok;
  Marked w = lex_marked(written(want), true);
  const vorn::Resolved& g = r.resolved;
  if (w.tokens.empty()) return ::testing::AssertionFailure() << "nothing to look for";
  int found = 0;
  for (std::size_t i = 0; i + w.tokens.size() <= g.tokens.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; match && k < w.tokens.size(); ++k)
      match = same_token(g.tokens[i + k], g.mixed[i + k], w.tokens[k], w.mixed[k]);
    // Spacing too, where it changes what the compiler reads.
    if (match) {
      Marked found_here = slice(g, i, i + w.tokens.size());
      match = vorn_test::same_tokens(found_here.tokens, w.tokens, &found_here.mixed, &w.mixed);
    }
    found += match;
  }
  if (found == times) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "`" << vorn::print(w.tokens, &w.mixed) << "` found "
                                       << found << " times, want " << times
                                       << "\n  in: " << vorn::print(g);
}

// The template's holes name, in order, the user's trees `want` (Rust text,
// `$(...)` for a None group): which trees come back, and where.  Holes that
// follow each other both in the template and in the input (sibling trees,
// such as the trees of a type) count as one.
::testing::AssertionResult holes_are(const Expanded& r, const std::vector<std::string>& want) {
  ::testing::AssertionResult ok = vorn_test::is_ok(r);
  if (!ok) return ok;
  struct Span {
    std::size_t begin, end;  // input tokens
  };
  std::vector<Span> runs;
  std::size_t out_end = 0;
  for (const vorn::Hole& h : r.resolved.holes) {
    const std::size_t b = static_cast<std::size_t>(h.tree), e = vorn::next_tree(r.input, b);
    if (!runs.empty() && runs.back().end == b && out_end == h.at) {
      runs.back().end = e;
    } else {
      runs.push_back({b, e});
    }
    out_end = h.at + (e - b);
  }
  auto shown = [&](const Span& s) {
    std::string t;
    for (std::size_t i = s.begin; i < s.end; i = vorn::next_tree(r.input, i))
      t += (t.empty() ? "" : " ") + vorn_test::shown_tree(r.input, i);
    return t;
  };
  std::string got;
  for (const Span& s : runs) got += " `" + shown(s) + "`";
  if (runs.size() != want.size())
    return ::testing::AssertionFailure() << runs.size() << " holes, want " << want.size()
                                         << ":" << got;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    Tokens trees(r.input.begin() + static_cast<long>(runs[k].begin),
                 r.input.begin() + static_cast<long>(runs[k].end));
    if (!vorn_test::same_tokens(trees, vorn_test::lex_fragments(want[k])))
      return ::testing::AssertionFailure() << "hole " << k << " is `" << shown(runs[k])
                                           << "`, want `" << want[k] << "`; all holes:" << got;
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> plus(std::vector<std::string> v, const std::string& more) {
  v.push_back(more);
  return v;
}

Options unsafe_forms() {
  Options o;
  o.unsafe_forms = true;
  return o;
}

Options used_linker() {
  Options o;
  o.used_linker = true;
  return o;
}

// ---------------------------------------------------------------------------
// Functions.

// A function under either attribute: the whole #[vorn] expansion, and what
// #[kesh] makes of the same function (its expansion is written out in full
// below, once).
struct FnCase {
  const char* item;
  const char* vorn;       // the #[vorn] expansion
  const char* reemitted;  // the function as both attributes re-emit it
  const char* kesh;       // the name of #[kesh]'s registration and shutdown functions
  const char* call;       // the body of the shutdown functions
  std::vector<std::string> holes;  // of the #[vorn] expansion
};

const FnCase kFnCases[] = {
    {"fn init() { setup(); }", R"(
        __VORN_GUARD__
        extern "C" fn init() { setup(); }
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static init___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn init___rust_vorn___vorn() { __ONCE__ init(); }
            init___rust_vorn___vorn
        };)",
     R"(extern "C" fn init() { setup(); })", "init___rust_kesh___kesh", "init()",
     {"init", "{ setup(); }", "init"}},
    // An unsafe function is called inside `unsafe { }`.
    {"unsafe fn f() {}", R"(
        __VORN_GUARD__
        unsafe extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ unsafe { f() }; }
            f___rust_vorn___vorn
        };)",
     R"(unsafe extern "C" fn f() {})", "f___rust_kesh___kesh", "unsafe { f() }",
     {"unsafe", "f", "{}", "f"}},
    // A written ABI clause is the user's own; `extern` alone gets "C".
    {"extern \"C\" fn f() {}", R"(
        __VORN_GUARD__
        extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() {})", "f___rust_kesh___kesh", "f()",
     {"extern \"C\"", "f", "{}", "f"}},
    {"extern fn f() {}", R"(
        __VORN_GUARD__
        extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() {})", "f___rust_kesh___kesh", "f()", {"extern", "f", "{}", "f"}},
    {"unsafe extern \"system\" fn f() {}", R"(
        __VORN_GUARD__
        unsafe extern "system" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ unsafe { f() }; }
            f___rust_vorn___vorn
        };)",
     R"(unsafe extern "system" fn f() {})", "f___rust_kesh___kesh", "unsafe { f() }",
     {"unsafe extern \"system\"", "f", "{}", "f"}},
    // An ABI from a `$abi:literal` fragment: the literal inside it.
    {"extern $(\"C\") fn f() {}", R"(
        __VORN_GUARD__
        extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() {})", "f___rust_kesh___kesh", "f()",
     {"extern", "\"C\"", "f", "{}", "f"}},
    {"const fn f() {}", R"(
        __VORN_GUARD__
        const extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(const extern "C" fn f() {})", "f___rust_kesh___kesh", "f()", {"const", "f", "{}", "f"}},
    // Every qualifier, in the order the compiler accepts them; `async` is
    // dropped.
    {"const unsafe extern \"C\" fn f() {}", R"(
        __VORN_GUARD__
        const unsafe extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ unsafe { f() }; }
            f___rust_vorn___vorn
        };)",
     R"(const unsafe extern "C" fn f() {})", "f___rust_kesh___kesh", "unsafe { f() }",
     {"const unsafe extern \"C\"", "f", "{}", "f"}},
    {"const async unsafe extern \"C\" fn f() {}", R"(
        __VORN_GUARD__
        const unsafe extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ unsafe { f() }; }
            f___rust_vorn___vorn
        };)",
     R"(const unsafe extern "C" fn f() {})", "f___rust_kesh___kesh", "unsafe { f() }",
     {"const", "unsafe extern \"C\"", "f", "{}", "f"}},
    {"async fn f() { x().await }", R"(
        __VORN_GUARD__
        extern "C" fn f() { x().await }
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() { x().await })", "f___rust_kesh___kesh", "f()",
     {"f", "{ x().await }", "f"}},
    // Generic parameters, where-clauses and a lone `...` are dropped.
    {"fn f<T: Clone, 'a, const N: usize>() where T: Default, 'a: 'static {}", R"(
        __VORN_GUARD__
        extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() {})", "f___rust_kesh___kesh", "f()", {"f", "{}", "f"}},
    {"fn f(...) {}", R"(
        __VORN_GUARD__
        extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() {})", "f___rust_kesh___kesh", "f()", {"f", "{}", "f"}},
    // Attributes and doc comments stay on the function, in order, each as
    // the user's `#` and `[...]`; inner attributes stay in the body.
    {"#[inline] /// Docs.\n#[cfg(all())] fn f() { #![allow(unused)] x(); }", R"(
        __VORN_GUARD__
        #[inline] #[doc = " Docs."] #[cfg(all())] extern "C" fn f() { #![allow(unused)] x(); }
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(#[inline] #[doc = " Docs."] #[cfg(all())] extern "C" fn f() { #![allow(unused)] x(); })",
     "f___rust_kesh___kesh", "f()",
     {"#[inline] #[doc = \" Docs.\"] #[cfg(all())]", "f", "{ #![allow(unused)] x(); }", "f"}},
    // Derived names are raw when the name is.
    {"fn r#match() {}", R"(
        __VORN_GUARD__
        extern "C" fn r#match() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static r#match___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn r#match___rust_vorn___vorn() { __ONCE__ r#match(); }
            r#match___rust_vorn___vorn
        };)",
     R"(extern "C" fn r#match() {})", "r#match___rust_kesh___kesh", "r#match()",
     {"r#match", "{}", "r#match"}},
    // Names beyond ASCII; derived names append ASCII to them.
    {"fn café() {}", R"(
        __VORN_GUARD__
        extern "C" fn café() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static café___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn café___rust_vorn___vorn() { __ONCE__ café(); }
            café___rust_vorn___vorn
        };)",
     R"(extern "C" fn café() {})", "café___rust_kesh___kesh", "café()", {"café", "{}", "café"}},
    {"fn नमस्ते() {}", R"(
        __VORN_GUARD__
        extern "C" fn नमस्ते() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static नमस्ते___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn नमस्ते___rust_vorn___vorn() { __ONCE__ नमस्ते(); }
            नमस्ते___rust_vorn___vorn
        };)",
     R"(extern "C" fn नमस्ते() {})", "नमस्ते___rust_kesh___kesh", "नमस्ते()",
     {"नमस्ते", "{}", "नमस्ते"}},
    // Keywords of later editions are names in earlier ones.
    {"fn gen() {}", R"(
        __VORN_GUARD__
        extern "C" fn gen() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static gen___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn gen___rust_vorn___vorn() { __ONCE__ gen(); }
            gen___rust_vorn___vorn
        };)",
     R"(extern "C" fn gen() {})", "gen___rust_kesh___kesh", "gen()", {"gen", "{}", "gen"}},
    // The name that the old registration used for its own entry is a name
    // like any other.
    {"fn __kesh_atexit() {}", R"(
        __VORN_GUARD__
        extern "C" fn __kesh_atexit() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static __kesh_atexit___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn __kesh_atexit___rust_vorn___vorn() { __ONCE__ __kesh_atexit(); }
            __kesh_atexit___rust_vorn___vorn
        };)",
     R"(extern "C" fn __kesh_atexit() {})", "__kesh_atexit___rust_kesh___kesh",
     "__kesh_atexit()", {"__kesh_atexit", "{}", "__kesh_atexit"}},
    // A `$b:block` body and a `$n:ident` name: the user's trees inside the
    // fragments' None groups.  An empty `$v:vis` is no visibility.
    {"fn f() $({ x(); })", R"(
        __VORN_GUARD__
        extern "C" fn f() { x(); }
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() { x(); })", "f___rust_kesh___kesh", "f()", {"f", "{ x(); }", "f"}},
    {"$() fn $(f)() $($({}))", R"(
        __VORN_GUARD__
        extern "C" fn f() {}
        #[used]
        #[allow(non_upper_case_globals, non_snake_case, deprecated)]
        #[doc(hidden)]
        __REGISTRATION__
        static f___rust_vorn___vorn: unsafe extern "C" fn() = {
            #[allow(non_snake_case)]
            __STARTUP__
            extern "C" fn f___rust_vorn___vorn() { __ONCE__ f(); }
            f___rust_vorn___vorn
        };)",
     R"(extern "C" fn f() {})", "f___rust_kesh___kesh", "f()", {"f", "{}", "f"}},
};

TEST(StartupFn, ExpandsTokenForToken) {
  for (const FnCase& c : kFnCases) {
    SCOPED_TRACE(c.item);
    Expanded r = run(Attr::Vorn, c.item);
    EXPECT_TRUE(expands_to(r, c.vorn));
    EXPECT_TRUE(holes_are(r, c.holes));
  }
}

// The function, its registration and the calls of #[kesh] for every case
// above; the whole expansion is in the tests that follow.
TEST(Shutdown, ReemitsAndCallsTheFunctionAsStartupDoes) {
  for (const FnCase& c : kFnCases) {
    SCOPED_TRACE(c.item);
    Expanded r = run(Attr::Kesh, c.item);
    EXPECT_TRUE(starts_with(r, std::string("__KESH_GUARD__") + c.reemitted +
                                   "#[used] #[allow(non_upper_case_globals, deprecated)] __REGISTRATION__"
                                   "static " + c.kesh + ": unsafe extern \"C\" fn() ="));
    EXPECT_TRUE(holds(r, std::string("__EXIT__ extern \"C\" fn ") + c.kesh + "() { " + c.call +
                             " }"));
    EXPECT_TRUE(holds(r, std::string("extern \"C\" fn ") + c.kesh + "(_: *const u8) { " +
                             c.call + " }"));
    // The user's function once, then one call in each shutdown function.
    EXPECT_TRUE(holes_are(r, plus(c.holes, c.holes.back())));
  }
}

TEST(Shutdown, ExpandsTokenForToken) {
  Expanded r = run(Attr::Kesh, "fn cleanup() { finish(); }");
  EXPECT_TRUE(expands_to(r, R"(
    __KESH_GUARD__
    extern "C" fn cleanup() { finish(); }
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __REGISTRATION__
    static cleanup___rust_kesh___kesh: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn cleanup___rust_kesh___kesh() {
            __ONCE__
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            #[allow(non_snake_case)]
            __EXIT__
            extern "C" fn cleanup___rust_kesh___kesh() { cleanup() }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            #[allow(non_snake_case)]
            extern "C" fn cleanup___rust_kesh___kesh(_: *const u8) { cleanup() }
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            {
                extern "C" { fn atexit(cb: extern "C" fn()) -> i32; }
                unsafe { atexit(cleanup___rust_kesh___kesh) };
            }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            {
                extern "C" {
                    static __dso_handle: *const u8;
                    fn __cxa_atexit(cb: extern "C" fn(_: *const u8), arg: *const u8,
                                    dso_handle: *const u8) -> i32;
                }
                unsafe {
                    __cxa_atexit(cleanup___rust_kesh___kesh, ::core::ptr::null(),
                                 ::core::ptr::addr_of!(__dso_handle) as *const u8)
                };
            }
        }
        cleanup___rust_kesh___kesh
    };)"));
  EXPECT_TRUE(holes_are(r, {"cleanup", "{ finish(); }", "cleanup", "cleanup"}));
}

// The 2024 forms: foreign blocks `unsafe extern "C"`, section attributes
// `unsafe(link_section = ...)`.
TEST(Shutdown, ExpandsWithTheUnsafeForms) {
  Expanded r = run(Attr::Kesh, "unsafe fn stop() {}", unsafe_forms());
  EXPECT_TRUE(expands_to(r, R"(
    __KESH_GUARD__
    unsafe extern "C" fn stop() {}
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __UNSAFE_REGISTRATION__
    static stop___rust_kesh___kesh: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __UNSAFE_STARTUP__
        extern "C" fn stop___rust_kesh___kesh() {
            __ONCE__
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            #[allow(non_snake_case)]
            __UNSAFE_EXIT__
            extern "C" fn stop___rust_kesh___kesh() { unsafe { stop() } }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            #[allow(non_snake_case)]
            extern "C" fn stop___rust_kesh___kesh(_: *const u8) { unsafe { stop() } }
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            {
                unsafe extern "C" { fn atexit(cb: extern "C" fn()) -> i32; }
                unsafe { atexit(stop___rust_kesh___kesh) };
            }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            {
                unsafe extern "C" {
                    static __dso_handle: *const u8;
                    fn __cxa_atexit(cb: extern "C" fn(_: *const u8), arg: *const u8,
                                    dso_handle: *const u8) -> i32;
                }
                unsafe {
                    __cxa_atexit(stop___rust_kesh___kesh, ::core::ptr::null(),
                                 ::core::ptr::addr_of!(__dso_handle) as *const u8)
                };
            }
        }
        stop___rust_kesh___kesh
    };)"));
}

TEST(StartupFn, ExpandsWithTheUnsafeForms) {
  EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn init() {}", unsafe_forms()), R"(
    __VORN_GUARD__
    extern "C" fn init() {}
    #[used]
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    __UNSAFE_REGISTRATION__
    static init___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __UNSAFE_STARTUP__
        extern "C" fn init___rust_vorn___vorn() { __ONCE__ init(); }
        init___rust_vorn___vorn
    };)"));
}

// `used_linker` marks the registration of a start-up function only.
TEST(Options, UsedLinkerMarksOnlyTheStartupFunctionsRegistration) {
  EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn init() {}", used_linker()), R"(
    __VORN_GUARD__
    extern "C" fn init() {}
    #[used(linker)]
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    __REGISTRATION__
    static init___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn init___rust_vorn___vorn() { __ONCE__ init(); }
        init___rust_vorn___vorn
    };)"));
  Options both;
  both.used_linker = true;
  both.unsafe_forms = true;
  EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn init() {}", both, "priority = 300"), R"(
    __VORN_GUARD__
    __VORN_APPLE__
    extern "C" fn init() {}
    #[used(linker)]
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    __UNSAFE_REGISTRATION_00300__
    static init___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __UNSAFE_STARTUP__
        extern "C" fn init___rust_vorn___vorn() { __ONCE__ init(); }
        init___rust_vorn___vorn
    };)"));
  // The other registrations are expanded alike with or without it.
  for (const char* item : {"fn f() { g(); }", "unsafe extern \"C\" fn r#f() {}"}) {
    SCOPED_TRACE(item);
    Expanded plain = run(Attr::Kesh, item), marked = run(Attr::Kesh, item, used_linker());
    ASSERT_TRUE(vorn_test::is_ok(plain));
    EXPECT_EQ(marked.expansion.text, plain.expansion.text);
  }
  for (const char* item : {"static X: u8 = 1;", "pub static r#X: Vec<u8> = v();"}) {
    SCOPED_TRACE(item);
    Expanded plain = run(Attr::Vorn, item), marked = run(Attr::Vorn, item, used_linker());
    ASSERT_TRUE(vorn_test::is_ok(plain));
    EXPECT_EQ(marked.expansion.text, plain.expansion.text);
  }
}

// ---------------------------------------------------------------------------
// The trace: each entry writes a line per event when VORN_TRACE is set.

Options traced() {
  Options o;
  o.trace = true;
  return o;
}

// The user's function is called from a function of the entry's name, which
// hides the entry; the trace's module stands in a block beside it.
TEST(Trace, StartupFunctionsRunTheirFunctionBetweenTwoClockReadings) {
  Expanded r = run(Attr::Vorn, "unsafe fn boot() { go(); }", traced(), "priority = 300");
  EXPECT_TRUE(expands_to(r, R"(
    __VORN_GUARD__
    __VORN_APPLE__
    unsafe extern "C" fn boot() { go(); }
    #[used]
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    __REGISTRATION_00300__
    static boot___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn boot___rust_vorn___vorn() {
            __ONCE__
            #[allow(non_snake_case)]
            fn boot___rust_vorn___vorn() { unsafe { boot() }; }
            {
                __TRACE__
                if __vorn_trace::on() {
                    let $start = __vorn_trace::start();
                    boot___rust_vorn___vorn();
                    __vorn_trace::line("start-up fn", ::core::module_path!(), "boot",
                                       ::core::file!(), ::core::line!(), 300, $start,
                                       __vorn_trace::now());
                } else {
                    boot___rust_vorn___vorn();
                }
            }
        }
        boot___rust_vorn___vorn
    };)"));
  EXPECT_TRUE(holes_are(r, {"unsafe", "boot", "{ go(); }", "boot"}));
  // The name in the line is as written.
  EXPECT_TRUE(holds(run(Attr::Vorn, "fn r#match() {}", traced()),
                    R"(__vorn_trace::line("start-up fn", ::core::module_path!(), "r#match",
                                          ::core::file!(), ::core::line!(), 0, $start,
                                          __vorn_trace::now());)"));
}

// Outside Apple's C runtime the exit list gets a function that traces the
// shutdown function's run, and the registration is traced too.
TEST(Trace, ExitFunctionsTraceTheirRegistrationAndTheirRun) {
  Expanded r = run(Attr::Kesh, "fn cleanup() {}", traced());
  EXPECT_TRUE(expands_to(r, R"(
    __KESH_GUARD__
    extern "C" fn cleanup() {}
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __REGISTRATION__
    static cleanup___rust_kesh___kesh: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn cleanup___rust_kesh___kesh() {
            __ONCE__
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            #[allow(non_snake_case)]
            __EXIT__
            extern "C" fn cleanup___rust_kesh___kesh() { cleanup() }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            #[allow(non_snake_case)]
            extern "C" fn cleanup___rust_kesh___kesh(_: *const u8) { cleanup() }
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            {
                extern "C" { fn atexit(cb: extern "C" fn()) -> i32; }
                __TRACE__
                extern "C" fn traced() {
                    if __vorn_trace::on() {
                        let $start = __vorn_trace::start();
                        cleanup___rust_kesh___kesh();
                        __vorn_trace::line("exit fn ran", ::core::module_path!(), "cleanup",
                                           ::core::file!(), ::core::line!(), 0, $start,
                                           __vorn_trace::now());
                    } else {
                        cleanup___rust_kesh___kesh();
                    }
                }
                if __vorn_trace::on() {
                    let $start = __vorn_trace::start();
                    unsafe { atexit(traced) };
                    __vorn_trace::line("exit fn registered", ::core::module_path!(), "cleanup",
                                       ::core::file!(), ::core::line!(), 0, $start,
                                       __vorn_trace::now());
                } else {
                    unsafe { atexit(traced) };
                }
            }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            {
                extern "C" {
                    static __dso_handle: *const u8;
                    fn __cxa_atexit(cb: extern "C" fn(_: *const u8), arg: *const u8,
                                    dso_handle: *const u8) -> i32;
                }
                unsafe {
                    __cxa_atexit(cleanup___rust_kesh___kesh, ::core::ptr::null(),
                                 ::core::ptr::addr_of!(__dso_handle) as *const u8)
                };
            }
        }
        cleanup___rust_kesh___kesh
    };)"));
  EXPECT_TRUE(holes_are(r, {"cleanup", "{}", "cleanup", "cleanup"}));
}

// A static tells a value computed by the load-time entry from one computed
// on a read that came first; the place it names is the public static's.
TEST(Trace, StaticsTellALoadTimeComputationFromAFirstRead) {
  Expanded r = run(Attr::Vorn, "static X: u8 = 1;", traced(), "priority = 200");
  EXPECT_TRUE(expands_to(r, R"(
    __VORN_GUARD__
    __VORN_APPLE__
    #[doc(hidden)]
    #[allow(non_snake_case)]
    mod X___rust_vorn___storage {
        pub struct Cell<T> {
            state: ::core::sync::atomic::AtomicU32,
            owner: ::core::sync::atomic::AtomicUsize,
            value: ::core::cell::UnsafeCell<::core::mem::MaybeUninit<T>>,
            init: fn() -> T,
            path: &'static str, file: &'static str, line: u32,
        }
        unsafe impl<T: ::core::marker::Sync> ::core::marker::Sync for Cell<T> {}
        struct Poison<'a>(&'a ::core::sync::atomic::AtomicU32);
        impl ::core::ops::Drop for Poison<'_> {
            fn drop(&mut self) {
                if self.0.load(::core::sync::atomic::Ordering::Relaxed) == 1 {
                    self.0.store(3, ::core::sync::atomic::Ordering::Release);
                }
            }
        }
        __THREAD__
        __TRACE__
        impl<T> Cell<T> {
            pub const fn new(init: fn() -> T, path: &'static str, file: &'static str, line: u32)
                -> Cell<T> {
                Cell {
                    state: ::core::sync::atomic::AtomicU32::new(0),
                    owner: ::core::sync::atomic::AtomicUsize::new(0),
                    value: ::core::cell::UnsafeCell::new(::core::mem::MaybeUninit::uninit()),
                    init,
                    path, file, line,
                }
            }
            #[inline]
            pub fn get(&self) -> &T {
                if self.state.load(::core::sync::atomic::Ordering::Acquire) != 2 {
                    self.compute(false);
                }
                unsafe { &*(*self.value.get()).as_ptr() }
            }
            pub fn load(&self) {
                if self.state.load(::core::sync::atomic::Ordering::Acquire) != 2 {
                    self.compute(true);
                }
            }
            #[cold]
            #[inline(never)]
            fn compute(&self, at_load: bool) {
                use ::core::sync::atomic::Ordering;
                let _ = at_load;
                let me = current_thread();
                if self.state.compare_exchange(0, 1, Ordering::Acquire, Ordering::Acquire).is_ok() {
                    self.owner.store(me, Ordering::Relaxed);
                    let poison = Poison(&self.state);
                    let traced = __vorn_trace::on();
                    let start = if traced { __vorn_trace::start() } else { 0 };
                    let value = (self.init)();
                    unsafe { (*self.value.get()).as_mut_ptr().write(value) };
                    self.state.store(2, Ordering::Release);
                    ::core::mem::drop(poison);
                    if traced {
                        let event = if at_load { "static computed at load" }
                                    else { "static computed on first read" };
                        __vorn_trace::line(event, self.path, "X", self.file, self.line,
                                           200, start, __vorn_trace::now());
                    }
                    return;
                }
                while self.state.load(Ordering::Acquire) == 1 {
                    (self.owner.load(Ordering::Relaxed) != me).then_some(())
                        .expect("#[vorn] static `X` was read while its initializer was running");
                    ::core::hint::spin_loop();
                }
                (self.state.load(Ordering::Acquire) == 2).then_some(())
                    .expect("#[vorn] static `X` is poisoned: its initializer panicked");
            }
        }
    }
    #[doc(hidden)]
    #[allow(non_camel_case_types, clippy::upper_case_acronyms)]
    struct X<T: 'static> { __cell: X___rust_vorn___storage::Cell<T> }
    #[allow(clippy::redundant_closure)]
    static X: X<u8> = X {
        __cell: X___rust_vorn___storage::Cell::new(|| 1, ::core::module_path!(), ::core::file!(),
                                                   ::core::line!())
    };
    impl<T: 'static> ::core::ops::Deref for X<T> {
        type Target = T;
        #[inline]
        fn deref(&self) -> &T { X___rust_vorn___storage::Cell::get(&self.__cell) }
    }
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __REGISTRATION_00200__
    static X___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn X___rust_vorn___vorn() { X___rust_vorn___storage::Cell::load(&X.__cell); }
        X___rust_vorn___vorn
    };)"));
  EXPECT_TRUE(holes_are(r, {"X", "X", "X", "u8", "X", "1", "X", "X"}));
}

// Without the trace nothing of it is expanded; the other switches do not
// bring it.
TEST(Trace, NothingOfItWithoutTheSwitch) {
  for (const char* item : {"fn f() {}", "static X: u8 = 1;"}) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      for (bool forms : {false, true}) {
        SCOPED_TRACE(item);
        Options o;
        o.unsafe_forms = forms;
        o.used_linker = true;
        Expanded r = run(a, item, o);
        if (a == Attr::Kesh && item[0] == 's') continue;
        ASSERT_TRUE(vorn_test::is_ok(r));
        const std::string text = vorn::std_str(r.expansion.text);
        EXPECT_EQ(text.find("__vorn_trace"), std::string::npos);
        EXPECT_EQ(text.find("module_path"), std::string::npos);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// A section of the user's: the registration goes there on every target, and
// nothing guards the target (their runtime reads the section).

TEST(LinkSection, PlacesTheRegistrationInTheUsersSectionOnEveryTarget) {
  EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn init() {}", Options(),
                             "link_section = \".my_init\""), R"(
    extern "C" fn init() {}
    #[used]
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    #[link_section = ".my_init"]
    static init___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn init___rust_vorn___vorn() { __ONCE__ init(); }
        init___rust_vorn___vorn
    };)"));
  EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn init() {}", unsafe_forms(),
                             "a, $(link_section = $(r#\"x,y\"#))"), R"(
    extern "C" fn init() {}
    #[used]
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    #[unsafe(link_section = r#"x,y"#)]
    static init___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __UNSAFE_STARTUP__
        extern "C" fn init___rust_vorn___vorn() { __ONCE__ init(); }
        init___rust_vorn___vorn
    };)"));
  Expanded st = run(Attr::Vorn, "static X: u8 = 1;", Options(), "link_section = \"s\"");
  EXPECT_TRUE(
      starts_with(st, "#[doc(hidden)] #[allow(non_snake_case)] mod X___rust_vorn___storage"));
  EXPECT_TRUE(holds(st, R"(
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    #[link_section = "s"]
    static X___rust_vorn___vorn: unsafe extern "C" fn() =)"));
  EXPECT_TRUE(holds(st, "__REGISTRATION__", 0));
}

// ---------------------------------------------------------------------------
// Statics.

TEST(StartupStatic, ExpandsTokenForToken) {
  Expanded r = run(Attr::Vorn, "pub static CONFIG: String = read_config();");
  EXPECT_TRUE(expands_to(r, R"(
    __VORN_GUARD__
    #[doc(hidden)]
    #[allow(non_snake_case)]
    mod CONFIG___rust_vorn___storage {
        pub struct Cell<T> {
            state: ::core::sync::atomic::AtomicU32,
            owner: ::core::sync::atomic::AtomicUsize,
            value: ::core::cell::UnsafeCell<::core::mem::MaybeUninit<T>>,
            init: fn() -> T,
        }
        unsafe impl<T: ::core::marker::Sync> ::core::marker::Sync for Cell<T> {}
        struct Poison<'a>(&'a ::core::sync::atomic::AtomicU32);
        impl ::core::ops::Drop for Poison<'_> {
            fn drop(&mut self) {
                if self.0.load(::core::sync::atomic::Ordering::Relaxed) == 1 {
                    self.0.store(3, ::core::sync::atomic::Ordering::Release);
                }
            }
        }
        __THREAD__
        impl<T> Cell<T> {
            pub const fn new(init: fn() -> T, ) -> Cell<T> {
                Cell {
                    state: ::core::sync::atomic::AtomicU32::new(0),
                    owner: ::core::sync::atomic::AtomicUsize::new(0),
                    value: ::core::cell::UnsafeCell::new(::core::mem::MaybeUninit::uninit()),
                    init,
                }
            }
            #[inline]
            pub fn get(&self) -> &T {
                if self.state.load(::core::sync::atomic::Ordering::Acquire) != 2 {
                    self.compute(false);
                }
                unsafe { &*(*self.value.get()).as_ptr() }
            }
            pub fn load(&self) {
                if self.state.load(::core::sync::atomic::Ordering::Acquire) != 2 {
                    self.compute(true);
                }
            }
            #[cold]
            #[inline(never)]
            fn compute(&self, at_load: bool) {
                use ::core::sync::atomic::Ordering;
                let _ = at_load;
                let me = current_thread();
                if self.state.compare_exchange(0, 1, Ordering::Acquire, Ordering::Acquire).is_ok() {
                    self.owner.store(me, Ordering::Relaxed);
                    let poison = Poison(&self.state);
                    let value = (self.init)();
                    unsafe { (*self.value.get()).as_mut_ptr().write(value) };
                    self.state.store(2, Ordering::Release);
                    ::core::mem::drop(poison);
                    return;
                }
                while self.state.load(Ordering::Acquire) == 1 {
                    (self.owner.load(Ordering::Relaxed) != me).then_some(())
                        .expect("#[vorn] static `CONFIG` was read while its initializer was running");
                    ::core::hint::spin_loop();
                }
                (self.state.load(Ordering::Acquire) == 2).then_some(())
                    .expect("#[vorn] static `CONFIG` is poisoned: its initializer panicked");
            }
        }
    }
    #[doc(hidden)]
    #[allow(non_camel_case_types, clippy::upper_case_acronyms)]
    pub struct CONFIG<T: 'static> { __cell: CONFIG___rust_vorn___storage::Cell<T> }
    #[allow(clippy::redundant_closure)]
    pub static CONFIG: CONFIG<String> =
        CONFIG { __cell: CONFIG___rust_vorn___storage::Cell::new(|| read_config(), ) };
    impl<T: 'static> ::core::ops::Deref for CONFIG<T> {
        type Target = T;
        #[inline]
        fn deref(&self) -> &T { CONFIG___rust_vorn___storage::Cell::get(&self.__cell) }
    }
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __REGISTRATION__
    static CONFIG___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn CONFIG___rust_vorn___vorn() { CONFIG___rust_vorn___storage::Cell::load(&CONFIG.__cell); }
        CONFIG___rust_vorn___vorn
    };)"));
  // The visibility and the name at the wrapper and at the public static,
  // the type where a static's type stands, the initializer once, the name
  // at the Deref impl and at the registration's load.  The locals of the
  // computation are the module's own: nothing is mixed-site.
  EXPECT_TRUE(holes_are(r, {"pub", "CONFIG", "pub", "CONFIG", "CONFIG", "String", "CONFIG",
                            "read_config()", "CONFIG", "CONFIG"}));
}

// A static named `T` (the wrapper's type parameter is `U` then), with a
// priority and the 2024 forms.
TEST(StartupStatic, ExpandsWithAPriorityAndTheUnsafeForms) {
  Expanded r = run(Attr::Vorn, "static T: u8 = 1;", unsafe_forms(), "priority = 150");
  EXPECT_TRUE(starts_with(r, R"(
    __VORN_GUARD__
    __VORN_APPLE__
    #[doc(hidden)]
    #[allow(non_snake_case)]
    mod T___rust_vorn___storage)"));
  EXPECT_TRUE(holds(r, "} __UNSAFE_THREAD__ impl<T> Cell<T> {"));
  EXPECT_TRUE(holds(r, R"(
    #[doc(hidden)]
    #[allow(non_camel_case_types, clippy::upper_case_acronyms)]
    struct T<U: 'static> { __cell: T___rust_vorn___storage::Cell<U> }
    #[allow(clippy::redundant_closure)]
    static T: T<u8> = T { __cell: T___rust_vorn___storage::Cell::new(|| 1, ) };
    impl<U: 'static> ::core::ops::Deref for T<U> {
        type Target = U;
        #[inline]
        fn deref(&self) -> &U { T___rust_vorn___storage::Cell::get(&self.__cell) }
    }
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __UNSAFE_REGISTRATION_00150__
    static T___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __UNSAFE_STARTUP__
        extern "C" fn T___rust_vorn___vorn() { T___rust_vorn___storage::Cell::load(&T.__cell); }
        T___rust_vorn___vorn
    };)"));
  EXPECT_TRUE(holes_are(r, {"T", "T", "T", "u8", "T", "1", "T", "T"}));
}

// The rest of the statics, part by part: after the guard the storage's
// module (`module`), then `parts`, each once.
struct StaticCase {
  const char* item;
  const char* module;
  std::vector<std::string> parts;
  std::vector<std::string> holes;
};

const StaticCase kStaticCases[] = {
    {"static X: u32 = 1;", "X___rust_vorn___storage",
     {"#[allow(non_camel_case_types, clippy::upper_case_acronyms)]"
      "struct X<T: 'static> { __cell: X___rust_vorn___storage::Cell<T> }",
      "#[allow(clippy::redundant_closure)] static X: X<u32> = "
      "X { __cell: X___rust_vorn___storage::Cell::new(|| 1, ) };",
      "impl<T: 'static> ::core::ops::Deref for X<T> { type Target = T; #[inline]"
      "fn deref(&self) -> &T { X___rust_vorn___storage::Cell::get(&self.__cell) } }",
      "#[allow(non_snake_case)] __STARTUP__ extern \"C\" fn X___rust_vorn___vorn() {"
      "X___rust_vorn___storage::Cell::load(&X.__cell); }"},
     {"X", "X", "X", "u32", "X", "1", "X", "X"}},
    // The visibility goes to the wrapper type and to the public static.
    {"pub(crate) static X: Vec<String> = { let v = f(); v };", "X___rust_vorn___storage",
     {"pub(crate) struct X<T: 'static> { __cell: X___rust_vorn___storage::Cell<T> }",
      "#[allow(clippy::redundant_closure)] pub(crate) static X: X<Vec<String>> = "
      "X { __cell: X___rust_vorn___storage::Cell::new(|| { let v = f(); v }, ) };"},
     {"pub(crate)", "X", "pub(crate)", "X", "X", "Vec<String>", "X", "{ let v = f(); v }", "X",
      "X"}},
    // Lifetimes in the type: it stands only where a static's type stands,
    // where elided and named lifetimes read as in the plain static.
    {"pub(in crate::m) static settings: Option<&'static str> = None;",
     "settings___rust_vorn___storage",
     {"pub(in crate::m) struct settings<T: 'static> {"
      "__cell: settings___rust_vorn___storage::Cell<T> }",
      "pub(in crate::m) static settings: settings<Option<&'static str>> = settings {",
      ".expect(\"#[vorn] static `settings` was read while its initializer was running\");"},
     {"pub(in crate::m)", "settings", "pub(in crate::m)", "settings", "settings",
      "Option<&'static str>", "settings", "None", "settings", "settings"}},
    {"static S: &str = \"a\";", "S___rust_vorn___storage",
     {"static S: S<&str> = S { __cell: S___rust_vorn___storage::Cell::new(|| \"a\", ) };"},
     {"S", "S", "S", "&str", "S", "\"a\"", "S", "S"}},
    // Attributes go to the public static only: the wrapper is hidden, and
    // the storage and registration are the engine's.
    {"/// Docs.\n#[allow(dead_code)] pub static X: Box<dyn Fn(u8) -> u8> = Box::new(|x| x);",
     "X___rust_vorn___storage",
     {"#[doc(hidden)] #[allow(non_camel_case_types, clippy::upper_case_acronyms)]"
      "pub struct X<T: 'static>",
      "#[allow(clippy::redundant_closure)] #[doc = \" Docs.\"] #[allow(dead_code)] "
      "pub static X: X<Box<dyn Fn(u8) -> u8>> = "
      "X { __cell: X___rust_vorn___storage::Cell::new(|| Box::new(|x| x), ) };"},
     {"pub", "X", "#[doc = \" Docs.\"] #[allow(dead_code)] pub", "X", "X",
      "Box<dyn Fn(u8) -> u8>", "X", "Box::new(|x| x)", "X", "X"}},
    // Types: a qualified path, an array, a `>>` that ends at a joint `=`,
    // an `=` inside angle brackets.
    {"static X: <T as Tr>::X = 0;", "X___rust_vorn___storage",
     {"static X: X< <T as Tr>::X> = X {"},
     {"X", "X", "X", "<T as Tr>::X", "X", "0", "X", "X"}},
    {"static X: [u8; 4] = [0; 4];", "X___rust_vorn___storage",
     {"static X: X<[u8; 4]> = X { __cell: X___rust_vorn___storage::Cell::new(|| [0; 4], ) };"},
     {"X", "X", "X", "[u8; 4]", "X", "[0; 4]", "X", "X"}},
    {"static X: Vec<Vec<u8>>= v();", "X___rust_vorn___storage",
     {"static X: X<Vec<Vec<u8>>> = X { __cell: X___rust_vorn___storage::Cell::new(|| v(), ) };"},
     {"X", "X", "X", "Vec<Vec<u8>>", "X", "v()", "X", "X"}},
    {"static X: &dyn Iterator<Item = u8> = &E;", "X___rust_vorn___storage",
     {"static X: X<&dyn Iterator<Item = u8>> ="
      "X { __cell: X___rust_vorn___storage::Cell::new(|| &E, ) };"},
     {"X", "X", "X", "&dyn Iterator<Item = u8>", "X", "&E", "X", "X"}},
    // A raw name: raw in the derived names, as written in the messages.
    {"static r#type: u8 = 0;", "r#type___rust_vorn___storage",
     {"struct r#type<T: 'static> { __cell: r#type___rust_vorn___storage::Cell<T> }",
      ".expect(\"#[vorn] static `r#type` was read while its initializer was running\");",
      ".expect(\"#[vorn] static `r#type` is poisoned: its initializer panicked\");",
      "static r#type___rust_vorn___vorn: unsafe extern \"C\" fn() ="},
     {"r#type", "r#type", "r#type", "u8", "r#type", "0", "r#type", "r#type"}},
    {"static ℘: u8 = 1;", "℘___rust_vorn___storage",
     {"static ℘: ℘<u8> = ℘ { __cell: ℘___rust_vorn___storage::Cell::new(|| 1, ) };",
      ".expect(\"#[vorn] static `℘` is poisoned: its initializer panicked\");"},
     {"℘", "℘", "℘", "u8", "℘", "1", "℘", "℘"}},
    // Only `T` moves the wrapper's parameter.
    {"static U: u8 = 1;", "U___rust_vorn___storage",
     {"struct U<T: 'static> { __cell: U___rust_vorn___storage::Cell<T> }",
      "impl<T: 'static> ::core::ops::Deref for U<T> { type Target = T;"},
     {"U", "U", "U", "u8", "U", "1", "U", "U"}},
    // Fragments: the name, type and initializer of `$n:ident`, `$t:ty`,
    // `$e:expr`; a `$v:vis`.
    {"static $(X): $(Vec<u8>) = $(v());", "X___rust_vorn___storage",
     {"static X: X<$(Vec<u8>)> = X { __cell: X___rust_vorn___storage::Cell::new(|| $(v()), ) };"},
     {"X", "X", "X", "$(Vec<u8>)", "X", "$(v())", "X", "X"}},
    {"$(pub) static X: u8 = 1;", "X___rust_vorn___storage",
     {"$(pub) struct X<T: 'static>", "$(pub) static X: X<u8> ="},
     {"$(pub)", "X", "$(pub)", "X", "X", "u8", "X", "1", "X", "X"}},
};

TEST(StartupStatic, ExpandsPartByPart) {
  for (const StaticCase& c : kStaticCases) {
    SCOPED_TRACE(c.item);
    Expanded r = run(Attr::Vorn, c.item);
    EXPECT_TRUE(starts_with(
        r, std::string("__VORN_GUARD__ #[doc(hidden)] #[allow(non_snake_case)] mod ") + c.module));
    for (const std::string& part : c.parts) EXPECT_TRUE(holds(r, part)) << part;
    EXPECT_TRUE(holes_are(r, c.holes));
  }
}

// ---------------------------------------------------------------------------
// Priorities.

const char* const kInitVorn = R"(
    __VORN_GUARD__
    extern "C" fn init() {}
    #[used]
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    __REGISTRATION__
    static init___rust_vorn___vorn: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn init___rust_vorn___vorn() { __ONCE__ init(); }
        init___rust_vorn___vorn
    };)";

const char* const kInitKesh = R"(
    __KESH_GUARD__
    extern "C" fn init() {}
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __REGISTRATION__
    static init___rust_kesh___kesh: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        __STARTUP__
        extern "C" fn init___rust_kesh___kesh() {
            __ONCE__
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            #[allow(non_snake_case)]
            __EXIT__
            extern "C" fn init___rust_kesh___kesh() { init() }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            #[allow(non_snake_case)]
            extern "C" fn init___rust_kesh___kesh(_: *const u8) { init() }
            #[cfg(not(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")))]
            {
                extern "C" { fn atexit(cb: extern "C" fn()) -> i32; }
                unsafe { atexit(init___rust_kesh___kesh) };
            }
            #[cfg(any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos"))]
            {
                extern "C" {
                    static __dso_handle: *const u8;
                    fn __cxa_atexit(cb: extern "C" fn(_: *const u8), arg: *const u8,
                                    dso_handle: *const u8) -> i32;
                }
                unsafe {
                    __cxa_atexit(init___rust_kesh___kesh, ::core::ptr::null(),
                                 ::core::ptr::addr_of!(__dso_handle) as *const u8)
                };
            }
        }
        init___rust_kesh___kesh
    };)";

// `text` with a priority of `digits`: the Apple refusal after the guard and
// the ordered sections.
std::string prioritized(const char* text, Attr a, const char* digits) {
  const std::string guard = a == Attr::Vorn ? "__VORN_GUARD__" : "__KESH_GUARD__";
  const std::string apple = a == Attr::Vorn ? "__VORN_APPLE__" : "__KESH_APPLE__";
  std::string s = replace_all(text, guard, guard + apple);
  return replace_all(s, "__REGISTRATION__", std::string("__REGISTRATION_") + digits + "__");
}

// Tokens inside the attribute's parentheses other than a priority change
// nothing; a priority changes only the sections and adds the Apple error.
TEST(Priority, ChangesOnlyTheSectionsOfTheRowsThatCanOrder) {
  const struct {
    Attr attr;
    const char* args;
    const char* digits;  // nullptr: no priority
  } cases[] = {
      {Attr::Vorn, "a, b", nullptr},
      {Attr::Vorn, "r#priority = 5, other(priority = 1)", nullptr},
      {Attr::Kesh, "a = \"b\"", nullptr},
      {Attr::Vorn, "priority = 200", "00200"},
      {Attr::Vorn, "x, priority = 101, y", "00101"},
      {Attr::Vorn, "priority = 65535", "65535"},
      {Attr::Vorn, "priority = 0x3e8", "01000"},
      {Attr::Vorn, "priority = 0o1750", "01000"},
      {Attr::Vorn, "priority = 0b1111101000", "01000"},
      {Attr::Vorn, "priority = 1_000", "01000"},
      {Attr::Vorn, "priority = 200,", "00200"},
      // `$(...)` stands for an invisible group, as a `$n:literal` or a
      // `$m:meta` fragment arrives.
      {Attr::Vorn, "priority = $(150)", "00150"},
      {Attr::Vorn, "$(priority = 150)", "00150"},
      {Attr::Vorn, "$($(priority = $(150)))", "00150"},
      {Attr::Vorn, "a, $(priority = 150), b", "00150"},
      {Attr::Kesh, "$(priority = 4242)", "04242"},
      {Attr::Kesh, "priority = 4242", "04242"},
      {Attr::Kesh, "priority = 65535", "65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ")");
    const char* text = c.attr == Attr::Vorn ? kInitVorn : kInitKesh;
    const std::string want = c.digits ? prioritized(text, c.attr, c.digits) : text;
    EXPECT_TRUE(expands_to(run(c.attr, "fn init() {}", Options(), c.args), want));
  }
}

TEST(Priority, OrdersTheRegistrationOfAStatic) {
  Expanded r = run(Attr::Vorn, "static X: u8 = 1;", Options(), "priority = 150");
  EXPECT_TRUE(starts_with(r, "__VORN_GUARD__ __VORN_APPLE__ #[doc(hidden)]"));
  EXPECT_TRUE(holds(r, R"(
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    __REGISTRATION_00150__
    static X___rust_vorn___vorn: unsafe extern "C" fn() = {)"));
  EXPECT_TRUE(holds(r, "__REGISTRATION__", 0));
}

TEST(LinkSection, AnythingButOneStringLiteralAloneIsRefused) {
  const char* const kNotAString = "#[vorn] link_section must be a string literal";
  const struct {
    Attr attr;
    const char* args;
    const char* message;
  } cases[] = {
      {Attr::Vorn, "link_section", kNotAString},
      {Attr::Vorn, "link_section =", kNotAString},
      {Attr::Vorn, "link_section = x", kNotAString},
      {Attr::Vorn, "link_section = 1", kNotAString},
      {Attr::Vorn, "link_section = b\"x\"", kNotAString},
      {Attr::Vorn, "link_section = c\"x\"", kNotAString},
      {Attr::Vorn, "link_section = \"x\"suffix", kNotAString},
      {Attr::Vorn, "link_section = 'x'", kNotAString},
      {Attr::Vorn, "link_section = \"x\" \"y\"", kNotAString},
      {Attr::Vorn, "link_section(\"x\")", kNotAString},
      {Attr::Vorn, "link_section = $(\"x\" \"y\")", kNotAString},
      {Attr::Vorn, "link_section = \"x\", link_section = \"x\"", kNotAString},
      {Attr::Vorn, "link_section = \"x\", priority = 200",
       "#[vorn] priority and link_section cannot be combined"},
      {Attr::Vorn, "$(priority = 200), $(link_section = \"x\")",
       "#[vorn] priority and link_section cannot be combined"},
      // The priority's own check comes first, in the order written.
      {Attr::Vorn, "priority = 1, link_section = \"x\"",
       "#[vorn] priority must be an integer from 101 to 65535"},
      {Attr::Vorn, "link_section = 1, priority = 1", kNotAString},
      // An exit function needs the C runtime's exit list.
      {Attr::Kesh, "link_section = \"x\"", "#[kesh] does not support link_section"},
      {Attr::Kesh, "link_section = 1", "#[kesh] does not support link_section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ")");
    for (const char* item : {"fn f() {}", "static X: u8 = 1;"}) {
      if (c.attr == Attr::Kesh && item[0] == 's') continue;
      Expanded r = run(c.attr, item, Options(), c.args);
      EXPECT_EQ(r.expansion.status, Expansion::Status::Refused) << item;
      EXPECT_EQ(r.expansion.message, c.message) << item;
    }
  }
  // Only the word itself counts.
  EXPECT_TRUE(vorn_test::is_ok(run(Attr::Kesh, "fn f() {}", Options(), "r#link_section = 1")));
  EXPECT_TRUE(vorn_test::is_ok(run(Attr::Vorn, "fn f() {}", Options(), "x(link_section = 1)")));
}

TEST(Priority, AnythingButOneIntegerInTheRangeIsRefused) {
  const char* const bad[] = {
      "priority",          "priority =",           "priority = \"200\"", "priority = -200",
      "priority = 200u16", "priority = 100",       "priority = 65536",   "priority = 1.5",
      "priority = 0",      "priority = 99999999999999999999",           "priority(200)",
      "priority = 200, priority = 300", "priority = 200 300", "priority = x",
      "priority: 200",     "priority = 2e2",       "priority = 0xFFFFF", "priority = 0o777777",
      "priority = 'a'",    "priority = (200)",     "priority = $(200 300)",
      "priority = 200, $(priority = 300)", "priority::x = 200",
  };
  for (const char* args : bad) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      SCOPED_TRACE(std::string(vorn::attr_name(a)) + "(" + args + ")");
      Expanded r = run(a, "fn f() {}", Options(), args);
      EXPECT_EQ(r.expansion.status, Expansion::Status::Refused);
      EXPECT_EQ(r.expansion.message, std::string("#[") + vorn::attr_name(a) +
                                         "] priority must be an integer from 101 to 65535");
      EXPECT_TRUE(r.expansion.text.empty());
    }
  }
  // The item's own checks come first.
  const struct {
    Attr attr;
    const char* item;
    const char* message;
  } first[] = {
      {Attr::Vorn, "pub fn f() {}", "#[vorn] methods must not have visibility modifiers"},
      {Attr::Kesh, "fn f(x: u8) {}", "#[kesh] methods may not have parameters"},
      {Attr::Vorn, "struct S;", "#[vorn] items must be functions or static globals"},
      {Attr::Vorn, "static mut X: u8 = 0;", "#[vorn]-annotated static objects must not be mutable"},
  };
  for (const auto& c : first) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(run(c.attr, c.item, Options(), "priority = 1").expansion.message, c.message);
  }
}

// ---------------------------------------------------------------------------
// Refusals and syntax errors.

struct Refusal {
  Attr attr;
  const char* item;
  const char* message;
};

const char* const kKind = "#[vorn] items must be functions or static globals";
const char* const kMut = "#[vorn]-annotated static objects must not be mutable";
const char* const kNoMangle = "#[vorn]-annotated static objects do not support #[no_mangle]";
const char* const kExportName = "#[vorn]-annotated static objects do not support #[export_name]";

const Refusal kRefusals[] = {
    {Attr::Vorn, "struct S;", kKind},
    {Attr::Vorn, "enum E { A }", kKind},
    {Attr::Vorn, "const X: u8 = 0;", kKind},
    {Attr::Vorn, "impl S {}", kKind},
    {Attr::Vorn, "mod m {}", kKind},
    {Attr::Vorn, "use a::b;", kKind},
    {Attr::Vorn, "type T = u8;", kKind},
    {Attr::Vorn, "trait T {}", kKind},
    {Attr::Vorn, "trait T = Clone;", kKind},
    {Attr::Vorn, "macro_rules! m { () => {} }", kKind},
    {Attr::Vorn, "m! {}", kKind},
    {Attr::Vorn, "extern crate core;", kKind},
    {Attr::Vorn, "extern \"C\" { fn f(); }", kKind},
    {Attr::Vorn, "union U { a: u8 }", kKind},
    {Attr::Vorn, "fn f();", kKind},
    {Attr::Vorn, "let x = 1;", kKind},
    {Attr::Vorn, "", kKind},
    {Attr::Vorn, "#[inline]", kKind},
    {Attr::Vorn, "unsafe const fn f() {}", kKind},
    // Statics.
    {Attr::Vorn, "static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "pub static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "#[no_mangle] static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "#[unsafe(export_name = \"x\")] static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "#[no_mangle] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "/// Docs.\n#[inline] #[no_mangle] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "#[a::no_mangle] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "#[no_mangle(x)] static X: u32 = 0;", kNoMangle},
    // The public static is a zero-sized wrapper: no spelling may export it
    // under a chosen symbol.  The first such attribute decides the message.
    {Attr::Vorn, "#[unsafe(no_mangle)] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "#[export_name = \"x\"] static X: u32 = 0;", kExportName},
    {Attr::Vorn, "#[unsafe(export_name = \"x\")] static X: u32 = 0;", kExportName},
    {Attr::Vorn, "#[doc = \"d\"] #[unsafe(export_name = \"x\")] #[no_mangle] static X: u32 = 0;",
     kExportName},
    {Attr::Vorn, "#[no_mangle] #[export_name = \"x\"] static X: u32 = 0;", kNoMangle},
    // The compiler honours the raw spellings as the plain ones.
    {Attr::Vorn, "#[r#no_mangle] static X: u8 = 0;", kNoMangle},
    {Attr::Vorn, "#[unsafe(r#no_mangle)] static X: u8 = 0;", kNoMangle},
    {Attr::Vorn, "#[r#export_name = \"x\"] static X: u8 = 0;", kExportName},
    {Attr::Vorn, "#[unsafe(r#export_name = \"x\")] static X: u8 = 0;", kExportName},
    // Function shapes, under either attribute; the first failing check
    // decides the message.
    {Attr::Vorn, "pub fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub fn f() {}", "#[kesh] methods must not have visibility modifiers"},
    {Attr::Vorn, "pub(crate) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Vorn, "pub(super) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub(in crate::m) fn f() {}",
     "#[kesh] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub(self) fn f() {}", "#[kesh] methods must not have visibility modifiers"},
    {Attr::Vorn, "$(pub) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Vorn, "fn f(x: u32) {}", "#[vorn] methods may not have parameters"},
    {Attr::Kesh, "fn f(&self) {}", "#[kesh] methods may not have parameters"},
    {Attr::Kesh, "fn f(x: u32, ...) {}", "#[kesh] methods may not have parameters"},
    {Attr::Vorn, "fn f($(x): u8) {}", "#[vorn] methods may not have parameters"},
    {Attr::Vorn, "fn f() -> () {}", "#[vorn] methods must not have return types"},
    {Attr::Kesh, "fn f() -> u8 { 0 }", "#[kesh] methods must not have return types"},
    {Attr::Vorn, "fn f() -> impl Sized where u8: Copy {}",
     "#[vorn] methods must not have return types"},
    {Attr::Vorn, "pub fn f(x: u32) -> u32 { x }",
     "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "fn f(x: u32) -> u32 { x }", "#[kesh] methods may not have parameters"},
};

TEST(Refusals, CarryTheExactMessageAndNoText) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + ": " + c.item);
    for (bool forms : {false, true}) {
      Options opt;
      opt.unsafe_forms = forms;
      opt.used_linker = forms;
      Expanded r = run(c.attr, c.item, opt);
      EXPECT_EQ(r.expansion.status, Expansion::Status::Refused);
      EXPECT_EQ(r.expansion.message, c.message);
      EXPECT_TRUE(r.expansion.text.empty());
    }
  }
}

// The name that the old expansion reserved is refused no longer, raw or not.
TEST(Refusals, TheKeshNameOfOldIsAName) {
  const struct {
    const char* item;
    const char* entry;
  } cases[] = {
      {"fn __kesh_atexit() {}", "extern \"C\" fn __kesh_atexit___rust_kesh___kesh() {"},
      {"fn r#__kesh_atexit() {}", "extern \"C\" fn r#__kesh_atexit___rust_kesh___kesh() {"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // The entry and the shutdown function outside Apple.
    EXPECT_TRUE(holds(run(Attr::Kesh, c.item), c.entry, 2));
  }
}

struct SyntaxError {
  Attr attr;
  const char* item;
  int at;  // the offending input token, -1 for the end of the input
  const char* message;
};

const SyntaxError kSyntaxErrors[] = {
    // #[kesh] takes functions only.
    {Attr::Kesh, "struct S;", 0, "expected `fn`, found `struct`"},
    {Attr::Kesh, "static X: u8 = 0;", 0, "expected `fn`, found `static`"},
    {Attr::Kesh, "#[inline] enum E {}", 4, "expected `fn`, found `enum`"},
    {Attr::Kesh, "", -1, "unexpected end of input, expected `fn`"},
    {Attr::Kesh, "unsafe const fn f() {}", 0, "expected `fn`, found `unsafe`"},
    {Attr::Kesh, "fn f();", 4, "expected `{`, found `;`"},
    {Attr::Kesh, "fn f() -> u8", -1, "unexpected end of input, expected `{`"},
    {Attr::Vorn, "fn f() -> u8", -1, "unexpected end of input, expected `{` or `;`"},
    // One item, whole.
    {Attr::Vorn, "fn f() {} fn g() {}", 6, "unexpected token"},
    {Attr::Kesh, "fn f() {} x", 6, "unexpected token"},
    // fn  f  <  T  :  >  >  (  )  {  }
    // 0   1  2  3  4  5  6  7  8  9  10
    {Attr::Vorn, "fn f<T:>>() {}", 6, "expected `(`, found `>`"},
    {Attr::Kesh, "fn 1() {}", 1, "expected identifier, found `1`"},
    {Attr::Vorn, "fn", -1, "unexpected end of input, expected identifier"},
    {Attr::Vorn, "#", -1, "unexpected end of input, expected `[`"},
    // #  [  a  ]  #  !  [  b  ]  fn ...
    {Attr::Vorn, "#[a] #![b] fn f() {}", 5, "an inner attribute is not permitted here"},
    {Attr::Kesh, "//! Inner docs.\nfn f() {}", 1, "an inner attribute is not permitted here"},
    // Statics: the type runs up to a `=` or `;` outside groups and angle
    // brackets.
    // static X  :  u8 0  ;
    // 0      1  2  3  4  5
    {Attr::Vorn, "static X: u8 0;", 5, "expected `=`, found `;`"},
    {Attr::Vorn, "static X: u8 = 0", -1, "unexpected end of input, expected `;`"},
    {Attr::Vorn, "static mut X: u8 = 1", -1, "unexpected end of input, expected `;`"},
    {Attr::Vorn, "static X: u8 = ;", 5, "expected expression, found `;`"},
    {Attr::Vorn, "static X = 1;", 2, "expected `:`, found `=`"},
    {Attr::Vorn, "static X: = 1;", 3, "expected type, found `=`"},
    {Attr::Vorn, "static : u8 = 1;", 1, "expected identifier, found `:`"},
};

TEST(SyntaxErrors, PointAtTheOffendingToken) {
  for (const SyntaxError& c : kSyntaxErrors) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + ": " + c.item);
    for (bool forms : {false, true}) {
      Options opt;
      opt.unsafe_forms = forms;
      Expanded r = run(c.attr, c.item, opt);
      EXPECT_EQ(r.expansion.status, Expansion::Status::Syntax) << r.expansion.message;
      EXPECT_EQ(r.expansion.message, c.message);
      EXPECT_EQ(r.expansion.at, c.at);
      EXPECT_TRUE(r.expansion.text.empty());
    }
  }
}

// The attribute's tokens are checked like the item's before anything walks
// them: groups that were never linked are a syntax error at the attribute
// (the end of the input), not an endless walk.
TEST(SyntaxErrors, AttributeTokensWithUnlinkedGroupsPointAtTheAttribute) {
  for (Attr a : {Attr::Vorn, Attr::Kesh}) {
    Tokens args = vorn_test::lex_ok("x(1), priority = 150");
    for (vorn::Token& t : args) t.match = -1;
    Expansion e = vorn::expand(a, args, vorn_test::lex_ok("fn f() {}"));
    EXPECT_EQ(e.status, Expansion::Status::Syntax);
    EXPECT_EQ(e.message, "unbalanced delimiters");
    EXPECT_EQ(e.at, -1);
  }
}

// ---------------------------------------------------------------------------
// Derived identifiers.

TEST(DeriveIdent, AppendsTheSuffixAndKeepsRawIdentifiersRaw) {
  const struct {
    const char* name;
    const char* suffix;
    const char* want;
  } cases[] = {
      {"init", vorn::kSuffixVorn, "init___rust_vorn___vorn"},
      {"CONFIG", vorn::kSuffixStorage, "CONFIG___rust_vorn___storage"},
      {"init", vorn::kSuffixKesh, "init___rust_kesh___kesh"},
      {"r#match", vorn::kSuffixVorn, "r#match___rust_vorn___vorn"},
      {"über", vorn::kSuffixVorn, "über___rust_vorn___vorn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tokens name = vorn_test::lex_ok(c.name);
    ASSERT_EQ(name.size(), 1u);
    const vorn::Str derived = vorn::derive_ident(name[0], c.suffix);
    EXPECT_EQ(derived, c.want);
    // In a template it is one identifier, raw exactly when the name is.
    Tokens lexed = vorn_test::lex_ok(vorn::std_str(derived));
    ASSERT_EQ(lexed.size(), 1u);
    EXPECT_EQ(lexed[0].kind, vorn::Kind::Ident);
    EXPECT_EQ(lexed[0].raw, name[0].raw);
  }
}

}  // namespace
