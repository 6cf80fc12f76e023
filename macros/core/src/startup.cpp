// The start-up generators: #[vorn] on a function and on a static, and the
// re-emitted function that #[kesh] shares.
#include "lib.h"
#include "targets.h"
#include "template.h"

namespace vorn {

Str reemitted_fn(const FnItem& f) {
  Str s = attrs(f.attrs);
  if (f.const_kw >= 0) s += hole(f.const_kw);
  if (f.unsafe_kw >= 0) s += hole(f.unsafe_kw);
  s += f.extern_kw >= 0 ? hole(f.extern_kw) : Str(" extern ");
  s += f.abi >= 0 ? hole(f.abi) : Str(" \"C\" ");
  return s + " fn " + hole(f.name) + "()" + hole(f.body);
}

Str call_user_fn(const FnItem& f) {
  const Str call = hole(f.name) + "()";
  return f.unsafe_kw >= 0 ? "unsafe {" + call + "}" : call;
}

Str trace_site(const Token& name, const Args& args) {
  return fill(R"rs(
    &@rt@::__private::trace::Site {
        name: @name@, path: ::core::module_path!(), file: ::core::file!(),
        line: ::core::line!(), priority: @priority@,
    }
  )rs",
              {Fill{"rt", args.rt}, Fill{"name", str_literal(display(name))},
               Fill{"priority", to_str(args.priority)}});
}

Str traced(const char* event, const Token& name, const Args& args, const Str& run) {
  return fill(R"rs(
    if @rt@::__private::trace::on() {
        let $start = @rt@::__private::trace::start();
        @run@
        @rt@::__private::trace::line(@event@, @site@, $start);
    } else {
        @run@
    }
  )rs",
              {Fill{"rt", args.rt}, Fill{"run", run}, Fill{"event", str_literal(event)},
               Fill{"site", trace_site(name, args)}});
}

bool generate_startup_fn(const Tokens& args, const Tokens& input, const FnItem& f,
                         const Options& opt, Str& out, Refusal& r) {
  if (!validate_item("vorn", f, r)) return false;
  Args parsed;
  if (!check_args(Attr::Vorn, args, input.size(), parsed, r)) return false;
  const Token& name = input[static_cast<std::size_t>(f.name)];
  const Str vorn_ident = derive_ident(name, kSuffixVorn);
  const Str call = call_user_fn(f) + ";";

  // The registration static: a pointer to the entry function, placed in the
  // target's initializer table.  The loader calls the entry as a C function
  // that returns nothing.
  out = fill(R"rs(
    @guard@
    @fn@
    @used@
    #[allow(non_upper_case_globals, non_snake_case, deprecated)]
    #[doc(hidden)]
    @registration@
    static @vorn@: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        @startup@
        extern "C" fn @vorn@() { @once@ @run@ }
        @vorn@
    };
  )rs",
             {Fill{"guard", guard(Attr::Vorn, parsed)},
              Fill{"fn", reemitted_fn(f)},
              Fill{"used", opt.used_linker ? "#[used(linker)]" : "#[used]"},
              Fill{"registration", registration_block(parsed, opt)},
              Fill{"vorn", vorn_ident},
              Fill{"startup", startup_placement(opt)},
              Fill{"once", wasm_once()},
              Fill{"run", opt.trace ? traced("start-up fn", name, parsed, call) : call}});
  return true;
}

bool generate_startup_static(const Tokens& args, const Tokens& input, const StaticItem& st,
                             const Options& opt, Str& out, Refusal& r) {
  if (!check_static(input, st, r)) return false;
  Args parsed;
  if (!check_args(Attr::Vorn, args, input.size(), parsed, r)) return false;
  const Token& name = input[static_cast<std::size_t>(st.name)];
  const Str vorn_ident = derive_ident(name, kSuffixVorn);

  // The public static is the run-time crate's storage, which computes the
  // value on the first read unless the entry has, and dereferences to it.
  // The user's type is written only where a static's type stands, so an
  // elided lifetime means 'static as it does in the plain static.
  out = fill(R"rs(
    @guard@
    #[allow(clippy::redundant_closure)]
    @attrs@ @vis@ static @ident@: @rt@::Lazy<@ty@> = @rt@::Lazy::@new@(|| @expr@, @how@);
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    #[doc(hidden)]
    @registration@
    static @vorn@: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        @startup@
        extern "C" fn @vorn@() { @rt@::Lazy::load(&@ident@); }
        @vorn@
    };
  )rs",
             {Fill{"guard", guard(Attr::Vorn, parsed)},
              Fill{"attrs", attrs(st.attrs)},
              Fill{"vis", holes(input, st.vis.tokens)},
              Fill{"ident", hole(st.name)},
              Fill{"rt", parsed.rt},
              Fill{"ty", holes(input, st.ty)},
              Fill{"new", opt.trace ? "traced" : "new"},
              Fill{"expr", holes(input, st.expr)},
              Fill{"how", opt.trace ? trace_site(name, parsed) : str_literal(display(name))},
              Fill{"registration", registration_block(parsed, opt)},
              Fill{"vorn", vorn_ident},
              Fill{"startup", startup_placement(opt)}});
  return true;
}

}  // namespace vorn
