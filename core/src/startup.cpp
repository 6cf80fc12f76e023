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

Str trace_line(const char* event, const Token& name, const Args& args) {
  return fill(R"rs(
    __vorn_trace::line(@event@, ::core::module_path!(), @name@, ::core::file!(),
                       ::core::line!(), @priority@, $start, __vorn_trace::now());
  )rs",
              {Fill{"event", str_literal(event)}, Fill{"name", str_literal(display(name))},
               Fill{"priority", to_str(args.priority)}});
}

namespace {

// A static's trace line, inside its storage's module, where the path and
// the location come from the static's own module.
Str static_trace(const Token& name, const Args& args) {
  return fill(R"rs(
    if traced {
        let event = if at_load { "static computed at load" } else { "static computed on first read" };
        __vorn_trace::line(event, self.path, @name@, self.file, self.line, @priority@,
                           start, __vorn_trace::now());
    }
  )rs",
              {Fill{"name", str_literal(display(name))}, Fill{"priority", to_str(args.priority)}});
}

// The entry's body with a trace: the user's function is called from a
// function of the entry's own name, which hides the entry, so that nothing
// the trace declares stands where the user's name is looked up.
Str traced_call(const Tokens& input, const FnItem& f, const Args& args, const Str& vorn_ident,
                const Options& opt) {
  return fill(R"rs(
    #[allow(non_snake_case)]
    fn @vorn@() { @call@; }
    {
        @trace@
        if __vorn_trace::on() {
            let $start = __vorn_trace::start();
            @vorn@();
            @line@
        } else {
            @vorn@();
        }
    }
  )rs",
              {Fill{"vorn", vorn_ident}, Fill{"call", call_user_fn(f)},
               Fill{"trace", trace_module(opt)},
               Fill{"line", trace_line("start-up fn", input[static_cast<std::size_t>(f.name)],
                                       args)}});
}

}  // namespace

bool generate_startup_fn(const Tokens& args, const Tokens& input, const FnItem& f,
                         const Options& opt, Str& out, Refusal& r) {
  if (!validate_item("vorn", f, r)) return false;
  Args parsed;
  if (!check_args(Attr::Vorn, args, parsed, r)) return false;
  const Str vorn_ident = derive_ident(input[static_cast<std::size_t>(f.name)], kSuffixVorn);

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
              Fill{"run", opt.trace ? traced_call(input, f, parsed, vorn_ident, opt)
                                    : call_user_fn(f) + ";"}});
  return true;
}

