// The shutdown generator: #[kesh] on a function.  The function stays in
// place; a module beside it registers a shutdown function with the C
// runtime's exit list when the image is loaded.
#include "lib.h"
#include "targets.h"

namespace vorn {

namespace {

// #[cfg(not($apple_targets))] or #[cfg($apple_targets)]
void apple_cfg(Stream& s, bool apple) {
  static const Str other = "#[cfg(not(" + apple_targets() + "))]";
  static const Str only = "#[cfg(" + apple_targets() + ")]";
  s.text(apple ? only : other);
}

// Both forms of do_atexit: atexit everywhere but on Apple targets, where
// __cxa_atexit takes the image's handle, the address of __dso_handle.
void do_atexit(Stream& s) {
  // WebAssembly links a call by its exact signature, and C's `atexit`
  // returns an `int`: declared without it, the call traps there.
  static const Str first = "#[inline(always)] unsafe fn do_atexit(cb: unsafe extern fn()) {"
                           "  extern \"C\" {"
                           "    #[cfg(not(" + wasm_targets() + "))]"
                           "    fn atexit(cb: unsafe extern fn());"
                           "    #[cfg(" + wasm_targets() + ")]"
                           "    fn atexit(cb: unsafe extern fn()) -> i32;"
                           "  }"
                           "  atexit(cb);"
                           "}";
  apple_cfg(s, false);
  s.text(first);
  apple_cfg(s, true);
  s.text(
      "#[inline(always)] unsafe fn do_atexit(cb: unsafe extern fn(_: *const u8)) {"
      "  extern \"C\" {"
      "    static __dso_handle: *const u8;"
      "    fn __cxa_atexit(cb: unsafe extern fn(_: *const u8), arg: *const u8,"
      "                    dso_handle: *const u8);"
      "  }"
      "  __cxa_atexit(cb, ::core::ptr::null(), &__dso_handle as *const *const u8 as *const u8);"
      "}");
}

}  // namespace

bool generate_shutdown(const Tokens& args, const Tokens& input, const FnItem& f, Tokens& out,
                       Refusal& r) {
  if (!validate_item("kesh", f, r)) return false;
  if (!check_kesh_name(input, f, r)) return false;
  int priority = 0;
  if (!check_priority(Attr::Kesh, args, priority, r)) return false;
  const Token& name = input[static_cast<std::size_t>(f.name)];
  const Str mod_ident = derive_ident(name, kSuffixKeshMod);
  const Str kesh_ident = derive_ident(name, kSuffixKesh);

  Stream s;
  guard(s, Attr::Kesh, priority);
  emit_reemitted_fn(s, input, f);

  // { $ident() }
  Stream call;
  call.user(f.name).group(Delim::Paren, Stream());

  Stream init;
  apple_cfg(init, false);
  exit_placement(init);
  init.text("unsafe extern \"C\" fn").ident(kesh_ident).text("()");
  init.group(Delim::Brace, call).punct(';');
  apple_cfg(init, true);
  init.text("unsafe extern \"C\" fn").ident(kesh_ident).text("(_: *const u8)");
  init.group(Delim::Brace, call).punct(';');
  startup_placement(init);
  Stream entry;
  wasm_once(entry);
  entry.text("do_atexit").group(Delim::Paren, Stream().ident(kesh_ident)).punct(';');
  init.text("unsafe extern fn __kesh_atexit()").group(Delim::Brace, entry).text("; __kesh_atexit");

  Stream module;
  module.text("use super::").user(f.name).punct(';');
  do_atexit(module);
  module.text("#[used] #[allow(non_upper_case_globals)]");
  registration_block(module, priority);
  module.text("static __kesh_export: unsafe extern \"C\" fn() =");
  module.group(Delim::Brace, init).punct(';');

  s.ident("mod").ident(mod_ident).group(Delim::Brace, module);

  out = s.take();
  return true;
}

}  // namespace vorn
