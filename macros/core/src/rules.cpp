// The check phase: every refusal rule and its message, in one place, and
// the plan they let through.  The rules return a refusal's message, empty
// when the item passes; `check` applies them in their order and stops at
// the first refusal.
#include "rules.h"

#include "template.h"

namespace vorn {

const char* const kSuffixVorn = "___rust_vorn___vorn";
const char* const kSuffixKesh = "___rust_kesh___kesh";

namespace {

// Text that can stand as a name in derived text: ASCII word characters and
// well-formed non-ASCII characters (which the compiler has narrowed to
// identifier characters), not starting with a digit.
bool is_name_text(const Str& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
    len = utf8_length(bytes, s.size(), i);
    const unsigned char c = bytes[i];
    const bool word = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9');
    if (len == 0 || (len == 1 && !word)) return false;
  }
  return true;
}

// `#[NAME] ` of a message.
Str head_of(Attr a) { return Str("#[") + attr_name(a) + "] "; }

// The shape of a function under either attribute; the first failing check
// decides the message.
Str shape_refusal(Attr a, const FnItem& item) {
  if (item.vis.written) return head_of(a) + "methods must not have visibility modifiers";
  if (item.param_count > 0) return head_of(a) + "methods may not have parameters";
  if (item.has_return) return head_of(a) + "methods must not have return types";
  return Str();
}

// Raw or not: the compiler reads `r#no_mangle` as `no_mangle`.
bool any_segment(const Tokens& input, const Vec<std::int32_t>& path, const char* word) {
  for (std::int32_t seg : path) {
    const Token& t = input[static_cast<std::size_t>(seg)];
    if (t.kind == Kind::Ident && t.text == word) return true;
  }
  return false;
}

// A start-up static is the run-time crate's storage, computed once and only
// read: exporting it under a symbol of its own would hand C code the
// storage, not the value.  `no_mangle` and `export_name` count as any
// segment of an attribute's path, or of the path inside `unsafe(...)`, in
// either spelling (`r#no_mangle` is honoured as `no_mangle`).
Str static_refusal(const Tokens& input, const StaticItem& item) {
  if (item.mut_kw >= 0) return "#[vorn]-annotated static objects must not be mutable";
  for (const Attribute& a : item.attrs) {
    if (any_segment(input, a.path, "no_mangle") || any_segment(input, a.inner_path, "no_mangle")) {
      return "#[vorn]-annotated static objects do not support #[no_mangle]";
    }
    if (any_segment(input, a.path, "export_name") ||
        any_segment(input, a.inner_path, "export_name")) {
      return "#[vorn]-annotated static objects do not support #[export_name]";
    }
  }
  return Str();
}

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
std::int32_t assigned_literal(const Tokens& ts, std::size_t start, std::size_t end) {
  if (end < start + 3 || !is_punct(ts[start + 1], '=')) return -1;
  const std::int32_t lit = single(ts, start + 2, Kind::Literal);
  if (lit < 0 || next_tree(ts, start + 2) != end) return -1;
  return lit;
}

// The tokens of [begin, end) with macro fragments' None groups looked
// through, or false at any other group.
bool leaves(const Tokens& ts, std::size_t begin, std::size_t end, Vec<std::size_t>& out) {
  for (std::size_t i = begin; i < end; ++i) {
    if (ts[i].kind == Kind::Open || ts[i].kind == Kind::Close) {
      if (ts[i].delim != Delim::None) return false;
      continue;
    }
    out.push_back(i);
  }
  return true;
}

// `::` at leaf k, as the compiler hands it over: a joint `:` and a `:`.
bool path_sep(const Tokens& ts, const Vec<std::size_t>& l, std::size_t k) {
  return k + 1 < l.size() && is_punct(ts[l[k]], ':') && ts[l[k]].joint &&
         is_punct(ts[l[k + 1]], ':');
}

// The leaves are a path: an optional leading `::`, then identifiers
// (`$crate` and keywords among them) separated by `::`.
bool is_path(const Tokens& ts, const Vec<std::size_t>& l) {
  std::size_t k = path_sep(ts, l, 0) ? 2 : 0;
  for (;;) {
    if (k >= l.size() || ts[l[k]].kind != Kind::Ident) return false;
    if (++k == l.size()) return true;
    if (!path_sep(ts, l, k)) return false;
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

// The attribute's arguments (see Args): each element of the list at the
// top level of `attr_tokens`, looking through the None groups of macro
// fragments (`#[vorn($m)]` with a `$m:meta`).  A path's holes number the
// attribute's records from `base`: they follow the item's.
Str read_args(Attr a, const Tokens& attr_tokens, std::size_t base, Args& out) {
  out = Args();
  const Str crate_message = head_of(a) + "crate must be a path, or a string literal holding one";
  bool crate_seen = false;
  const Str priority_message = head_of(a) + "priority must be an integer from " +
                               to_str(kMinPriority) + " to " + to_str(kMaxPriority);
  const Str section_message = head_of(a) + "link_section must be a string literal";
  bool section_seen = false;
  std::size_t i = 0, last = attr_tokens.size();
  look_through(attr_tokens, i, last);
  while (i < last) {
    std::size_t start = i;
    while (i < last && !is_punct(attr_tokens[i], ',')) i = next_tree(attr_tokens, i);
    std::size_t end = i;
    if (i < last) ++i;  // the `,`
    look_through(attr_tokens, start, end);
    if (start == end) continue;
    if (is_ident(attr_tokens[start], "priority")) {
      if (out.priority != 0) return priority_message;  // a second one
      const std::int32_t lit = assigned_literal(attr_tokens, start, end);
      if (lit < 0) return priority_message;
      const long value = integer_value(attr_tokens[static_cast<std::size_t>(lit)].text);
      if (value < kMinPriority || value > kMaxPriority) return priority_message;
      out.priority = static_cast<int>(value);
    } else if (is_ident(attr_tokens[start], "link_section")) {
      // An exit function needs the C runtime's exit list, whatever the
      // section of its registration.
      if (a == Attr::Kesh) return head_of(a) + "does not support link_section";
      if (section_seen) return section_message;
      const std::int32_t lit = assigned_literal(attr_tokens, start, end);
      if (lit < 0 || !is_string_literal(attr_tokens[static_cast<std::size_t>(lit)].text)) {
        return section_message;
      }
      section_seen = true;
      // The user's own literal: its span stays, and its text is never
      // spliced into the expansion.
      out.section = hole(static_cast<std::int32_t>(base + static_cast<std::size_t>(lit)));
    } else if (is_ident(attr_tokens[start], "crate")) {
      if (crate_seen || end < start + 3 || !is_punct(attr_tokens[start + 1], '=')) return crate_message;
      crate_seen = true;
      const std::int32_t lit = assigned_literal(attr_tokens, start, end);
      if (lit >= 0) {
        out.rt = path_in_literal(attr_tokens[static_cast<std::size_t>(lit)].text);
        if (out.rt.empty()) return crate_message;
      } else if (Vec<std::size_t> l; leaves(attr_tokens, start + 2, end, l) && is_path(attr_tokens, l)) {
        // Token by token, out of any fragment's group: the path goes on
        // with `::Lazy` in the expansion.
        out.rt.clear();
        for (std::size_t k : l) out.rt += hole(static_cast<std::int32_t>(base + k));
      } else {
        return crate_message;
      }
    }
  }
  if (out.priority != 0 && section_seen) {
    return head_of(a) + "priority and link_section cannot be combined";
  }
  return Str();
}

Checked refused(Str message) {
  Checked c;
  c.denial.status = Expansion::Status::Refused;
  c.denial.message = move(message);
  return c;
}

}  // namespace

bool derive_ident(const Token& name, const char* suffix, Str& out) {
  if (!is_name_text(name.text)) return false;
  out = display(name) + suffix;
  return true;
}

Checked check(Attr a, const Tokens& attr_tokens, const Tokens& item_tokens, Item item) {
  if (item.kind == ItemKind::Other) {
    return refused("#[vorn] items must be functions or static globals");
  }
  const bool is_fn = item.kind == ItemKind::Fn;
  const std::int32_t at = is_fn ? item.fn.name : item.stat.name;
  const Token& name = item_tokens[static_cast<std::size_t>(at)];
  Checked c;
  if (!derive_ident(name, a == Attr::Vorn ? kSuffixVorn : kSuffixKesh, c.plan.entry)) {
    // The parser found an identifier here: only a fault of the exchange
    // makes it anything else.
    c.denial.status = Expansion::Status::Syntax;
    c.denial.message = "expected identifier";
    c.denial.at = at;
    return c;
  }
  Str why = is_fn ? shape_refusal(a, item.fn) : static_refusal(item_tokens, item.stat);
  if (why.empty()) why = read_args(a, attr_tokens, item_tokens.size(), c.plan.args);
  if (!why.empty()) return refused(move(why));
  c.plan.attr = a;
  c.plan.item = move(item);
  c.plan.name = display(name);
  c.planned = true;
  return c;
}

}  // namespace vorn
