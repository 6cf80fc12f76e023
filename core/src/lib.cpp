// The two entry operations, the identifiers they derive, and the rendering
// of syntax errors.
#include "lib.h"

#include "lexer.h"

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

std::string debug_form(const ParseError& err) {
  return "Error(\"" + escape_str(err.message) + "\")";
}

bool derive_ident(const Token& name, const char* suffix, Token& out, Refusal& r) {
  std::string text = display(name);
  text += suffix;
  Tokens ts;
  LexError lerr;
  ParseError perr;
  if (!lex(text, ts, lerr)) {
    perr.message = lerr.message;
  } else if (ts.size() != 1 || ts[0].kind != Kind::Ident) {
    perr.message = "expected identifier";
  } else if (!ts[0].raw && is_reserved(ts[0].text)) {
    perr.message = "expected identifier, found keyword `" + ts[0].text + "`";
  } else {
    out = ts[0];
    out.ref = -1;
    out.match = -1;
    return true;
  }
  r.refuse("Unable to create identifier: " + debug_form(perr));
  return false;
}

namespace {

// A refusal carries no tokens: the generators write their output only after
// every check has passed.
Expansion refused(const Refusal& r) {
  Expansion e;
  e.refused = true;
  e.message = r.message;
  return e;
}

}  // namespace

Expansion expand_vorn(const Tokens& input, const Options& opt) {
  Expansion e;
  Item item;
  ParseError err;
  if (!parse_item(input, item, err)) {
    e.tokens = compile_error(err);
    return e;
  }
  Refusal r;
  bool ok = false;
  switch (item.kind) {
    case ItemKind::Fn:
      ok = generate_startup_fn(input, item.fn, opt, e.tokens, r);
      break;
    case ItemKind::Static:
      ok = generate_startup_static(input, item.stat, e.tokens, r);
      break;
    default:
      r.refuse("#[vorn] items must be functions or static globals");
      break;
  }
  return ok ? e : refused(r);
}

Expansion expand_kesh(const Tokens& input, const Options&) {
  Expansion e;
  FnItem item;
  ParseError err;
  if (!parse_fn_item(input, item, err)) {
    e.tokens = compile_error(err);
    return e;
  }
  Refusal r;
  return generate_shutdown(input, item, e.tokens, r) ? e : refused(r);
}

}  // namespace vorn
