// The item rules: attributes, visibility, functions, statics, and enough of
// every other item kind to name it and find its end.
//
// Function bodies, static initializers and the contents of attributes are
// opaque: they are stepped over as whole trees (through `match`), never
// entered, so their nesting depth costs nothing.  The headers of items other
// than functions, statics and consts are only scanned for their end, since
// the attributes refuse those items anyway.
#include <vector>

#include "parse.h"

namespace vorn {
namespace iparse {

namespace {

// How a token reads in an error message.
std::string found_text(const Token& t) {
  switch (t.kind) {
    case Kind::Ident:
      return "`" + display(t) + "`";
    case Kind::Punct:
      return "`" + t.text + "`";
    case Kind::Literal: {
      constexpr std::size_t kShown = 32;
      if (t.text.size() <= kShown) return "`" + t.text + "`";
      std::size_t n = kShown;
      while (n > 0 && (static_cast<unsigned char>(t.text[n]) & 0xC0) == 0x80) --n;
      return "`" + t.text.substr(0, n) + "...`";
    }
    case Kind::Open:
    case Kind::Close: {
      static const char kOpen[] = "({[", kClose[] = ")}]";
      const std::size_t d = static_cast<std::size_t>(t.delim);
      if (d > 2) return "a macro fragment";  // Delim::None
      return std::string("`") + (t.kind == Kind::Open ? kOpen[d] : kClose[d]) + "`";
    }
    case Kind::User:
      break;
  }
  return "a token";
}

}  // namespace

bool Parser::fail(std::size_t at, const std::string& message) {
  err_.message = message;
  err_.at = at < ts_.size() ? idx(at) : -1;
  return false;
}

bool Parser::expected(const Cur& c, const char* what) {
  if (c.done()) return fail(c.end, std::string("unexpected end of input, expected ") + what);
  return fail(c.pos, std::string("expected ") + what + ", found " + found_text(ts_[c.pos]));
}

bool Parser::too_deep(const Cur& c) {
  return fail(c.done() ? c.end : c.pos, "type is nested too deeply");
}

bool Parser::unexpected(const Cur& c) { return fail(c.pos, "unexpected token"); }

namespace {

// The input must pair its delimiters properly before `match` can be
// trusted; the bridge and the lexer always deliver it so.
bool check_groups(const Tokens& ts, ParseError& err) {
  if (ts.size() > 0x7FFFFFF0u) {
    err.message = "input too large";
    err.at = -1;
    return false;
  }
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    bool ok = true;
    if (t.kind == Kind::Open) {
      ok = t.match > idx(i) && static_cast<std::size_t>(t.match) < ts.size();
      open.push_back(i);
    } else if (t.kind == Kind::Close) {
      ok = !open.empty() && static_cast<std::size_t>(t.match) == open.back() &&
           ts[open.back()].match == idx(i) && ts[open.back()].delim == t.delim;
      if (ok) open.pop_back();
    }
    if (!ok) {
      err.message = "unbalanced delimiters";
      err.at = idx(i);
      return false;
    }
  }
  if (!open.empty()) {
    err.message = "unbalanced delimiters";
    err.at = idx(open.back());
    return false;
  }
  return true;
}

// What may follow an attribute's path on one level: nothing, one delimited
// group, or `= value`.  `seen` tells whether an inner level had one already.
bool attr_tail(Parser& p, const Cur& c, bool& seen) {
  if (c.done()) return true;
  if (!seen) {
    seen = true;
    if (p.any_open(c, c.pos) && next_tree(p.ts(), c.pos) == c.end) return true;
    if (p.punct(c, c.pos, '=')) {
      if (c.pos + 1 < c.end) return true;
      Cur rest{c.pos + 1, c.end};
      return p.expected(rest, "a value");
    }
  }
  return p.unexpected(c);
}

// Reads the path of the attribute whose `[...]` opens at `bracket`.  The
// path may sit inside None groups (a `$m:meta` or `$p:path` fragment); each
// such group is the first tree of the level around it.
bool attr_path(Parser& p, std::size_t bracket, std::vector<std::int32_t>* path) {
  const Tokens& ts = p.ts();
  std::size_t levels = 0;
  Cur in = inside(ts, bracket);
  while (p.open(in, in.pos, Delim::None)) {
    in = inside(ts, in.pos);
    ++levels;
  }
  if (p.path_sep(in, in.pos)) in.pos += 2;
  for (;;) {
    if (!p.ident(in, in.pos)) return p.expected(in, "identifier");
    if (path) path->push_back(idx(in.pos));
    ++in.pos;
    if (!p.path_sep(in, in.pos)) break;
    in.pos += 2;
  }
  bool seen = false;
  if (!attr_tail(p, in, seen)) return false;
  // Back out through the None groups: the group of level k opens at
  // bracket + k and sits inside the group of level k - 1.
  for (std::size_t k = levels; k > 0; --k) {
    const std::size_t group = bracket + k;
    const std::size_t outer_end = static_cast<std::size_t>(ts[group - 1].match);
    Cur rest{static_cast<std::size_t>(ts[group].match) + 1, outer_end};
    if (!attr_tail(p, rest, seen)) return false;
  }
  return true;
}

// The parentheses of `pub(crate)`, `pub(self)`, `pub(super)` and
// `pub(in path)`.
bool restriction(const Parser& p, const Cur& g) {
  if (g.done()) return false;
  if (p.kw(g, g.pos, "crate") || p.kw(g, g.pos, "self") || p.kw(g, g.pos, "super")) {
    return g.pos + 1 == g.end;
  }
  if (!p.kw(g, g.pos, "in")) return false;
  Cur c{g.pos + 1, g.end};
  if (p.path_sep(c, c.pos)) c.pos += 2;
  for (;;) {
    if (!p.ident(c, c.pos)) return false;
    ++c.pos;
    if (c.done()) return true;
    if (!p.path_sep(c, c.pos)) return false;
    c.pos += 2;
  }
}

// The kind of visibility inside a `$v:vis` fragment.
VisKind fragment_vis(const Parser& p, Cur c) {
  const Tokens& ts = p.ts();
  while (p.open(c, c.pos, Delim::None) && next_tree(ts, c.pos) == c.end) c = inside(ts, c.pos);
  if (c.done()) return VisKind::Inherited;
  if (p.kw(c, c.pos, "pub") && p.open(c, c.pos + 1, Delim::Paren) &&
      next_tree(ts, c.pos + 1) == c.end && restriction(p, inside(ts, c.pos + 1))) {
    return VisKind::Restricted;
  }
  return VisKind::Public;
}

void parse_vis(const Parser& p, Cur& c, Visibility& v) {
  const Tokens& ts = p.ts();
  if (p.kw(c, c.pos, "pub")) {
    const std::size_t start = c.pos++;
    v.kind = VisKind::Public;
    // `pub (T)` with anything else in the parentheses is plain `pub`; the
    // group belongs to what follows.
    if (p.open(c, c.pos, Delim::Paren) && restriction(p, inside(ts, c.pos))) {
      v.kind = VisKind::Restricted;
      c.pos = next_tree(ts, c.pos);
    }
    v.tokens = Range{idx(start), idx(c.pos)};
  } else if (p.open(c, c.pos, Delim::None)) {
    const std::size_t group = c.pos;
    c.pos = next_tree(ts, group);
    v.kind = fragment_vis(p, inside(ts, group));
    if (v.kind != VisKind::Inherited) v.tokens = Range{idx(group), idx(c.pos)};
  }
}

// What the tokens after the attributes and the visibility start.
enum class Lead : std::uint8_t {
  None, Fn, Static, Const, Enum, ExternCrate, ForeignMod, Impl, MacroCall, MacroDef,
  Mod, Struct, Trait, Type, Union, Use, Default
};

// `path ! name? (..)`, as in `foo!{}`, `a::b!(..);`, `macro_rules! m {..}`.
bool macro_call_ahead(const Parser& p, const Cur& c) {
  std::size_t i = c.pos;
  if (p.path_sep(c, i)) i += 2;
  for (;;) {
    if (!p.ident(c, i)) return false;
    ++i;
    if (!p.path_sep(c, i)) break;
    i += 2;
  }
  if (!p.punct(c, i, '!')) return false;
  ++i;
  if (p.ident(c, i)) ++i;
  return p.any_open(c, i) && p.tok(i).delim != Delim::None;
}

// An ABI string literal: plain or raw, not byte or C strings.
bool abi_literal(const Token& t) {
  const std::string& s = t.text;
  if (t.kind != Kind::Literal || s.empty()) return false;
  return s[0] == '"' || (s[0] == 'r' && s.size() > 1 && (s[1] == '"' || s[1] == '#'));
}

// The literal of an ABI at `i`: the literal itself, or a None group
// (a `$abi:literal` fragment) around exactly one.  -1 when there is none.
std::int32_t abi_at(const Parser& p, const Cur& c, std::size_t i) {
  if (p.literal(c, i)) return idx(i);
  if (p.open(c, i, Delim::None)) {
    Cur in = inside(p.ts(), i);
    if (p.literal(in, in.pos) && in.pos + 1 == in.end) return idx(in.pos);
  }
  return -1;
}

// `extern "abi"? {` starting at the `extern` at `i`.
bool foreign_block_ahead(const Parser& p, const Cur& c, std::size_t i) {
  ++i;
  if (abi_at(p, c, i) >= 0) ++i;
  return p.open(c, i, Delim::Brace);
}

Lead classify(const Parser& p, const Cur& c) {
  if (c.done()) return Lead::None;
  const std::size_t i = c.pos;
  const Token& t = p.tok(i);
  if (t.kind != Kind::Ident || t.raw) return macro_call_ahead(p, c) ? Lead::MacroCall : Lead::None;
  const std::string& w = t.text;
  if (w == "fn" || w == "async") return Lead::Fn;
  if (w == "const") {
    const bool fn = p.kw(c, i + 1, "fn") || p.kw(c, i + 1, "async") ||
                    p.kw(c, i + 1, "unsafe") || p.kw(c, i + 1, "extern");
    return fn ? Lead::Fn : Lead::Const;
  }
  if (w == "unsafe") {
    if (p.kw(c, i + 1, "impl")) return Lead::Impl;
    if (p.kw(c, i + 1, "trait") || p.kw(c, i + 1, "auto")) return Lead::Trait;
    if (p.kw(c, i + 1, "mod")) return Lead::Mod;
    if (p.kw(c, i + 1, "extern") && foreign_block_ahead(p, c, i + 1)) return Lead::ForeignMod;
    return Lead::Fn;
  }
  if (w == "extern") {
    if (p.kw(c, i + 1, "crate")) return Lead::ExternCrate;
    return foreign_block_ahead(p, c, i) ? Lead::ForeignMod : Lead::Fn;
  }
  if (w == "static") return Lead::Static;
  if (w == "struct") return Lead::Struct;
  if (w == "enum") return Lead::Enum;
  if (w == "impl") return Lead::Impl;
  if (w == "trait") return Lead::Trait;
  if (w == "type") return Lead::Type;
  if (w == "use") return Lead::Use;
  if (w == "mod") return Lead::Mod;
  if (w == "macro") return Lead::MacroDef;
  if (macro_call_ahead(p, c)) return Lead::MacroCall;
  if (w == "union" && p.ident(c, i + 1)) return Lead::Union;
  if (w == "auto" && p.kw(c, i + 1, "trait")) return Lead::Trait;
  if (w == "default") {
    static const char* const kNext[] = {"fn", "impl", "unsafe", "const", "async",
                                        "extern", "type", "static"};
    for (const char* n : kNext) {
      if (p.kw(c, i + 1, n)) return Lead::Default;
    }
  }
  return Lead::None;
}

// Every tree up to the next `;` of this level, which must be there; `r`
// gets the trees, which must be at least one.
bool expr_to_semi(Parser& p, Cur& c, Range* r) {
  const std::size_t start = c.pos;
  while (!c.done() && !p.punct(c, c.pos, ';')) c.pos = next_tree(p.ts(), c.pos);
  if (c.pos == start) return p.expected(c, "expression");
  if (c.done()) return p.expected(c, "`;`");
  if (r) *r = Range{idx(start), idx(c.pos)};
  ++c.pos;
  return true;
}

// Steps over an item header to its end: a `{...}` body when `brace`, a `;`
// when `semi`, whichever comes first outside angle brackets (a `;` there
// ends the header either way).  `saw_eq` is
// set when a `=` stands outside angle brackets before the end.
bool skip_header(Parser& p, Cur& c, bool brace, bool semi, bool* saw_eq) {
  long angle = 0;
  bool after_minus = false;  // the previous token was a joint `-`
  while (!c.done()) {
    const Token& t = p.tok(c.pos);
    if (angle == 0) {
      if (brace && is_open(t, Delim::Brace)) {
        c.pos = next_tree(p.ts(), c.pos);
        return true;
      }
      if (is_punct(t, ';')) {
        if (!semi) return p.expected(c, "`{`");
        ++c.pos;
        return true;
      }
      if (saw_eq && is_punct(t, '=')) *saw_eq = true;
    }
    if (is_punct(t, '<')) {
      ++angle;
    } else if (is_punct(t, '>') && !after_minus && angle > 0) {
      --angle;
    }
    after_minus = is_punct(t, '-') && t.joint;
    c.pos = next_tree(p.ts(), c.pos);
  }
  return p.expected(c, brace ? (semi ? "`{` or `;`" : "`{`") : "`;`");
}

// The function rule after the attributes and the visibility.
bool parse_fn(Parser& p, Cur& c, FnItem& f, bool need_body, bool& bodiless) {
  const Tokens& ts = p.ts();
  if (p.kw(c, c.pos, "const")) f.const_kw = idx(c.pos++);
  if (p.kw(c, c.pos, "async")) f.async_kw = idx(c.pos++);
  if (p.kw(c, c.pos, "unsafe")) f.unsafe_kw = idx(c.pos++);
  if (p.kw(c, c.pos, "extern")) {
    f.extern_kw = idx(c.pos++);
    const std::int32_t abi = abi_at(p, c, c.pos);
    if (abi >= 0) {
      if (!abi_literal(ts[static_cast<std::size_t>(abi)])) {
        return p.fail(static_cast<std::size_t>(abi), "expected a string literal as the ABI");
      }
      f.abi = abi;
      c.pos = next_tree(ts, c.pos);
    }
  }
  if (!p.kw(c, c.pos, "fn")) return p.expected(c, "`fn`");
  f.fn_kw = idx(c.pos++);
  if (!parse_name(p, c, &f.name)) return false;

  if (p.punct(c, c.pos, '<')) {
    const std::size_t start = c.pos;
    if (!parse_generic_params(p, c, 0)) return false;
    f.generics = Range{idx(start), idx(c.pos)};
  }

  if (!p.open(c, c.pos, Delim::Paren)) return p.expected(c, "`(`");
  f.params = idx(c.pos);
  Cur in = inside(ts, c.pos);
  c.pos = next_tree(ts, c.pos);
  while (!in.done()) {
    if (f.variadic >= 0) return p.fail(in.pos, "`...` must be the last parameter");
    if (!parse_attrs(p, in, nullptr)) return false;
    if (in.done()) return p.expected(in, "parameter");
    std::size_t j = in.pos;  // a receiver: `self`, `mut self`, `&'a mut self`, `self: T`
    const bool by_ref = p.punct(in, j, '&');
    if (by_ref) {
      ++j;
      if (p.lifetime(in, j)) j += 2;
    }
    if (p.kw(in, j, "mut")) ++j;
    if (p.kw(in, j, "self") && (j + 1 == in.end || p.punct(in, j + 1, ','))) {
      in.pos = j + 1;
      ++f.param_count;
    } else if (!by_ref && p.kw(in, j, "self") && p.colon(in, j + 1)) {
      in.pos = j + 2;
      if (!parse_type(p, in, 0, Plus::Yes)) return false;
      ++f.param_count;
    } else if (p.dots3(in, in.pos)) {
      f.variadic = idx(in.pos);
      in.pos += 3;
    } else {
      // `pattern: Type`; the pattern is every tree up to the first `:`.
      const std::size_t pat = in.pos;
      while (!in.done() && !p.colon(in, in.pos) && !p.punct(in, in.pos, ',')) {
        in.pos = p.path_sep(in, in.pos) ? in.pos + 2 : next_tree(ts, in.pos);
      }
      if (in.pos == pat) return p.expected(in, "parameter");
      if (!p.colon(in, in.pos)) return p.expected(in, "`:`");
      ++in.pos;
      if (p.dots3(in, in.pos)) {
        f.variadic = idx(in.pos);
        in.pos += 3;
      } else {
        if (!parse_type(p, in, 0, Plus::Yes)) return false;
        ++f.param_count;
      }
    }
    if (in.done()) break;
    if (!p.punct(in, in.pos, ',')) return p.expected(in, "`,` or `)`");
    ++in.pos;
  }

  if (p.arrow(c, c.pos)) {
    const std::size_t start = c.pos;
    c.pos += 2;
    if (!parse_type(p, c, 0, Plus::Yes)) return false;
    f.ret = Range{idx(start), idx(c.pos)};
  }
  if (p.kw(c, c.pos, "where")) {
    const std::size_t start = c.pos;
    if (!parse_where_clause(p, c, 0)) return false;
    f.where_clause = Range{idx(start), idx(c.pos)};
  }
  if (p.open(c, c.pos, Delim::Brace)) {
    f.body = idx(c.pos);
    c.pos = next_tree(ts, c.pos);
    return true;
  }
  if (!need_body && p.punct(c, c.pos, ';')) {
    bodiless = true;
    ++c.pos;
    return true;
  }
  return p.expected(c, need_body ? "`{`" : "`{` or `;`");
}

// `static mut? NAME: Type = expr;`, at `static`.
bool parse_static(Parser& p, Cur& c, StaticItem& s) {
  s.static_kw = idx(c.pos++);
  if (p.kw(c, c.pos, "mut")) s.mut_kw = idx(c.pos++);
  if (!parse_name(p, c, &s.name)) return false;
  if (!p.colon(c, c.pos)) return p.expected(c, "`:`");
  ++c.pos;
  const std::size_t ty = c.pos;
  if (!parse_type(p, c, 0, Plus::Yes)) return false;
  s.ty = Range{idx(ty), idx(c.pos)};
  if (!p.punct(c, c.pos, '=')) return p.expected(c, "`=`");
  ++c.pos;
  return expr_to_semi(p, c, &s.expr);
}

// `const NAME<..>?: Type = expr;` or `const _: ...`, at `const`.  Without
// `= expr` it is not a const item of a module.
bool parse_const(Parser& p, Cur& c, bool& has_value) {
  ++c.pos;
  std::int32_t name = -1;
  if (p.kw(c, c.pos, "_")) {
    ++c.pos;
  } else if (!parse_name(p, c, &name)) {
    return false;
  }
  if (p.punct(c, c.pos, '<') && !parse_generic_params(p, c, 0)) return false;
  if (!p.colon(c, c.pos)) return p.expected(c, "`:`");
  ++c.pos;
  if (!parse_type(p, c, 0, Plus::Yes)) return false;
  if (p.kw(c, c.pos, "where") && !parse_where_clause(p, c, 0)) return false;
  has_value = p.punct(c, c.pos, '=');
  if (!has_value) {
    if (!p.punct(c, c.pos, ';')) return p.expected(c, "`=`");
    ++c.pos;
    return true;
  }
  ++c.pos;
  return expr_to_semi(p, c, nullptr);
}

// `name`, or `_` where `underscore` allows it.
bool name_or_underscore(Parser& p, Cur& c, bool underscore) {
  if (underscore && p.kw(c, c.pos, "_")) {
    ++c.pos;
    return true;
  }
  std::int32_t name = -1;
  return parse_name(p, c, &name);
}

// `path ! name? group ;?`, at the path.
bool parse_macro_call(Parser& p, Cur& c) {
  while (!c.done() && !p.punct(c, c.pos, '!')) ++c.pos;  // the path, checked by classify
  if (c.done()) return p.expected(c, "`!`");
  ++c.pos;
  if (p.ident(c, c.pos)) ++c.pos;
  if (!p.any_open(c, c.pos)) return p.expected(c, "`(`, `[` or `{`");
  const bool brace = p.open(c, c.pos, Delim::Brace);
  c.pos = next_tree(p.ts(), c.pos);
  if (brace) return true;
  if (!p.punct(c, c.pos, ';')) return p.expected(c, "`;`");
  ++c.pos;
  return true;
}

// The item of kind `lead` after the attributes and visibility, other than
// functions and statics.
bool parse_other(Parser& p, Cur& c, Lead lead, ItemKind& kind) {
  const Tokens& ts = p.ts();
  switch (lead) {
    case Lead::Const: {
      bool has_value = false;
      if (!parse_const(p, c, has_value)) return false;
      kind = has_value ? ItemKind::Const : ItemKind::Verbatim;
      return true;
    }
    case Lead::Enum:
    case Lead::Struct:
    case Lead::Union:
      ++c.pos;
      if (!name_or_underscore(p, c, false)) return false;
      kind = lead == Lead::Enum ? ItemKind::Enum
             : lead == Lead::Struct ? ItemKind::Struct : ItemKind::Union;
      return skip_header(p, c, true, lead == Lead::Struct, nullptr);
    case Lead::Trait: {
      if (p.kw(c, c.pos, "unsafe")) ++c.pos;
      if (p.kw(c, c.pos, "auto")) ++c.pos;
      ++c.pos;  // `trait`
      if (!name_or_underscore(p, c, false)) return false;
      bool alias = false;
      if (!skip_header(p, c, true, true, &alias)) return false;
      if (!alias && is_punct(ts[c.pos - 1], ';')) {
        return p.fail(c.pos - 1, "expected `{` or `=`, found `;`");
      }
      kind = alias ? ItemKind::TraitAlias : ItemKind::Trait;
      return true;
    }
    case Lead::Type: {
      ++c.pos;
      if (!name_or_underscore(p, c, false)) return false;
      bool value = false;
      if (!skip_header(p, c, false, true, &value)) return false;
      kind = value ? ItemKind::Type : ItemKind::Verbatim;
      return true;
    }
    case Lead::Impl:
      if (p.kw(c, c.pos, "unsafe")) ++c.pos;
      ++c.pos;  // `impl`
      kind = ItemKind::Impl;
      return skip_header(p, c, true, false, nullptr);
    case Lead::Mod:
      if (p.kw(c, c.pos, "unsafe")) ++c.pos;
      ++c.pos;  // `mod`
      if (!name_or_underscore(p, c, false)) return false;
      kind = ItemKind::Mod;
      if (p.open(c, c.pos, Delim::Brace)) {
        c.pos = next_tree(ts, c.pos);
        return true;
      }
      if (!p.punct(c, c.pos, ';')) return p.expected(c, "`;` or `{`");
      ++c.pos;
      return true;
    case Lead::Use:
      ++c.pos;
      kind = ItemKind::Use;
      return expr_to_semi(p, c, nullptr);
    case Lead::ExternCrate:
      c.pos += 2;  // `extern crate`
      if (p.kw(c, c.pos, "self")) {
        ++c.pos;
      } else if (!name_or_underscore(p, c, false)) {
        return false;
      }
      if (p.kw(c, c.pos, "as")) {
        ++c.pos;
        if (!name_or_underscore(p, c, true)) return false;
      }
      if (!p.punct(c, c.pos, ';')) return p.expected(c, "`;`");
      ++c.pos;
      kind = ItemKind::ExternCrate;
      return true;
    case Lead::ForeignMod:
      if (p.kw(c, c.pos, "unsafe")) ++c.pos;
      ++c.pos;  // `extern`
      if (!p.open(c, c.pos, Delim::Brace)) c.pos = next_tree(ts, c.pos);  // the ABI
      c.pos = next_tree(ts, c.pos);  // the block, checked by classify
      kind = ItemKind::ForeignMod;
      return true;
    case Lead::MacroCall:
      kind = ItemKind::Macro;
      return parse_macro_call(p, c);
    case Lead::MacroDef:
      ++c.pos;  // `macro`
      if (!name_or_underscore(p, c, false)) return false;
      if (p.open(c, c.pos, Delim::Paren)) c.pos = next_tree(ts, c.pos);
      if (!p.open(c, c.pos, Delim::Brace)) return p.expected(c, "`{`");
      c.pos = next_tree(ts, c.pos);
      kind = ItemKind::Macro;
      return true;
    case Lead::None:
    case Lead::Fn:
    case Lead::Static:
    case Lead::Default:
      break;
  }
  return p.expected(c, "an item");
}

// Attributes and visibility, with which every item starts.
bool parse_head(Parser& p, Cur& c, std::vector<Attribute>& attrs, Visibility& vis) {
  if (!parse_attrs(p, c, &attrs)) return false;
  parse_vis(p, c, vis);
  return true;
}

}  // namespace

bool parse_attrs(Parser& p, Cur& c, std::vector<Attribute>* out) {
  while (p.punct(c, c.pos, '#')) {
    Attribute a;
    a.pound = idx(c.pos);
    const std::size_t i = c.pos + 1;
    if (p.punct(c, i, '!') && p.open(c, i + 1, Delim::Bracket)) {
      return p.fail(i, "an inner attribute is not permitted here");
    }
    if (!p.open(c, i, Delim::Bracket)) {
      Cur at{i, c.end};
      return p.expected(at, "`[`");
    }
    a.bracket = idx(i);
    if (!attr_path(p, i, out ? &a.path : nullptr)) return false;
    c.pos = next_tree(p.ts(), i);
    if (out) out->push_back(std::move(a));
  }
  return true;
}

bool parse_name(Parser& p, Cur& c, std::int32_t* out) {
  if (c.done()) return p.expected(c, "identifier");
  const Tokens& ts = p.ts();
  std::size_t i = c.pos;
  if (is_open(ts[i], Delim::None)) {
    Cur in = inside(ts, i);
    while (p.open(in, in.pos, Delim::None) && next_tree(ts, in.pos) == in.end) {
      in = inside(ts, in.pos);
    }
    if (!p.ident(in, in.pos) || in.pos + 1 != in.end) return p.expected(c, "identifier");
    i = in.pos;
  } else if (ts[i].kind != Kind::Ident) {
    return p.expected(c, "identifier");
  }
  const Token& t = ts[i];
  // Keywords of later editions name items in earlier ones; the compiler has
  // already parsed the item in its own edition, so such a name is valid there.
  const bool later_keyword = t.text == "async" || t.text == "await" || t.text == "dyn" ||
                             t.text == "try" || t.text == "gen";
  if (!t.raw && !later_keyword && is_reserved(t.text)) {
    if (t.text == "_") return p.fail(i, "expected identifier, found reserved identifier `_`");
    return p.fail(i, "expected identifier, found keyword `" + t.text + "`");
  }
  *out = idx(i);
  c.pos = next_tree(ts, c.pos);
  return true;
}

}  // namespace iparse

