// The parse phase: the item parser.  It walks one nesting level at a time with a cursor and
// steps over every group as a whole tree (through `match`), so neither deep
// types nor deep bodies cost stack.

#include "item.h"

namespace vorn {

namespace {

// A cursor over the trees of one level: the contents of one group, or the
// whole input.  `end` is the index of the group's Close token (or the
// input's size), so a cursor never leaves its group.
struct Cur {
  std::size_t pos;
  std::size_t end;
  bool done() const { return pos >= end; }
};

inline Cur inside(const Tokens& ts, std::size_t open) {
  return Cur{open + 1, static_cast<std::size_t>(ts[open].match)};
}

inline std::int32_t idx(std::size_t i) { return static_cast<std::int32_t>(i); }

// How a token reads in an error message.
Str found_text(const Token& t) {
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
      return Str("`") + (t.kind == Kind::Open ? kOpen[d] : kClose[d]) + "`";
    }
  }
  return "a token";
}

// The input and the first error.  Every failing step returns false after
// recording the error; nothing past the first error is reported.
class Parser {
 public:
  Parser(const Tokens& ts, ParseError& err) : ts_(ts), err_(err) {}

  const Tokens& ts() const { return ts_; }
  const Token& tok(std::size_t i) const { return ts_[i]; }

  // Token shapes at `i`, each false at or past the cursor's end.
  bool punct(const Cur& c, std::size_t i, char ch) const {
    return i < c.end && is_punct(ts_[i], ch);
  }
  bool kw(const Cur& c, std::size_t i, const char* word) const {
    return i < c.end && is_ident(ts_[i], word);
  }
  bool ident(const Cur& c, std::size_t i) const {
    return i < c.end && ts_[i].kind == Kind::Ident;
  }
  bool open(const Cur& c, std::size_t i, Delim d) const {
    return i < c.end && is_open(ts_[i], d);
  }
  // `::`
  bool path_sep(const Cur& c, std::size_t i) const {
    return punct(c, i, ':') && ts_[i].joint && punct(c, i + 1, ':');
  }
  // A `:` that does not start a `::`.
  bool colon(const Cur& c, std::size_t i) const { return punct(c, i, ':') && !path_sep(c, i); }
  // `->`
  bool arrow(const Cur& c, std::size_t i) const {
    return punct(c, i, '-') && ts_[i].joint && punct(c, i + 1, '>');
  }

  bool fail(std::size_t at, const Str& message) {
    err_.message = message;
    err_.at = at < ts_.size() ? idx(at) : -1;
    return false;
  }
  // "expected WHAT, found X" at the cursor, or "unexpected end of input,
  // expected WHAT" at the end of the cursor's group.
  bool expected(const Cur& c, const char* what) {
    if (c.done()) return fail(c.end, Str("unexpected end of input, expected ") + what);
    return fail(c.pos, Str("expected ") + what + ", found " + found_text(ts_[c.pos]));
  }

 private:
  const Tokens& ts_;
  ParseError& err_;
};

// Angle brackets of generics and types, counted on one level: `<` opens,
// `>` closes unless it ends a `->`.
struct Angles {
  long depth = 0;
  bool after_minus = false;  // the previous token was a joint `-`
  void step(const Token& t) {
    if (is_punct(t, '<')) {
      ++depth;
    } else if (is_punct(t, '>') && !after_minus && depth > 0) {
      --depth;
    }
    after_minus = is_punct(t, '-') && t.joint;
  }
};

// A path `::? a :: b ...` at the start of `in`, inside any None groups that
// open there (a `$m:meta` fragment).  False when an identifier is missing;
// `rest` is then where it was expected.
bool read_path(const Parser& p, Cur in, Vec<std::int32_t>& path, Cur& rest) {
  while (p.open(in, in.pos, Delim::None)) in = inside(p.ts(), in.pos);
  if (p.path_sep(in, in.pos)) in.pos += 2;
  for (;;) {
    if (!p.ident(in, in.pos)) {
      rest = in;
      return false;
    }
    path.push_back(idx(in.pos));
    ++in.pos;
    if (!p.path_sep(in, in.pos)) break;
    in.pos += 2;
  }
  rest = in;
  return true;
}

// A run of outer attributes `#[...]`, each appended to `out`.  Only the
// paths are read: the attribute's own and, for `unsafe(...)`, the one inside.
bool parse_attrs(Parser& p, Cur& c, Vec<Attribute>& out) {
  const Tokens& ts = p.ts();
  while (p.punct(c, c.pos, '#')) {
    const std::size_t i = c.pos + 1;
    if (p.punct(c, i, '!') && p.open(c, i + 1, Delim::Bracket)) {
      return p.fail(i, "an inner attribute is not permitted here");
    }
    if (!p.open(c, i, Delim::Bracket)) {
      Cur at{i, c.end};
      return p.expected(at, "`[`");
    }
    Attribute a;
    a.pound = idx(c.pos);
    a.bracket = idx(i);
    Cur rest{0, 0};
    if (!read_path(p, inside(ts, i), a.path, rest)) return p.expected(rest, "identifier");
    if (a.path.size() == 1 && is_ident(ts[static_cast<std::size_t>(a.path[0])], "unsafe") &&
        p.open(rest, rest.pos, Delim::Paren)) {
      Cur ignored{0, 0};
      if (!read_path(p, inside(ts, rest.pos), a.inner_path, ignored)) a.inner_path.clear();
    }
    c.pos = next_tree(ts, i);
    out.push_back(move(a));
  }
  return true;
}

