// The shutdown expansion: #[kesh] on a function.  The function stays in
// place; beside it, a registration static whose entry function, called when
// the image is loaded, hands a shutdown function to the C runtime's exit
// list.  Everything the registration needs is declared inside the entry
// function's body, so the expansion works wherever a function can stand (a
// module, a function body, a `const _` block), and the foreign declarations
// sit in blocks of their own, where the user's function is never named.
#include "generate.h"
#include "targets.h"
#include "template.h"

namespace vorn {

namespace {

// Apple's registration: the shutdown function (or the traced one) with the
// image's handle.
Str cxa_register(const Str& function) {
  return Str("unsafe { __cxa_atexit(") + function +
         ", ::core::ptr::null(), ::core::ptr::addr_of!(__dso_handle) as *const u8) };";
}

// With a trace, the C runtime gets a function that traces the shutdown
// function's run, and the registration is traced too: `atexit`'s, or with
// `cxa`, Apple's, whose functions take the null argument given there.
Str traced_registration(const Plan& plan, const Options& opt, bool cxa) {
  if (cxa) {
    return substitute(R"rs(
      extern "C" fn traced(_: *const u8) { @ran@ }
      @registered@
    )rs",
                      {Replacement{"ran", traced("exit fn ran", plan, opt,
                                         plan.entry + "(::core::ptr::null());")},
                       Replacement{"registered",
                           traced("exit fn registered", plan, opt, cxa_register("traced"))}});
  }
  return substitute(R"rs(
    extern "C" fn traced() { @ran@ }
    @registered@
  )rs",
                    {Replacement{"ran", traced("exit fn ran", plan, opt, plan.entry + "();")},
                     Replacement{"registered",
                         traced("exit fn registered", plan, opt, "unsafe { atexit(traced) };")}});
}

}  // namespace

// The entry and the shutdown function share the derived name: inside the
// entry's body the shutdown function hides the entry.  Apple's C runtime
// takes the image's handle, the address of `__dso_handle`, and calls the
// function with the null argument given here.
Str generate_shutdown(const Plan& plan, const Options& opt) {
  const FnItem& f = plan.item.fn;
  const Str cxa = cxa_atexit_targets();
  Registration r;
  r.body = substitute(R"rs(
    @once@
    #[cfg(not(@cxa@))]
    #[allow(non_snake_case)]
    @exit@
    extern "C" fn @kesh@() { @call@ }
    #[cfg(@cxa@)]
    #[allow(non_snake_case)]
    extern "C" fn @kesh@(_: *const u8) { @call@ }
    #[cfg(not(@cxa@))]
    {
        @extern@ { fn atexit(cb: extern "C" fn()) -> i32; }
        @register@
    }
    #[cfg(@cxa@)]
    {
        @extern@ {
            static __dso_handle: *const u8;
            fn __cxa_atexit(cb: extern "C" fn(_: *const u8), arg: *const u8,
                            dso_handle: *const u8) -> i32;
        }
        @cxa_register@
    }
  )rs",
                      {Replacement{"once", once_block()},
                       Replacement{"cxa", cxa},
                       Replacement{"exit", exit_placement(opt)},
                       Replacement{"kesh", plan.entry},
                       Replacement{"call", call_user_fn(f)},
                       Replacement{"extern", extern_block(opt)},
                       Replacement{"register", opt.trace ? traced_registration(plan, opt, false)
                                                 : "unsafe { atexit(" + plan.entry + ") };"},
                       Replacement{"cxa_register", opt.trace ? traced_registration(plan, opt, true)
                                                     : cxa_register(plan.entry)}});
  return guard(Attr::Kesh, plan.args) + reemitted_fn(f, opt) + registration_static(plan, opt, r);
}

}  // namespace vorn
