// The rows of targets.def as a table, and the blocks generated from it.
#include "targets.h"

#include "template.h"

namespace vorn {

namespace {

// The words of targets.def: ALONE is the group of a row that stands alone,
// UNPLACED the section of code left where the compiler puts it.
enum class Group : std::uint8_t {
  ALONE,
#define VORN_GROUP(name, within) name,
#include "targets.def"
};
enum class Exit : std::uint8_t { ATEXIT, CXA_ATEXIT, NO_EXIT };
enum class Entry : std::uint8_t { ONCE, AGAIN };
constexpr const char* UNPLACED = nullptr;

// The most rows a VORN_WITHIN lists.
constexpr std::size_t kMaxRows = 8;

// A VORN_LINK_ORDER: the last words of the refusal of a priority.
struct LinkOrder {
  const char* words;
};

#define VORN_LINK_ORDER(name, words) constexpr LinkOrder name{words};
#include "targets.def"

// A row's ORDER: the prefix of a sorted section, or a refusal's last words.
struct Order {
  const char* prefix = nullptr;
  const char* refusal = nullptr;
  constexpr Order(const char* sorted) : prefix(sorted) {}  // NOLINT: a row names either
  constexpr Order(LinkOrder link_order) : refusal(link_order.words) {}  // NOLINT
};

// A group's FORM: how the registration's attribute names its rows.
enum class Form : std::uint8_t { ROWS, OTHERS };
constexpr Form ROWS = Form::ROWS;
constexpr Form OTHERS = Form::OTHERS;

// By Group: ALONE's rows are written each as itself.
constexpr Form kForm[] = {
    ROWS,
#define VORN_GROUP(name, form) form,
#include "targets.def"
};

// A VORN_WITHIN: its predicate and the predicates of its rows.
struct Within {
  const char* predicate;
  const char* rows[kMaxRows];
};

constexpr Within kWithin[] = {
#define VORN_WITHIN(predicate, ...) {predicate, {__VA_ARGS__}},
#include "targets.def"
};

struct Target {
  const char* predicate;
  Group group;
  const char* section;
  Order order;
  const char* startup_code;  // nullptr: left where the compiler puts it
  const char* exit_code;
  Exit exit;
  Entry entry;
};

constexpr Target kTargets[] = {
#define VORN_TARGET(predicate, group, section, order, startup_code, exit_code, exit, entry) \
  {predicate, Group::group, section, order, startup_code, exit_code, Exit::exit, Entry::entry},
#include "targets.def"
};
constexpr std::size_t kTargetCount = sizeof kTargets / sizeof kTargets[0];

constexpr bool same(const char* a, const char* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// What the blocks take for granted of the rows.
constexpr bool rows_agree() {
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const Target& t = kTargets[i];
    // The exit functions' placement is written on the `atexit` form only.
    if (t.exit_code && t.exit != Exit::ATEXIT) return false;
    // A group's first row stands for all of its rows in the registration.
    for (std::size_t j = 0; j < i; ++j) {
      const Target& u = kTargets[j];
      if (t.group != Group::ALONE && u.group == t.group &&
          !(same(t.section, u.section) && same(t.order.prefix, u.order.prefix) &&
            same(t.order.refusal, u.order.refusal)))
        return false;
    }
  }
  return true;
}
static_assert(rows_agree(), "targets.def: rows of a group share a section and an order, and "
                            "only ATEXIT rows place exit functions");

// The blocks are written to an `Out`: a Str, or a Text at compile time.
// Every block for an item without a priority is the same in every call
// with the same options, so those are written once, by the compiler, into
// the tables at the end; a debug build of the engine, which is what users
// compile, would pay for each append in every call.

// A text of fewer than N bytes, written at compile time: a block that
// outgrows it does not compile.
template <std::size_t N>
struct Text {
  char bytes[N] = {};
  std::size_t size = 0;
  constexpr Text& operator+=(const char* s) {
    while (*s) bytes[size++] = *s++;
    return *this;
  }
  constexpr Text& operator+=(char c) {
    bytes[size++] = c;
    return *this;
  }
  Str str() const { return Str(bytes, size); }
};

// `any(<the predicates of the rows that keep(row) selects>)`, for the
// guard, which must name every row.
template <class Out, class Keep>
constexpr void any_of(Out& out, Keep keep) {
  out += "any(";
  bool first = true;
  for (const Target& t : kTargets) {
    if (!keep(t)) continue;
    if (!first) out += ", ";
    out += t.predicate;
    first = false;
  }
  out += ')';
}

// Row t is one of w's.
constexpr bool listed(const Within& w, const Target& t) {
  for (const char* row : w.rows) {
    if (row && same(row, t.predicate)) return true;
  }
  return false;
}

// listed(), for every VORN_WITHIN and row, by their indices: each_term asks
// it again and again, and comparing the predicates each time was most of
// what the tables below cost to compile.
constexpr std::size_t kWithinCount = sizeof kWithin / sizeof kWithin[0];
struct Listing {
  bool rows[kWithinCount][kTargetCount] = {};
};
constexpr Listing listing() {
  Listing l;
  for (std::size_t w = 0; w < kWithinCount; ++w) {
    for (std::size_t t = 0; t < kTargetCount; ++t) l.rows[w][t] = listed(kWithin[w], kTargets[t]);
  }
  return l;
}
constexpr Listing kListed = listing();

// The rows that keep(row) selects, for a block behind the guard, where
// every target is one of some row's: calls term(predicate) for each term,
// in the order of the rows, a VORN_WITHIN whose rows are all selected being
// its predicate, once, at its first row.
template <class Keep, class Term>
constexpr void each_term(Keep keep, Term term) {
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const Target& t = kTargets[i];
    if (!keep(t)) continue;
    const char* predicate = t.predicate;
    bool written = false;  // at an earlier row of the VORN_WITHIN
    for (std::size_t w = 0; w < kWithinCount; ++w) {
      if (!kListed.rows[w][i]) continue;
      bool whole = true, first = true;
      for (std::size_t j = 0; j < kTargetCount; ++j) {
        if (!kListed.rows[w][j]) continue;
        whole = whole && keep(kTargets[j]);
        first = first && j >= i;
      }
      if (!whole) continue;
      predicate = kWithin[w].predicate;
      written = !first;
      break;
    }
    if (!written) term(predicate);
  }
}

// A predicate of those terms; one stands without `any(...)`.
template <class Out, class Keep>
constexpr void within(Out& out, Keep keep) {
  std::size_t terms = 0;
  each_term(keep, [&terms](const char*) { ++terms; });
  if (terms != 1) out += "any(";
  bool first = true;
  each_term(keep, [&](const char* p) {
    if (!first) out += ", ";
    out += p;
    first = false;
  });
  if (terms != 1) out += ')';
}

// A group's predicate behind the guard.
template <class Out>
constexpr void group_within(Out& out, Group g) {
  if (kForm[static_cast<std::size_t>(g)] == Form::OTHERS) {
    out += "not(";
    within(out, [g](const Target& t) { return t.group != g; });
    out += ')';
  } else {
    within(out, [g](const Target& t) { return t.group == g; });
  }
}

// What each_term takes for granted: every row a VORN_WITHIN lists is a
// row of the table.
constexpr bool withins_name_rows() {
  for (const Within& w : kWithin) {
    for (const char* row : w.rows) {
      bool found = !row;
      for (const Target& t : kTargets) found = found || same(row, t.predicate);
      if (!found) return false;
    }
  }
  return true;
}
static_assert(withins_name_rows(), "targets.def: a VORN_WITHIN lists a row that is not in the table");

// emit(value, keep) for each value of field(row) but nullptr, in the order
// of the first row with each; keep selects the rows that have it.
template <class Field, class Emit>
constexpr void each_value(Field field, Emit emit) {
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const char* value = field(kTargets[i]);
    bool seen = !value;
    for (std::size_t j = 0; j < i && !seen; ++j) seen = same(field(kTargets[j]), value);
    if (seen) continue;
    emit(value, [field, value](const Target& t) { return same(field(t), value); });
  }
}

