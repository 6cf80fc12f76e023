// Expansions token for token.  Each of the three expansions (a start-up
// function, a start-up static, an exit function) is written out once as
// Rust text, with and without the trace; the tables below give, for each
// variant of the item, the attribute's tokens and the options, what
// changes in it (`%slot%` in the written-out text).  The blocks generated
// from the targets table stand in the written-out text as `__NAME__`: each
// matches whatever run of trees the expansion has there, and that run is
// then checked against the rows of targets.def for the properties it must
// have (every row's predicate and section, in the table's order).
//
// In expected text `$name` is an identifier with the mixed-site span,
// `$(...)` a None group and `$crate` the one identifier the compiler makes
// of it (support.h).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "rules.h"
#include "support.h"

using vorn::Attr;
using vorn::Expansion;
using vorn::Options;
using vorn::Tokens;
using vorn_test::Expanded;
using vorn_test::run;

namespace {

// ---------------------------------------------------------------------------
// The rows of targets.def, as data.

constexpr const char* UNPLACED = nullptr;
struct LinkOrder {
  const char* words;
};
#define VORN_LINK_ORDER(name, words) const LinkOrder name{words};
#include "targets.def"

struct Order {
  const char* sorted = nullptr;      // the prefix of the sorted section
  const char* link_order = nullptr;  // or the refusal's last words
  Order(const char* prefix) : sorted(prefix) {}           // NOLINT
  Order(LinkOrder l) : link_order(l.words) {}             // NOLINT
};

struct Row {
  const char* predicate;
  const char* group;
  const char* section;
  Order order;
  const char* startup_code;
  const char* exit_code;
  const char* exit;
  const char* entry;
};

// A group's FORM, and the VORN_WITHINs: a predicate and the rows it stands
// for behind the guard.
struct GroupRow {
  const char* name;
  bool others;  // FORM is OTHERS
};
const GroupRow kGroups[] = {
#define VORN_GROUP(name, form) {#name, std::string(#form) == "OTHERS"},
#include "targets.def"
};
struct WithinRow {
  const char* predicate;
  std::vector<std::string> rows;
};
const WithinRow kWithins[] = {
#define VORN_WITHIN(predicate, ...) {predicate, {__VA_ARGS__}},
#include "targets.def"
};

const Row kRows[] = {
#define VORN_TARGET(predicate, group, section, order, startup_code, exit_code, exit, entry) \
  {predicate, #group, section, order, startup_code, exit_code, #exit, #entry},
#include "targets.def"
};

// ---------------------------------------------------------------------------
// Reading blocks of tokens.

// What an expansion was asked for, as the blocks see it.
struct Asked {
  Attr attr = Attr::Vorn;
  int priority = 0;
  std::string section;  // a section of the user's, as written
  Options opt;
};

std::string printed(const Tokens& ts, std::size_t b, std::size_t e) {
  return vorn::print(vorn_test::slice(ts, b, e));
}

// A predicate as the blocks write it, printed.
std::string normal(const char* predicate) { return vorn::print(vorn_test::lex_ok(predicate)); }

// A cursor over one level of tokens: [pos, end).
struct Cur {
  const Tokens& ts;
  std::size_t pos, end;
  bool done() const { return pos >= end; }
  bool word(const char* w) {
    if (done() || !vorn::is_ident(ts[pos], w)) return false;
    ++pos;
    return true;
  }
  bool punct(char c) {
    if (done() || !vorn::is_punct(ts[pos], c)) return false;
    ++pos;
    return true;
  }
  // A group with delimiter `d`: its inside, and the cursor past it.
  bool group(vorn::Delim d, Cur& inside) {
    if (done() || !vorn::is_open(ts[pos], d)) return false;
    inside.pos = pos + 1;
    inside.end = static_cast<std::size_t>(ts[pos].match);
    pos = inside.end + 1;
    return true;
  }
  bool literal(std::string& text) {
    if (done() || ts[pos].kind != vorn::Kind::Literal) return false;
    text = vorn::std_str(ts[pos++].text);
    return true;
  }
  // The trees up to the next `,` of this level (or the end), printed.
  std::string until_comma() {
    const std::size_t b = pos;
    while (!done() && !vorn::is_punct(ts[pos], ',')) pos = vorn::next_tree(ts, pos);
    return printed(ts, b, pos);
  }
};

// `any(P, ...)` or a lone predicate: the predicates, printed.
std::vector<std::string> predicates(Cur c) {
  Cur any = c;
  Cur inside{c.ts, 0, 0};
  if (any.word("any") && any.group(vorn::Delim::Paren, inside) && any.done()) {
    std::vector<std::string> list;
    while (!inside.done()) {
      list.push_back(inside.until_comma());
      inside.punct(',');
    }
    return list;
  }
  return {printed(c.ts, c.pos, c.end)};
}

// The rows that `keep` selects, their predicates printed in table order.
template <class Keep>
std::vector<std::string> rows_where(Keep keep) {
  std::vector<std::string> list;
  for (const Row& r : kRows) {
    if (keep(r)) list.push_back(normal(r.predicate));
  }
  return list;
}

bool others_form(const std::string& group) {
  for (const GroupRow& g : kGroups) {
    if (group == g.name) return g.others;
  }
  return false;
}

// The terms of a predicate behind the guard for the rows that `keep`
// selects: each row's predicate, but the rows of a VORN_WITHIN, all
// selected, are its predicate, once, where the first of them stands.
template <class Keep>
std::vector<std::string> behind_guard(Keep keep) {
  std::vector<std::string> list;
  std::vector<const WithinRow*> written;
  for (const Row& r : kRows) {
    if (!keep(r)) continue;
    const WithinRow* by = nullptr;
    for (const WithinRow& w : kWithins) {
      bool lists = false, whole = true;
      for (const Row& u : kRows) {
        bool in = false;
        for (const std::string& p : w.rows) in |= p == u.predicate;
        if (in && !keep(u)) whole = false;
        if (&u == &r) lists = in;
      }
      if (lists && whole) {
        by = &w;
        break;
      }
    }
    if (!by) {
      list.push_back(normal(r.predicate));
      continue;
    }
    bool again = false;
    for (const WithinRow* w : written) again |= w == by;
    if (again) continue;
    written.push_back(by);
    list.push_back(normal(by->predicate));
  }
  return list;
}

std::string joined_by(const std::vector<std::string>& v, const char* between) {
  std::string s;
  for (const std::string& p : v) s += (s.empty() ? "" : between) + p;
  return s;
}

std::string joined(const std::vector<std::string>& v) { return joined_by(v, " | "); }

// `link_section = LITERAL`, spelled `unsafe(link_section = LITERAL)` exactly
// when the options ask for the 2024 spellings; the literal's text.
::testing::AssertionResult section_attr(Cur c, const Options& opt, std::string& literal) {
  Cur inner{c.ts, 0, 0};
  const bool spelled = c.word("unsafe") && c.group(vorn::Delim::Paren, inner);
  if (spelled != opt.unsafe_spellings)
    return ::testing::AssertionFailure()
           << (spelled ? "a 2024 spelling" : "a spelling before 2024") << " at `"
           << printed(c.ts, c.pos, c.end) << "`";
  Cur a = spelled ? inner : c;
  if (!(a.word("link_section") && a.punct('=') && a.literal(literal) && a.done()))
    return ::testing::AssertionFailure() << "not a link_section: `" << printed(c.ts, c.pos, c.end)
                                         << "`";
  return ::testing::AssertionSuccess();
}

// `#[cfg_attr(PREDICATE, link_section = "SECTION")]` at the cursor.
::testing::AssertionResult placed(Cur& c, const Options& opt, std::vector<std::string>& where,
                                  std::string& section) {
  Cur bracket{c.ts, 0, 0}, paren{c.ts, 0, 0};
  if (!(c.punct('#') && c.group(vorn::Delim::Bracket, bracket) && bracket.word("cfg_attr") &&
        bracket.group(vorn::Delim::Paren, paren) && bracket.done()))
    return ::testing::AssertionFailure() << "not a cfg_attr at `"
                                         << printed(c.ts, c.pos, c.end) << "`";
  const std::size_t b = paren.pos;
  paren.until_comma();
  where = predicates(Cur{c.ts, b, paren.pos});
  if (!paren.punct(',')) return ::testing::AssertionFailure() << "a cfg_attr without a comma";
  return section_attr(paren, opt, section);
}

// The registration's placement: one `#[cfg_attr(...)]` per row, a group's
// rows in one, each with the row's section or, with a priority, its sorted
// section and the priority in five digits; every row once, in the table's
// order.  A section of the user's is the one `#[link_section = ...]`.
::testing::AssertionResult registration(Cur c, const Asked& asked) {
  if (!asked.section.empty()) {
    Cur bracket{c.ts, 0, 0};
    std::string literal;
    if (!(c.punct('#') && c.group(vorn::Delim::Bracket, bracket) && c.done()))
      return ::testing::AssertionFailure() << "not one attribute";
    ::testing::AssertionResult ok = section_attr(bracket, asked.opt, literal);
    if (!ok) return ok;
    if (literal != asked.section)
      return ::testing::AssertionFailure() << "the section " << literal << ", want "
                                           << asked.section;
    return ::testing::AssertionSuccess();
  }
  std::string digits = std::to_string(asked.priority);
  digits.insert(0, 5 - digits.size(), '0');
  const std::size_t rows = std::size(kRows);
  std::vector<bool> covered(rows, false);
  std::size_t next_row = 0;
  while (!c.done()) {
    std::vector<std::string> where;
    std::string section;
    ::testing::AssertionResult ok = placed(c, asked.opt, where, section);
    if (!ok) return ok;
    if (next_row == rows) return ::testing::AssertionFailure() << "more attributes than rows";
    // The rows this attribute stands for: the first row not placed yet,
    // with the rest of its group.
    const Row& first = kRows[next_row];
    const std::string group = first.group;
    // Behind the guard a group is written as targets.def says.
    const auto in_it = [&](const Row& r) {
      return &r == &first || (group != "ALONE" && r.group == group);
    };
    for (std::size_t i = next_row; i < rows; ++i) covered[i] = covered[i] || in_it(kRows[i]);
    const auto any_of = [](const std::vector<std::string>& terms) {
      return terms.size() == 1 ? terms[0] : "any(" + joined_by(terms, ", ") + ")";
    };
    std::vector<std::string> want;
    if (group != "ALONE" && others_form(group)) {
      const auto outside = [&](const Row& r) { return !in_it(r); };
      want.push_back(normal(("not(" + any_of(behind_guard(outside)) + ")").c_str()));
    } else {
      want = behind_guard(in_it);
    }
    if (where != want)
      return ::testing::AssertionFailure() << "an attribute for `" << joined(where)
                                           << "`, want `" << joined(want) << "`";
    while (next_row < rows && covered[next_row]) ++next_row;
    const std::string expected =
        asked.priority && first.order.sorted ? first.order.sorted + digits : first.section;
    if (section != "\"" + expected + "\"")
      return ::testing::AssertionFailure() << "`" << joined(want) << "` in " << section
                                           << ", want \"" << expected << "\"";
  }
  if (next_row != rows)
    return ::testing::AssertionFailure() << "no attribute for `" << kRows[next_row].predicate
                                         << "`";
  return ::testing::AssertionSuccess();
}

// `#[cfg(PREDICATE)] compile_error!("MESSAGE");` at the cursor.
::testing::AssertionResult refusal(Cur& c, const std::vector<std::string>& where,
                                   const std::string& message, bool negated) {
  Cur bracket{c.ts, 0, 0}, cond{c.ts, 0, 0}, args{c.ts, 0, 0};
  std::string literal;
  if (!(c.punct('#') && c.group(vorn::Delim::Bracket, bracket) && bracket.word("cfg") &&
        bracket.group(vorn::Delim::Paren, cond) && bracket.done()))
    return ::testing::AssertionFailure() << "not a cfg at `" << printed(c.ts, c.pos, c.end) << "`";
  Cur inner = cond;
  if (negated && !(cond.word("not") && cond.group(vorn::Delim::Paren, inner) && cond.done()))
    return ::testing::AssertionFailure() << "not a `not(...)`";
  const std::vector<std::string> got = predicates(inner);
  if (got != where)
    return ::testing::AssertionFailure() << "a compile error for `" << joined(got) << "`, want `"
                                         << joined(where) << "`";
  if (!(c.word("compile_error") && c.punct('!') && c.group(vorn::Delim::Paren, args) &&
        args.literal(literal) && args.done() && c.punct(';')))
    return ::testing::AssertionFailure() << "not a compile_error!";
  if (literal != "\"" + message + "\"")
    return ::testing::AssertionFailure() << "the message " << literal << ", want \"" << message
                                         << "\"";
  return ::testing::AssertionSuccess();
}

// The target guard: a compile error on every target but the table's (for
// #[kesh], those with an exit list); with a priority, one more per wording
// of the rows that run start-up code in link order.  Nothing at all with a
// section of the user's.
::testing::AssertionResult guard(Cur c, const Asked& asked) {
  const std::string name = vorn::attr_name(asked.attr);
  if (!asked.section.empty()) {
    if (c.done()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a guard with a section of the user's";
  }
  const bool kesh = asked.attr == Attr::Kesh;
  ::testing::AssertionResult ok =
      refusal(c, rows_where([&](const Row& r) { return !kesh || std::strcmp(r.exit, "NO_EXIT"); }),
              "#[" + name + "] is not supported on the current target", true);
  if (!ok) return ok;
  if (asked.priority) {
    std::vector<std::string> seen;
    for (const Row& row : kRows) {
      if (!row.order.link_order) continue;
      const std::string words = row.order.link_order;
      bool again = false;
      for (const std::string& w : seen) again |= w == words;
      if (again) continue;
      seen.push_back(words);
      // Behind the refusal of every other target.
      ok = refusal(c, behind_guard([&](const Row& r) {
                     return r.order.link_order && words == r.order.link_order;
                   }),
                   "#[" + name + "(priority)] is not supported on " + words, false);
      if (!ok) return ok;
    }
    if (seen.empty()) return ::testing::AssertionFailure() << "no row refuses a priority";
  }
  if (!c.done())
    return ::testing::AssertionFailure() << "more in the guard: `" << printed(c.ts, c.pos, c.end)
                                         << "`";
  return ::testing::AssertionSuccess();
}

// The placement of entry (or exit) functions: one attribute per section of
// the rows' STARTUP_CODE (EXIT_CODE), naming exactly the rows that have it.
::testing::AssertionResult code_placement(Cur c, const Asked& asked, bool exit) {
  std::vector<std::string> sections;
  for (const Row& row : kRows) {
    const char* s = exit ? row.exit_code : row.startup_code;
    if (!s) continue;
    bool again = false;
    for (const std::string& seen : sections) again |= seen == s;
    if (!again) sections.push_back(s);
  }
  if (sections.empty()) return ::testing::AssertionFailure() << "no row places code";
  for (const std::string& s : sections) {
    std::vector<std::string> where;
    std::string literal;
    ::testing::AssertionResult ok = placed(c, asked.opt, where, literal);
    if (!ok) return ok;
    const std::vector<std::string> want = behind_guard([&](const Row& r) {
      const char* own = exit ? r.exit_code : r.startup_code;
      return own && s == own;
    });
    if (where != want || literal != "\"" + s + "\"")
      return ::testing::AssertionFailure() << "`" << joined(where) << "` in " << literal
                                           << ", want `" << joined(want) << "` in \"" << s
                                           << "\"";
  }
  if (!c.done())
    return ::testing::AssertionFailure() << "more placed: `" << printed(c.ts, c.pos, c.end)
                                         << "`";
  return ::testing::AssertionSuccess();
}

// A predicate of the rows that `keep` selects, behind the guard.
template <class Keep>
::testing::AssertionResult predicate_of(Cur c, Keep keep) {
  const std::vector<std::string> want = behind_guard(keep);
  if (want.empty()) return ::testing::AssertionFailure() << "no row";
  Cur any = c, inside{c.ts, 0, 0};
  if (want.size() > 1 && !(any.word("any") && any.group(vorn::Delim::Paren, inside) && any.done()))
    return ::testing::AssertionFailure() << "not an any(...): `" << printed(c.ts, c.pos, c.end)
                                         << "`";
  if (predicates(c) != want)
    return ::testing::AssertionFailure() << "`" << joined(predicates(c)) << "`, want `"
                                         << joined(want) << "`";
  return ::testing::AssertionSuccess();
}

// What the run of trees that `__NAME__` stands for must be.
::testing::AssertionResult block(const std::string& name, Cur c, const Asked& asked) {
  if (name == "__GUARD__") return guard(c, asked);
  if (name == "__REGISTRATION__") return registration(c, asked);
  if (name == "__STARTUP__") return code_placement(c, asked, false);
  if (name == "__EXIT__") return code_placement(c, asked, true);
  if (name == "__AGAIN__")
    return predicate_of(c, [](const Row& r) { return !std::strcmp(r.entry, "AGAIN"); });
  if (name == "__CXA__")
    return predicate_of(c, [](const Row& r) { return !std::strcmp(r.exit, "CXA_ATEXIT"); });
  return ::testing::AssertionFailure() << "no block " << name;
}

bool is_block(const vorn::Token& t) {
  static const char* const kNames[] = {"__GUARD__",  "__REGISTRATION__", "__STARTUP__",
                                       "__EXIT__",   "__AGAIN__",        "__CXA__"};
  if (t.kind != vorn::Kind::Ident) return false;
  for (const char* n : kNames) {
    if (t.text == n) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Comparing an expansion with its written-out text.

// Token `g` of the expansion is token `w` of the expected text: kind, text,
// raw-ness, delimiter, mixed-site, and spacing where it makes an operator.
bool same_at(const vorn::Resolved& got, std::size_t g, const vorn_test::Marked& want,
             std::size_t w) {
  const vorn::Token& a = got.tokens[g];
  const vorn::Token& b = want.tokens[w];
  if (a.kind != b.kind || a.text != b.text || a.raw != b.raw || got.mixed[g] != want.mixed[w])
    return false;
  if ((a.kind == vorn::Kind::Open || a.kind == vorn::Kind::Close) && a.delim != b.delim)
    return false;
  if (a.kind == vorn::Kind::Punct && g + 1 < got.tokens.size() && w + 1 < want.tokens.size() &&
      got.tokens[g + 1].kind == vorn::Kind::Punct && want.tokens[w + 1].kind == vorn::Kind::Punct &&
      vorn_test::glues(vorn::std_str(a.text), vorn::std_str(got.tokens[g + 1].text)))
    return a.joint == b.joint;
  return true;
}

struct Matcher {
  const vorn::Resolved& got;
  const vorn_test::Marked& want;
  const Asked& asked;
  std::vector<std::pair<std::string, Cur>> blocks;
  std::size_t furthest_got = 0, furthest_want = 0;

  // got[g..] against want[w..]; a block takes whole trees, as few as let
  // the rest match.
  bool match(std::size_t g, std::size_t w) {
    const Tokens& gt = got.tokens;
    while (w < want.tokens.size() && !is_block(want.tokens[w])) {
      if (g >= gt.size() || !same_at(got, g, want, w)) {
        if (g > furthest_got || (g == furthest_got && w > furthest_want))
          furthest_got = g, furthest_want = w;
        return false;
      }
      ++g, ++w;
    }
    if (w == want.tokens.size()) return g == gt.size();
    const std::size_t kept = blocks.size();
    for (std::size_t e = g;; e = vorn::next_tree(gt, e)) {
      blocks.emplace_back(vorn::std_str(want.tokens[w].text), Cur{gt, g, e});
      if (match(e, w + 1)) return true;
      while (blocks.size() > kept) blocks.pop_back();
      if (e >= gt.size() || gt[e].kind == vorn::Kind::Close) return false;
    }
  }
};

// The Ok expansion of `r` is `text` (expected text in which the blocks
// stand as `__NAME__`), each block as `asked` wants it.
::testing::AssertionResult expands_to(const Expanded& r, const std::string& text,
                                      const Asked& asked) {
  ::testing::AssertionResult ok = vorn_test::is_ok(r);
  if (!ok) return ok;
  const vorn_test::Marked want = vorn_test::lex_marked(text);
  Matcher m{r.resolved, want, asked, {}, 0, 0};
  if (!m.match(0, 0)) {
    const std::size_t g = m.furthest_got, w = m.furthest_want;
    return ::testing::AssertionFailure()
           << "differs at token " << g << ":\n  got:  ..."
           << printed(r.resolved.tokens, g > 12 ? g - 12 : 0, g + 12)
           << "\n  want: ..." << vorn::print(vorn_test::slice(want.tokens, w > 12 ? w - 12 : 0, w + 12))
           << "\n  full got: " << vorn::print(r.resolved);
  }
  for (const auto& b : m.blocks) {
    ::testing::AssertionResult fine = block(b.first, b.second, asked);
    if (!fine)
      return ::testing::AssertionFailure() << b.first << " `" << printed(b.second.ts, b.second.pos,
                                                                         b.second.end)
                                           << "`: " << fine.message();
  }
  return ::testing::AssertionSuccess();
}

// The template's holes name, in order, the user's trees `want` (fixture
// text): which trees come back, and where.  Holes that follow each other
// both in the template and in the records (sibling trees, such as the
// trees of a type) count as one.
::testing::AssertionResult holes_are(const Expanded& r, const std::vector<std::string>& want) {
  ::testing::AssertionResult ok = vorn_test::is_ok(r);
  if (!ok) return ok;
  struct Run {
    std::size_t begin, end;  // records
  };
  std::vector<Run> runs;
  std::size_t out_end = 0;
  for (const vorn::Hole& h : r.resolved.holes) {
    const std::size_t b = static_cast<std::size_t>(h.tree), e = b + h.size;
    if (!runs.empty() && runs.back().end == b && out_end == h.at) {
      runs.back().end = e;
    } else {
      runs.push_back({b, e});
    }
    out_end = h.at + h.size;
  }
  // The trees of a run, from the item's records or the attribute's.
  auto trees = [&](const Run& run) {
    const bool item = run.begin < r.input.size();
    const Tokens& ts = item ? r.input : r.args;
    const std::size_t base = item ? 0 : r.input.size();
    return vorn_test::slice(ts, run.begin - base, run.end - base);
  };
  std::string got;
  for (const Run& run : runs) got += " `" + vorn::print(trees(run)) + "`";
  if (runs.size() != want.size())
    return ::testing::AssertionFailure() << runs.size() << " holes, want " << want.size()
                                         << ":" << got;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (!vorn_test::same_tokens(trees(runs[k]), vorn_test::lex_fragments(want[k])))
      return ::testing::AssertionFailure() << "hole " << k << " is `" << vorn::print(trees(runs[k]))
                                           << "`, want `" << want[k] << "`; all holes:" << got;
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// The written-out expansions.  `%slot%` stands for what the tables vary.

using Slots = std::vector<std::pair<std::string, std::string>>;

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// `text` with each `%slot%` replaced, also inside what a slot puts in;
// every slot must be given.
std::string written(const char* text, const Slots& slots) {
  std::string s = text;
  for (std::string before; before != s;) {
    before = s;
    for (const auto& slot : slots) s = replace_all(s, "%" + slot.first + "%", slot.second);
  }
  EXPECT_EQ(s.find('%'), std::string::npos) << "a slot left in " << s;
  return s;
}

// A start-up function's done flag, beside its entry, and the entry's first
// statements, which return the second time it runs: a plain flag, or an
// atomic swap on WebAssembly.
const char* const kDoneFlag = R"(
  #[cfg(not(target_family = "wasm"))]
  #[allow(non_upper_case_globals)]
  static mut %name%___rust_vorn___done: bool = false;
  #[cfg(target_family = "wasm")]
  #[allow(non_upper_case_globals)]
  static %name%___rust_vorn___done: ::core::sync::atomic::AtomicBool =
      ::core::sync::atomic::AtomicBool::new(false);)";
const char* const kReturnIfDone = R"(
  #[cfg(not(target_family = "wasm"))]
  {
      if unsafe { %name%___rust_vorn___done } {
          return;
      }
      unsafe {
          %name%___rust_vorn___done = true;
      }
  }
  #[cfg(target_family = "wasm")]
  if ::core::sync::atomic::AtomicBool::swap(
      &%name%___rust_vorn___done, true, ::core::sync::atomic::Ordering::AcqRel) {
      return;
  })";

// Each entry's first statement: where the loader may call it again, its
// work is done the first time only (WebAssembly, which always swaps a byte).
const char* const kOnce = R"(
  #[cfg(__AGAIN__)]
  {
      use ::core::sync::atomic::{AtomicBool, Ordering};
      static ONCE: AtomicBool = AtomicBool::new(false);
      if AtomicBool::swap(&ONCE, true, Ordering::AcqRel) {
          return;
      }
  })";

// A start-up function: beside it, its rank (its priority level, one past
// the highest for none, after the checks of its dependencies') and its
// entry (the dependencies' entries, then the function, once), which the
// registration's entry calls.
const char* const kStartupFn = R"(
  __GUARD__
  %fn%
  %done_flag%
  #[doc(hidden)]
  #[allow(non_upper_case_globals, dead_code)]
  %vis% const %name%___rust_vorn___rank: u32 = %rank%;
  #[doc(hidden)]
  #[allow(non_snake_case, deprecated, unused_unsafe)]
  __STARTUP__
  %vis% unsafe extern "C" fn %name%___rust_vorn___entry() {
      %done%
      %deps%
      %run%
  }
  %used%
  #[allow(non_upper_case_globals, deprecated)]
  #[doc(hidden)]
  __REGISTRATION__
  static %entry%: unsafe extern "C" fn() = %name%___rust_vorn___entry;)";

// An `anonymous` start-up function, which nothing can name: no rank, no
// entry of its own; the registration's entry calls its dependencies'
// entries and then the function, and an unnamed constant checks the
// dependencies' ranks.
const char* const kStartupAnonymous = R"(
  const _: () = {
      __GUARD__
      %fn%
      %checks%
      %used%
      #[allow(non_upper_case_globals, deprecated)]
      #[doc(hidden)]
      __REGISTRATION__
      static %entry%: unsafe extern "C" fn() = {
          #[allow(non_snake_case)]
          __STARTUP__
          extern "C" fn %entry%() { %once% %deps% %run% }
          %entry%
      };
  };)";

// A start-up static: the run-time crate's storage under the user's name,
// computed on the first read unless the entry has.
const char* const kStartupStatic = R"(
  __GUARD__
  #[allow(clippy::redundant_closure)]
  %attrs% %vis% static %ident%: %rt%::Lazy<%ty%> = %lazy%;
  #[used]
  #[allow(non_upper_case_globals, deprecated)]
  #[doc(hidden)]
  __REGISTRATION__
  static %entry%: unsafe extern "C" fn() = {
      #[allow(non_snake_case)]
      __STARTUP__
      extern "C" fn %entry%() { %rt%::Lazy::load(&%ident%); }
      %entry%
  };)";

