// The generate phase's dispatch, and the pieces every expansion shares: the
// re-emitted function, the call of it, the trace, the registration static.
#include "generate.h"

#include "targets.h"
#include "template.h"

namespace vorn {

Str generate(const Plan& plan, const Tokens& item_tokens, const Options& opt) {
  Str items = plan.attr == Attr::Kesh ? generate_shutdown(plan, opt)
              : plan.item.kind == ItemKind::Static
                  ? generate_startup_static(plan, item_tokens, opt)
                  : generate_startup_fn(plan, opt);
  // `anonymous` (functions only): the block keeps the names to itself.
  return plan.args.anonymous ? "const _: () = {" + items + "};" : items;
}

Str reemitted_fn(const FnItem& f, const Options& opt) {
  Str s = attrs(f.attrs);
  if (f.const_kw >= 0) s += hole(f.const_kw);
  if (f.unsafe_kw >= 0) s += hole(f.unsafe_kw);
  s += f.extern_kw >= 0 ? hole(f.extern_kw) : Str(" extern ");
  s += f.abi >= 0 ? hole(f.abi) : Str(" \"C\" ");
  s += " fn " + hole(f.name) + "()";
  if (!opt.unwind_guard) return s + hole(f.body);
  // The guard is dropped only by unwinding (it is forgotten after the
  // call), and its drop panics again, which aborts.  The nested function
  // keeps the body's `return`s and its unsafety, and is the one name the
  // body sees (the guard's type is declared in a block of its own);
  // `::$core` resolves as in the macro's edition, also in crates of 2015.
  Str qualifiers;
  if (f.const_kw >= 0) qualifiers += "const ";
  if (f.unsafe_kw >= 0) qualifiers += "unsafe ";
  return s + substitute(R"rs({
    @qualifiers@ fn $__vorn_body() @body@
    let $unwinding = {
        struct $Unwinding;
        impl ::$core::ops::Drop for $Unwinding {
            fn drop(&mut self) {
                ::$core::panic!("panic in a function that cannot unwind");
            }
        }
        $Unwinding
    };
    @call@
    ::$core::mem::forget($unwinding);
  })rs",
                        {Replacement{"qualifiers", qualifiers}, Replacement{"body", hole(f.body)},
                         Replacement{"call", f.unsafe_kw >= 0
                                         ? "#[allow(unused_unsafe)] let () = unsafe { "
                                           "$__vorn_body() };"
                                         : "$__vorn_body();"}});
}

// Yields an expression without a semicolon; the caller ends the statement.
Str call_user_fn(const FnItem& f) {
  const Str call = hole(f.name) + "()";
  return f.unsafe_kw >= 0 ? "unsafe {" + call + "}" : call;
}

Str trace_site(const Plan& plan) {
  return substitute(R"rs(
    &@runtime_crate@::__private::trace::Site {
        name: @name@, path: ::core::module_path!(), file: ::core::file!(),
        line: ::core::line!(), priority: @priority@,
    }
  )rs",
                    {Replacement{"runtime_crate", plan.args.runtime_crate}, Replacement{"name", str_literal(plan.name)},
                     Replacement{"priority", to_str(plan.args.priority)}});
}

Str extern_block(const Options& opt) {
  return opt.unsafe_spellings ? "unsafe extern \"C\"" : "extern \"C\"";
}

Str trace_symbol(const Options& opt, const char* what) {
  Str s = "vorn_trace_";
  for (char c : opt.version) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    s += alnum ? c : '_';
  }
  return s + "_" + what;
}

// The strings go over as C strings: the event's and the name's literals,
// the module path and the file as `concat!` makes them, each ending in NUL.
Str traced(const char* event, const Plan& plan, const Options& opt, const Str& run) {
  const Str on = trace_symbol(opt, "on"), start = trace_symbol(opt, "start"),
            line = trace_symbol(opt, "line");
  return substitute(R"rs(
    {
        @extern@ {
            fn @on@() -> bool;
            fn @start@() -> u64;
            fn @line@(_: *const u8, _: *const u8, _: *const u8, _: *const u8, _: u32, _: u32,
                      _: u64);
        }
        if unsafe { @on@() } {
            let $start = unsafe { @start@() };
            @run@
            unsafe {
                @line@(@event@.as_ptr(), ::core::concat!(::core::module_path!(), "\0").as_ptr(),
                       @name@.as_ptr(), ::core::concat!(::core::file!(), "\0").as_ptr(),
                       ::core::line!(), @priority@, $start)
            };
        } else {
            @run@
        }
    }
  )rs",
                    {Replacement{"extern", extern_block(opt)}, Replacement{"on", on}, Replacement{"start", start},
                     Replacement{"line", line}, Replacement{"run", run},
                     Replacement{"event", "\"" + escape_str(Str(event)) + "\\0\""},
                     Replacement{"name", "\"" + escape_str(plan.name) + "\\0\""},
                     Replacement{"priority", to_str(plan.args.priority)}});
}

Str registration_static(const Plan& plan, const Options& opt, const Registration& r) {
  const Str value = !r.entry.empty() ? r.entry : substitute(R"rs({
        #[allow(non_snake_case)]
        @startup@
        extern "C" fn @entry@() { @body@ }
        @entry@
    })rs",
                                                           {Replacement{"startup", startup_placement(opt)},
                                                            Replacement{"entry", plan.entry},
                                                            Replacement{"body", r.body}});
  return substitute(R"rs(
    @used@
    #[allow(non_upper_case_globals, deprecated)]
    #[doc(hidden)]
    @registration@
    static @entry@: unsafe extern "C" fn() = @value@;
  )rs",
                    {Replacement{"used", r.linker_used && opt.used_linker ? "#[used(linker)]" : "#[used]"},
                     Replacement{"registration", registration_block(plan.args, opt)},
                     Replacement{"entry", plan.entry},
                     Replacement{"value", value}});
}

}  // namespace vorn