// The sections of the table stand in string literals as written.
constexpr bool plain(const char* s) {
  for (; s && *s; ++s) {
    if (*s < 0x20 || *s == 0x7f || *s == '"' || *s == '\\') return false;
  }
  return true;
}
constexpr bool sections_plain() {
  for (const Target& t : kTargets) {
    if (!plain(t.section) || !plain(t.order.prefix) || !plain(t.startup_code) ||
        !plain(t.exit_code))
      return false;
  }
  return true;
}
static_assert(sections_plain(), "targets.def: sections need no escapes in a string literal");

// `#[cfg_attr(PREDICATE, link_section = "SECTION<digits>")]`, or in the
// edition-2024 spelling `unsafe(link_section = ...)`; predicate(out)
// writes the predicate.
template <class Out, class Predicate>
constexpr void section_where(Out& out, Predicate predicate, const char* section,
                             const char* digits, bool spell_unsafe) {
  out += "#[cfg_attr(";
  predicate(out);
  out += spell_unsafe ? ", unsafe(link_section = \"" : ", link_section = \"";
  out += section;
  if (digits) out += digits;
  out += spell_unsafe ? "\"))]" : "\")]";
}

// The placement of `field`'s code: one attribute per section.
template <class Out, class Field>
constexpr void placement(Out& out, Field field, bool spell_unsafe) {
  bool first = true;
  each_value(field, [&](const char* section, auto keep) {
    if (!first) out += ' ';
    first = false;
    section_where(out, [keep](Out& o) { within(o, keep); }, section, nullptr, spell_unsafe);
  });
}