// An exit function: registered with the C runtime's exit list by an entry
// whose own shutdown function, of the entry's name, hides the entry.
// Apple's exit list takes the image's handle.
const char* const kShutdown = R"(
  __GUARD__
  %fn%
  #[used]
  #[allow(non_upper_case_globals, deprecated)]
  #[doc(hidden)]
  __REGISTRATION__
  static %entry%: unsafe extern "C" fn() = {
      #[allow(non_snake_case)]
      __STARTUP__
      extern "C" fn %entry%() {
          %once%
          #[cfg(not(__CXA__))]
          #[allow(non_snake_case)]
          __EXIT__
          extern "C" fn %entry%() { %call% }
          #[cfg(__CXA__)]
          #[allow(non_snake_case)]
          extern "C" fn %entry%(_: *const u8) { %call% }
          #[cfg(not(__CXA__))]
          {
              %extern% { fn atexit(cb: extern "C" fn()) -> i32; }
              %register%
          }
          #[cfg(__CXA__)]
          {
              %extern% {
                  static __dso_handle: *const u8;
                  fn __cxa_atexit(cb: extern "C" fn(_: *const u8), arg: *const u8,
                                  dso_handle: *const u8) -> i32;
              }
              %cxa_register%
          }
      }
      %entry%
  };)";

