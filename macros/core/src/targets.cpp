// The table of supported targets and the blocks generated from it.  Each
// block is the same text in every expansion, so it is made once.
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

}  // namespace vorn
