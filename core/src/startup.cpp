// The start-up generators: #[vorn] on a function and on a static.
#include "lib.h"
#include "targets.h"

namespace vorn {

// $attrs: every attribute, in list order, as written.
void emit_attrs(Stream& s, const Vec<Attribute>& attrs) {
  for (const Attribute& a : attrs) s.user(a.pound).user(a.bracket);
}

// $attrs $vis $unsafety extern $abi $constness fn $ident() $block
void emit_reemitted_fn(Stream& s, const Tokens& input, const FnItem& f) {
  emit_attrs(s, f.attrs);
  s.user_range(input, f.vis.tokens.begin, f.vis.tokens.end);
  if (f.unsafe_kw >= 0) s.user(f.unsafe_kw);
  s.ident("extern");
  if (f.extern_kw >= 0) s.user(f.extern_kw);
  if (f.abi >= 0) s.user(f.abi);
  if (f.const_kw >= 0) s.user(f.const_kw);
  s.ident("fn").user(f.name).group(Delim::Paren, Stream()).user(f.body);
}

bool generate_startup_fn(const Tokens& args, const Tokens& input, const FnItem& f,
                         const Options& opt, Tokens& out, Refusal& r) {
  if (!validate_item("vorn", f, r)) return false;
  int priority = 0;
  if (!check_priority(Attr::Vorn, args, priority, r)) return false;
  const Str vorn_ident = derive_ident(input[static_cast<std::size_t>(f.name)], kSuffixVorn);

  Stream s;
  guard(s, Attr::Vorn, priority);
  emit_reemitted_fn(s, input, f);

  // The registration static: a pointer to the entry function, placed in the
  // target's initializer table.
  s.text(opt.used_linker ? "#[used(linker)]" : "#[used]");
  s.text("#[allow(non_upper_case_globals, non_snake_case)] #[doc(hidden)]");
  registration_block(s, priority);
  s.ident("static").ident(vorn_ident);
  s.text(": unsafe extern \"C\" fn() =");

  // The loader calls the entry as a C function that returns nothing.
  Stream call;
  wasm_once(call);
  call.user(f.name).text("();");
  Stream init;
  init.text("#[allow(non_snake_case)]");
  startup_placement(init);
  init.text("unsafe extern \"C\" fn").ident(vorn_ident).text("()");
  init.group(Delim::Brace, call).punct(';').ident(vorn_ident);
  s.group(Delim::Brace, init).punct(';');

  out = s.take();
  return true;
}

bool generate_startup_static(const Tokens& args, const Tokens& input, const StaticItem& st,
                             Tokens& out, Refusal& r) {
  if (!check_static(input, st, r)) return false;
  int priority = 0;
  if (!check_priority(Attr::Vorn, args, priority, r)) return false;
  const Token& name = input[static_cast<std::size_t>(st.name)];
  const Str vorn_ident = derive_ident(name, kSuffixVorn);
  const Str storage_ident = derive_ident(name, kSuffixStorage);

  Stream ty;
  ty.user_range(input, st.ty.begin, st.ty.end);
  Stream vis;
  vis.user_range(input, st.vis.tokens.begin, st.vis.tokens.end);

  Stream s;
  guard(s, Attr::Vorn, priority);

  // The storage, empty until the entry function fills it.
  s.text("static mut").ident(storage_ident).text(": ::core::option::Option<").append(ty);
  s.text("> = ::core::option::Option::None;");

  // The wrapper struct, named like the static.
  s.text("#[doc(hidden)] #[allow(non_camel_case_types)]").append(vis);
  s.ident("struct").user(st.name).text("<T> { _data: ::core::marker::PhantomData<T> }");

  // The public static: a zero-sized value of the wrapper type.
  emit_attrs(s, st.attrs);
  s.append(vis).ident("static").user(st.name).punct(':').user(st.name);
  s.punct('<').append(ty).punct('>').punct('=').user(st.name);
  Stream value;
  value.text("_data: ::core::marker::PhantomData::<").append(ty).punct('>');
  s.group(Delim::Brace, value).punct(';');

  // Dereferencing hands out the stored value.
  Stream chain;
  chain.ident(storage_ident).text(".as_ref().unwrap()");
  Stream body;
  body.ident("unsafe").group(Delim::Brace, chain);
  Stream impl;
  impl.text("type Target =").append(ty).punct(';');
  impl.text("fn deref(&self) -> &'static").append(ty).group(Delim::Brace, body);
  s.text("impl ::core::ops::Deref for").user(st.name).punct('<').append(ty).punct('>');
  s.group(Delim::Brace, impl);

  // The registration static: `initer` computes the value at load time.
  s.text("#[used] #[allow(non_upper_case_globals)]");
  registration_block(s, priority);
  s.ident("static").ident(vorn_ident).text(": unsafe extern \"C\" fn() =");

  Stream store;
  store.ident(storage_ident).text("= val;");
  Stream initer;
  wasm_once(initer);  // the value, once stored, is never replaced
  // The declared type makes the initializer a coercion site, as in a plain
  // static, and a type error points at the user's expression.
  initer.text("let val: ::core::option::Option<").append(ty);
  initer.text("> = ::core::option::Option::Some");
  initer.group(Delim::Paren, Stream().user_range(input, st.expr.begin, st.expr.end));
  initer.text("; unsafe").group(Delim::Brace, store);
  Stream init;
  startup_placement(init);
  init.text("extern \"C\" fn initer()").group(Delim::Brace, initer).text("; initer");
  s.group(Delim::Brace, init).punct(';');

  out = s.take();
  return true;
}

}  // namespace vorn