// What the trace changes.  A static's storage keeps the run-time crate's
// description of the item:
const char* const kSite = R"(
  &%rt%::__private::trace::Site {
      name: "%name%", path: ::core::module_path!(), file: ::core::file!(),
      line: ::core::line!(), priority: %priority%,
  })";

// A function's `%run%` between two clock readings, and a line when tracing
// is on, through the C functions that the run-time crate defines under
// names of its version (here the tests' 0.1.0): no path to the crate.
std::string traced(const char* event, const std::string& run) {
  std::string s = R"(
    {
        %extern% {
            fn vorn_trace_0_1_0_on() -> bool;
            fn vorn_trace_0_1_0_start() -> u64;
            fn vorn_trace_0_1_0_line(_: *const u8, _: *const u8, _: *const u8, _: *const u8,
                                     _: u32, _: u32, _: u64);
        }
        if unsafe { vorn_trace_0_1_0_on() } {
            let $start = unsafe { vorn_trace_0_1_0_start() };
            %run%
            unsafe {
                vorn_trace_0_1_0_line("%event%\0".as_ptr(),
                                      ::core::concat!(::core::module_path!(), "\0").as_ptr(),
                                      "%name%\0".as_ptr(),
                                      ::core::concat!(::core::file!(), "\0").as_ptr(),
                                      ::core::line!(), %priority%, $start)
            };
        } else {
            %run%
        }
    })";
  s = replace_all(s, "%run%", run);
  return replace_all(s, "%event%", event);
}

Options options(bool used_linker, bool unsafe_spellings, bool trace) {
  Options o;
  o.used_linker = used_linker;
  o.unsafe_spellings = unsafe_spellings;
  o.trace = trace;
  o.version = "0.1.0";
  return o;
}

Asked asked(Attr a, const Options& opt, int priority = 0, const std::string& section = "") {
  Asked k;
  k.attr = a;
  k.opt = opt;
  k.priority = priority;
  k.section = section;
  return k;
}

std::string entry(Attr a, const std::string& name) {
  return name + (a == Attr::Vorn ? "___rust_vorn___vorn" : "___rust_kesh___kesh");
}

// The slots of a function's expansion.
Slots fn_slots(Attr a, const std::string& fn, const std::string& call, const std::string& name,
               const Options& opt, int priority = 0, const std::string& rt = "::vorn") {
  const auto cxa = [](const char* function) {
    return std::string("unsafe { __cxa_atexit(") + function +
           ", ::core::ptr::null(), ::core::ptr::addr_of!(__dso_handle) as *const u8) };";
  };
  std::string run = "%call%;", registered = "unsafe { atexit(%entry%) };",
              cxa_registered = cxa("%entry%");
  if (opt.trace) {
    run = traced("start-up fn", run);
    // The exit list gets a function that traces the shutdown function's run,
    // and the registration is traced too; Apple's takes the null argument.
    registered = "extern \"C\" fn traced() { " + traced("exit fn ran", "%entry%();") + " } " +
                 traced("exit fn registered", "unsafe { atexit(traced) };");
    cxa_registered = "extern \"C\" fn traced(_: *const u8) { " +
                     traced("exit fn ran", "%entry%(::core::ptr::null());") + " } " +
                     traced("exit fn registered", cxa("traced"));
  }
  return {{"fn", fn},
          {"call", call},
          {"entry", entry(a, name)},
          {"name", name},
          {"used", opt.used_linker ? "#[used(linker)]" : "#[used]"},
          {"extern", opt.unsafe_spellings ? "unsafe extern \"C\"" : "extern \"C\""},
          {"once", kOnce},
          {"run", run},
          {"register", registered},
          {"cxa_register", cxa_registered},
          {"site", kSite},
          {"priority", std::to_string(priority)},
          {"level", std::to_string(priority ? priority : 65536)},
          {"rank", "%level%"},
          {"checks", ""},
          {"done_flag", kDoneFlag},
          {"done", kReturnIfDone},
          {"vis", "pub(crate)"},
          {"deps", ""},
          {"rt", rt}};
}

// The parts of a static as the expansion writes them back.
struct StaticParts {
  const char* attrs;
  const char* vis;
  const char* ident;  // the name's tree
  const char* ty;
  const char* expr;
  const char* name;  // as written in messages and the trace
};

Slots static_slots(const StaticParts& p, const Options& opt, int priority = 0,
                   const std::string& rt = "::vorn") {
  return {{"lazy", opt.trace ? "%rt%::Lazy::traced(|| %expr%, %site%)"
                             : "%rt%::Lazy::new(|| %expr%, \"%name%\")"},
          {"site", kSite},
          {"attrs", p.attrs},
          {"vis", p.vis},
          {"ident", p.ident},
          {"ty", p.ty},
          {"expr", p.expr},
          {"name", p.name},
          {"entry", entry(Attr::Vorn, p.name)},
          {"priority", std::to_string(priority)},
          {"rt", rt}};
}

// The switches, each with what it changes: the start-up function's
// `#[used(linker)]`, the 2024 spellings of sections (checked in the
// blocks) and foreign blocks.
const Options kSwitches[] = {options(false, false, false), options(true, false, false),
                             options(false, true, false), options(true, true, false)};

TEST(StartupFn, ExpandsAsWrittenOut) {
  for (const Options& opt : kSwitches) {
    SCOPED_TRACE(std::string("used_linker ") + (opt.used_linker ? "on" : "off") + ", spellings " +
                 (opt.unsafe_spellings ? "2024" : "old"));
    Expanded r = run(Attr::Vorn, "fn init() { setup(); }", opt);
    EXPECT_TRUE(expands_to(
        r, written(kStartupFn, fn_slots(Attr::Vorn, "extern \"C\" fn init() { setup(); }",
                                        "init()", "init", opt)),
        asked(Attr::Vorn, opt)));
    EXPECT_TRUE(holes_are(r, {"init", "{ setup(); }", "init"}));
  }
}