bool generate_startup_static(const Tokens& args, const Tokens& input, const StaticItem& st,
                             const Options& opt, Str& out, Refusal& r) {
  if (!check_static(input, st, r)) return false;
  Args parsed;
  if (!check_args(Attr::Vorn, args, parsed, r)) return false;
  const Token& name = input[static_cast<std::size_t>(st.name)];
  const Str vorn_ident = derive_ident(name, kSuffixVorn);
  const Str storage_ident = derive_ident(name, kSuffixStorage);
  // The wrapper's type parameter, which must not be the wrapper's own name.
  const Str param = name.text == "T" ? "U" : "T";

  // Calls outside the storage's module name their functions by path, so a
  // trait of the user's in scope cannot take a method call over.
  //
  // The public static is the name the user reads: a value of the wrapper
  // type, which holds the storage and hands out the stored value when
  // dereferenced, computing it on the first read.  The storage's type and
  // the code that fills it live in a module of their own, whose fields
  // nothing outside can touch and where no name of the user's module is in
  // scope; the user's type is written only where a static's type stands, so
  // an elided lifetime means 'static as it does in the plain static.
  //
  // The state: 0 empty, 1 being computed by the thread in `owner`, 2 stored,
  // 3 poisoned (the initializer panicked).  A read that finds 1 from the
  // computing thread itself is a cycle; from any other thread, it waits.
  out = fill(R"rs(
    @guard@
    #[doc(hidden)]
    #[allow(non_snake_case)]
    mod @storage@ {
        pub struct Cell<T> {
            state: ::core::sync::atomic::AtomicU32,
            owner: ::core::sync::atomic::AtomicUsize,
            value: ::core::cell::UnsafeCell<::core::mem::MaybeUninit<T>>,
            init: fn() -> T,
            @trace_fields@
        }
        // Shared by every thread that reads the static, written once, by the
        // thread that moved `state` from 0 to 1.
        unsafe impl<T: ::core::marker::Sync> ::core::marker::Sync for Cell<T> {}
        struct Poison<'a>(&'a ::core::sync::atomic::AtomicU32);
        impl ::core::ops::Drop for Poison<'_> {
            fn drop(&mut self) {
                if self.0.load(::core::sync::atomic::Ordering::Relaxed) == 1 {
                    self.0.store(3, ::core::sync::atomic::Ordering::Release);
                }
            }
        }
        @thread@
        @trace@
        impl<T> Cell<T> {
            pub const fn new(init: fn() -> T, @trace_params@) -> Cell<T> {
                Cell {
                    state: ::core::sync::atomic::AtomicU32::new(0),
                    owner: ::core::sync::atomic::AtomicUsize::new(0),
                    value: ::core::cell::UnsafeCell::new(::core::mem::MaybeUninit::uninit()),
                    init,
                    @trace_values@
                }
            }
            #[inline]
            pub fn get(&self) -> &T {
                if self.state.load(::core::sync::atomic::Ordering::Acquire) != 2 {
                    self.compute(false);
                }
                unsafe { &*(*self.value.get()).as_ptr() }
            }
            pub fn load(&self) {
                if self.state.load(::core::sync::atomic::Ordering::Acquire) != 2 {
                    self.compute(true);
                }
            }
            #[cold]
            #[inline(never)]
            fn compute(&self, at_load: bool) {
                use ::core::sync::atomic::Ordering;
                let _ = at_load;
                let me = current_thread();
                if self.state.compare_exchange(0, 1, Ordering::Acquire, Ordering::Acquire).is_ok() {
                    self.owner.store(me, Ordering::Relaxed);
                    let poison = Poison(&self.state);
                    @trace_begin@
                    let value = (self.init)();
                    unsafe { (*self.value.get()).as_mut_ptr().write(value) };
                    self.state.store(2, Ordering::Release);
                    ::core::mem::drop(poison);
                    @trace_end@
                    return;
                }
                // `expect` panics as `panic!` does, for a fraction of its
                // compile time.
                while self.state.load(Ordering::Acquire) == 1 {
                    (self.owner.load(Ordering::Relaxed) != me).then_some(()).expect(@cycle@);
                    ::core::hint::spin_loop();
                }
                (self.state.load(Ordering::Acquire) == 2).then_some(()).expect(@poisoned@);
            }
        }
    }
    #[doc(hidden)]
    #[allow(non_camel_case_types, clippy::upper_case_acronyms)]
    @vis@ struct @ident@<@T@: 'static> { __cell: @storage@::Cell<@T@> }
    #[allow(clippy::redundant_closure)]
    @attrs@ @vis@ static @ident@: @ident@<@ty@> =
        @ident@ { __cell: @storage@::Cell::new(|| @expr@, @trace_args@) };
    impl<@T@: 'static> ::core::ops::Deref for @ident@<@T@> {
        type Target = @T@;
        #[inline]
        fn deref(&self) -> &@T@ { @storage@::Cell::get(&self.__cell) }
    }
    #[used]
    #[allow(non_upper_case_globals, deprecated)]
    @registration@
    static @vorn@: unsafe extern "C" fn() = {
        #[allow(non_snake_case)]
        @startup@
        extern "C" fn @vorn@() { @storage@::Cell::load(&@ident@.__cell); }
        @vorn@
    };
  )rs",
             {Fill{"guard", guard(Attr::Vorn, parsed)},
              Fill{"storage", storage_ident},
              Fill{"T", param},
              Fill{"vis", holes(input, st.vis.tokens)},
              Fill{"ident", hole(st.name)},
              Fill{"attrs", attrs(st.attrs)},
              Fill{"ty", holes(input, st.ty)},
              Fill{"expr", holes(input, st.expr)},
              Fill{"thread", current_thread_fn(opt)},
              Fill{"cycle", str_literal("#[vorn] static `" + display(name) +
                                        "` was read while its initializer was running")},
              Fill{"poisoned", str_literal("#[vorn] static `" + display(name) +
                                           "` is poisoned: its initializer panicked")},
              Fill{"trace", opt.trace ? trace_module(opt) : Str()},
              Fill{"trace_fields", opt.trace ? "path: &'static str, file: &'static str, line: u32," : ""},
              Fill{"trace_params", opt.trace ? "path: &'static str, file: &'static str, line: u32" : ""},
              Fill{"trace_values", opt.trace ? "path, file, line," : ""},
              Fill{"trace_args", opt.trace ? "::core::module_path!(), ::core::file!(), ::core::line!()" : ""},
              Fill{"trace_begin", opt.trace ? "let traced = __vorn_trace::on(); "
                                              "let start = if traced { __vorn_trace::start() } else { 0 };"
                                            : ""},
              Fill{"trace_end", opt.trace ? static_trace(name, parsed) : Str()},
              Fill{"registration", registration_block(parsed, opt)},
              Fill{"vorn", vorn_ident},
              Fill{"startup", startup_placement(opt)}});
  return true;
}

}  // namespace vorn
