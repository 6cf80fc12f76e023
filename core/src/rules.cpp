// Every refusal rule and its message, in one place.  The order they apply in
// is their callers' (the entries in lib.cpp, the generators): all of them
// run before any identifier is derived or any token built.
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
  Str head = "#[";
  head += name;
  if (item.vis.written) return r.refuse(head + "] methods must not have visibility modifiers");
  if (item.param_count > 0) return r.refuse(head + "] methods may not have parameters");
  if (item.has_return) return r.refuse(head + "] methods must not have return types");
  return true;
}

namespace {

// Raw or not: the compiler reads `r#no_mangle` as `no_mangle`.
bool any_segment(const Tokens& input, const Vec<std::int32_t>& path, const char* word) {
  for (std::int32_t seg : path) {
    const Token& t = input[static_cast<std::size_t>(seg)];
    if (t.kind == Kind::Ident && t.text == word) return true;
  }
  return false;
}

}  // namespace

// A start-up static is computed once and only read, and its name is a
// zero-sized wrapper: exporting that name unmangled would hand C code the
// wrapper, not the value.  `no_mangle` and `export_name` count as any
// segment of an attribute's path, or of the path inside `unsafe(...)`, in
// either spelling (`r#no_mangle` is honoured as `no_mangle`).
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

namespace {

// The value of an unsuffixed integer literal (decimal, 0x, 0o or 0b, with
// `_` separators), or -1 for any other literal.  Values past kMaxPriority
// read as kMaxPriority + 1.
long integer_value(const Str& text) {
  std::size_t i = 0;
  long base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
    base = text[1] == 'x' ? 16 : text[1] == 'o' ? 8 : 2;
    i = 2;
  }
  long value = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') continue;
    long d = c >= '0' && c <= '9' ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : 99;
    if (d >= base) return -1;  // a suffix, a fraction, or no number at all
    digits = true;
    value = value * base + d;
    if (value > kMaxPriority) value = kMaxPriority + 1;
  }
  return digits ? value : -1;
}

}  // namespace

// The attribute's tokens are a comma-separated list at their top level; an
// element that starts with the word `priority` must be exactly
// `priority = N`, and only one may stand there.
bool check_priority(Attr a, const Tokens& args, int& priority, Refusal& r) {
  priority = 0;
  const Str message = Str("#[") + attr_name(a) + "] priority must be an integer from " +
                      to_str(kMinPriority) + " to " + to_str(kMaxPriority);
  std::size_t i = 0, last = args.size();
  look_through(args, i, last);
  while (i < last) {
    std::size_t start = i;
    while (i < last && !is_punct(args[i], ',')) i = next_tree(args, i);
    std::size_t end = i;
    if (i < last) ++i;  // the `,`
    look_through(args, start, end);  // `#[vorn($m)]` with a `$m:meta`
    if (start == end || !is_ident(args[start], "priority")) continue;
    if (priority != 0) return r.refuse(message);  // a second one
    if (end < start + 3 || !is_punct(args[start + 1], '=')) return r.refuse(message);
    const std::int32_t lit = single(args, start + 2, Kind::Literal);  // or a `$n:literal`
    if (lit < 0 || next_tree(args, start + 2) != end) return r.refuse(message);
    const long value = integer_value(args[static_cast<std::size_t>(lit)].text);
    if (value < kMinPriority || value > kMaxPriority) return r.refuse(message);
    priority = static_cast<int>(value);
  }
  return true;
}

}  // namespace vorn
