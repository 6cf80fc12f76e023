// The shutdown generator: #[kesh] on a function.  The function stays in
// place; a module beside it registers a shutdown function with the C
// runtime's exit list when the image is loaded.
#include "blocks.h"
#include "gen.h"
#include "lib.h"

namespace vorn {

namespace {

// #[cfg(not($apple_targets))] or #[cfg($apple_targets)]
void apple_cfg(Stream& s, bool apple) {
  Stream pred;
  apple_targets(pred);
  Stream cfg;
  if (apple) {
    cfg.ident("cfg").group(Delim::Paren, pred);
  } else {
    cfg.ident("cfg").group(Delim::Paren, Stream().ident("not").group(Delim::Paren, pred));
  }
  s.punct('#').group(Delim::Bracket, cfg);
}

// Both forms of do_atexit: atexit everywhere but on Apple targets, where
// __cxa_atexit takes the image's __dso_handle.
void do_atexit(Stream& s) {
  apple_cfg(s, false);
  s.text(
      "#[inline(always)] unsafe fn do_atexit(cb: unsafe extern fn()) {"
      "  extern \"C\" { fn atexit(cb: unsafe extern fn()); }"
      "  atexit(cb);"
      "}");
  apple_cfg(s, true);
  s.text(
      "#[inline(always)] unsafe fn do_atexit(cb: unsafe extern fn(_: *const u8)) {"
      "  extern \"C\" {"
      "    static __dso_handle: *const u8;"
      "    fn __cxa_atexit(cb: unsafe extern fn(_: *const u8), arg: *const u8,"
      "                    dso_handle: *const u8);"
      "  }"
      "  __cxa_atexit(cb, std::ptr::null(), __dso_handle);"
      "}");
}

}  // namespace

bool generate_shutdown(const Tokens& input, const FnItem& f, Tokens& out, Refusal& r) {
  if (!validate_item("kesh", f, r)) return false;
  const Token& name = input[static_cast<std::size_t>(f.name)];
  // Inside the registration block the entry function of that name would hide
  // the user's function, and register itself at exit instead.
  if (name.text == "__kesh_atexit") {
    r.refuse("#[kesh] methods must not be named __kesh_atexit");
    return false;
  }
  Token mod_ident, kesh_ident;
  if (!derive_ident(name, kSuffixKeshMod, mod_ident, r)) return false;
  if (!derive_ident(name, kSuffixKesh, kesh_ident, r)) return false;

  Stream s;
  guard(s, Attr::Kesh);
  emit_reemitted_fn(s, input, f);

  // { $ident() }
  Stream call;
  call.user(f.name).group(Delim::Paren, Stream());

  Stream init;
  apple_cfg(init, false);
  exit_placement(init);
  init.text("unsafe extern \"C\" fn");
  emit_ident(init, kesh_ident);
  init.group(Delim::Paren, Stream()).group(Delim::Brace, call).punct(';');
  apple_cfg(init, true);
  init.text("unsafe extern \"C\" fn");
  emit_ident(init, kesh_ident);
  init.group(Delim::Paren, Stream().text("_: *const u8")).group(Delim::Brace, call).punct(';');
  startup_placement(init);
  Stream entry;
  entry.ident("do_atexit").group(Delim::Paren, Stream().ident(display(kesh_ident)));
  entry.punct(';');
  init.text("unsafe extern fn __kesh_atexit()").group(Delim::Brace, entry).punct(';');
  init.ident("__kesh_atexit");

  Stream module;
  module.text("use super::").user(f.name).punct(';');
  do_atexit(module);
  module.text("#[used] #[allow(non_upper_case_globals)]");
  registration_block(module);
  module.text("static __kesh_export: unsafe extern \"C\" fn() =");
  module.group(Delim::Brace, init).punct(';');

  s.ident("mod");
  emit_ident(s, mod_ident);
  s.group(Delim::Brace, module);

  out = s.take();
  return true;
}

}  // namespace vorn
