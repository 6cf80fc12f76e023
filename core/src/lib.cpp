// The two entry operations, the identifiers they derive, and the rendering
// of syntax errors.
#include "lib.h"

namespace vorn {

const char* const kSuffixVorn = "___rust_vorn___vorn";
const char* const kSuffixStorage = "___rust_vorn___storage";
const char* const kSuffixKeshMod = "___rust_kesh___mod";
const char* const kSuffixKesh = "___rust_kesh___kesh";

Tokens compile_error(const ParseError& err) {
  Stream s(err.at);
  s.puncts("::").ident("core").puncts("::").ident("compile_error").punct('!');
  Stream msg(err.at);
  msg.str(err.message);
  s.group(Delim::Brace, msg);  // the group's delimiters take err.at too
  return s.take();
}

Str derive_ident(const Token& name, const char* suffix) { return display(name) + suffix; }

namespace {

// A refusal carries no tokens: the generators write their output only after
// every check has passed.
Expansion refused(const Refusal& r) {
  Expansion e;
  e.refused = true;
  e.message = r.message;
  return e;
}

// The attribute's own tokens are walked like the item's, so they are
// checked alike; an error among them points at the attribute.
bool args_ok(const Tokens& args, Expansion& e) {
  ParseError err;
  if (check_groups(args, err)) return true;
  err.at = -1;
  e.tokens = compile_error(err);
  return false;
}

}  // namespace

Expansion expand_vorn(const Tokens& args, const Tokens& input, const Options& opt) {
  Expansion e;
  if (!args_ok(args, e)) return e;
  Item item;
  ParseError err;
  if (!parse_item(input, item, err)) {
    e.tokens = compile_error(err);
    return e;
  }
  Refusal r;
  if (!check_vorn_kind(item, r)) return refused(r);
  const bool ok = item.kind == ItemKind::Fn
                      ? generate_startup_fn(args, input, item.fn, opt, e.tokens, r)
                      : generate_startup_static(args, input, item.stat, e.tokens, r);
  return ok ? e : refused(r);
}

Expansion expand_kesh(const Tokens& args, const Tokens& input) {
  Expansion e;
  if (!args_ok(args, e)) return e;
  FnItem item;
  ParseError err;
  if (!parse_fn_item(input, item, err)) {
    e.tokens = compile_error(err);
    return e;
  }
  Refusal r;
  return generate_shutdown(args, input, item, e.tokens, r) ? e : refused(r);
}

}  // namespace vorn
