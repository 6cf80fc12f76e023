// The attribute's arguments: the list that #[vorn(...)] and #[kesh(...)]
// take and the values each argument may have (integer and string literals,
// paths).  The rules of the item itself, the refusal of an unknown argument
// and the order of all rules are in rules.cpp.
#include "rules.h"
#include "template.h"

namespace vorn {

namespace {

// The digit `c` in base 16, or -1.
int hex_digit(char c) {
  return c >= '0' && c <= '9' ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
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
    const long d = hex_digit(c);
    if (d < 0 || d >= base) return -1;  // a suffix, a fraction, or no number at all
    digits = true;
    value = value * base + d;
    if (value > kMaxPriority) value = kMaxPriority + 1;
  }
  return digits ? value : -1;
}

// `cp` in UTF-8, appended to `out`.
void append_utf8(Str& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The value of a plain or raw string literal without a suffix (`"..."`,
// `r"..."`, `r#"..."#`) into `value`, the escapes of a plain one decoded
// as the compiler decodes them; false for any other literal.
bool string_value(const Str& text, Str& value) {
  value.clear();
  std::size_t i = 0;
  const bool raw = i < text.size() && text[i] == 'r';
  if (raw) {
    ++i;
    while (i < text.size() && text[i] == '#') ++i;
  }
  if (i >= text.size() || text[i] != '"') return false;
  const std::size_t hashes = raw ? i - 1 : 0;
  if (text.size() < i + 2 + hashes) return false;
  for (std::size_t k = 0; k < hashes; ++k) {
    if (text[text.size() - 1 - k] != '#') return false;
  }
  const std::size_t close = text.size() - 1 - hashes;
  if (text[close] != '"') return false;
  for (std::size_t k = i + 1; k < close; ++k) {
    const char c = text[k];
    if (raw || c != '\\') {
      value += c;
      continue;
    }
    if (++k >= close) return false;
    switch (text[k]) {
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      case 't': value += '\t'; break;
      case '\\': value += '\\'; break;
      case '0': value += '\0'; break;
      case '\'': value += '\''; break;
      case '"': value += '"'; break;
      case 'x': {  // two digits, at most 0x7F
        if (k + 2 >= close) return false;
        const int hi = hex_digit(text[k + 1]), lo = hex_digit(text[k + 2]);
        if (hi < 0 || hi > 7 || lo < 0) return false;
        value += static_cast<char>(hi * 16 + lo);
        k += 2;
        break;
      }
      case 'u': {  // `{`, one to six digits and `_`s, `}`: a scalar value
        if (k + 1 >= close || text[k + 1] != '{') return false;
        unsigned long cp = 0;
        std::size_t digits = 0;
        for (k += 2; k < close && text[k] != '}'; ++k) {
          if (text[k] == '_' && digits > 0) continue;
          const int d = hex_digit(text[k]);
          if (d < 0 || ++digits > 6) return false;
          cp = cp * 16 + static_cast<unsigned long>(d);
        }
        if (k >= close || digits == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
          return false;
        }
        append_utf8(value, cp);
        break;
      }
      case '\n':  // the line goes on after the next one's leading blanks
        while (k + 1 < close && (text[k + 1] == ' ' || text[k + 1] == '\t' ||
                                 text[k + 1] == '\n' || text[k + 1] == '\r')) {
          ++k;
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

bool is_string_literal(const Str& text) {
  Str value;
  return string_value(text, value);
}

// The one token of kind `k` that `NAME = value` in [start, end) assigns,
// looking through a fragment's None group (`$n:literal`, `$i:ident`), or -1.
std::int32_t assigned(const Tokens& ts, std::size_t start, std::size_t end, Kind k) {
  if (end < start + 3 || !is_punct(ts[start + 1], '=')) return -1;
  const std::int32_t value = single(ts, start + 2, k);
  if (value < 0 || next_tree(ts, start + 2) != end) return -1;
  return value;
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

// A path's last name that stands for a module or a crate, never for a
// function: `$crate`, `crate`, `self`, `super` (`Self` is a type's).
bool names_a_module(const Token& t) {
  return is_dollar_crate(t) || is_ident(t, "crate") || is_ident(t, "self") ||
         is_ident(t, "super") || is_ident(t, "Self");
}

// The path that a string's value `a::b` spells, or empty when it spells
// none: ASCII names separated by `::`, an optional leading `::`.
Str path_in_string(const Str& path) {
  if (path.empty()) return Str();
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

// The refusal of a second `word` (null: the first, which `seen` now notes).
Str once(Attr a, bool& seen, const char* word) {
  if (seen) return head_of(a) + word + " can be given only once";
  seen = true;
  return Str();
}

}  // namespace

Str read_args(Attr a, bool is_static, const Tokens& attr_tokens, std::size_t base, Args& out) {
  out = Args();
  const Str crate_message = head_of(a) + "crate must be a path, or a string literal holding one";
  bool crate_seen = false;
  const Str priority_message = head_of(a) + "priority must be `early` or an integer from " +
                               to_str(kMinPriority) + " to " + to_str(kMaxPriority);
  const Str section_message = head_of(a) + "link_section must be a string literal";
  bool section_seen = false;
  bool priority_seen = false;
  bool unsafe_seen = false;
  std::size_t i = 0, last = attr_tokens.size();
  look_through(attr_tokens, i, last);
  while (i < last) {
    std::size_t start = i;
    while (i < last && !is_punct(attr_tokens[i], ',')) i = next_tree(attr_tokens, i);
    std::size_t end = i;
    const bool comma = i < last;
    if (comma) ++i;
    look_through(attr_tokens, start, end);
    if (start == end) {
      // Only the last element may be empty: after a trailing comma.
      if (comma) return head_of(a) + "expected an argument before `,`";
      continue;
    }
    const Token& name = attr_tokens[start];
    // A word that takes no value: `anonymous`, `unsafe`.
    auto flag = [&](bool& seen, const char* word) -> Str {
      if (Str why = once(a, seen, word); !why.empty()) return why;
      if (end != start + 1) return head_of(a) + word + " takes no value";
      return Str();
    };
    if (is_ident(name, "priority")) {
      if (Str why = once(a, priority_seen, "priority"); !why.empty()) return why;
      const std::int32_t word = assigned(attr_tokens, start, end, Kind::Ident);
      if (word >= 0 && is_ident(attr_tokens[static_cast<std::size_t>(word)], "early")) {
        out.priority = kEarlyPriority;
        continue;
      }
      const std::int32_t lit = assigned(attr_tokens, start, end, Kind::Literal);
      if (lit < 0) return priority_message;
      const long value = integer_value(attr_tokens[static_cast<std::size_t>(lit)].text);
      if (value < kMinPriority || value > kMaxPriority) return priority_message;
      out.priority = static_cast<int>(value);
    } else if (is_ident(name, "link_section")) {
      // An exit function needs the C runtime's exit list, whatever the
      // section of its registration.
      if (a == Attr::Kesh) return head_of(a) + "does not support link_section";
      if (Str why = once(a, section_seen, "link_section"); !why.empty()) return why;
      const std::int32_t lit = assigned(attr_tokens, start, end, Kind::Literal);
      if (lit < 0 || !is_string_literal(attr_tokens[static_cast<std::size_t>(lit)].text)) {
        return section_message;
      }
      // The user's own literal: its span stays, and its text is never
      // spliced into the expansion.
      out.section = hole(static_cast<std::int32_t>(base + static_cast<std::size_t>(lit)));
    } else if (is_ident(name, "crate")) {
      if (Str why = once(a, crate_seen, "crate"); !why.empty()) return why;
      if (end < start + 3 || !is_punct(attr_tokens[start + 1], '=')) return crate_message;
      const std::int32_t lit = assigned(attr_tokens, start, end, Kind::Literal);
      if (lit >= 0) {
        // By its value, in any spelling: `r"::vorn"`, `"\x76orn"`.
        Str value;
        if (!string_value(attr_tokens[static_cast<std::size_t>(lit)].text, value)) return crate_message;
        out.runtime_crate = path_in_string(value);
        if (out.runtime_crate.empty()) return crate_message;
      } else if (Vec<std::size_t> l; leaves(attr_tokens, start + 2, end, l) && is_path(attr_tokens, l)) {
        // Token by token, out of any fragment's group: the path goes on
        // with `::Lazy` in the expansion.
        out.runtime_crate.clear();
        for (std::size_t k : l) out.runtime_crate += hole(static_cast<std::int32_t>(base + k));
      } else {
        return crate_message;
      }
    } else if (is_ident(name, "after")) {
      if (a == Attr::Kesh) return head_of(a) + "does not support after";
      if (is_static) {
        return "#[vorn(after)] is not supported on statics: a static is computed when it is first "
               "read";
      }
      Vec<std::size_t> l;
      if (end < start + 3 || !is_punct(attr_tokens[start + 1], '=') ||
          !leaves(attr_tokens, start + 2, end, l) || !is_path(attr_tokens, l) ||
          names_a_module(attr_tokens[l[l.size() - 1]])) {
        return head_of(a) + "after must be a path to a #[vorn] function";
      }
      Dependency d;
      for (std::size_t k = 0; k + 1 < l.size(); ++k) {
        const Token& t = attr_tokens[l[k]];
        d.prefix += hole(static_cast<std::int32_t>(base + l[k]));
        d.shown += t.kind == Kind::Ident ? display(t) : t.text;
      }
      d.last = static_cast<std::int32_t>(base + l[l.size() - 1]);
      d.shown += display(attr_tokens[l[l.size() - 1]]);
      out.after.push_back(move(d));
    } else if (is_ident(name, "export")) {
      if (a == Attr::Kesh) return head_of(a) + "does not support export";
      if (is_static) {
        return "#[vorn(export)] is not supported on statics: a static is exported by its own "
               "visibility";
      }
      if (Str why = flag(out.exported, "export"); !why.empty()) return why;
    } else if (is_ident(name, "anonymous")) {
      if (is_static) return "#[vorn(anonymous)] is not supported on statics: a static needs its name";
      if (Str why = flag(out.anonymous, "anonymous"); !why.empty()) return why;
    } else if (is_ident(name, "unsafe")) {
      if (Str why = flag(unsafe_seen, "unsafe"); !why.empty()) return why;
    } else {
      return unknown_argument(a, attr_tokens, start, end);
    }
  }
  if (out.priority != 0 && section_seen) {
    return head_of(a) + "priority and link_section cannot be combined";
  }
  if (out.anonymous && out.exported) return head_of(a) + "anonymous and export cannot be combined";
  return Str();
}

}  // namespace vorn
