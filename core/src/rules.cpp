// Every refusal rule, in one place and in the order the expansions apply
// them: all of them run before any identifier is derived or any token built.
//
//   #[vorn]  item kind; then for a function its shape; for a static its
//            mutability, then its export attributes
//   #[kesh]  the function's shape, then its name
#include "lib.h"

namespace vorn {

bool check_vorn_kind(const Item& item, Refusal& r) {
  if (item.kind == ItemKind::Other) {
    return r.refuse("#[vorn] items must be functions or static globals");
  }
  return true;
}

// The shape of a function under either attribute; the first failing check
// decides the message.
bool validate_item(const char* name, const FnItem& item, Refusal& r) {
  std::string head = "#[";
  head += name;
  if (item.vis.written) return r.refuse(head + "] methods must not have visibility modifiers");
  if (item.param_count > 0) return r.refuse(head + "] methods may not have parameters");
  if (item.has_return) return r.refuse(head + "] methods must not have return types");
  return true;
}

// Inside the registration block the entry function `__kesh_atexit` would
// hide a user function of that name, and register itself at exit instead.
bool check_kesh_name(const Tokens& input, const FnItem& item, Refusal& r) {
  if (input[static_cast<std::size_t>(item.name)].text == "__kesh_atexit") {
    return r.refuse("#[kesh] methods must not be named __kesh_atexit");
  }
  return true;
}

namespace {

bool any_segment(const Tokens& input, const std::vector<std::int32_t>& path, const char* word) {
  for (std::int32_t seg : path) {
    if (is_ident(input[static_cast<std::size_t>(seg)], word)) return true;
  }
  return false;
}

}  // namespace

// A start-up static is computed once and only read, and its name is a
// zero-sized wrapper: exporting that name unmangled would hand C code the
// wrapper, not the value.  `no_mangle` and `export_name` count as any
// segment of an attribute's path, or of the path inside `unsafe(...)`; a raw
// identifier such as `r#no_mangle` is another name.
bool check_static(const Tokens& input, const StaticItem& item, Refusal& r) {
  if (item.mut_kw >= 0) return r.refuse("#[vorn]-annotated static objects must not be mutable");
  for (const Attribute& a : item.attrs) {
    if (any_segment(input, a.path, "no_mangle") || any_segment(input, a.inner_path, "no_mangle")) {
      return r.refuse("#[vorn]-annotated static objects do not support #[no_mangle]");
    }
    if (any_segment(input, a.path, "export_name") ||
        any_segment(input, a.inner_path, "export_name")) {
      return r.refuse("#[vorn]-annotated static objects do not support #[export_name]");
    }
  }
  return true;
}

}  // namespace vorn
