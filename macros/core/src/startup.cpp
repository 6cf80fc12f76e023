// The start-up expansions: #[vorn] on a function and on a static.
#include "generate.h"
#include "targets.h"
#include "template.h"

namespace vorn {

// The user's function stays in place; the registration's entry calls it.
Str generate_startup_fn(const Plan& plan, const Options& opt) {
  const FnItem& f = plan.item.fn;
  const Str call = call_user_fn(f) + ";";
  Registration r;
  r.body = once_block() + (opt.trace ? traced("start-up fn", plan, call) : call);
  r.linker_used = true;
  r.snake_case = true;
  r.doc_hidden = true;
  return guard(Attr::Vorn, plan.args) + reemitted_fn(f, opt) + registration_static(plan, opt, r);
}

// The public static is the run-time crate's storage, which computes the
// value on the first read unless the entry has, and dereferences to it.
// The user's type is written only where a static's type stands, so an
// elided lifetime means 'static as it does in the plain static.
Str generate_startup_static(const Plan& plan, const Tokens& item_tokens, const Options& opt) {
  const StaticItem& st = plan.item.stat;
  const Str& rt = plan.args.rt;
  const Str name = hole(st.name);
  const Str storage = substitute(R"rs(
    #[allow(clippy::redundant_closure)]
    @attrs@ @vis@ static @name@: @rt@::Lazy<@ty@> = @rt@::Lazy::@new@(|| @expr@, @how@);
  )rs",
                                 {Put{"attrs", attrs(st.attrs)},
                                  Put{"vis", holes(item_tokens, st.vis.tokens)},
                                  Put{"name", name},
                                  Put{"rt", rt},
                                  Put{"ty", holes(item_tokens, st.ty)},
                                  Put{"new", opt.trace ? "traced" : "new"},
                                  Put{"expr", holes(item_tokens, st.expr)},
                                  Put{"how", opt.trace ? trace_site(plan) : str_literal(plan.name)}});
  Registration r;
  r.body = rt + "::Lazy::load(&" + name + ");";
  r.linker_used = false;
  r.snake_case = false;
  r.doc_hidden = true;
  return guard(Attr::Vorn, plan.args) + storage + registration_static(plan, opt, r);
}

}  // namespace vorn
