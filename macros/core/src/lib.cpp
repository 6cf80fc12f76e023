// The entry operation: the item parsed, dispatched by kind to its generator,
// and the identifiers the generators derive.
#include "lib.h"

namespace vorn {

const char* const kSuffixVorn = "___rust_vorn___vorn";
const char* const kSuffixKesh = "___rust_kesh___kesh";

Str derive_ident(const Token& name, const char* suffix) { return display(name) + suffix; }

namespace {

Expansion syntax_error(const ParseError& err) {
  Expansion e;
  e.status = Expansion::Status::Syntax;
  e.message = err.message;
  e.at = err.at;
  return e;
}

// A refusal carries no tokens: the generators write their output only after
// every check has passed.
Expansion refused(const Refusal& r) {
  Expansion e;
  e.status = Expansion::Status::Refused;
  e.message = r.message;
  return e;
}

// The item's name becomes derived text, so it must be a name: the parser
// found an identifier there, and only a fault of the exchange could make it
// anything else.
bool check_name(const Tokens& input, std::int32_t name, ParseError& err) {
  if (is_name_text(input[static_cast<std::size_t>(name)].text)) return true;
  err.message = "expected identifier";
  err.at = name;
  return false;
}

}  // namespace

Expansion expand(Attr a, const Tokens& args, const Tokens& input, const Options& opt) {
  ParseError err;
  // The attribute's own tokens are walked like the item's, so they are
  // checked alike; an error among them points at the attribute.
  if (!check_groups(args, err)) {
    err.at = -1;
    return syntax_error(err);
  }
  Expansion e;
  Refusal r;
  bool ok = false;
  if (a == Attr::Vorn) {
    Item item;
    if (!parse_item(input, item, err)) return syntax_error(err);
    if (!check_vorn_kind(item, r)) return refused(r);
    if (!check_name(input, item.kind == ItemKind::Fn ? item.fn.name : item.stat.name, err)) {
      return syntax_error(err);
    }
    ok = item.kind == ItemKind::Fn
             ? generate_startup_fn(args, input, item.fn, opt, e.text, r)
             : generate_startup_static(args, input, item.stat, opt, e.text, r);
  } else {
    FnItem item;
    if (!parse_fn_item(input, item, err)) return syntax_error(err);
    if (!check_name(input, item.name, err)) return syntax_error(err);
    ok = generate_shutdown(args, input, item, opt, e.text, r);
  }
  return ok ? e : refused(r);
}

}  // namespace vorn
