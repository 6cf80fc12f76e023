// The entry: the phases in order.  The tokens were decoded (abi.cpp) or
// lexed by the caller; each later phase answers or hands on to the next.
#include "lib.h"

#include "generate.h"
#include "item.h"
#include "rules.h"

namespace vorn {

Expansion expand(Attr a, const Tokens& attr_tokens, const Tokens& item_tokens,
                 const Options& opt) {
  Item item;
  ParseError err;
  const bool parsed = a == Attr::Vorn ? parse_item(item_tokens, item, err)
                                      : parse_fn_item(item_tokens, item, err);
  if (!parsed) {
    Expansion e;
    e.status = Expansion::Status::Syntax;
    e.message = err.message;
    e.at = err.at;
    return e;
  }
  Checked checked = check(a, attr_tokens, item_tokens, move(item));
  if (!checked.planned) return checked.denial;
  Expansion e;
  e.text = generate(checked.plan, item_tokens, opt);
  return e;
}

}  // namespace vorn
