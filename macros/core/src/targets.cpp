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

// A group's WITHIN: how it is written behind the guard.
enum class Form : std::uint8_t { ROWS, OTHERS, PREDICATE };
struct Within {
  Form form;
  const char* predicate = nullptr;
  constexpr Within(Form f) : form(f) {}  // NOLINT: a group names a word ...
  constexpr Within(const char* p) : form(Form::PREDICATE), predicate(p) {}  // NOLINT: ... or one
};
constexpr Within ROWS = Form::ROWS;
constexpr Within OTHERS = Form::OTHERS;

// By Group: ALONE's rows are written each as itself.
constexpr Within kWithin[] = {
    ROWS,
#define VORN_GROUP(name, within) within,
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

// `any(<the predicates of the rows that keep(row) selects>)`, for the
// guard, which must name every row.
template <class Keep>
Str any_of(Keep keep) {
  Str s = "any(";
  bool first = true;
  for (const Target& t : kTargets) {
    if (!keep(t)) continue;
    if (!first) s += ", ";
    s += t.predicate;
    first = false;
  }
  return s + ")";
}

// A predicate of the rows that keep(row) selects, for a block behind the
// guard, where every target is one of some row's: a group whose rows are
// all selected and that has a predicate of its own is written as that
// predicate; one term stands without `any(...)`.
template <class Keep>
Str within(Keep keep) {
  Str s;
  std::size_t terms = 0;
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const Target& t = kTargets[i];
    if (!keep(t)) continue;
    const Within& w = kWithin[static_cast<std::size_t>(t.group)];
    bool whole = t.group != Group::ALONE && w.form == Form::PREDICATE;
    bool written = false;  // by an earlier row of its group
    for (std::size_t j = 0; j < kTargetCount && whole; ++j) {
      if (kTargets[j].group != t.group) continue;
      whole = keep(kTargets[j]);
      written |= j < i;
    }
    if (whole && written) continue;
    if (terms++) s += ", ";
    s += whole ? w.predicate : t.predicate;
  }
  return terms == 1 ? s : "any(" + s + ")";
}

// A group's predicate behind the guard.
Str group_within(Group g) {
  const auto in_group = [g](const Target& t) { return t.group == g; };
  switch (kWithin[static_cast<std::size_t>(g)].form) {
    case Form::OTHERS:
      return "not(" + within([g](const Target& t) { return t.group != g; }) + ")";
    case Form::PREDICATE:
      return within(in_group);
    case Form::ROWS:
      break;
  }
  return any_of(in_group);
}

// emit(value, any(<the rows that have it>)) for each value of field(row)
// but nullptr, in the order of the first row with each.
template <class Field, class Emit>
void each_value(Field field, Emit emit) {
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const char* value = field(kTargets[i]);
    bool seen = !value;
    for (std::size_t j = 0; j < i && !seen; ++j) seen = same(field(kTargets[j]), value);
    if (seen) continue;
    emit(value, within([&](const Target& t) { return same(field(t), value); }));
  }
}

// `link_section = LITERAL`, or in the edition-2024 spelling
// `unsafe(link_section = LITERAL)`.
Str section_attr(const Str& literal, bool spell_unsafe) {
  const Str attr = "link_section = " + literal;
  return spell_unsafe ? "unsafe(" + attr + ")" : attr;
}

// `#[cfg_attr(PREDICATE, link_section = "SECTION")]`
Str section_where(const Str& predicate, const Str& section, bool spell_unsafe) {
  return "#[cfg_attr(" + predicate + ", " + section_attr(str_literal(section), spell_unsafe) +
         ")]";
}

// The placement of `field`'s code: one attribute per section.
template <class Field>
Str placement(Field field, const Options& opt) {
  Str s;
  each_value(field, [&](const char* section, const Str& predicate) {
    if (!s.empty()) s += ' ';
    s += section_where(predicate, section, opt.unsafe_spellings);
  });
  return s;
}

}  // namespace

Str registration_block(const Args& args, const Options& opt) {
  if (!args.section.empty()) return "#[" + section_attr(args.section, opt.unsafe_spellings) + "]";
  Str digits = to_str(args.priority);
  while (digits.size() < 5) digits = "0" + digits;
  Str s;
  for (std::size_t i = 0; i < kTargetCount; ++i) {
    const Target& t = kTargets[i];
    bool stood_for = false;  // by an earlier row of its group
    for (std::size_t j = 0; j < i && t.group != Group::ALONE; ++j) {
      stood_for |= kTargets[j].group == t.group;
    }
    if (stood_for) continue;
    const Str predicate = t.group == Group::ALONE ? Str(t.predicate) : group_within(t.group);
    const bool sorted = args.priority != 0 && t.order.prefix;
    if (!s.empty()) s += ' ';
    s += section_where(predicate, sorted ? t.order.prefix + digits : Str(t.section),
                       opt.unsafe_spellings);
  }
  return s;
}

Str guard(Attr a, const Args& args) {
  if (!args.section.empty()) return Str();
  const Str name = attr_name(a);
  Str s = "#[cfg(not(" +
          any_of([a](const Target& t) { return a == Attr::Vorn || t.exit != Exit::NO_EXIT; }) +
          "))] compile_error!(" + str_literal("#[" + name + "] is not supported on the current target") +
          ");";
  if (args.priority == 0) return s;
  each_value([](const Target& t) { return t.order.refusal; },
             [&](const char* words, const Str& predicate) {
               s += "#[cfg(" + predicate + ")] compile_error!(" +
                    str_literal("#[" + name + "(priority)] is not supported on " + words) + ");";
             });
  return s;
}

Str startup_placement(const Options& opt) {
  return placement([](const Target& t) { return t.startup_code; }, opt);
}

Str exit_placement(const Options& opt) {
  return placement([](const Target& t) { return t.exit_code; }, opt);
}

// Where the target has no read-modify-write on a byte (thumbv6m: no
// compare-and-swap), a load and a store: the entries run one at a time, so
// nothing comes between them.  The atomic's names are imported inside the
// flag's own block, where nothing of the user's stands; its functions are
// called by path, which no trait of the user's can take over, as it could a
// method call.
Str return_if_done(const char* flag, bool swaps) {
  const Str f = flag;
  Str s = "{ use ::core::sync::atomic::{AtomicBool, Ordering}; "
          "static " + f + ": AtomicBool = AtomicBool::new(false); ";
  const Str swap = "if AtomicBool::swap(&" + f + ", true, Ordering::AcqRel) { return; } ";
  if (swaps) return s + swap + "}";
  return s + "#[cfg(target_has_atomic = \"8\")] " + swap +
         "#[cfg(not(target_has_atomic = \"8\"))] "
         "if AtomicBool::load(&" + f + ", Ordering::Acquire) { return; } "
         "#[cfg(not(target_has_atomic = \"8\"))] AtomicBool::store(&" + f +
         ", true, Ordering::Release); }";
}

// Every WebAssembly target swaps a byte.
Str once_block() {
  return "#[cfg(" + within([](const Target& t) { return t.entry == Entry::AGAIN; }) + ")] " +
         return_if_done("ONCE", true);
}

Str cxa_atexit_targets() {
  return within([](const Target& t) { return t.exit == Exit::CXA_ATEXIT; });
}

}  // namespace vorn
