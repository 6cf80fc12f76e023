// The table of supported targets, the blocks generated from it, and the
// code that differs by target in every expansion (how the C library names
// the running thread, the trace's clock and stderr).  Each block is the
// same text in every expansion, so it is made once.
#include "targets.h"

#include "template.h"

namespace vorn {

namespace {

// Systems that share one predicate in the blocks: `any(...)` of their rows.
enum class Group : std::uint8_t { None, Linux, Apple, Wasm };

struct Target {
  const char* cfg;      // the system's own predicate
  Group group;          // rows of a group share one `any(...)` predicate
  const char* section;  // where the start-up pointer goes
  // Where it goes with a priority: this prefix and the priority in five
  // digits, a section that the linker sorts before `section`.  nullptr where
  // the loader runs start-up code in link order whatever the section ...
  const char* ordered;
  // ... and then the refusal of a priority: "#[NAME(priority)] is not
  // supported on " and this.
  const char* unordered;
  bool exit;  // a C runtime with `atexit`: #[kesh] works here
};

const char* const kLinkOrder = "Apple targets: their loader runs start-up code in link order";

const Target kTargets[] = {
    // ELF: the linkers sort `.init_array.NNNNN` by number, before `.init_array`.
    {"target_os = \"linux\"", Group::Linux, ".init_array", ".init_array.", nullptr, true},
    {"target_os = \"android\"", Group::Linux, ".init_array", ".init_array.", nullptr, true},
    {"target_os = \"freebsd\"", Group::None, ".init_array", ".init_array.", nullptr, true},
    {"target_os = \"netbsd\"", Group::None, ".init_array", ".init_array.", nullptr, true},
    {"target_os = \"openbsd\"", Group::None, ".init_array", ".init_array.", nullptr, true},
    {"target_os = \"dragonfly\"", Group::None, ".init_array", ".init_array.", nullptr, true},
    {"target_os = \"illumos\"", Group::None, ".init_array", ".init_array.", nullptr, true},
    {"target_os = \"haiku\"", Group::None, ".init_array", ".init_array.", nullptr, true},
    // Mach-O: no order of `__mod_init_func` entries across object files.
    {"target_os = \"macos\"", Group::Apple, "__DATA,__mod_init_func", nullptr, kLinkOrder, true},
    {"target_os = \"ios\"", Group::Apple, "__DATA,__mod_init_func", nullptr, kLinkOrder, true},
    {"target_os = \"visionos\"", Group::Apple, "__DATA,__mod_init_func", nullptr, kLinkOrder, true},
    {"target_os = \"tvos\"", Group::Apple, "__DATA,__mod_init_func", nullptr, kLinkOrder, true},
    // PE/COFF: the linker sorts `.CRT$XC*` by name; `.CRT$XCT...` runs after
    // the C runtime's own initializers and before the default `.CRT$XCU`.
    // `windows` is the target family, whatever its target_os.
    {"windows", Group::None, ".CRT$XCU", ".CRT$XCT", nullptr, true},
    // WebAssembly: wasm-ld gathers `.init_array` entries, sorted as on ELF,
    // into `__wasm_call_ctors`.  Only WASI has a C runtime with `atexit`.
    {"target_os = \"wasi\"", Group::Wasm, ".init_array", ".init_array.", nullptr, true},
    {"all(target_family = \"wasm\", target_os = \"unknown\")", Group::Wasm, ".init_array",
     ".init_array.", nullptr, false},
};
const std::size_t kTargetCount = sizeof kTargets / sizeof kTargets[0];

// `any(<the predicates of the rows that keep(row) selects>)`
template <class Keep>
Str any_of(Keep keep) {
  Str s = "any(";
  bool first = true;
  for (const Target& t : kTargets) {
    if (!keep(t)) continue;
    if (!first) s += ", ";
    s += t.cfg;
    first = false;
  }
  return s + ")";
}

// `any(<the rows of g>)`
Str group_predicate(Group g) {
  return any_of([g](const Target& t) { return t.group == g; });
}

// The predicate of row i in the blocks, or nullptr when an earlier row of
// its group has stood for it already.
const char* row_predicate(std::size_t i, Str& buf) {
  const Target& t = kTargets[i];
  if (t.group == Group::None) return t.cfg;
  for (std::size_t j = 0; j < i; ++j) {
    if (kTargets[j].group == t.group) return nullptr;
  }
  buf = group_predicate(t.group);
  return buf.c_str();
}

// The compiler's two spellings of what edition 2024 marks unsafe: `unsafe`
// before a foreign block and around `link_section`, written where the
// compiler knows them (Options::unsafe_forms).
const char* unsafe_prefix(bool marked) { return marked ? "unsafe " : ""; }

// `link_section = LITERAL`, or `unsafe(link_section = LITERAL)`.
Str section_attr(const Str& literal, bool marked) {
  const Str attr = "link_section = " + literal;
  return marked ? "unsafe(" + attr + ")" : attr;
}

// `#[cfg_attr(PREDICATE, link_section = "SECTION")]`
Str link_section(const Str& predicate, const Str& section, bool marked) {
  return "#[cfg_attr(" + predicate + ", " + section_attr("\"" + section + "\"", marked) + ")]";
}

// A block made once in each spelling; the one `opt` asks for.  Each caller's
// `make` is a type of its own, so each has its own pair.
template <class Make>
const Str& in_forms(const Options& opt, Make make) {
  static const Str plain = make(false);
  static const Str marked = make(true);
  return opt.unsafe_forms ? marked : plain;
}

Str build_registration(int priority, bool marked) {
  Str digits = to_str(priority);
  digits.insert(0, digits.size() < 5 ? 5 - digits.size() : 0, '0');
  Str s;
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    Str buf;
    const char* predicate = row_predicate(i, buf);
    if (!predicate) continue;
    if (!s.empty()) s += ' ';
    const Target& t = kTargets[i];
    s += link_section(predicate, priority && !t.unordered ? t.ordered + digits : t.section,
                      marked);
  }
  return s;
}

// One compile error per wording, for the rows that give it.
Str build_unordered_guard(Attr a) {
  Str s;
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const char* why = kTargets[i].unordered;
    bool seen = !why;
    for (std::size_t j = 0; j < i && !seen; ++j) seen = kTargets[j].unordered == why;
    if (seen) continue;
    s += "#[cfg(" + any_of([why](const Target& t) { return t.unordered == why; });
    s += ")] compile_error!(\"#[";
    s += attr_name(a);
    s += "(priority)] is not supported on ";
    s += why;
    s += "\");";
  }
  return s;
}

