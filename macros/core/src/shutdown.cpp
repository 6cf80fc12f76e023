// The shutdown generator: #[kesh] on a function.  The function stays in
// place; beside it, a registration static whose entry function, called when
// the image is loaded, hands a shutdown function to the C runtime's exit
// list.  Everything the registration needs is declared inside the entry
// function's body, so the expansion works wherever a function can stand (a
// module, a function body, a `const _` block), and the foreign declarations
// sit in blocks of their own, where the user's function is never named.
#include "lib.h"
#include "targets.h"
#include "template.h"

namespace vorn {

namespace {

// With a trace, the C runtime gets a function that traces the shutdown
// function's run, and the registration is traced too.
Str traced_registration(const Token& name, const Args& args, const Str& kesh_ident) {
  return fill(R"rs(
    extern "C" fn traced() { @ran@ }
    @registered@
  )rs",
              {Fill{"ran", traced("exit fn ran", name, args, kesh_ident + "();")},
               Fill{"registered",
                    traced("exit fn registered", name, args, "unsafe { atexit(traced) };")}});
}

}  // namespace

bool generate_shutdown(const Tokens& args, const Tokens& input, const FnItem& f,
                       const Options& opt, Str& out, Refusal& r) {
  if (!validate_item("kesh", f, r)) return false;
  Args parsed;
  if (!check_args(Attr::Kesh, args, input.size(), parsed, r)) return false;
  const Token& name = input[static_cast<std::size_t>(f.name)];
  const Str kesh_ident = derive_ident(name, kSuffixKesh);

  // The entry and the shutdown function share the derived name: inside the
  // entry's body the shutdown function hides the entry.  Apple's C runtime
  // takes the image's handle, the address of `__dso_handle`, and calls the
  // function with the null argument given here.
  out = fill(R"rs(
    @guard@
    @fn@
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    @registration@
    static @kesh@: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        @startup@
        extern "C" fn @kesh@() {
            @once@
            #[cfg(not(@apple@))]
            #[allow(non_snake_case)]
            @exit@
            extern "C" fn @kesh@() { @call@ }
            #[cfg(@apple@)]
            #[allow(non_snake_case)]
            extern "C" fn @kesh@(_: *const u8) { @call@ }
            #[cfg(not(@apple@))]
            {
                @extern@ { fn atexit(cb: extern "C" fn()) -> i32; }
                @register@
            }
            #[cfg(@apple@)]
            {
                @extern@ {
                    static __dso_handle: *const u8;
                    fn __cxa_atexit(cb: extern "C" fn(_: *const u8), arg: *const u8,
                                    dso_handle: *const u8) -> i32;
                }
                unsafe {
                    __cxa_atexit(@kesh@, ::core::ptr::null(),
                                 ::core::ptr::addr_of!(__dso_handle) as *const u8)
                };
            }
        }
        @kesh@
    };
  )rs",
             {Fill{"guard", guard(Attr::Kesh, parsed)},
              Fill{"fn", reemitted_fn(f)},
              Fill{"registration", registration_block(parsed, opt)},
              Fill{"kesh", kesh_ident},
              Fill{"startup", startup_placement(opt)},
              Fill{"once", wasm_once()},
              Fill{"apple", apple_targets()},
              Fill{"exit", exit_placement(opt)},
              Fill{"call", call_user_fn(f)},
              Fill{"extern", extern_block(opt)},
              Fill{"register", opt.trace ? traced_registration(name, parsed, kesh_ident)
                                         : "unsafe { atexit(" + kesh_ident + ") };"}});
  return true;
}

}  // namespace vorn