// True when the None group at `open` holds nothing but further None groups.
bool empty_fragment(const Parser& p, std::size_t open) {
  std::size_t begin = open, end = next_tree(p.ts(), open);
  look_through(p.ts(), begin, end);
  return begin == end;
}

// `pub`, `pub(...)`, or a `$v:vis` fragment (a None group, empty for the
// inherited visibility).
void parse_vis(const Parser& p, Cur& c, Visibility& v) {
  const std::size_t start = c.pos;
  if (p.kw(c, c.pos, "pub")) {
    ++c.pos;
    if (p.open(c, c.pos, Delim::Paren)) c.pos = next_tree(p.ts(), c.pos);
    v.written = true;
  } else if (p.open(c, c.pos, Delim::None)) {
    c.pos = next_tree(p.ts(), c.pos);
    v.written = !empty_fragment(p, start);
  }
  if (v.written) v.tokens = Range{idx(start), idx(c.pos)};
}

// The literal of an ABI at `i`: the literal itself, or a None group (a
// `$abi:literal` fragment) around exactly one.  -1 when there is none.
std::int32_t abi_at(const Parser& p, const Cur& c, std::size_t i) {
  return i < c.end ? single(p.ts(), i, Kind::Literal) : -1;
}

// `const? async? unsafe? (extern "abi"?)? fn` at the cursor.
bool fn_ahead(const Parser& p, const Cur& c) {
  std::size_t i = c.pos;
  if (p.kw(c, i, "const")) ++i;
  if (p.kw(c, i, "async")) ++i;
  if (p.kw(c, i, "unsafe")) ++i;
  if (p.kw(c, i, "extern")) {
    ++i;
    if (abi_at(p, c, i) >= 0) i = next_tree(p.ts(), i);
  }
  return p.kw(c, i, "fn");
}

// An identifier, or a None group holding one; `$crate` names nothing.
bool parse_name(Parser& p, Cur& c, std::int32_t& out) {
  if (c.done()) return p.expected(c, "identifier");
  out = single(p.ts(), c.pos, Kind::Ident);
  if (out < 0 || is_dollar_crate(p.ts()[static_cast<std::size_t>(out)])) {
    return p.expected(c, "identifier");
  }
  c.pos = next_tree(p.ts(), c.pos);
  return true;
}

// Parameters in the group at `open`: every element but a `...` marker
// counts, receivers included.  Elements end at a `,` outside angle brackets.
std::int32_t count_params(const Parser& p, std::size_t open) {
  const Tokens& ts = p.ts();
  Cur in = inside(ts, open);
  std::int32_t count = 0;
  while (!in.done()) {
    while (p.punct(in, in.pos, '#') && p.open(in, in.pos + 1, Delim::Bracket)) {
      in.pos = next_tree(ts, in.pos + 1);  // the element's attributes
    }
    const std::size_t start = in.pos;
    Angles angles;
    while (!in.done() && !(angles.depth == 0 && p.punct(in, in.pos, ','))) {
      angles.step(ts[in.pos]);
      in.pos = next_tree(ts, in.pos);
    }
    const std::size_t end = in.pos;
    const bool variadic = end >= start + 3 && is_punct(ts[end - 1], '.') &&
                          is_punct(ts[end - 2], '.') && is_punct(ts[end - 3], '.');
    if (end > start && !variadic) ++count;
    if (!in.done()) ++in.pos;  // the `,`
  }
  return count;
}