TEST(StartupFn, TracedExpandsAsWrittenOut) {
  for (const Options& base : kSwitches) {
    Options opt = base;
    opt.trace = true;
    Expanded r = run(Attr::Vorn, "unsafe fn boot() { go(); }", opt, "priority = 300");
    EXPECT_TRUE(expands_to(r,
                           written(kStartupFn,
                                   fn_slots(Attr::Vorn, "unsafe extern \"C\" fn boot() { go(); }",
                                            "unsafe { boot() }", "boot", opt, 300)),
                           asked(Attr::Vorn, opt, 300)));
    EXPECT_TRUE(holes_are(r, {"unsafe", "boot", "{ go(); }", "boot", "boot"}));
  }
}

const StaticParts kConfig = {"", "pub", "CONFIG", "String", "read_config()", "CONFIG"};

TEST(StartupStatic, ExpandsAsWrittenOut) {
  for (const Options& opt : kSwitches) {
    Expanded r = run(Attr::Vorn, "pub static CONFIG: String = read_config();", opt);
    EXPECT_TRUE(expands_to(r, written(kStartupStatic, static_slots(kConfig, opt)),
                           asked(Attr::Vorn, opt)));
    // The visibility and name where the static stands, the type and the
    // initializer once, the name again at the registration's load.
    EXPECT_TRUE(holes_are(r, {"pub", "CONFIG", "String", "read_config()", "CONFIG"}));
  }
}

TEST(StartupStatic, TracedExpandsAsWrittenOut) {
  for (const Options& base : kSwitches) {
    Options opt = base;
    opt.trace = true;
    Expanded r =
        run(Attr::Vorn, "pub static CONFIG: String = read_config();", opt, "priority = 200");
    EXPECT_TRUE(expands_to(r, written(kStartupStatic, static_slots(kConfig, opt, 200)),
                           asked(Attr::Vorn, opt, 200)));
    EXPECT_TRUE(holes_are(r, {"pub", "CONFIG", "String", "read_config()", "CONFIG"}));
  }
}

TEST(Shutdown, ExpandsAsWrittenOut) {
  for (const Options& opt : kSwitches) {
    Expanded r = run(Attr::Kesh, "fn cleanup() { finish(); }", opt);
    EXPECT_TRUE(expands_to(
        r, written(kShutdown, fn_slots(Attr::Kesh, "extern \"C\" fn cleanup() { finish(); }",
                                       "cleanup()", "cleanup", opt)),
        asked(Attr::Kesh, opt)));
    EXPECT_TRUE(holes_are(r, {"cleanup", "{ finish(); }", "cleanup", "cleanup"}));
  }
}

TEST(Shutdown, TracedExpandsAsWrittenOut) {
  for (const Options& base : kSwitches) {
    Options opt = base;
    opt.trace = true;
    Expanded r = run(Attr::Kesh, "fn r#match() {}", opt);
    EXPECT_TRUE(expands_to(r,
                           written(kShutdown, fn_slots(Attr::Kesh, "extern \"C\" fn r#match() {}",
                                                             "r#match()", "r#match", opt)),
                           asked(Attr::Kesh, opt)));
    EXPECT_TRUE(holes_are(r, {"r#match", "{}", "r#match", "r#match"}));
  }
}

// ---------------------------------------------------------------------------
// Functions: what each item changes in both attributes' expansions, the
// re-emitted function and the call of it.

struct FnCase {
  const char* item;
  const char* fn;    // the function as both attributes re-emit it
  const char* call;  // how the generated functions call it
  const char* name;  // the derived names' stem, as written
  std::vector<std::string> holes;  // of the #[vorn] expansion
};

const FnCase kFnCases[] = {
    {"fn init() { setup(); }", "extern \"C\" fn init() { setup(); }", "init()", "init",
     {"init", "{ setup(); }", "init"}},
    // An unsafe function is called inside `unsafe { }`.
    {"unsafe fn f() {}", "unsafe extern \"C\" fn f() {}", "unsafe { f() }", "f",
     {"unsafe", "f", "{}", "f"}},
    // A written ABI clause is the user's own; `extern` alone gets "C".
    {"extern \"C\" fn f() {}", "extern \"C\" fn f() {}", "f()", "f",
     {"extern \"C\"", "f", "{}", "f"}},
    {"extern fn f() {}", "extern \"C\" fn f() {}", "f()", "f", {"extern", "f", "{}", "f"}},
    {"unsafe extern \"system\" fn f() {}", "unsafe extern \"system\" fn f() {}",
     "unsafe { f() }", "f", {"unsafe extern \"system\"", "f", "{}", "f"}},
    // An ABI from a `$abi:literal` fragment: the literal inside it.
    {"extern $(\"C\") fn f() {}", "extern \"C\" fn f() {}", "f()", "f",
     {"extern", "\"C\"", "f", "{}", "f"}},
    {"const fn f() {}", "const extern \"C\" fn f() {}", "f()", "f", {"const", "f", "{}", "f"}},
    // Every qualifier, in the order the compiler accepts them; `async` is
    // dropped.
    {"const unsafe extern \"C\" fn f() {}", "const unsafe extern \"C\" fn f() {}",
     "unsafe { f() }", "f", {"const unsafe extern \"C\"", "f", "{}", "f"}},
    {"const async unsafe extern \"C\" fn f() {}", "const unsafe extern \"C\" fn f() {}",
     "unsafe { f() }", "f", {"const", "unsafe extern \"C\"", "f", "{}", "f"}},
    {"async fn f() { x().await }", "extern \"C\" fn f() { x().await }", "f()", "f",
     {"f", "{ x().await }", "f"}},
    // Generic parameters, where-clauses and a lone `...` are dropped.
    {"fn f<T: Clone, 'a, const N: usize>() where T: Default, 'a: 'static {}",
     "extern \"C\" fn f() {}", "f()", "f", {"f", "{}", "f"}},
    {"fn f(...) {}", "extern \"C\" fn f() {}", "f()", "f", {"f", "{}", "f"}},
    // Attributes and doc comments stay on the function, in order, each as
    // the user's `#` and `[...]`; inner attributes stay in the body.
    {"#[inline] /// Docs.\n#[cfg(all())] fn f() { #![allow(unused)] x(); }",
     "#[inline] #[doc = \" Docs.\"] #[cfg(all())] extern \"C\" fn f() { #![allow(unused)] x(); }",
     "f()", "f",
     {"#[inline] #[doc = \" Docs.\"] #[cfg(all())]", "f", "{ #![allow(unused)] x(); }", "f"}},
    // `$crate` and raw identifiers come back as the user wrote them.
    {"#[$crate::a] fn f() { $crate::g(); }", "#[$crate::a] extern \"C\" fn f() { $crate::g(); }",
     "f()", "f", {"#[$crate::a]", "f", "{ $crate::g(); }", "f"}},
    // Derived names are raw when the name is.
    {"fn r#match() {}", "extern \"C\" fn r#match() {}", "r#match()", "r#match",
     {"r#match", "{}", "r#match"}},
    // Names beyond ASCII; derived names append ASCII to them.
    {"fn café() {}", "extern \"C\" fn café() {}", "café()", "café", {"café", "{}", "café"}},
    {"fn नमस्ते() {}", "extern \"C\" fn नमस्ते() {}", "नमस्ते()", "नमस्ते",
     {"नमस्ते", "{}", "नमस्ते"}},
    // Keywords of later editions are names in earlier ones.
    {"fn gen() {}", "extern \"C\" fn gen() {}", "gen()", "gen", {"gen", "{}", "gen"}},
    // The name that the old registration used for its own entry is a name
    // like any other, raw or not.
    {"fn __kesh_atexit() {}", "extern \"C\" fn __kesh_atexit() {}", "__kesh_atexit()",
     "__kesh_atexit", {"__kesh_atexit", "{}", "__kesh_atexit"}},
    {"fn r#__kesh_atexit() {}", "extern \"C\" fn r#__kesh_atexit() {}", "r#__kesh_atexit()",
     "r#__kesh_atexit", {"r#__kesh_atexit", "{}", "r#__kesh_atexit"}},
    // A `$b:block` body and a `$n:ident` name: the user's trees inside the
    // fragments' None groups.  An empty `$v:vis` is no visibility.
    {"fn f() $({ x(); })", "extern \"C\" fn f() { x(); }", "f()", "f", {"f", "{ x(); }", "f"}},
    {"$() fn $(f)() $($({}))", "extern \"C\" fn f() {}", "f()", "f", {"f", "{}", "f"}},
};

TEST(Functions, BothAttributesReemitAndCallTheFunction) {
  for (const FnCase& c : kFnCases) {
    SCOPED_TRACE(c.item);
    const Options opt;
    Expanded v = run(Attr::Vorn, c.item, opt);
    EXPECT_TRUE(expands_to(v, written(kStartupFn, fn_slots(Attr::Vorn, c.fn, c.call, c.name, opt)),
                           asked(Attr::Vorn, opt)));
    EXPECT_TRUE(holes_are(v, c.holes));
    Expanded k = run(Attr::Kesh, c.item, opt);
    EXPECT_TRUE(expands_to(k, written(kShutdown, fn_slots(Attr::Kesh, c.fn, c.call, c.name, opt)),
                           asked(Attr::Kesh, opt)));
    // The function once, then one call in each shutdown function.
    std::vector<std::string> holes = c.holes;
    holes.push_back(holes.back());
    EXPECT_TRUE(holes_are(k, holes));
  }
}

// Where the compiler lets a panic unwind out of an `extern "C"` function,
// the re-emitted function runs its body as a nested Rust function under a
// guard whose drop, reached only by unwinding, panics again and so aborts.
// The guard's type stands in a block of its own, out of the body's sight.
// Everything else, the calls and the registrations, is as without it.
std::string guarded(const std::string& head, const std::string& qualifiers,
                    const std::string& body, bool unsafe_fn) {
  std::string s = head + " { " + qualifiers + " fn $__vorn_body() " + body + R"(
      let $unwinding = {
          struct $Unwinding;
          impl ::$core::ops::Drop for $Unwinding {
              fn drop(&mut self) {
                  ::$core::panic!("panic in a function that cannot unwind");
              }
          }
          $Unwinding
      };
      %guarded_call%
      ::$core::mem::forget($unwinding);
  })";
  return replace_all(s, "%guarded_call%",
                     unsafe_fn ? "#[allow(unused_unsafe)] let () = unsafe { $__vorn_body() };"
                               : "$__vorn_body();");
}

