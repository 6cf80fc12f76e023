// The check phase: the rules of the item, the refusal of an unknown
// argument, and `check`, which applies every rule in its order (the
// attribute's arguments last, args.cpp) and stops at the first refusal, or
// makes the plan they let through.  A rule returns a refusal's message,
// empty when the item passes.
#include "rules.h"

namespace vorn {

const char* const kSuffixVorn = "___rust_vorn___vorn";
const char* const kSuffixKesh = "___rust_kesh___kesh";
const char* const kSuffixEntry = "___rust_vorn___entry";
const char* const kSuffixRank = "___rust_vorn___rank";
const char* const kSuffixDone = "___rust_vorn___done";

Str head_of(Attr a) { return Str("#[") + attr_name(a) + "] "; }

namespace {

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

// The arguments each attribute accepts, in the order the refusal of an
// unknown one lists them.  #[kesh] refuses `link_section` with a message of
// its own, so it is not among its accepted ones.
const char* const kVornArgs[] = {"priority", "link_section", "crate",  "anonymous",
                                 "unsafe",   "after",        "export"};
const char* const kKeshArgs[] = {"priority", "crate", "anonymous", "unsafe"};

// The edit distance of `a` and `b`, a swap of two neighbours counting as
// one edit (optimal string alignment), over bytes and the first 64 of
// each: names past that are no typo of a short one anyway.
std::size_t edit_distance(const Str& a, const Str& b) {
  constexpr std::size_t kMax = 64;
  const std::size_t n = a.size() < kMax ? a.size() : kMax, m = b.size() < kMax ? b.size() : kMax;
  std::size_t row[3][kMax + 1];  // rows i-2, i-1 and i, by i % 3
  for (std::size_t j = 0; j <= m; ++j) row[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    std::size_t* cur = row[i % 3];
    const std::size_t* prev = row[(i - 1) % 3];
    const std::size_t* prev2 = row[(i + 1) % 3];
    cur[0] = i;
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t d = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      if (prev[j] + 1 < d) d = prev[j] + 1;
      if (cur[j - 1] + 1 < d) d = cur[j - 1] + 1;
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && prev2[j - 2] + 1 < d) {
        d = prev2[j - 2] + 1;
      }
      cur[j] = d;
    }
  }
  return row[n % 3][m];
}

// True when `word` is one of the `_`-separated parts of `name`
// (`crate_path` holds `crate`).
bool has_part(const Str& name, const Str& w) {
  for (std::size_t i = 0; i + w.size() <= name.size(); ++i) {
    if ((i == 0 || name[i - 1] == '_') &&
        (i + w.size() == name.size() || name[i + w.size()] == '_') &&
        Str(name.data() + i, w.size()) == w) {
      return true;
    }
  }
  return false;
}

// The accepted name that `name` most likely meant, or null: one a typo or
// two away (one for short names), one that `name` begins (`prio`), or one
// that is a part of it (`crate_path`, `section`).  The nearest wins; on a
// tie, the first in the list.
const char* nearest(const Str& name, const char* const* accepted, std::size_t count) {
  const char* best = nullptr;
  std::size_t best_distance = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const char* candidate = accepted[k];
    const Str c(candidate);
    const std::size_t d = edit_distance(name, c);
    const bool close = d <= (name.size() < 5 ? 1u : 2u) ||
                       (name.size() >= 3 && name.size() < c.size() &&
                        Str(c.data(), name.size()) == name) ||
                       has_part(name, c) || has_part(c, name);
    if (close && (!best || d < best_distance)) {
      best = candidate;
      best_distance = d;
    }
  }
  return best;
}

// The tokens of [begin, end) as a message shows them, a blank between two
// but after an opening delimiter or a joint `:`, `=`, ..., and before a
// closing one, `,` or `;`; cut after about kMaxShown bytes at a
// character's end.
Str shown(const Tokens& ts, std::size_t begin, std::size_t end) {
  constexpr std::size_t kMaxShown = 40;
  Str s;
  bool glued = true;  // no blank before the next token
  for (std::size_t i = begin; i < end && s.size() <= kMaxShown; ++i) {
    const Token& t = ts[i];
    Str text;
    if (t.kind == Kind::Open || t.kind == Kind::Close) {
      const bool open = t.kind == Kind::Open;
      text = t.delim == Delim::Paren     ? (open ? "(" : ")")
             : t.delim == Delim::Brace   ? (open ? "{" : "}")
             : t.delim == Delim::Bracket ? (open ? "[" : "]")
                                         : "";
      if (text.empty()) continue;
    } else {
      text = t.kind == Kind::Ident ? display(t) : t.text;
    }
    const bool closes = t.kind == Kind::Close || is_punct(t, ',') || is_punct(t, ';');
    if (!glued && !closes) s += ' ';
    s += text;
    glued = t.kind == Kind::Open || (t.kind == Kind::Punct && t.joint);
  }
  if (s.size() > kMaxShown) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t cut = 0;
    while (cut < kMaxShown) {
      const std::size_t len = utf8_length(bytes, s.size(), cut);
      if (len == 0 || cut + len > kMaxShown) break;
      cut += len;
    }
    s = Str(s.data(), cut) + "...";
  }
  return s;
}

Checked refused(Str message) {
  Checked c;
  c.denial.status = Expansion::Status::Refused;
  c.denial.message = move(message);
  return c;
}

}  // namespace

Str unknown_argument(Attr a, const Tokens& ts, std::size_t start, std::size_t end) {
  const bool vorn = a == Attr::Vorn;
  const char* const* accepted = vorn ? kVornArgs : kKeshArgs;
  const std::size_t count = vorn ? sizeof kVornArgs / sizeof *kVornArgs
                                 : sizeof kKeshArgs / sizeof *kKeshArgs;
  const Token& first = ts[start];
  const bool named = first.kind == Kind::Ident;
  Str s = head_of(a) + "unknown argument `" + (named ? display(first) : shown(ts, start, end)) + "`";
  if (const char* guess = named ? nearest(first.text, accepted, count) : nullptr) {
    s += Str(" (did you mean `") + guess + "`?)";
  }
  s += "; accepted:";
  for (std::size_t k = 0; k < count; ++k) s += Str(k ? ", " : " ") + accepted[k];
  return s;
}

Str derive_ident(const Token& name, const char* suffix) { return display(name) + suffix; }

Checked check(Attr a, const Tokens& attr_tokens, const Tokens& item_tokens, Item item) {
  if (item.kind == ItemKind::Other) {
    return refused("#[vorn] items must be functions or static globals");
  }
  const bool is_fn = item.kind == ItemKind::Fn;
  const std::int32_t at = is_fn ? item.fn.name : item.static_item.name;
  const Token& name = item_tokens[static_cast<std::size_t>(at)];
  Checked c;
  Str why = is_fn ? shape_refusal(a, item.fn) : static_refusal(item_tokens, item.static_item);
  if (why.empty()) why = read_args(a, !is_fn, attr_tokens, item_tokens.size(), c.plan.args);
  if (!why.empty()) return refused(move(why));
  c.plan.attr = a;
  c.plan.item = move(item);
  c.plan.name = display(name);
  c.plan.entry = derive_ident(name, a == Attr::Vorn ? kSuffixVorn : kSuffixKesh);
  if (is_fn && a == Attr::Vorn) c.plan.done = derive_ident(name, kSuffixDone);
  c.planned = true;
  return c;
}

}  // namespace vorn