// The registration's attributes; `digits`, a priority in five digits, or
// nullptr.
template <class Out>
constexpr void registration(Out& out, const char* digits, bool spell_unsafe) {
  bool first = true;
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const Target& t = kTargets[i];
    bool stood_for = false;  // by an earlier row of its group
    for (std::size_t j = 0; j < i && t.group != Group::ALONE; ++j) {
      stood_for |= kTargets[j].group == t.group;
    }
    if (stood_for) continue;
    const bool sorted = digits && t.order.prefix;
    if (!first) out += ' ';
    first = false;
    section_where(
        out,
        [&t](Out& o) {
          if (t.group == Group::ALONE) {
            o += t.predicate;
          } else {
            group_within(o, t.group);
          }
        },
        sorted ? t.order.prefix : t.section, sorted ? digits : nullptr, spell_unsafe);
  }
}

// `#[cfg(not(any(<the rows>)))] compile_error!("#[NAME] is not supported on
// the current target");`
template <class Out>
constexpr void target_guard(Out& out, Attr a) {
  out += "#[cfg(not(";
  any_of(out, [a](const Target& t) { return a == Attr::Vorn || t.exit != Exit::NO_EXIT; });
  out += "))] compile_error!(\"#[";
  out += a == Attr::Vorn ? "vorn" : "kesh";  // attr_name, at compile time
  out += "] is not supported on the current target\");";
}

// The once flag's block, as once_block says.  The atomic's names are
// imported inside the flag's own block, where nothing of the user's stands;
// its functions are called by path, which no trait of the user's can take
// over, as it could a method call.
template <class Out>
constexpr void once_flag(Out& out) {
  out += "{ use ::core::sync::atomic::{AtomicBool, Ordering}; static ONCE: AtomicBool = "
         "AtomicBool::new(false); if AtomicBool::swap(&ONCE, true, Ordering::AcqRel) { return; } }";
}

// Every WebAssembly target swaps a byte.
template <class Out>
constexpr void once(Out& out) {
  out += "#[cfg(";
  within(out, [](const Target& t) { return t.entry == Entry::AGAIN; });
  out += ")] ";
  once_flag(out);
}

constexpr const char* startup_code(const Target& t) { return t.startup_code; }
constexpr const char* exit_code(const Target& t) { return t.exit_code; }
constexpr bool cxa(const Target& t) { return t.exit == Exit::CXA_ATEXIT; }

// The tables: each block as the compiler writes it from the rows, by the
// spelling of sections (before 2024, in it) where it has one.
constexpr std::size_t kBlockBytes = 512;
using Block = Text<kBlockBytes>;