TEST(Functions, TheUnwindGuardRunsTheBodyNestedInBothAttributes) {
  struct Case {
    const char* item;
    std::string fn;
    const char* call;
    const char* name;
    std::vector<std::string> holes;
  };
  const Case cases[] = {
      {"fn init() { setup(); }", guarded("extern \"C\" fn init()", "", "{ setup(); }", false),
       "init()", "init", {"init", "{ setup(); }", "init"}},
      // The nested function keeps the unsafety and constness, and is called
      // in `unsafe { }`, which an unsafe function's body may not need.
      {"unsafe fn f() { g(); }", guarded("unsafe extern \"C\" fn f()", "unsafe", "{ g(); }", true),
       "unsafe { f() }", "f", {"unsafe", "f", "{ g(); }", "f"}},
      {"const unsafe extern \"system\" fn f() {}",
       guarded("const unsafe extern \"system\" fn f()", "const unsafe", "{}", true),
       "unsafe { f() }", "f", {"const unsafe extern \"system\"", "f", "{}", "f"}},
      {"const fn f() { return; }", guarded("const extern \"C\" fn f()", "const", "{ return; }", false),
       "f()", "f", {"const", "f", "{ return; }", "f"}},
      // Attributes stay on the function; inner ones stay in the body.
      {"#[inline] fn f() $({ #![allow(unused)] x(); })",
       guarded("#[inline] extern \"C\" fn f()", "", "{ #![allow(unused)] x(); }", false), "f()",
       "f", {"#[inline]", "f", "{ #![allow(unused)] x(); }", "f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (bool trace : {false, true}) {
      Options opt = options(false, false, trace);
      opt.unwind_guard = true;
      Expanded v = run(Attr::Vorn, c.item, opt);
      EXPECT_TRUE(expands_to(v,
                             written(kStartupFn, fn_slots(Attr::Vorn, c.fn, c.call, c.name, opt)),
                             asked(Attr::Vorn, opt)));
      if (!trace) {
        EXPECT_TRUE(holes_are(v, c.holes));
      }
      Expanded k = run(Attr::Kesh, c.item, opt);
      EXPECT_TRUE(expands_to(k,
                             written(kShutdown, fn_slots(Attr::Kesh, c.fn, c.call, c.name, opt)),
                             asked(Attr::Kesh, opt)));
    }
  }
  // A static's initializer runs in the run-time crate, whose load path
  // aborts on its own: its expansion does not change.
  Options opt;
  opt.unwind_guard = true;
  Expanded r = run(Attr::Vorn, "pub static CONFIG: String = read_config();", opt);
  EXPECT_TRUE(expands_to(r, written(kStartupStatic, static_slots(kConfig, opt)),
                         asked(Attr::Vorn, opt)));
}

// ---------------------------------------------------------------------------
// Statics: what each item changes.

struct StaticCase {
  const char* item;
  StaticParts parts;
  std::vector<std::string> holes;
};

const StaticCase kStaticCases[] = {
    {"static X: u32 = 1;", {"", "", "X", "u32", "1", "X"}, {"X", "u32", "1", "X"}},
    {"pub(crate) static X: Vec<String> = { let v = f(); v };",
     {"", "pub(crate)", "X", "Vec<String>", "{ let v = f(); v }", "X"},
     {"pub(crate)", "X", "Vec<String>", "{ let v = f(); v }", "X"}},
    // Lifetimes in the type: it stands where a static's type stands, where
    // elided and named lifetimes read as in the plain static.
    {"pub(in crate::m) static settings: Option<&'static str> = None;",
     {"", "pub(in crate::m)", "settings", "Option<&'static str>", "None", "settings"},
     {"pub(in crate::m)", "settings", "Option<&'static str>", "None", "settings"}},
    {"static S: &str = \"a\";", {"", "", "S", "&str", "\"a\"", "S"}, {"S", "&str", "\"a\"", "S"}},
    // Attributes and doc comments go to the static, as written.
    {"/// Docs.\n#[allow(dead_code)] pub static X: Box<dyn Fn(u8) -> u8> = Box::new(|x| x);",
     {"#[doc = \" Docs.\"] #[allow(dead_code)]", "pub", "X", "Box<dyn Fn(u8) -> u8>",
      "Box::new(|x| x)", "X"},
     {"#[doc = \" Docs.\"] #[allow(dead_code)] pub", "X", "Box<dyn Fn(u8) -> u8>",
      "Box::new(|x| x)", "X"}},
    // Types: a qualified path, an array, a `>>` that ends at a joint `=`,
    // an `=` inside angle brackets.
    {"static X: <T as Tr>::X = 0;", {"", "", "X", "<T as Tr>::X", "0", "X"},
     {"X", "<T as Tr>::X", "0", "X"}},
    {"static X: [u8; 4] = [0; 4];", {"", "", "X", "[u8; 4]", "[0; 4]", "X"},
     {"X", "[u8; 4]", "[0; 4]", "X"}},
    {"static X: Vec<Vec<u8>>= v();", {"", "", "X", "Vec<Vec<u8>>", "v()", "X"},
     {"X", "Vec<Vec<u8>>", "v()", "X"}},
    {"static X: &dyn Iterator<Item = u8> = &E;",
     {"", "", "X", "&dyn Iterator<Item = u8>", "&E", "X"},
     {"X", "&dyn Iterator<Item = u8>", "&E", "X"}},
    // `$crate` in the attributes, the type and the initializer.
    {"#[$crate::a] static X: $crate::T = $crate::make();",
     {"#[$crate::a]", "", "X", "$crate::T", "$crate::make()", "X"},
     {"#[$crate::a]", "X", "$crate::T", "$crate::make()", "X"}},
    // A raw name: raw in the derived names, as written in the messages.
    {"static r#type: u8 = 0;", {"", "", "r#type", "u8", "0", "r#type"},
     {"r#type", "u8", "0", "r#type"}},
    {"static ℘: u8 = 1;", {"", "", "℘", "u8", "1", "℘"}, {"℘", "u8", "1", "℘"}},
    {"static T: T = T;", {"", "", "T", "T", "T", "T"}, {"T", "T", "T", "T"}},
    // Fragments: the name, type and initializer of `$n:ident`, `$t:ty`,
    // `$e:expr`; a `$v:vis`.
    {"static $(X): $(Vec<u8>) = $(v());", {"", "", "X", "$(Vec<u8>)", "$(v())", "X"},
     {"X", "$(Vec<u8>)", "$(v())", "X"}},
    {"$(pub) static X: u8 = 1;", {"", "$(pub)", "X", "u8", "1", "X"},
     {"$(pub)", "X", "u8", "1", "X"}},
};

TEST(StartupStatic, EachItemChangesItsParts) {
  for (const StaticCase& c : kStaticCases) {
    SCOPED_TRACE(c.item);
    Expanded r = run(Attr::Vorn, c.item);
    EXPECT_TRUE(expands_to(r, written(kStartupStatic, static_slots(c.parts, Options())),
                           asked(Attr::Vorn, Options())));
    EXPECT_TRUE(holes_are(r, c.holes));
  }
}

// ---------------------------------------------------------------------------
// Priorities: only the sections of the rows that sort, the refusal where
// none do, and the number in the trace.

TEST(Priority, OrdersTheRowsThatCanOrder) {
  const struct {
    Attr attr;
    const char* args;
    int priority;  // 0: none
  } cases[] = {
      // `unsafe` is only read.
      {Attr::Vorn, "unsafe", 0},
      {Attr::Kesh, "unsafe,", 0},
      {Attr::Vorn, "priority = 200", 200},
      {Attr::Vorn, "unsafe, priority = 101", 101},
      {Attr::Kesh, "priority = 101, unsafe", 101},
      // `early` sorts like a number just below the users' ones.
      {Attr::Vorn, "priority = early", 100},
      {Attr::Kesh, "priority = early", 100},
      {Attr::Vorn, "priority = $(early)", 100},
      {Attr::Vorn, "priority = 65535", 65535},
      {Attr::Vorn, "priority = 0x3e8", 1000},
      {Attr::Vorn, "priority = 0o1750", 1000},
      {Attr::Vorn, "priority = 0b1111101000", 1000},
      {Attr::Vorn, "priority = 1_000", 1000},
      {Attr::Vorn, "priority = 200,", 200},
      // An invisible group, as a `$n:literal` or a `$m:meta` fragment
      // arrives.
      {Attr::Vorn, "priority = $(150)", 150},
      {Attr::Vorn, "$(priority = 150)", 150},
      {Attr::Vorn, "$($(priority = $(150)))", 150},
      {Attr::Vorn, "unsafe, $(priority = 150),", 150},
      {Attr::Kesh, "$(priority = 4242)", 4242},
      {Attr::Kesh, "priority = 4242", 4242},
      {Attr::Kesh, "priority = 65535", 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ")");
    for (bool trace : {false, true}) {
      const Options opt = options(false, false, trace);
      Expanded r = run(c.attr, "fn init() {}", opt, c.args);
      const char* text = c.attr == Attr::Vorn ? kStartupFn : kShutdown;
      EXPECT_TRUE(expands_to(
          r, written(text, fn_slots(c.attr, "extern \"C\" fn init() {}", "init()", "init", opt,
                                    c.priority)),
          asked(c.attr, opt, c.priority)));
    }
    if (c.attr == Attr::Vorn) {
      const StaticParts x = {"", "", "X", "u8", "1", "X"};
      EXPECT_TRUE(expands_to(run(Attr::Vorn, "static X: u8 = 1;", Options(), c.args),
                             written(kStartupStatic, static_slots(x, Options(), c.priority)),
                             asked(Attr::Vorn, Options(), c.priority)));
    }
  }
}

TEST(Priority, AnythingButOneIntegerInTheRangeIsRefused) {
  const char* const bad[] = {
      "priority",          "priority =",           "priority = \"200\"", "priority = -200",
      "priority = 200u16", "priority = 100",       "priority = 65536",   "priority = 1.5",
      "priority = 0",      "priority = 99999999999999999999",           "priority(200)",
      "priority = 200 300", "priority = x",
      "priority: 200",     "priority = 2e2",       "priority = 0xFFFFF", "priority = 0o777777",
      "priority = 'a'",    "priority = (200)",     "priority = $(200 300)",
      "priority::x = 200",
      "priority = Early",  "priority = r#early",   "priority = early early", "priority = \"early\"",
      "priority = x, priority = 200",
  };
  for (const char* args : bad) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      SCOPED_TRACE(std::string(vorn::attr_name(a)) + "(" + args + ")");
      Expanded r = run(a, "fn f() {}", Options(), args);
      EXPECT_EQ(r.expansion.status, Expansion::Status::Refused);
      EXPECT_EQ(r.expansion.message, std::string("#[") + vorn::attr_name(a) +
                                         "] priority must be `early` or an integer from 101 to 65535");
      EXPECT_TRUE(r.expansion.text.empty());
    }
  }
  // The item's own checks come first.
  const struct {
    Attr attr;
    const char* item;
    const char* message;
  } first[] = {
      {Attr::Vorn, "pub fn f() {}", "#[vorn] methods must not have visibility modifiers"},
      {Attr::Kesh, "fn f(x: u8) {}", "#[kesh] methods may not have parameters"},
      {Attr::Vorn, "struct S;", "#[vorn] items must be functions or static globals"},
      {Attr::Vorn, "static mut X: u8 = 0;", "#[vorn]-annotated static objects must not be mutable"},
  };
  for (const auto& c : first) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(run(c.attr, c.item, Options(), "priority = 1").expansion.message, c.message);
  }
}

// ---------------------------------------------------------------------------
// A section of the user's: the registration goes there on every target, and
// nothing guards the target (their runtime reads the section).

TEST(LinkSection, PlacesTheRegistrationInTheUsersSectionOnEveryTarget) {
  const struct {
    const char* args;
    const char* section;  // as it comes back
    bool unsafe_spellings;
  } cases[] = {
      {"link_section = \".my_init\"", "\".my_init\"", false},
      {"link_section = \".my_init\"", "\".my_init\"", true},
      {"unsafe, $(link_section = $(r#\"x,y\"#))", "r#\"x,y\"#", true},
      {"link_section = \"s\", crate = x", "\"s\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Options opt = options(false, c.unsafe_spellings, false);
    const std::string rt = std::strstr(c.args, "crate") ? "x" : "::vorn";
    EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn init() {}", opt, c.args),
                           written(kStartupFn, fn_slots(Attr::Vorn, "extern \"C\" fn init() {}",
                                                        "init()", "init", opt, 0, rt)),
                           asked(Attr::Vorn, opt, 0, c.section)));
    const StaticParts x = {"", "", "X", "u8", "1", "X"};
    EXPECT_TRUE(expands_to(run(Attr::Vorn, "static X: u8 = 1;", opt, c.args),
                           written(kStartupStatic, static_slots(x, opt, 0, rt)),
                           asked(Attr::Vorn, opt, 0, c.section)));
  }
}

