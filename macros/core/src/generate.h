// The generate phase: a checked plan to the template of its expansion
// (template.h).  Every check has passed, so nothing here fails.
#ifndef VORN_GENERATE_H
#define VORN_GENERATE_H

#include "lib.h"
#include "rules.h"
#include "token.h"

namespace vorn {

// The plan's expansion; `item_tokens` are the tokens the plan was made of.
Str generate(const Plan& plan, const Tokens& item_tokens, const Options& opt);

// The three expansions: #[vorn] on a function and on a static
// (startup.cpp), #[kesh] on a function (shutdown.cpp).
Str generate_startup_fn(const Plan& plan, const Options& opt);
Str generate_startup_static(const Plan& plan, const Tokens& item_tokens, const Options& opt);
Str generate_shutdown(const Plan& plan, const Options& opt);

// The pieces they share (generate.cpp).

// The user's function as both attributes re-emit it:
// `$attrs $constness $unsafety extern $abi fn $ident() $block`, with "C"
// where no ABI string was written.  With `opt.unwind_guard` the block is
// the body of a nested Rust function that the re-emitted one calls under a
// guard: a panic that would unwind out of it aborts the process instead.
Str reemitted_fn(const FnItem& f, const Options& opt);
// The call of the user's function in a generated function's body:
// `$ident()`, inside `unsafe { }` when the function is unsafe.
Str call_user_fn(const FnItem& f);

// `extern "C"` to open a block of foreign declarations, or in the
// edition-2024 spelling `unsafe extern "C"`.
Str extern_block(const Options& opt);

// With the trace, a static: `&Site { ... }`, the run-time crate's
// description of the item, which its storage keeps (the storage is the
// run-time crate's `Lazy` anyway).
Str trace_site(const Plan& plan);
// With the trace, a function: `run` traced as `event`, its line written
// when the run ends, if tracing is on.  It names nothing of the run-time
// crate's: it declares the C functions that the crate defines for the
// traced functions (trace_symbol) and calls them, so that a function
// traces wherever the crate is linked, whatever path its own crate has to
// the run-time crate, if any.
Str traced(const char* event, const Plan& plan, const Options& opt, const Str& run);
// The C symbol of the run-time crate's trace function `what` (`on`,
// `start`, `line`): `vorn_trace_<version>_<what>`, the version with every
// character but an ASCII letter or digit written `_` (0.1.0: `0_1_0`), so
// that the run-time crates of two versions in one program do not clash.
Str trace_symbol(const Options& opt, const char* what);

// What tells the three registrations apart.
struct Registration {
  Str body;                  // the entry function's statements
  Str entry;                 // or a C function of the expansion's that is the entry
  bool linker_used = false;  // `#[used(linker)]` where the options ask for it
};
// The registration static of every expansion: a pointer to the entry
// function `plan.entry`, placed in the target's initializer table
// (registration_block).  The loader calls the entry as a C function that
// returns nothing.
Str registration_static(const Plan& plan, const Options& opt, const Registration& r);

}  // namespace vorn

#endif