bool parse_item(const Tokens& input, Item& item, ParseError& err) {
  using namespace iparse;
  item = Item();
  if (!check_groups(input, err)) return false;
  Parser p(input, err);
  Cur c{0, input.size()};
  std::vector<Attribute> attrs;
  Visibility vis;
  if (!parse_head(p, c, attrs, vis)) return false;

  Lead lead = classify(p, c);
  bool verbatim = false;
  while (lead == Lead::Default) {  // `default fn`, `default impl`
    ++c.pos;
    verbatim = true;
    lead = classify(p, c);
  }
  ItemKind kind = ItemKind::Verbatim;
  if (lead == Lead::Fn) {
    bool bodiless = false;
    item.fn.attrs = std::move(attrs);
    item.fn.vis = vis;
    if (!parse_fn(p, c, item.fn, false, bodiless)) return false;
    kind = bodiless ? ItemKind::Verbatim : ItemKind::Fn;
  } else if (lead == Lead::Static) {
    item.stat.attrs = std::move(attrs);
    item.stat.vis = vis;
    if (!parse_static(p, c, item.stat)) return false;
    kind = ItemKind::Static;
  } else if (!parse_other(p, c, lead, kind)) {
    return false;
  }
  if (!c.done()) return p.unexpected(c);
  item.kind = verbatim ? ItemKind::Verbatim : kind;
  return true;
}

bool parse_fn_item(const Tokens& input, FnItem& item, ParseError& err) {
  using namespace iparse;
  item = FnItem();
  if (!check_groups(input, err)) return false;
  Parser p(input, err);
  Cur c{0, input.size()};
  if (!parse_head(p, c, item.attrs, item.vis)) return false;
  if (classify(p, c) != Lead::Fn) return p.expected(c, "`fn`");
  bool bodiless = false;
  if (!parse_fn(p, c, item, true, bodiless)) return false;
  if (!c.done()) return p.unexpected(c);
  return true;
}

bool is_reserved(const std::string& word) {
  static const char* const kWords[] = {
      // strict, all editions
      "as", "break", "const", "continue", "crate", "else", "enum", "extern", "false", "fn",
      "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref",
      "return", "self", "Self", "static", "struct", "super", "trait", "true", "type",
      "unsafe", "use", "where", "while",
      // strict since 2018
      "async", "await", "dyn",
      // reserved
      "abstract", "become", "box", "do", "final", "macro", "override", "priv", "typeof",
      "unsized", "virtual", "yield", "try", "gen",
      "_"};
  for (const char* w : kWords) {
    if (word == w) return true;
  }
  return false;
}

}  // namespace vorn