TEST(LinkSection, AnythingButOneStringLiteralAloneIsRefused) {
  const char* const kNotAString = "#[vorn] link_section must be a string literal";
  const struct {
    Attr attr;
    const char* args;
    const char* message;
  } cases[] = {
      {Attr::Vorn, "link_section", kNotAString},
      {Attr::Vorn, "link_section =", kNotAString},
      {Attr::Vorn, "link_section = x", kNotAString},
      {Attr::Vorn, "link_section = 1", kNotAString},
      {Attr::Vorn, "link_section = b\"x\"", kNotAString},
      {Attr::Vorn, "link_section = c\"x\"", kNotAString},
      {Attr::Vorn, "link_section = \"x\"suffix", kNotAString},
      {Attr::Vorn, "link_section = 'x'", kNotAString},
      {Attr::Vorn, "link_section = \"x\" \"y\"", kNotAString},
      {Attr::Vorn, "link_section(\"x\")", kNotAString},
      {Attr::Vorn, "link_section = $(\"x\" \"y\")", kNotAString},
      {Attr::Vorn, "link_section = \"x\", priority = 200",
       "#[vorn] priority and link_section cannot be combined"},
      {Attr::Vorn, "$(priority = 200), $(link_section = \"x\")",
       "#[vorn] priority and link_section cannot be combined"},
      {Attr::Vorn, "priority = early, link_section = \"x\"",
       "#[vorn] priority and link_section cannot be combined"},
      // The priority's own check comes first, in the order written.
      {Attr::Vorn, "priority = 1, link_section = \"x\"",
       "#[vorn] priority must be `early` or an integer from 101 to 65535"},
      {Attr::Vorn, "link_section = 1, priority = 1", kNotAString},
      // An exit function needs the C runtime's exit list.
      {Attr::Kesh, "link_section = \"x\"", "#[kesh] does not support link_section"},
      {Attr::Kesh, "link_section = 1", "#[kesh] does not support link_section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ")");
    for (const char* item : {"fn f() {}", "static X: u8 = 1;"}) {
      if (c.attr == Attr::Kesh && item[0] == 's') continue;
      Expanded r = run(c.attr, item, Options(), c.args);
      EXPECT_EQ(r.expansion.status, Expansion::Status::Refused) << item;
      EXPECT_EQ(r.expansion.message, c.message) << item;
    }
  }
}

// ---------------------------------------------------------------------------
// The run-time crate's path, `crate = ...`: the static's storage names it,
// with its trace; functions take it and name it nowhere, traced or not.

TEST(Crate, NamesTheRuntimeCrateOfTheStorageOnly) {
  const struct {
    const char* args;
    const char* rt;       // the path as it comes back
    bool from_attribute;  // the user's tokens, or text of the expansion's own
  } cases[] = {
      {"", "::vorn", false},
      {"crate = ::a::b", "::a::b", true},
      {"crate = $crate::x", "$crate::x", true},
      {"crate = $crate", "$crate", true},
      {"crate = self", "self", true},
      {"crate = r#ünï::v", "r#ünï::v", true},
      // A `$p:path` fragment: its tokens, out of the None group, so that
      // the path goes on with `::Lazy`.
      {"crate = $(a::b)", "a::b", true},
      {"$(crate = $($crate::rt))", "$crate::rt", true},
      {"crate = \"a::b\"", "a::b", false},
      {"crate = \"::vorn\"", "::vorn", false},
      // A literal by its value, in any spelling.
      {"crate = r\"::vorn\"", "::vorn", false},
      {"crate = r#\"vorn\"#", "vorn", false},
      {"crate = \"\\x76orn\"", "vorn", false},
      {"crate = \"a\\u{3a}\\u{003A}b\"", "a::b", false},
      {"crate = \"a::\\\n    b\"", "a::b", false},
      {"priority = 200, crate = \"x\"", "x", false},
  };
  const StaticParts x = {"", "", "X", "u8", "1", "X"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const int priority = std::strstr(c.args, "priority") ? 200 : 0;
    const struct {
      Attr attr;
      const char* item;
      bool trace;
    } expansions[] = {
        {Attr::Vorn, "static X: u8 = 1;", false},
        {Attr::Vorn, "static X: u8 = 1;", true},
        {Attr::Vorn, "fn init() {}", false},
        {Attr::Vorn, "fn init() {}", true},
        {Attr::Kesh, "fn init() {}", false},
        {Attr::Kesh, "fn init() {}", true},
    };
    for (const auto& e : expansions) {
      const Options opt = options(false, false, e.trace);
      const bool is_static = e.item[0] == 's';
      const char* text = is_static ? kStartupStatic : e.attr == Attr::Vorn ? kStartupFn : kShutdown;
      auto slots = [&](const std::string& rt) {
        return is_static ? static_slots(x, opt, priority, rt)
                         : fn_slots(e.attr, "extern \"C\" fn init() {}", "init()", "init", opt,
                                    priority, rt);
      };
      Expanded r = run(e.attr, e.item, opt, c.args);
      EXPECT_TRUE(expands_to(r, written(text, slots(c.rt)), asked(e.attr, opt, priority)));
      // Each use of the path is the user's tokens, or none of them is.
      const std::string uses_marked = written(text, slots("__rt__"));
      std::size_t uses = 0, from_attribute = 0;
      for (std::size_t at = uses_marked.find("__rt__"); at != std::string::npos;
           at = uses_marked.find("__rt__", at + 1))
        ++uses;
      EXPECT_EQ(uses > 0, is_static);
      for (std::int32_t from : r.resolved.from) {
        from_attribute += from >= static_cast<std::int32_t>(r.input.size());
      }
      const std::size_t path_tokens = vorn_test::lex_fragments(c.rt).size();
      EXPECT_EQ(from_attribute, c.from_attribute ? uses * path_tokens : 0);
    }
  }
}

