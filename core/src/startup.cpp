// The start-up generators: #[vorn] on a function and on a static.
#include "blocks.h"
#include "gen.h"
#include "lib.h"

namespace vorn {

bool generate_startup_fn(const Tokens& input, const FnItem& f, const Options& opt,
                         Tokens& out, Refusal& r) {
  if (!validate_item("vorn", f, r)) return false;
  Token vorn_ident;
  if (!derive_ident(input[static_cast<std::size_t>(f.name)], kSuffixVorn, vorn_ident, r))
    return false;

  Stream s;
  guard(s, Attr::Vorn);
  emit_reemitted_fn(s, input, f);

  // The registration static: a pointer to the entry function, placed in the
  // target's initializer table.
  if (opt.used_linker) {
    s.text("#[used(linker)]");
  } else {
    s.text("#[used]");
  }
  s.text("#[allow(non_upper_case_globals, non_snake_case)] #[doc(hidden)]");
  registration_block(s);
  s.ident("static");
  emit_ident(s, vorn_ident);
  s.punct(':').text("unsafe extern \"C\" fn() -> usize").punct('=');

  Stream call;
  call.user(f.name).group(Delim::Paren, Stream()).punct(';').lit("0");
  Stream init;
  init.text("#[allow(non_snake_case)]");
  startup_placement(init);
  init.text("unsafe extern \"C\" fn");
  emit_ident(init, vorn_ident);
  init.group(Delim::Paren, Stream()).puncts("->").ident("usize").group(Delim::Brace, call);
  init.punct(';');
  emit_ident(init, vorn_ident);
  s.group(Delim::Brace, init).punct(';');

  out = s.take();
  return true;
}

namespace {

// True when one segment of one attribute path is `no_mangle` (raw
// identifiers compare by their display form, so `r#no_mangle` does not).
bool has_no_mangle(const Tokens& input, const std::vector<Attribute>& attrs) {
  for (const Attribute& a : attrs) {
    for (std::int32_t seg : a.path) {
      if (is_ident(input[static_cast<std::size_t>(seg)], "no_mangle")) return true;
    }
  }
  return false;
}

}  // namespace

bool generate_startup_static(const Tokens& input, const StaticItem& st, Tokens& out,
                             Refusal& r) {
  if (st.mut_kw >= 0) {
    r.refuse("#[vorn]-annotated static objects must not be mutable");
    return false;
  }
  if (has_no_mangle(input, st.attrs)) {
    r.refuse("#[vorn]-annotated static objects do not support #[no_mangle]");
    return false;
  }
  const Token& name = input[static_cast<std::size_t>(st.name)];
  Token vorn_ident, storage_ident;
  if (!derive_ident(name, kSuffixVorn, vorn_ident, r)) return false;
  if (!derive_ident(name, kSuffixStorage, storage_ident, r)) return false;

  Stream ty;
  ty.user_range(input, st.ty.begin, st.ty.end);

  Stream s;
  guard(s, Attr::Vorn);

  // The storage, empty until the entry function fills it.
  s.text("static mut");
  emit_ident(s, storage_ident);
  s.punct(':').ident("Option").punct('<').append(ty).punct('>').punct('=').ident("None");
  s.punct(';');

  // The wrapper struct, named like the static.
  s.text("#[doc(hidden)] #[allow(non_camel_case_types)]");
  s.user_range(input, st.vis.tokens.begin, st.vis.tokens.end);
  s.ident("struct").user(st.name).text("<T>");
  s.group(Delim::Brace, Stream().text("_data: ::core::marker::PhantomData<T>"));

  // The public static: a zero-sized value of the wrapper type.
  emit_attrs(s, st.attrs);
  s.user_range(input, st.vis.tokens.begin, st.vis.tokens.end);
  s.ident("static").user(st.name).punct(':').user(st.name).punct('<').append(ty).punct('>');
  s.punct('=').user(st.name);
  Stream value;
  value.text("_data: ::core::marker::PhantomData::<").append(ty).punct('>');
  s.group(Delim::Brace, value).punct(';');

  // Dereferencing hands out the stored value.
  Stream chain;
  emit_ident(chain, storage_ident);
  chain.text(".as_ref().unwrap()");
  Stream body;
  body.ident("unsafe").group(Delim::Brace, chain);
  Stream impl;
  impl.text("type Target =").append(ty).punct(';');
  impl.text("fn deref(&self) -> &'static").append(ty).group(Delim::Brace, body);
  s.text("impl ::core::ops::Deref for").user(st.name).punct('<').append(ty).punct('>');
  s.group(Delim::Brace, impl);

  // The registration static: `initer` computes the value at load time.
  s.text("#[used] #[allow(non_upper_case_globals)]");
  registration_block(s);
  s.ident("static");
  emit_ident(s, vorn_ident);
  s.punct(':').text("unsafe extern \"C\" fn()").punct('=');

  Stream store;
  emit_ident(store, storage_ident);
  store.text("= val;");
  Stream initer;
  initer.text("let val = Some");
  initer.group(Delim::Paren, Stream().user_range(input, st.expr.begin, st.expr.end));
  initer.punct(';').ident("unsafe").group(Delim::Brace, store);
  Stream init;
  startup_placement(init);
  init.text("extern \"C\" fn initer()").group(Delim::Brace, initer).punct(';').ident("initer");
  s.group(Delim::Brace, init).punct(';');

  out = s.take();
  return true;
}

}  // namespace vorn