Str build_guard(Attr a) {
  Str s = "#[cfg(not(" + any_of([a](const Target& t) { return a == Attr::Vorn || t.exit; });
  s += "))] compile_error!(\"#[";
  s += attr_name(a);
  return s + "] is not supported on the current target\");";
}

const Str& linux_targets() {
  static const Str s = group_predicate(Group::Linux);
  return s;
}

const Str& wasm_targets() {
  static const Str s = group_predicate(Group::Wasm);
  return s;
}

}  // namespace

const Str& apple_targets() {
  static const Str s = group_predicate(Group::Apple);
  return s;
}

Str registration_block(const Args& args, const Options& opt) {
  if (!args.section.empty()) return "#[" + section_attr(args.section, opt.unsafe_forms) + "]";
  if (args.priority) return build_registration(args.priority, opt.unsafe_forms);
  return in_forms(opt, [](bool marked) { return build_registration(0, marked); });
}

Str guard(Attr a, const Args& args) {
  static const Str vorn = build_guard(Attr::Vorn);
  static const Str kesh = build_guard(Attr::Kesh);
  if (!args.section.empty()) return Str();  // the user's own runtime reads it
  Str s = a == Attr::Vorn ? vorn : kesh;
  if (args.priority) s += build_unordered_guard(a);
  return s;
}

const Str& startup_placement(const Options& opt) {
  return in_forms(opt, [](bool marked) {
    return link_section(linux_targets(), ".text.startup", marked);
  });
}

const Str& exit_placement(const Options& opt) {
  return in_forms(opt, [](bool marked) {
    return link_section(linux_targets(), ".text.exit", marked);
  });
}

const Str& wasm_once() {
  static const Str block = "#[cfg(" + wasm_targets() +
                           ")] { static ONCE: ::core::sync::atomic::AtomicBool = "
                           "::core::sync::atomic::AtomicBool::new(false); "
                           "if ::core::sync::atomic::AtomicBool::swap(&ONCE, true, "
                           "::core::sync::atomic::Ordering::Relaxed) { return; } }";
  return block;
}

const Str& extern_block(const Options& opt) {
  return in_forms(opt, [](bool marked) { return Str(unsafe_prefix(marked)) + "extern \"C\""; });
}

// C names the running thread with `pthread_self` (a pointer or an unsigned
// long everywhere here but illumos, whose `pthread_t` is an unsigned int),
// Windows with `GetCurrentThreadId`; wasi-libc has `pthread_self` with and
// without threads (a stable compiler does not tell the two apart: it hides
// the `atomics` target feature).  Anything else (wasm32-unknown-unknown, a
// target without an operating system whose runtime puts start-up entries in
// a section of its own) is taken to run one thread.
const Str& current_thread_fn(const Options& opt) {
  static const char* const text = R"rs(
    #[cfg(windows)]
    fn current_thread() -> usize {
        @unsafe@extern "system" { fn GetCurrentThreadId() -> u32; }
        unsafe { GetCurrentThreadId() as usize }
    }
    #[cfg(target_os = "illumos")]
    fn current_thread() -> usize {
        @unsafe@extern "C" { fn pthread_self() -> u32; }
        unsafe { pthread_self() as usize }
    }
    #[cfg(any(all(unix, not(target_os = "illumos")), target_os = "wasi"))]
    fn current_thread() -> usize {
        @unsafe@extern "C" { fn pthread_self() -> usize; }
        unsafe { pthread_self() }
    }
    #[cfg(not(any(windows, unix, target_os = "wasi")))]
    fn current_thread() -> usize { 1 }
)rs";
  return in_forms(opt, [](bool marked) {
    return fill(text, {Fill{"unsafe", unsafe_prefix(marked)}});
  });
}

// The trace's run-time part, a module of its own inside each traced entry.
// Tracing is on when VORN_TRACE is set and not empty; it is decided once per
// process, and the start of the first traced event is kept with it, in a
// common symbol that every traced object declares and the linker makes one.
// WebAssembly has no such symbols: on WASI the decision is read from the
// environment each time and the first event's start kept in it.  Elsewhere
// (Apple, the BSDs, illumos, Haiku, wasm32-unknown-unknown) nothing is
// written.
const Str& trace_module(const Options& opt) {
  static const char* const text = R"rs(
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
            @unsafe@extern "C" {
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
            @unsafe@extern "C" {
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
            @unsafe@extern "C" {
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
            @unsafe@extern "system" {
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
  return in_forms(opt, [](bool marked) {
    return fill(text, {Fill{"unsafe", unsafe_prefix(marked)}});
  });
}

}  // namespace vorn