template <class Write>
constexpr Block written(Write write) {
  Block b;
  write(b);
  return b;
}

constexpr Block kRegistration[2] = {
    written([](Block& b) { registration(b, nullptr, false); }),
    written([](Block& b) { registration(b, nullptr, true); })};
constexpr Block kGuard[2] = {written([](Block& b) { target_guard(b, Attr::Vorn); }),
                             written([](Block& b) { target_guard(b, Attr::Kesh); })};
constexpr Block kStartupPlacement[2] = {
    written([](Block& b) { placement(b, startup_code, false); }),
    written([](Block& b) { placement(b, startup_code, true); })};
constexpr Block kExitPlacement[2] = {written([](Block& b) { placement(b, exit_code, false); }),
                                     written([](Block& b) { placement(b, exit_code, true); })};
constexpr Block kOnce = written([](Block& b) { once(b); });
// The rows whose loader may run the entries again (WebAssembly), as a
// predicate.
constexpr Block kAgain =
    written([](Block& b) { within(b, [](const Target& t) { return t.entry == Entry::AGAIN; }); });
constexpr Block kCxa = written([](Block& b) { within(b, cxa); });

}  // namespace

Str registration_block(const Args& args, const Options& opt) {
  if (!args.section.empty()) {
    return (opt.unsafe_spellings ? "#[unsafe(link_section = " : "#[link_section = ") +
           args.section + (opt.unsafe_spellings ? ")]" : "]");
  }
  if (args.priority == 0) return kRegistration[opt.unsafe_spellings].str();
  Str digits = to_str(args.priority);
  while (digits.size() < 5) digits = "0" + digits;
  Str s;
  registration(s, digits.data(), opt.unsafe_spellings);
  return s;
}

Str guard(Attr a, const Args& args) {
  if (!args.section.empty()) return Str();
  Str s = kGuard[a == Attr::Kesh].str();
  if (args.priority == 0) return s;
  const Str name = attr_name(a);
  each_value([](const Target& t) { return t.order.refusal; },
             [&](const char* words, auto keep) {
               s += "#[cfg(";
               within(s, keep);
               s += ")] compile_error!(" +
                    str_literal("#[" + name + "(priority)] is not supported on " + words) + ");";
             });
  return s;
}

Str startup_placement(const Options& opt) { return kStartupPlacement[opt.unsafe_spellings].str(); }

Str exit_placement(const Options& opt) { return kExitPlacement[opt.unsafe_spellings].str(); }

// The done flag stands beside the entry, not in a block of the entry's
// own: a static in a block makes the compiler open a scope of items for
// the block, which costs a build more than the static itself.  Its name is
// derived, like the entry's, so the paths are written out in full.  A
// plain `bool`, read and written inside the entry, which is an unsafe
// function: only the loader calls it, or another entry that the loader
// runs, one at a time and from one thread (a runtime of the user's that
// reads a section of theirs must do the same), so no two calls overlap;
// and an atomic costs a build about a quarter of a function more, its call
// and its initializer checked in every expansion.  Where the loader may
// run the entries again (WebAssembly: a module may run its constructors
// from each export), the threads of one memory could call an entry at
// once: there the flag is an atomic swap, which every such row has.
Str done_flag(const Str& flag) {
  const Str again = kAgain.str();
  return "#[cfg(not(" + again + "))] #[allow(non_upper_case_globals)] static mut " + flag +
         ": bool = false; #[cfg(" + again + ")] #[allow(non_upper_case_globals)] static " + flag +
         ": ::core::sync::atomic::AtomicBool = ::core::sync::atomic::AtomicBool::new(false);";
}

Str return_if_done(const Str& flag) {
  const Str again = kAgain.str();
  return "#[cfg(not(" + again + "))] { if unsafe { " + flag + " } { return; } unsafe { " + flag +
         " = true; } } #[cfg(" + again + ")] if ::core::sync::atomic::AtomicBool::swap(&" + flag +
         ", true, ::core::sync::atomic::Ordering::AcqRel) { return; }";
}

Str once_block() { return kOnce.str(); }

Str cxa_atexit_targets() { return kCxa.str(); }

}  // namespace vorn
