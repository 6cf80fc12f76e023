// Every refusal rule and its message, in one place.  The order they apply in
// is their callers' (the entries in lib.cpp, the generators): all of them
// run before any identifier is derived or any token built.
#include "lib.h"
#include "template.h"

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

namespace {

// A plain or raw string literal without a suffix: `"..."`, `r"..."`,
// `r#"..."#`.
bool is_string_literal(const Str& text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == 'r') {
    ++i;
    while (i < text.size() && text[i] == '#') ++i;
  }
  if (i >= text.size() || text[i] != '"') return false;
  const std::size_t hashes = i > 0 ? i - 1 : 0;
  if (text.size() < i + 2 + hashes) return false;
  for (std::size_t k = 0; k < hashes; ++k) {
    if (text[text.size() - 1 - k] != '#') return false;
  }
  return text[text.size() - 1 - hashes] == '"';
}

// The literal of `NAME = literal` in [start, end), looking through a
// `$n:literal` fragment, or -1.
std::int32_t assigned_literal(const Tokens& args, std::size_t start, std::size_t end) {
  if (end < start + 3 || !is_punct(args[start + 1], '=')) return -1;
  const std::int32_t lit = single(args, start + 2, Kind::Literal);
  if (lit < 0 || next_tree(args, start + 2) != end) return -1;
  return lit;
}

// The tokens of [begin, end) with macro fragments' None groups looked
// through, or false at any other group.
bool leaves(const Tokens& args, std::size_t begin, std::size_t end, Vec<std::size_t>& out) {
  for (std::size_t i = begin; i < end; ++i) {
    if (args[i].kind == Kind::Open || args[i].kind == Kind::Close) {
      if (args[i].delim != Delim::None) return false;
      continue;
    }
    out.push_back(i);
  }
  return true;
}

// `::` at leaf k, as the compiler hands it over: a joint `:` and a `:`.
bool path_sep(const Tokens& args, const Vec<std::size_t>& l, std::size_t k) {
  return k + 1 < l.size() && is_punct(args[l[k]], ':') && args[l[k]].joint &&
         is_punct(args[l[k + 1]], ':');
}

// The leaves are a path: an optional leading `::`, then identifiers
// (`$crate` and keywords among them) separated by `::`.
bool is_path(const Tokens& args, const Vec<std::size_t>& l) {
  std::size_t k = path_sep(args, l, 0) ? 2 : 0;
  for (;;) {
    if (k >= l.size() || args[l[k]].kind != Kind::Ident) return false;
    if (++k == l.size()) return true;
    if (!path_sep(args, l, k)) return false;
    k += 2;
  }
}

// The path inside a plain string literal `"a::b"`, or empty when it holds
// none: ASCII names separated by `::`, an optional leading `::`.
Str path_in_literal(const Str& text) {
  if (text.size() < 3 || text[0] != '"' || text[text.size() - 1] != '"') return Str();
  const Str path(text.data() + 1, text.size() - 2);
  std::size_t i = path.size() > 2 && path[0] == ':' && path[1] == ':' ? 2 : 0;
  for (;;) {
    const std::size_t start = i;
    while (i < path.size()) {
      const char c = path[i];
      const bool word = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > start && c >= '0' && c <= '9');
      if (!word) break;
      ++i;
    }
    if (i == start || (i == start + 1 && path[start] == '_')) return Str();
    if (i == path.size()) return path;
    if (i + 2 >= path.size() || path[i] != ':' || path[i + 1] != ':') return Str();
    i += 2;
  }
}

}  // namespace

// The attribute's tokens are a comma-separated list at their top level; an
// element that starts with the word `priority` must be exactly
// `priority = N`, one that starts with `link_section` exactly
// `link_section = "NAME"`, and each may stand there once.  Anything else is
// ignored.
bool check_args(Attr a, const Tokens& args, std::size_t base, Args& out, Refusal& r) {
  out = Args();
  const Str head = Str("#[") + attr_name(a) + "] ";
  const Str crate_message = head + "crate must be a path, or a string literal holding one";
  bool crate_seen = false;
  const Str priority_message = head + "priority must be an integer from " +
                               to_str(kMinPriority) + " to " + to_str(kMaxPriority);
  const Str section_message = head + "link_section must be a string literal";
  bool section_seen = false;
  std::size_t i = 0, last = args.size();
  look_through(args, i, last);
  while (i < last) {
    std::size_t start = i;
    while (i < last && !is_punct(args[i], ',')) i = next_tree(args, i);
    std::size_t end = i;
    if (i < last) ++i;  // the `,`
    look_through(args, start, end);  // `#[vorn($m)]` with a `$m:meta`
    if (start == end) continue;
    if (is_ident(args[start], "priority")) {
      if (out.priority != 0) return r.refuse(priority_message);  // a second one
      const std::int32_t lit = assigned_literal(args, start, end);
      if (lit < 0) return r.refuse(priority_message);
      const long value = integer_value(args[static_cast<std::size_t>(lit)].text);
      if (value < kMinPriority || value > kMaxPriority) return r.refuse(priority_message);
      out.priority = static_cast<int>(value);
    } else if (is_ident(args[start], "link_section")) {
      // An exit function needs the C runtime's exit list, whatever the
      // section of its registration.
      if (a == Attr::Kesh) return r.refuse(head + "does not support link_section");
      if (section_seen) return r.refuse(section_message);
      const std::int32_t lit = assigned_literal(args, start, end);
      if (lit < 0 || !is_string_literal(args[static_cast<std::size_t>(lit)].text)) {
        return r.refuse(section_message);
      }
      section_seen = true;
      out.section = args[static_cast<std::size_t>(lit)].text;
    } else if (is_ident(args[start], "crate")) {
      if (crate_seen || end < start + 3 || !is_punct(args[start + 1], '=')) {
        return r.refuse(crate_message);
      }
      crate_seen = true;
      const std::int32_t lit = assigned_literal(args, start, end);
      if (lit >= 0) {
        out.rt = path_in_literal(args[static_cast<std::size_t>(lit)].text);
        if (out.rt.empty()) return r.refuse(crate_message);
      } else if (Vec<std::size_t> l; leaves(args, start + 2, end, l) && is_path(args, l)) {
        // Token by token, out of any fragment's group: the path goes on
        // with `::Lazy` in the expansion.
        out.rt.clear();
        for (std::size_t i : l) out.rt += hole(static_cast<std::int32_t>(base + i));
      } else {
        return r.refuse(crate_message);
      }
    }
  }
  if (out.priority != 0 && section_seen) {
    return r.refuse(head + "priority and link_section cannot be combined");
  }
  return true;
}

}  // namespace vorn
