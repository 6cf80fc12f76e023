// The check phase: every refusal rule and its message, and what the rules
// let through, a plan of what to generate.  Nothing after this phase fails.
#ifndef VORN_RULES_H
#define VORN_RULES_H

#include <cstdint>

#include "item.h"
#include "lib.h"
#include "token.h"

namespace vorn {

constexpr int kMinPriority = 101;
constexpr int kMaxPriority = 65535;
// `priority = early`: after the language runtimes' own start-up (0 to 100
// are theirs; Rust's standard library captures the arguments at 99), before
// every numbered priority.  It sorts like a number.
constexpr int kEarlyPriority = 100;

// A function that a #[vorn] function runs after, `after = a::g`: the path
// up to its last name as template text (the user's tokens as holes), the
// last name's record, and the path as a message shows it.
struct Dependency {
  Str prefix;
  std::int32_t last = -1;
  Str shown;
};

// The attribute's arguments, read from its own tokens: a comma-separated
// list of the accepted arguments, in any order, each at most once; anything
// else is refused.
struct Args {
  // `priority = N` or `priority = early`: 0 without one, else N (from
  // kMinPriority to kMaxPriority) or kEarlyPriority.
  int priority = 0;
  // #[vorn]'s `link_section = "NAME"`: the hole of the user's literal, empty without
  // one; never beside a priority.
  Str section;
  // `crate = PATH` or `crate = "PATH"`: the path of the run-time crate, as
  // template text: the user's own tokens as holes, or the literal's path.
  Str runtime_crate = "::vorn";
  // `anonymous`: the function and its registration inside `const _: () =
  // { ... };`, so that the name may be written again in the same module.
  bool anonymous = false;
  // `after = PATH`, repeatable, on a #[vorn] function: the functions whose
  // entries it calls first, in the order written.
  Vec<Dependency> after;
  // `export`: the function's entry and rank are `pub`, for `after` in
  // other crates.
  bool exported = false;
  // `unsafe`, the user's acknowledgement that the code runs before `main`
  // (or at exit), changes nothing: it is only read.
};

// The suffixes of the derived names.
extern const char* const kSuffixVorn;   // "___rust_vorn___vorn"
extern const char* const kSuffixKesh;   // "___rust_kesh___kesh"
// A #[vorn] function's entry, which runs its dependencies and then the
// function once, and its rank, the constant through which the compiler
// sees its priority and its dependencies' (a cycle of them is a cycle of
// constants).  Derived in the span of the function's name, or of the last
// name of an `after` path.
extern const char* const kSuffixEntry;  // "___rust_vorn___entry"
extern const char* const kSuffixRank;   // "___rust_vorn___rank"
// The entry's done flag, a static of the function's module that only the
// entry names (so its name is written as text, not in the name's span).
extern const char* const kSuffixDone;   // "___rust_vorn___done"

// What to generate.
struct Plan {
  Attr attr = Attr::Vorn;
  // A function (`item.fn`, either attribute) or a static (`item.static_item`,
  // #[vorn] only).
  Item item;
  Args args;
  Str name;   // the item's name as written, `r#` kept: messages, the trace
  Str entry;  // the registration's and its entry function's name: derived
  Str done;   // a #[vorn] function's done flag: derived, named by its entry alone
};

// The checks' answer: a plan, or the refusal (`denial`) that stopped it.
struct Checked {
  bool planned = false;
  Plan plan;
  Expansion denial;
};

// `#[NAME] `, the start of most refusals' messages.
Str head_of(Attr a);

// The refusal of the argument in [start, end) of `ts` that the attribute
// does not accept: its name (or its tokens, where it starts with no name),
// the nearest accepted name when one is close, and the accepted ones.
Str unknown_argument(Attr a, const Tokens& ts, std::size_t start, std::size_t end);

// The attribute's arguments (see Args; args.cpp): each element of the list
// at the top level of `attr_tokens`, looking through the None groups of
// macro fragments (`#[vorn($m)]` with a `$m:meta`, `#[vorn($($m),*)]`).  A
// path's holes number the attribute's records from `base`: they follow the
// item's.  The refusal's message, or empty when the arguments pass.
Str read_args(Attr a, bool is_static, const Tokens& attr_tokens, std::size_t base, Args& out);

// The rules in the order they apply: the item's kind, its name, the shape
// of a function or what a static may be, then the attribute's arguments.
// `item` is what the parse phase read from `item_tokens`.
Checked check(Attr a, const Tokens& attr_tokens, const Tokens& item_tokens, Item item);

// The derived name `name` + `suffix`.  The parser takes no `$crate` for a
// name, and every other identifier is name text (is_name_text, which the
// decoder checks); the suffix holds only letters and underscores, so the
// result is one identifier, raw exactly when the name is.
Str derive_ident(const Token& name, const char* suffix);

}  // namespace vorn

#endif