TEST(Crate, AnythingButOnePathIsRefused) {
  const char* const bad[] = {
      "crate",           "crate =",           "crate = 1",        "crate = \"a b\"",
      "crate = \"a::\"", "crate = \"\"",      "crate = \"1a\"",   "crate = r\"a b\"",
      "crate = \"a\\x20b\"", "crate = \"a\\u{e9}\"", "crate = \"a\\nb\"", "crate = b\"a\"",
      "crate = c\"a\"",   "crate = \"a\"x",      "crate = r\"\\x76\"",
      "crate = a::<T>",  "crate = a b",       "crate = a::",      "crate = ::",
      "crate = (a)",     "crate(a)",      "crate: a",
      "crate = $(a b)",  "crate = 1, crate = a",
  };
  for (const char* args : bad) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      SCOPED_TRACE(std::string(vorn::attr_name(a)) + "(" + args + ")");
      for (const char* item : {"fn f() {}", "static X: u8 = 1;"}) {
        if (a == Attr::Kesh && item[0] == 's') continue;
        Expanded r = run(a, item, Options(), args);
        EXPECT_EQ(r.expansion.status, Expansion::Status::Refused) << item;
        EXPECT_EQ(r.expansion.message, std::string("#[") + vorn::attr_name(a) +
                                           "] crate must be a path, or a string literal holding one")
            << item;
        EXPECT_TRUE(r.expansion.text.empty());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Order by dependency: `after = path` calls the dependency's entry first
// and checks its rank; `export` makes the entry and rank public.

// `slots` with `key` set to `value`.
Slots with(Slots slots, const std::string& key, const std::string& value) {
  for (auto& slot : slots) {
    if (slot.first == key) slot.second = value;
  }
  return slots;
}

TEST(After, CallsTheDependenciesFirstAndChecksTheirRanks) {
  const auto check = [](const std::string& path, const std::string& shown) {
    return "if " + path + "___rust_vorn___rank > $rank { ::core::panic!(\"`" + shown +
           "` must run before `f` but has a later priority\"); }";
  };
  const struct {
    const char* args;
    std::string deps, checks;
    int priority;
    bool exported;
  } cases[] = {
      {"after = g", "unsafe { g___rust_vorn___entry() };", check("g", "g"), 0, false},
      {"after = a::g, after = ::b::r#match", "unsafe { a::g___rust_vorn___entry() }; unsafe { ::b::r#match___rust_vorn___entry() };",
       check("a::g", "a::g") + check("::b::r#match", "::b::r#match"), 0, false},
      {"priority = 200, after = $crate::x::g, export",
       "unsafe { $crate::x::g___rust_vorn___entry() };", check("$crate::x::g", "$crate::x::g"), 200, true},
      {"$(after = $(super::g)), priority = early", "unsafe { super::g___rust_vorn___entry() };",
       check("super::g", "super::g"), 100, false},
      {"export", "", "", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    for (bool trace : {false, true}) {
      const Options opt = options(false, false, trace);
      Slots slots = fn_slots(Attr::Vorn, "extern \"C\" fn f() {}", "f()", "f", opt, c.priority);
      slots = with(slots, "deps", c.deps);
      // Only a function with dependencies has checks to make.
      if (!c.checks.empty()) {
        slots = with(slots, "rank", "{ let $rank: u32 = %level%; " + c.checks + " $rank }");
      }
      if (c.exported) slots = with(slots, "vis", "pub");
      EXPECT_TRUE(expands_to(run(Attr::Vorn, "fn f() {}", opt, c.args),
                             written(kStartupFn, slots), asked(Attr::Vorn, opt, c.priority)));
    }
  }
  // The last name of the path is the user's token with a suffix: errors
  // about it point at the path.
  Expanded r = run(Attr::Vorn, "fn f() {}", Options(), "after = a::g");
  std::size_t from_g = 0;
  for (std::size_t i = 0; i < r.resolved.tokens.size(); ++i) {
    const std::string text = vorn::std_str(r.resolved.tokens[i].text);
    if (text.rfind("g___rust_vorn___", 0) == 0) {
      EXPECT_EQ(r.resolved.from[i], static_cast<std::int32_t>(r.input.size() + 5)) << text;
      ++from_g;
    }
  }
  EXPECT_EQ(from_g, 2u);
}

TEST(After, OnlyPathsOnStartUpFunctions) {
  const char* const kNotAPath = "#[vorn] after must be a path to a #[vorn] function";
  const struct {
    Attr attr;
    const char* item;
    const char* args;
    const char* message;
  } cases[] = {
      {Attr::Vorn, "fn f() {}", "after", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after =", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = 1", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = \"g\"", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = a::<T>::g", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = a::", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = $crate", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = crate", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = self", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = super::super", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = a::Self", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after(g)", kNotAPath},
      {Attr::Vorn, "fn f() {}", "after = [a, b]", kNotAPath},
      {Attr::Vorn, "fn f() {}", "export = true", "#[vorn] export takes no value"},
      {Attr::Vorn, "fn f() {}", "export, export", "#[vorn] export can be given only once"},
      {Attr::Vorn, "fn f() {}", "export, anonymous", "#[vorn] anonymous and export cannot be combined"},
      {Attr::Vorn, "static X: u8 = 1;", "after = g",
       "#[vorn(after)] is not supported on statics: a static is computed when it is first read"},
      {Attr::Vorn, "static X: u8 = 1;", "export",
       "#[vorn(export)] is not supported on statics: a static is exported by its own visibility"},
      {Attr::Kesh, "fn f() {}", "after = g", "#[kesh] does not support after"},
      {Attr::Kesh, "fn f() {}", "export", "#[kesh] does not support export"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ") " + c.item);
    Expanded r = run(c.attr, c.item, Options(), c.args);
    EXPECT_EQ(r.expansion.status, Expansion::Status::Refused);
    EXPECT_EQ(r.expansion.message, c.message);
  }
}

// ---------------------------------------------------------------------------
// Every argument is read: one the attribute does not take is refused, with
// the accepted name it most likely meant.

TEST(Arguments, UnknownOnesAreRefusedWithTheNearestName) {
  const std::string vorn_list = "; accepted: priority, link_section, crate, anonymous, unsafe, after, export";
  const std::string kesh_list = "; accepted: priority, crate, anonymous, unsafe";
  const struct {
    Attr attr;
    const char* args;
    const char* argument;  // as the message shows it
    const char* guess;     // null: none is close
  } cases[] = {
      // Typos: an edit or two, a swap of neighbours counting as one.
      {Attr::Vorn, "prority = 200", "prority", "priority"},
      {Attr::Vorn, "priorty = 101", "priorty", "priority"},
      {Attr::Kesh, "piority = 101", "piority", "priority"},
      {Attr::Vorn, "prioirty = 101", "prioirty", "priority"},
      {Attr::Vorn, "anonymus", "anonymus", "anonymous"},
      {Attr::Kesh, "anonymuos", "anonymuos", "anonymous"},
      {Attr::Vorn, "usafe", "usafe", "unsafe"},
      {Attr::Vorn, "Crate = a", "Crate", "crate"},
      {Attr::Vorn, "crates = a", "crates", "crate"},
      {Attr::Vorn, "link_sectoin = \"x\"", "link_sectoin", "link_section"},
      // Spellings of other ecosystems: a part or the start of the name.
      {Attr::Vorn, "crate_path = a", "crate_path", "crate"},
      {Attr::Kesh, "crate_name = \"a\"", "crate_name", "crate"},
      {Attr::Vorn, "section = \"x\"", "section", "link_section"},
      {Attr::Vorn, "link-section = \"x\"", "link", "link_section"},
      {Attr::Vorn, "prio = 200", "prio", "priority"},
      {Attr::Vorn, "anon", "anon", "anonymous"},
      // The raw spelling is not the word.
      {Attr::Vorn, "r#priority = 5", "r#priority", "priority"},
      {Attr::Kesh, "r#link_section = 1", "r#link_section", nullptr},
      // Nothing close.
      {Attr::Vorn, "foo", "foo", nullptr},
      {Attr::Vorn, "foo, bar = 1, 2 + 3", "foo", nullptr},
      {Attr::Kesh, "a = \"b\"", "a", nullptr},
      {Attr::Vorn, "x(priority = 200)", "x", nullptr},
      {Attr::Vorn, "ctor", "ctor", nullptr},
      {Attr::Vorn, "constructor", "constructor", nullptr},
      // Arguments that start with no name show their tokens.
      {Attr::Vorn, "2 + 3", "2 + 3", nullptr},
      {Attr::Vorn, "\"priority\"", "\"priority\"", nullptr},
      {Attr::Vorn, "(a, b)", "(a, b)", nullptr},
      {Attr::Vorn, "::x", ":: x", nullptr},
      // After the known ones, in a fragment, in any order.
      {Attr::Vorn, "priority = 200, prority = 300", "prority", "priority"},
      {Attr::Vorn, "$(unsafe), $(priorty = 300)", "priorty", "priority"},
      {Attr::Kesh, "$($(bar))", "bar", nullptr},
      // #[kesh] takes no section, and does not suggest one.
      {Attr::Kesh, "link_sect = \"x\"", "link_sect", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ")");
    for (const char* item : {"fn f() {}", "static X: u8 = 1;"}) {
      if (c.attr == Attr::Kesh && item[0] == 's') continue;
      Expanded r = run(c.attr, item, Options(), c.args);
      EXPECT_EQ(r.expansion.status, Expansion::Status::Refused) << item;
      std::string want = std::string("#[") + vorn::attr_name(c.attr) + "] unknown argument `" +
                         c.argument + "`" +
                         (c.guess ? std::string(" (did you mean `") + c.guess + "`?)" : "") +
                         (c.attr == Attr::Vorn ? vorn_list : kesh_list);
      EXPECT_EQ(r.expansion.message, want) << item;
      EXPECT_TRUE(r.expansion.text.empty());
    }
  }
  // A long argument is cut, at a character's end.
  Expanded r = run(Attr::Vorn, "fn f() {}", Options(),
                   "\"" + std::string(30, 'x') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\" + (1, 2)");
  EXPECT_EQ(r.expansion.message, "#[vorn] unknown argument `\"" + std::string(30, 'x') +
                                     "\u00e9\u00e9\u00e9\u00e9...`" + vorn_list);
}

TEST(Arguments, WordsTakeNoValueAndEachArgumentComesOnce) {
  const struct {
    Attr attr;
    const char* args;
    const char* message;
  } cases[] = {
      {Attr::Vorn, "unsafe = true", "#[vorn] unsafe takes no value"},
      {Attr::Kesh, "unsafe(yes)", "#[kesh] unsafe takes no value"},
      {Attr::Vorn, "anonymous = 1", "#[vorn] anonymous takes no value"},
      {Attr::Kesh, "anonymous anonymous", "#[kesh] anonymous takes no value"},
      {Attr::Vorn, "unsafe, unsafe", "#[vorn] unsafe can be given only once"},
      {Attr::Kesh, "anonymous, $(anonymous)", "#[kesh] anonymous can be given only once"},
      // Every argument that takes a value, whatever the values.
      {Attr::Vorn, "priority = 200, priority = 300", "#[vorn] priority can be given only once"},
      {Attr::Kesh, "priority = 200, $(priority = 300)", "#[kesh] priority can be given only once"},
      {Attr::Vorn, "priority = early, priority = x", "#[vorn] priority can be given only once"},
      {Attr::Vorn, "link_section = \"x\", link_section = \"x\"",
       "#[vorn] link_section can be given only once"},
      {Attr::Vorn, "link_section = \"x\", link_section", "#[vorn] link_section can be given only once"},
      {Attr::Vorn, "crate = a, crate = b", "#[vorn] crate can be given only once"},
      {Attr::Kesh, "crate = \"a\", $(crate = b)", "#[kesh] crate can be given only once"},
      // Only the last element may be empty: a trailing comma.
      {Attr::Vorn, ", unsafe", "#[vorn] expected an argument before `,`"},
      {Attr::Kesh, "unsafe,,", "#[kesh] expected an argument before `,`"},
      {Attr::Vorn, "$(), unsafe", "#[vorn] expected an argument before `,`"},
      {Attr::Vorn, ",", "#[vorn] expected an argument before `,`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ")");
    Expanded r = run(c.attr, "fn f() {}", Options(), c.args);
    EXPECT_EQ(r.expansion.status, Expansion::Status::Refused);
    EXPECT_EQ(r.expansion.message, c.message);
  }
  for (const char* args : {"$()", "unsafe, $()", "$(unsafe,)"}) {
    SCOPED_TRACE(args);
    EXPECT_TRUE(vorn_test::is_ok(run(Attr::Vorn, "fn f() {}", Options(), args)));
  }
}

// `anonymous`: the whole expansion of a function, as it is without it,
// inside one anonymous const block.
// A start-up function that nothing can name gets no rank, no entry and no
// done flag: its registration's entry calls it, once where the loader may
// call the entries again.
TEST(Arguments, AnonymousStartupFnIsRegisteredWithoutARankOrAnEntry) {
  const std::string check =
      "if a::g___rust_vorn___rank > $rank { ::core::panic!(\"`a::g` must run before `register` "
      "but has a later priority\"); }";
  const struct {
    const char* args;
    int priority;
    const char* section;
    std::string deps, checks;
  } cases[] = {
      {"anonymous", 0, "", "", ""},
      {"priority = early, anonymous, unsafe", 100, "", "", ""},
      {"anonymous, link_section = \"s\"", 0, "\"s\"", "", ""},
      {"crate = $crate::rt, $(anonymous)", 0, "", "", ""},
      {"anonymous, after = a::g, priority = 300", 300, "", "unsafe { a::g___rust_vorn___entry() };",
       "const _: u32 = { let $rank: u32 = 300; " + check + " $rank };"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    for (const bool trace : {false, true}) {
      for (const Options& base : kSwitches) {
        Options opt = base;
        opt.trace = trace;
        Expanded r = run(Attr::Vorn, "unsafe fn register() { go(); }", opt, c.args);
        EXPECT_TRUE(expands_to(
            r,
            written(kStartupAnonymous,
                    with(with(fn_slots(Attr::Vorn, "unsafe extern \"C\" fn register() { go(); }",
                                       "unsafe { register() }", "register", opt, c.priority),
                              "deps", c.deps),
                         "checks", c.checks)),
            asked(Attr::Vorn, opt, c.priority, c.section)));
      }
    }
  }
}

// Everywhere else `anonymous` puts the expansion in a const block.
TEST(Arguments, AnonymousPutsTheExpansionInAConstBlock) {
  const struct {
    Attr attr;
    const char* args;
    const char* plain;  // the same expansion without `anonymous`
  } cases[] = {
      {Attr::Kesh, "anonymous", ""},
      {Attr::Kesh, "$(anonymous), priority = 200", "priority = 200"},
      {Attr::Kesh, "crate = $crate::rt, anonymous", "crate = $crate::rt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + "(" + c.args + ")");
    for (bool trace : {false, true}) {
      const Options opt = options(false, false, trace);
      Expanded r = run(c.attr, "fn register() { go(); }", opt, c.args);
      Expanded plain = run(c.attr, "fn register() { go(); }", opt, c.plain);
      ASSERT_TRUE(vorn_test::is_ok(r));
      ASSERT_TRUE(vorn_test::is_ok(plain));
      const Tokens& got = r.resolved.tokens;
      const Tokens want = vorn_test::lex_fragments("const _: () = {" + vorn::print(plain.resolved.tokens) + "};");
      EXPECT_EQ(vorn::print(got), vorn::print(want));
    }
  }
  // A static is its name.
  for (const char* args : {"anonymous", "priority = 200, anonymous", "anonymous = 1"}) {
    SCOPED_TRACE(args);
    Expanded r = run(Attr::Vorn, "static X: u8 = 1;", Options(), args);
    EXPECT_EQ(r.expansion.status, Expansion::Status::Refused);
    EXPECT_EQ(r.expansion.message,
              "#[vorn(anonymous)] is not supported on statics: a static needs its name");
  }
}

// ---------------------------------------------------------------------------
// Switches that reach only some expansions.

// `used_linker` marks the registration of a start-up function only.
TEST(Options, UsedLinkerChangesNothingButTheStartupFunctions) {
  for (const char* item : {"fn f() { g(); }", "unsafe extern \"C\" fn r#f() {}"}) {
    SCOPED_TRACE(item);
    Expanded plain = run(Attr::Kesh, item), marked = run(Attr::Kesh, item, options(true, false, false));
    ASSERT_TRUE(vorn_test::is_ok(plain));
    EXPECT_EQ(marked.expansion.text, plain.expansion.text);
  }
  for (const char* item : {"static X: u8 = 1;", "pub static r#X: Vec<u8> = v();"}) {
    SCOPED_TRACE(item);
    Expanded plain = run(Attr::Vorn, item), marked = run(Attr::Vorn, item, options(true, false, false));
    ASSERT_TRUE(vorn_test::is_ok(plain));
    EXPECT_EQ(marked.expansion.text, plain.expansion.text);
  }
}

// Without the trace nothing of it is expanded; the other switches do not
// bring it.
TEST(Trace, NothingOfItWithoutTheSwitch) {
  for (const char* item : {"fn f() {}", "static X: u8 = 1;"}) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      if (a == Attr::Kesh && item[0] == 's') continue;
      for (bool spellings : {false, true}) {
        SCOPED_TRACE(item);
        Expanded r = run(a, item, options(true, spellings, false));
        ASSERT_TRUE(vorn_test::is_ok(r));
        const std::string text = vorn::std_str(r.expansion.text);
        EXPECT_EQ(text.find("trace"), std::string::npos);
        EXPECT_EQ(text.find("module_path"), std::string::npos);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Refusals and syntax errors.

struct Refusal {
  Attr attr;
  const char* item;
  const char* message;
};

const char* const kKind = "#[vorn] items must be functions or static globals";
const char* const kMut = "#[vorn]-annotated static objects must not be mutable";
const char* const kNoMangle = "#[vorn]-annotated static objects do not support #[no_mangle]";
const char* const kExportName = "#[vorn]-annotated static objects do not support #[export_name]";

const Refusal kRefusals[] = {
    {Attr::Vorn, "struct S;", kKind},
    {Attr::Vorn, "enum E { A }", kKind},
    {Attr::Vorn, "const X: u8 = 0;", kKind},
    {Attr::Vorn, "impl S {}", kKind},
    {Attr::Vorn, "mod m {}", kKind},
    {Attr::Vorn, "use a::b;", kKind},
    {Attr::Vorn, "type T = u8;", kKind},
    {Attr::Vorn, "trait T {}", kKind},
    {Attr::Vorn, "trait T = Clone;", kKind},
    {Attr::Vorn, "macro_rules! m { () => {} }", kKind},
    {Attr::Vorn, "m! {}", kKind},
    {Attr::Vorn, "extern crate core;", kKind},
    {Attr::Vorn, "extern \"C\" { fn f(); }", kKind},
    {Attr::Vorn, "union U { a: u8 }", kKind},
    {Attr::Vorn, "fn f();", kKind},
    {Attr::Vorn, "let x = 1;", kKind},
    {Attr::Vorn, "", kKind},
    {Attr::Vorn, "#[inline]", kKind},
    {Attr::Vorn, "unsafe const fn f() {}", kKind},
    // Statics.
    {Attr::Vorn, "static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "pub static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "#[no_mangle] static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "#[unsafe(export_name = \"x\")] static mut X: u32 = 0;", kMut},
    {Attr::Vorn, "#[no_mangle] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "/// Docs.\n#[inline] #[no_mangle] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "#[a::no_mangle] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "#[no_mangle(x)] static X: u32 = 0;", kNoMangle},
    // The public static is the run-time crate's storage: no spelling may
    // export it under a chosen symbol.  The first such attribute decides
    // the message.
    {Attr::Vorn, "#[unsafe(no_mangle)] static X: u32 = 0;", kNoMangle},
    {Attr::Vorn, "#[export_name = \"x\"] static X: u32 = 0;", kExportName},
    {Attr::Vorn, "#[unsafe(export_name = \"x\")] static X: u32 = 0;", kExportName},
    {Attr::Vorn, "#[doc = \"d\"] #[unsafe(export_name = \"x\")] #[no_mangle] static X: u32 = 0;",
     kExportName},
    {Attr::Vorn, "#[no_mangle] #[export_name = \"x\"] static X: u32 = 0;", kNoMangle},
    // The compiler honours the raw spellings as the plain ones.
    {Attr::Vorn, "#[r#no_mangle] static X: u8 = 0;", kNoMangle},
    {Attr::Vorn, "#[unsafe(r#no_mangle)] static X: u8 = 0;", kNoMangle},
    {Attr::Vorn, "#[r#export_name = \"x\"] static X: u8 = 0;", kExportName},
    {Attr::Vorn, "#[unsafe(r#export_name = \"x\")] static X: u8 = 0;", kExportName},
    // Function shapes, under either attribute; the first failing check
    // decides the message.
    {Attr::Vorn, "pub fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub fn f() {}", "#[kesh] methods must not have visibility modifiers"},
    {Attr::Vorn, "pub(crate) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Vorn, "pub(super) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub(in crate::m) fn f() {}",
     "#[kesh] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub(self) fn f() {}", "#[kesh] methods must not have visibility modifiers"},
    {Attr::Vorn, "$(pub) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Vorn, "fn f(x: u32) {}", "#[vorn] methods may not have parameters"},
    {Attr::Kesh, "fn f(&self) {}", "#[kesh] methods may not have parameters"},
    {Attr::Kesh, "fn f(x: u32, ...) {}", "#[kesh] methods may not have parameters"},
    {Attr::Vorn, "fn f($(x): u8) {}", "#[vorn] methods may not have parameters"},
    {Attr::Vorn, "fn f() -> () {}", "#[vorn] methods must not have return types"},
    {Attr::Kesh, "fn f() -> u8 { 0 }", "#[kesh] methods must not have return types"},
    {Attr::Vorn, "fn f() -> impl Sized where u8: Copy {}",
     "#[vorn] methods must not have return types"},
    {Attr::Vorn, "pub fn f(x: u32) -> u32 { x }",
     "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "fn f(x: u32) -> u32 { x }", "#[kesh] methods may not have parameters"},
};

TEST(Refusals, CarryTheExactMessageAndNoText) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + ": " + c.item);
    for (bool on : {false, true}) {
      Expanded r = run(c.attr, c.item, options(on, on, on));
      EXPECT_EQ(r.expansion.status, Expansion::Status::Refused);
      EXPECT_EQ(r.expansion.message, c.message);
      EXPECT_TRUE(r.expansion.text.empty());
    }
  }
}

struct SyntaxError {
  Attr attr;
  const char* item;
  int at;  // the offending input token, -1 for the end of the input
  const char* message;
};

const SyntaxError kSyntaxErrors[] = {
    // #[kesh] takes functions only.
    {Attr::Kesh, "struct S;", 0, "expected `fn`, found `struct`"},
    {Attr::Kesh, "static X: u8 = 0;", 0, "expected `fn`, found `static`"},
    {Attr::Kesh, "#[inline] enum E {}", 4, "expected `fn`, found `enum`"},
    {Attr::Kesh, "", -1, "unexpected end of input, expected `fn`"},
    {Attr::Kesh, "unsafe const fn f() {}", 0, "expected `fn`, found `unsafe`"},
    {Attr::Kesh, "fn f();", 4, "expected `{`, found `;`"},
    {Attr::Kesh, "fn f() -> u8", -1, "unexpected end of input, expected `{`"},
    {Attr::Vorn, "fn f() -> u8", -1, "unexpected end of input, expected `{` or `;`"},
    // One item, whole.
    {Attr::Vorn, "fn f() {} fn g() {}", 6, "unexpected token"},
    {Attr::Kesh, "fn f() {} x", 6, "unexpected token"},
    // fn  f  <  T  :  >  >  (  )  {  }
    // 0   1  2  3  4  5  6  7  8  9  10
    {Attr::Vorn, "fn f<T:>>() {}", 6, "expected `(`, found `>`"},
    {Attr::Kesh, "fn 1() {}", 1, "expected identifier, found `1`"},
    {Attr::Vorn, "fn", -1, "unexpected end of input, expected identifier"},
    {Attr::Vorn, "#", -1, "unexpected end of input, expected `[`"},
    // #  [  a  ]  #  !  [  b  ]  fn ...
    {Attr::Vorn, "#[a] #![b] fn f() {}", 5, "an inner attribute is not permitted here"},
    {Attr::Kesh, "//! Inner docs.\nfn f() {}", 1, "an inner attribute is not permitted here"},
    // Statics: the type runs up to a `=` or `;` outside groups and angle
    // brackets.
    // static X  :  u8 0  ;
    // 0      1  2  3  4  5
    {Attr::Vorn, "static X: u8 0;", 5, "expected `=`, found `;`"},
    {Attr::Vorn, "static X: u8 = 0", -1, "unexpected end of input, expected `;`"},
    {Attr::Vorn, "static mut X: u8 = 1", -1, "unexpected end of input, expected `;`"},
    {Attr::Vorn, "static X: u8 = ;", 5, "expected expression, found `;`"},
    {Attr::Vorn, "static X = 1;", 2, "expected `:`, found `=`"},
    {Attr::Vorn, "static X: = 1;", 3, "expected type, found `=`"},
    {Attr::Vorn, "static : u8 = 1;", 1, "expected identifier, found `:`"},
    // `$crate` is an identifier but names nothing: the parser takes it for
    // no item's name, before the rules of the function's shape.
    {Attr::Vorn, "fn $crate() {}", 1, "expected identifier, found `$crate`"},
    {Attr::Kesh, "pub fn $crate() {}", 2, "expected identifier, found `$crate`"},
    {Attr::Vorn, "static mut $crate: u8 = 1;", 2, "expected identifier, found `$crate`"},
};

TEST(SyntaxErrors, PointAtTheOffendingToken) {
  for (const SyntaxError& c : kSyntaxErrors) {
    SCOPED_TRACE(std::string(vorn::attr_name(c.attr)) + ": " + c.item);
    for (bool on : {false, true}) {
      Expanded r = run(c.attr, c.item, options(on, on, on));
      EXPECT_EQ(r.expansion.status, Expansion::Status::Syntax) << r.expansion.message;
      EXPECT_EQ(r.expansion.message, c.message);
      EXPECT_EQ(r.expansion.at, c.at);
      EXPECT_TRUE(r.expansion.text.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// Derived identifiers.

TEST(DeriveIdent, AppendsTheSuffixAndKeepsRawIdentifiersRaw) {
  const struct {
    const char* name;
    const char* suffix;
    const char* want;
  } cases[] = {
      {"init", vorn::kSuffixVorn, "init___rust_vorn___vorn"},
      {"init", vorn::kSuffixKesh, "init___rust_kesh___kesh"},
      {"r#match", vorn::kSuffixVorn, "r#match___rust_vorn___vorn"},
      {"über", vorn::kSuffixVorn, "über___rust_vorn___vorn"},
      {"_0", vorn::kSuffixKesh, "_0___rust_kesh___kesh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tokens name = vorn_test::lex_ok(c.name);
    ASSERT_EQ(name.size(), 1u);
    const vorn::Str derived = vorn::derive_ident(name[0], c.suffix);
    EXPECT_EQ(derived, c.want);
    // In a template it is one identifier, raw exactly when the name is.
    Tokens lexed = vorn_test::lex_ok(vorn::std_str(derived));
    ASSERT_EQ(lexed.size(), 1u);
    EXPECT_EQ(lexed[0].kind, vorn::Kind::Ident);
    EXPECT_EQ(lexed[0].raw, name[0].raw);
  }
}

}  // namespace
