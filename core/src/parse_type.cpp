// The type grammar: types, paths, generic arguments, bounds, generic
// parameters and where-clauses.
//
// Types are parsed for real (not skipped) so that the end of a type is found
// where the compiler would find it: `Vec<u8>= x` ends before `=`, a return
// type ends before `where` or the body, `Box<dyn Fn(u8) -> u8 + Send>` keeps
// `+ Send` with the `dyn`.
//
// The grammar nests, so these functions recurse; every recursion goes
// through a step that adds one to `depth`, and parse_type, parse_bound and
// parse_path refuse to go past kMaxTypeDepth.  Runs of prefixes (`&&&T`,
// `*const *mut T`) are a loop.  Expressions inside types (array lengths,
// const arguments in braces) are opaque trees and never entered.
#include "parse.h"

namespace vorn {
namespace iparse {

namespace {

struct PathForm {
  int segments = 0;
  bool leading = false;  // `::a`
  bool sugar = false;    // the last segment has `(..)` arguments
};

bool parse_path(Parser& p, Cur& c, int depth, PathForm* form);
bool generic_args(Parser& p, Cur& c, int depth);
bool parse_bound(Parser& p, Cur& c, int depth);

// Words that may be a path segment.  Keywords of later editions (`async`,
// `await`, `try`, `gen`) are plain identifiers in earlier ones, and the
// tokens do not say which edition wrote them, so they pass.
bool path_word(const Token& t) {
  if (t.kind != Kind::Ident) return false;
  if (t.raw) return true;
  const std::string& w = t.text;
  if (w == "self" || w == "Self" || w == "super" || w == "crate" || w == "async" ||
      w == "await" || w == "try" || w == "gen") {
    return true;
  }
  return !is_reserved(w);
}

bool path_start(const Parser& p, const Cur& c) {
  return p.path_sep(c, c.pos) || (!c.done() && path_word(p.tok(c.pos)));
}

// A const generic argument: a literal, `-` literal, `true`/`false`, or a
// block `{...}`.  Consumes it and returns true, or leaves the cursor alone.
bool const_arg(const Parser& p, Cur& c) {
  if (p.literal(c, c.pos) || p.kw(c, c.pos, "true") || p.kw(c, c.pos, "false")) {
    ++c.pos;
    return true;
  }
  if (p.punct(c, c.pos, '-') && p.literal(c, c.pos + 1)) {
    c.pos += 2;
    return true;
  }
  if (p.open(c, c.pos, Delim::Brace)) {
    c.pos = next_tree(p.ts(), c.pos);
    return true;
  }
  return false;
}

// `: 'a + 'b` after a lifetime; the lifetimes may be none, a trailing `+`
// is fine.
void lifetime_bounds(const Parser& p, Cur& c) {
  while (p.lifetime(c, c.pos)) {
    c.pos += 2;
    if (!p.punct(c, c.pos, '+')) break;
    ++c.pos;
  }
}

// After a type that may take `+ Bound` terms, at the `+`.
bool plus_tail(Parser& p, Cur& c, int depth) {
  ++c.pos;
  if (!bound_start(p, c)) return true;
  return parse_bounds(p, c, depth + 1);
}

// An optional `-> Type` after a parenthesized argument list.
bool return_type(Parser& p, Cur& c, int depth) {
  if (!p.arrow(c, c.pos)) return true;
  c.pos += 2;
  return parse_type(p, c, depth + 1, Plus::No);
}

// `(A, B) -> R` arguments of a path segment such as `Fn`; at the `(`.
bool fn_sugar(Parser& p, Cur& c, int depth) {
  std::size_t open = c.pos;
  Cur in = inside(p.ts(), open);
  while (!in.done()) {
    if (!parse_type(p, in, depth + 1, Plus::Yes)) return false;
    if (in.done()) break;
    if (!p.punct(in, in.pos, ',')) return p.expected(in, "`,` or `)`");
    ++in.pos;
  }
  c.pos = next_tree(p.ts(), open);
  return return_type(p, c, depth);
}

bool parse_path(Parser& p, Cur& c, int depth, PathForm* form) {
  if (depth > kMaxTypeDepth) return p.too_deep(c);
  PathForm f;
  if (p.path_sep(c, c.pos)) {
    c.pos += 2;
    f.leading = true;
  }
  for (;;) {
    if (c.done() || !path_word(p.tok(c.pos))) return p.expected(c, "identifier");
    ++c.pos;
    ++f.segments;
    if (p.punct(c, c.pos, '<')) {
      if (!generic_args(p, c, depth)) return false;
    } else if (p.path_sep(c, c.pos) && p.punct(c, c.pos + 2, '<')) {
      c.pos += 2;
      if (!generic_args(p, c, depth)) return false;
    } else if (p.open(c, c.pos, Delim::Paren)) {
      if (!fn_sugar(p, c, depth)) return false;
      f.sugar = true;
      break;
    }
    if (!p.path_sep(c, c.pos)) break;
    c.pos += 2;
  }
  if (form) *form = f;
  return true;
}

// One generic argument: a lifetime, a const argument, a type, a binding
// `Item = T` / `N = 3`, or a constraint `Item: Bounds`.
bool generic_arg(Parser& p, Cur& c, int depth) {
  if (p.lifetime(c, c.pos)) {
    c.pos += 2;
    return true;
  }
  if (const_arg(p, c)) return true;
  TypeShape shape;
  if (!parse_type(p, c, depth, Plus::Yes, &shape)) return false;
  if (!shape.simple_name) return true;
  if (p.punct(c, c.pos, '=')) {
    ++c.pos;
    if (const_arg(p, c)) return true;
    return parse_type(p, c, depth, Plus::Yes);
  }
  if (p.colon(c, c.pos)) {
    ++c.pos;
    if (!bound_start(p, c)) return true;
    return parse_bounds(p, c, depth);
  }
  return true;
}

// `<...>` after a path segment; at the `<`.
bool generic_args(Parser& p, Cur& c, int depth) {
  ++c.pos;
  for (;;) {
    if (p.punct(c, c.pos, '>')) {
      ++c.pos;
      return true;
    }
    if (c.done()) return p.expected(c, "`>`");
    if (!generic_arg(p, c, depth + 1)) return false;
    if (p.punct(c, c.pos, ',')) {
      ++c.pos;
    } else if (!p.punct(c, c.pos, '>')) {
      return p.expected(c, "`,` or `>`");
    }
  }
}

// `<T as Trait>::Name` or `<T>::Name`; at the `<`.
bool qualified_path(Parser& p, Cur& c, int depth) {
  ++c.pos;
  if (!parse_type(p, c, depth + 1, Plus::Yes)) return false;
  if (p.kw(c, c.pos, "as")) {
    ++c.pos;
    if (!parse_path(p, c, depth + 1, nullptr)) return false;
  }
  if (!p.punct(c, c.pos, '>')) return p.expected(c, "`>`");
  ++c.pos;
  if (!p.path_sep(c, c.pos)) return p.expected(c, "`::`");
  return parse_path(p, c, depth + 1, nullptr);
}

// `unsafe extern "C" fn(u8, name: u16, ...) -> R`, after any `for<..>`.
bool fn_pointer(Parser& p, Cur& c, int depth) {
  if (p.kw(c, c.pos, "unsafe")) ++c.pos;
  if (p.kw(c, c.pos, "extern")) {
    ++c.pos;
    if (p.literal(c, c.pos)) ++c.pos;
  }
  if (!p.kw(c, c.pos, "fn")) return p.expected(c, "`fn`");
  ++c.pos;
  if (!p.open(c, c.pos, Delim::Paren)) return p.expected(c, "`(`");
  std::size_t open = c.pos;
  Cur in = inside(p.ts(), open);
  bool variadic = false;
  while (!in.done()) {
    if (variadic) return p.fail(in.pos, "`...` must be the last parameter");
    if (!parse_attrs(p, in, nullptr)) return false;
    if (p.ident(in, in.pos) && p.colon(in, in.pos + 1)) in.pos += 2;  // a parameter name
    if (p.dots3(in, in.pos)) {
      in.pos += 3;
      variadic = true;
    } else if (!parse_type(p, in, depth + 1, Plus::Yes)) {
      return false;
    }
    if (in.done()) break;
    if (!p.punct(in, in.pos, ',')) return p.expected(in, "`,` or `)`");
    ++in.pos;
  }
  c.pos = next_tree(p.ts(), open);
  return return_type(p, c, depth);
}

// A path type, a macro in type position, or a bare trait object `Tr + Send`.
bool path_type(Parser& p, Cur& c, int depth, Plus plus, TypeShape* shape) {
  PathForm form;
  if (!parse_path(p, c, depth, &form)) return false;
  if (p.punct(c, c.pos, '!') && p.any_open(c, c.pos + 1) &&
      p.tok(c.pos + 1).delim != Delim::None) {
    c.pos = next_tree(p.ts(), c.pos + 1);
    return true;
  }
  if (plus == Plus::Yes && p.punct(c, c.pos, '+')) return plus_tail(p, c, depth);
  if (shape) shape->simple_name = form.segments == 1 && !form.leading && !form.sugar;
  return true;
}

// A type that starts with a group: `(..)` tuples and parentheses, `[..]`
// slices and arrays, or a None group (an opaque `$t:ty` fragment).
bool group_type(Parser& p, Cur& c, int depth, Plus plus) {
  const std::size_t open = c.pos;
  Cur in = inside(p.ts(), open);
  bool single = false;  // `(T)`: parentheses around one type
  switch (p.tok(open).delim) {
    case Delim::None:
      single = true;
      break;
    case Delim::Brace:
      return p.expected(c, "type");
    case Delim::Bracket:
      if (!parse_type(p, in, depth + 1, Plus::Yes)) return false;
      if (!in.done()) {
        if (!p.punct(in, in.pos, ';')) return p.expected(in, "`;` or `]`");
        ++in.pos;
        if (in.done()) return p.expected(in, "array length");
      }
      break;
    case Delim::Paren:
      if (in.done()) break;
      if (!parse_type(p, in, depth + 1, Plus::Yes)) return false;
      if (in.done()) {
        single = true;
        break;
      }
      for (;;) {
        if (!p.punct(in, in.pos, ',')) return p.expected(in, "`,` or `)`");
        ++in.pos;
        if (in.done()) break;
        if (!parse_type(p, in, depth + 1, Plus::Yes)) return false;
        if (in.done()) break;
      }
      break;
  }
  c.pos = next_tree(p.ts(), open);
  if (single && plus == Plus::Yes && p.punct(c, c.pos, '+')) return plus_tail(p, c, depth);
  return true;
}

// A type after its `&`/`*` prefixes.
bool type_base(Parser& p, Cur& c, int depth, Plus plus, TypeShape* shape) {
  if (c.done()) return p.expected(c, "type");
  const Token& t = p.tok(c.pos);
  if (t.kind == Kind::Open) return group_type(p, c, depth, plus);
  if (is_punct(t, '!')) {
    ++c.pos;
    return true;
  }
  if (is_punct(t, '<')) return qualified_path(p, c, depth);
  if (t.kind == Kind::Ident && !t.raw) {
    const std::string& w = t.text;
    if (w == "_") {
      ++c.pos;
      return true;
    }
    if (w == "fn" || w == "unsafe" || w == "extern") return fn_pointer(p, c, depth);
    if (w == "for") {
      ++c.pos;
      if (!p.punct(c, c.pos, '<')) return p.expected(c, "`<`");
      if (!parse_generic_params(p, c, depth + 1)) return false;
      if (p.kw(c, c.pos, "fn") || p.kw(c, c.pos, "unsafe") || p.kw(c, c.pos, "extern")) {
        return fn_pointer(p, c, depth);
      }
      // A bare trait object with a higher-ranked bound.
      if (!path_start(p, c)) return p.expected(c, "`fn` or a trait");
      if (!parse_path(p, c, depth, nullptr)) return false;
      if (plus == Plus::Yes && p.punct(c, c.pos, '+')) return plus_tail(p, c, depth);
      return true;
    }
    if (w == "impl" || (w == "dyn" && !p.path_sep(c, c.pos + 1))) {
      ++c.pos;
      if (plus == Plus::Yes) return parse_bounds(p, c, depth);
      return parse_bound(p, c, depth);
    }
  }
  if (!path_start(p, c)) return p.expected(c, "type");
  return path_type(p, c, depth, plus, shape);
}

bool parse_bound(Parser& p, Cur& c, int depth) {
  if (depth > kMaxTypeDepth) return p.too_deep(c);
  if (p.lifetime(c, c.pos)) {
    c.pos += 2;
    return true;
  }
  if (p.open(c, c.pos, Delim::None)) {  // a `$b` fragment
    c.pos = next_tree(p.ts(), c.pos);
    return true;
  }
  if (p.open(c, c.pos, Delim::Paren)) {
    std::size_t open = c.pos;
    Cur in = inside(p.ts(), open);
    if (!parse_bound(p, in, depth + 1)) return false;
    if (!in.done()) return p.expected(in, "`)`");
    c.pos = next_tree(p.ts(), open);
    return true;
  }
  // `use<'a, T>`: the parameters an `impl Trait` captures.
  if (p.kw(c, c.pos, "use") && p.punct(c, c.pos + 1, '<')) {
    ++c.pos;
    return generic_args(p, c, depth);
  }
  // Modifiers: `~const`, `const`, `async`, `?`, `for<'a>`.
  if (p.punct(c, c.pos, '~') && p.kw(c, c.pos + 1, "const")) {
    c.pos += 2;
  } else if (p.kw(c, c.pos, "const")) {
    ++c.pos;
  }
  if (p.kw(c, c.pos, "async") && (p.ident(c, c.pos + 1) || p.path_sep(c, c.pos + 1))) ++c.pos;
  if (p.punct(c, c.pos, '?')) ++c.pos;
  if (p.kw(c, c.pos, "for")) {
    ++c.pos;
    if (!p.punct(c, c.pos, '<')) return p.expected(c, "`<`");
    if (!parse_generic_params(p, c, depth + 1)) return false;
  }
  if (!path_start(p, c)) return p.expected(c, "a trait bound");
  return parse_path(p, c, depth, nullptr);
}

// One parameter of `<...>`, after its attributes.
bool generic_param(Parser& p, Cur& c, int depth) {
  if (p.lifetime(c, c.pos)) {
    c.pos += 2;
    if (p.colon(c, c.pos)) {
      ++c.pos;
      lifetime_bounds(p, c);
    }
    return true;
  }
  std::int32_t name = -1;
  if (p.kw(c, c.pos, "const")) {
    ++c.pos;
    if (!parse_name(p, c, &name)) return false;
    if (!p.colon(c, c.pos)) return p.expected(c, "`:`");
    ++c.pos;
    if (!parse_type(p, c, depth + 1, Plus::Yes)) return false;
    if (p.punct(c, c.pos, '=')) {
      ++c.pos;
      if (!const_arg(p, c) && !parse_type(p, c, depth + 1, Plus::No)) return false;
    }
    return true;
  }
  if (!parse_name(p, c, &name)) return false;
  if (p.colon(c, c.pos)) {
    ++c.pos;
    if (bound_start(p, c) && !parse_bounds(p, c, depth + 1)) return false;
  }
  if (p.punct(c, c.pos, '=')) {
    ++c.pos;
    return parse_type(p, c, depth + 1, Plus::Yes);
  }
  return true;
}

// `'a: 'b`, or `for<'a> Type: Bounds` with possibly empty bounds.
bool where_predicate(Parser& p, Cur& c, int depth) {
  if (p.lifetime(c, c.pos)) {
    c.pos += 2;
    if (!p.colon(c, c.pos)) return p.expected(c, "`:`");
    ++c.pos;
    lifetime_bounds(p, c);
    return true;
  }
  if (p.kw(c, c.pos, "for")) {
    ++c.pos;
    if (!p.punct(c, c.pos, '<')) return p.expected(c, "`<`");
    if (!parse_generic_params(p, c, depth + 1)) return false;
  }
  if (!parse_type(p, c, depth + 1, Plus::Yes)) return false;
  if (!p.colon(c, c.pos)) return p.expected(c, "`:`");
  ++c.pos;
  if (!bound_start(p, c)) return true;
  return parse_bounds(p, c, depth + 1);
}

}  // namespace

bool parse_type(Parser& p, Cur& c, int depth, Plus plus, TypeShape* shape) {
  if (shape) shape->simple_name = false;
  if (depth > kMaxTypeDepth) return p.too_deep(c);
  for (;;) {
    if (p.punct(c, c.pos, '&')) {
      ++c.pos;
      if (p.lifetime(c, c.pos)) c.pos += 2;
      if (p.kw(c, c.pos, "mut")) ++c.pos;
    } else if (p.punct(c, c.pos, '*')) {
      ++c.pos;
      if (!p.kw(c, c.pos, "const") && !p.kw(c, c.pos, "mut")) {
        return p.expected(c, "`const` or `mut`");
      }
      ++c.pos;
    } else {
      break;
    }
    // `&dyn A + B` is not a type: the `+` is left to the enclosing rule.
    plus = Plus::No;
    shape = nullptr;
  }
  return type_base(p, c, depth, plus, shape);
}

bool bound_start(const Parser& p, const Cur& c) {
  if (c.done()) return false;
  const Token& t = p.tok(c.pos);
  if (p.lifetime(c, c.pos) || p.path_sep(c, c.pos)) return true;
  if (is_punct(t, '?') || is_punct(t, '~')) return true;
  if (t.kind == Kind::Open) return t.delim == Delim::Paren || t.delim == Delim::None;
  if (t.kind != Kind::Ident) return false;
  return path_word(t) || is_ident(t, "for") || is_ident(t, "use") || is_ident(t, "const");
}

bool parse_bounds(Parser& p, Cur& c, int depth) {
  if (!parse_bound(p, c, depth)) return false;
  while (p.punct(c, c.pos, '+')) {
    ++c.pos;
    if (!bound_start(p, c)) break;
    if (!parse_bound(p, c, depth)) return false;
  }
  return true;
}

bool parse_generic_params(Parser& p, Cur& c, int depth) {
  if (depth > kMaxTypeDepth) return p.too_deep(c);
  ++c.pos;  // `<`
  for (;;) {
    if (p.punct(c, c.pos, '>')) {
      ++c.pos;
      return true;
    }
    if (!parse_attrs(p, c, nullptr)) return false;
    if (c.done()) return p.expected(c, "`>`");
    if (!generic_param(p, c, depth)) return false;
    if (p.punct(c, c.pos, ',')) {
      ++c.pos;
    } else if (!p.punct(c, c.pos, '>')) {
      return p.expected(c, "`,` or `>`");
    }
  }
}

bool parse_where_clause(Parser& p, Cur& c, int depth) {
  ++c.pos;  // `where`
  for (;;) {
    if (c.done() || p.open(c, c.pos, Delim::Brace) || p.punct(c, c.pos, ';')) return true;
    if (!where_predicate(p, c, depth)) return false;
    if (!p.punct(c, c.pos, ',')) return true;
    ++c.pos;
  }
}

}  // namespace iparse
}  // namespace vorn
