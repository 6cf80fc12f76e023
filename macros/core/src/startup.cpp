// The start-up expansions: #[vorn] on a function and on a static.
#include "generate.h"
#include "targets.h"
#include "template.h"

namespace vorn {

namespace {

// The function's level among the priorities: its own, or one past the
// highest for none.
constexpr int kUnnumbered = kMaxPriority + 1;

// The rank: the function's level, after a check of each dependency's,
// which makes the compiler evaluate theirs (a cycle of dependencies is one
// of constants).  A dependency at a later level could not run first.
// Without dependencies the level is a plain literal: nothing to check.
Str rank_value(const Plan& plan) {
  const Str level = to_str(plan.args.priority ? plan.args.priority : kUnnumbered);
  if (plan.args.after.empty()) return level;
  Str s = "{ let $rank: u32 = " + level + ";";
  for (const Dependency& d : plan.args.after) {
    s += "if " + d.prefix + suffixed_hole(d.last, kSuffixRank) + " > $rank { ::core::panic!(" +
         str_literal("`" + d.shown + "` must run before `" + plan.name +
                     "` but has a later priority") +
         "); }";
  }
  return s + " $rank }";
}

// Each dependency's entry, then the user's function, once: the loader and
// every dependent call the entry, whichever comes first.  Loaders run the
// entries one at a time, from one thread, and so must a runtime of the
// user's that reads a section of theirs: the done flag only has to tell the
// second call from the first, not to make a concurrent one wait.  So the
// entry is an unsafe function, whose callers promise that: the loader, and
// the entries of its dependents.
Str entry_body(const Plan& plan, const Options& opt) {
  Str s = return_if_done(plan.done);
  for (const Dependency& d : plan.args.after) {
    s += "unsafe { " + d.prefix + suffixed_hole(d.last, kSuffixEntry) + "() };";
  }
  const Str call = call_user_fn(plan.item.fn) + ";";
  return s + (opt.trace ? traced("start-up fn", plan, opt, call) : call);
}

// An `anonymous` function cannot be named in `after`: it needs no rank, no
// entry of its own and no done flag, as only the loader calls it.  Its
// registration's entry runs its dependencies' entries and then the
// function, once where the loader may call the entries again; with
// dependencies, an unnamed constant makes the compiler check their ranks.
Str generate_anonymous_fn(const Plan& plan, const Options& opt) {
  const FnItem& f = plan.item.fn;
  const Str call = call_user_fn(f) + ";";
  Str checks;
  Registration r;
  r.body = once_block();
  if (!plan.args.after.empty()) {
    checks = "const _: u32 = " + rank_value(plan) + ";";
    for (const Dependency& d : plan.args.after) {
      r.body += "unsafe { " + d.prefix + suffixed_hole(d.last, kSuffixEntry) + "() };";
    }
  }
  r.body += opt.trace ? traced("start-up fn", plan, opt, call) : call;
  r.linker_used = true;
  return guard(Attr::Vorn, plan.args) + reemitted_fn(f, opt) + checks +
         registration_static(plan, opt, r);
}

}  // namespace

// The user's function stays in place; beside it, its rank and its entry,
// a C function that the registration points at.  The entry's code is the
// compiler's to place: a dependent may inline it, which changes nothing,
// as its done flag is one static wherever the code stands.
Str generate_startup_fn(const Plan& plan, const Options& opt) {
  if (plan.args.anonymous) return generate_anonymous_fn(plan, opt);
  const FnItem& f = plan.item.fn;
  const Str vis = plan.args.exported ? "pub" : "pub(crate)";
  const Str entry = suffixed_hole(f.name, kSuffixEntry);
  const Str hidden = substitute(R"rs(
    @done@
    #[doc(hidden)]
    #[allow(non_upper_case_globals, dead_code)]
    @vis@ const @rank@: u32 = @rank_value@;
    #[doc(hidden)]
    #[allow(non_snake_case, deprecated, unused_unsafe)]
    @startup@
    @vis@ unsafe extern "C" fn @entry@() { @body@ }
  )rs",
                                {Replacement{"done", done_flag(plan.done)},
                                 Replacement{"vis", vis}, Replacement{"rank", suffixed_hole(f.name, kSuffixRank)},
                                 Replacement{"startup", startup_placement(opt)},
                                 Replacement{"rank_value", rank_value(plan)}, Replacement{"entry", entry},
                                 Replacement{"body", entry_body(plan, opt)}});
  Registration r;
  r.entry = entry;
  // Under the `used_linker` feature only this registration, a start-up
  // function's, is `#[used(linker)]`: nothing but the registration runs the
  // function (and the entries of those that run after it), so a linker that
  // dropped it would skip the function without a word.  A static's registration only computes the value early (the first
  // read computes it anyway), and an exit function's stays `#[used]`, as the
  // feature is documented (README, `used_linker`).
  r.linker_used = true;
  return guard(Attr::Vorn, plan.args) + reemitted_fn(f, opt) + hidden + registration_static(plan, opt, r);
}

// The public static is the run-time crate's storage, which computes the
// value on the first read unless the entry has, and dereferences to it.
// The user's type is written only where a static's type stands, so an
// elided lifetime means 'static as it does in the plain static.
Str generate_startup_static(const Plan& plan, const Tokens& item_tokens, const Options& opt) {
  const StaticItem& static_item = plan.item.static_item;
  const Str& runtime_crate = plan.args.runtime_crate;
  const Str name = hole(static_item.name);
  const Str storage = substitute(R"rs(
    #[allow(clippy::redundant_closure)]
    @attrs@ @vis@ static @name@: @runtime_crate@::Lazy<@ty@> = @runtime_crate@::Lazy::@new@(|| @expr@, @described@);
  )rs",
                                 {Replacement{"attrs", attrs(static_item.attrs)},
                                  Replacement{"vis", holes(item_tokens, static_item.vis.tokens)},
                                  Replacement{"name", name},
                                  Replacement{"runtime_crate", runtime_crate},
                                  Replacement{"ty", holes(item_tokens, static_item.ty)},
                                  Replacement{"new", opt.trace ? "traced" : "new"},
                                  Replacement{"expr", holes(item_tokens, static_item.expr)},
                                  Replacement{"described", opt.trace ? trace_site(plan)
                                                                     : str_literal(plan.name)}});
  Registration r;
  r.body = runtime_crate + "::Lazy::load(&" + name + ");";
  return guard(Attr::Vorn, plan.args) + storage + registration_static(plan, opt, r);
}

}  // namespace vorn
