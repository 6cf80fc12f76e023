// The checks that both attributes make on a function item before anything
// is derived or built.  The first failing check decides the message.
#include "lib.h"

namespace vorn {

bool validate_item(const char* name, const FnItem& item, Refusal& r) {
  std::string head = "#[";
  head += name;
  if (item.vis.kind != VisKind::Inherited) {
    r.refuse(head + "] methods must not have visibility modifiers");
    return false;
  }
  if (item.param_count > 0) {
    r.refuse(head + "] methods may not have parameters");
    return false;
  }
  if (!item.ret.empty()) {
    r.refuse(head + "] methods must not have return types");
    return false;
  }
  return true;
}

}  // namespace vorn