// The function rule after the attributes and the visibility.  Without
// `need_body`, a `;` in place of the body sets `bodiless`.
bool parse_fn(Parser& p, Cur& c, FnItem& f, bool need_body, bool& bodiless) {
  const Tokens& ts = p.ts();
  if (p.kw(c, c.pos, "const")) f.const_kw = idx(c.pos++);
  if (p.kw(c, c.pos, "async")) ++c.pos;
  if (p.kw(c, c.pos, "unsafe")) f.unsafe_kw = idx(c.pos++);
  if (p.kw(c, c.pos, "extern")) {
    f.extern_kw = idx(c.pos++);
    f.abi = abi_at(p, c, c.pos);  // the literal, also inside a fragment
    if (f.abi >= 0) c.pos = next_tree(ts, c.pos);
  }
  if (!p.kw(c, c.pos, "fn")) return p.expected(c, "`fn`");
  ++c.pos;
  if (!parse_name(p, c, f.name)) return false;

  if (p.punct(c, c.pos, '<')) {  // generic parameters, dropped by the expansions
    Angles angles;
    do {
      angles.step(ts[c.pos]);
      c.pos = next_tree(ts, c.pos);
    } while (angles.depth > 0 && !c.done());
    if (angles.depth > 0) return p.expected(c, "`>`");
  }

  if (!p.open(c, c.pos, Delim::Paren)) return p.expected(c, "`(`");
  f.param_count = count_params(p, c.pos);
  c.pos = next_tree(ts, c.pos);
  f.has_return = p.arrow(c, c.pos);

  // The return type and the where-clause run up to the body: the first brace
  // group outside angle brackets (a const argument `{N}` stands inside them),
  // also inside the None group of a `$b:block` fragment.
  Angles angles;
  while (!c.done()) {
    const Token& t = ts[c.pos];
    const std::int32_t body = single(ts, c.pos, Kind::Open);
    if (angles.depth == 0 && body >= 0 &&
        is_open(ts[static_cast<std::size_t>(body)], Delim::Brace)) {
      f.body = body;
      c.pos = next_tree(ts, c.pos);
      return true;
    }
    if (is_punct(t, ';')) {
      if (need_body) return p.expected(c, "`{`");
      bodiless = true;
      ++c.pos;
      return true;
    }
    angles.step(t);
    c.pos = next_tree(ts, c.pos);
  }
  return p.expected(c, need_body ? "`{`" : "`{` or `;`");
}

// `static mut? NAME: Type = expr;`, at `static`.  The type ends at the first
// `=` outside angle brackets; `Iterator<Item = u8>` keeps its own.
bool parse_static(Parser& p, Cur& c, StaticItem& s) {
  const Tokens& ts = p.ts();
  ++c.pos;
  if (p.kw(c, c.pos, "mut")) s.mut_kw = idx(c.pos++);
  if (!parse_name(p, c, s.name)) return false;
  if (!p.colon(c, c.pos)) return p.expected(c, "`:`");
  ++c.pos;
  const std::size_t ty = c.pos;
  Angles angles;
  while (!c.done()) {
    const Token& t = ts[c.pos];
    if (is_punct(t, ';') || (angles.depth == 0 && is_punct(t, '='))) break;
    angles.step(t);
    c.pos = next_tree(ts, c.pos);
  }
  if (c.pos == ty) return p.expected(c, "type");
  s.ty = Range{idx(ty), idx(c.pos)};
  if (!p.punct(c, c.pos, '=')) return p.expected(c, "`=`");
  ++c.pos;
  const std::size_t expr = c.pos;
  while (!c.done() && !p.punct(c, c.pos, ';')) c.pos = next_tree(ts, c.pos);
  if (c.pos == expr) return p.expected(c, "expression");
  if (c.done()) return p.expected(c, "`;`");
  s.expr = Range{idx(expr), idx(c.pos)};
  ++c.pos;
  return true;
}

// The whole input, or the inside of None groups that make up all of it (an
// item handed over as one `$i:item` fragment).
Cur whole(const Tokens& ts) {
  Cur c{0, ts.size()};
  look_through(ts, c.pos, c.end);
  return c;
}

}  // namespace

bool parse_item(const Tokens& input, Item& item, ParseError& err) {
  item = Item();
  Parser p(input, err);
  Cur c = whole(input);
  Vec<Attribute> attrs;
  Visibility vis;
  if (!parse_attrs(p, c, attrs)) return false;
  parse_vis(p, c, vis);
  if (fn_ahead(p, c)) {
    bool bodiless = false;
    item.fn.attrs = move(attrs);
    item.fn.vis = vis;
    if (!parse_fn(p, c, item.fn, false, bodiless)) return false;
    item.kind = bodiless ? ItemKind::Other : ItemKind::Fn;
  } else if (p.kw(c, c.pos, "static")) {
    item.static_item.attrs = move(attrs);
    item.static_item.vis = vis;
    if (!parse_static(p, c, item.static_item)) return false;
    item.kind = ItemKind::Static;
  } else {
    return true;  // some other kind of item: refused without reading it
  }
  if (!c.done()) return p.fail(c.pos, "unexpected token");
  return true;
}

bool parse_fn_item(const Tokens& input, Item& item, ParseError& err) {
  item = Item();
  Parser p(input, err);
  Cur c = whole(input);
  if (!parse_attrs(p, c, item.fn.attrs)) return false;
  parse_vis(p, c, item.fn.vis);
  if (!fn_ahead(p, c)) return p.expected(c, "`fn`");
  bool bodiless = false;
  if (!parse_fn(p, c, item.fn, true, bodiless)) return false;
  if (!c.done()) return p.fail(c.pos, "unexpected token");
  item.kind = ItemKind::Fn;
  return true;
}

}  // namespace vorn
