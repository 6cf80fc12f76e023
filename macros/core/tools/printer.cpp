// Tokens back to Rust text that lexes to the same tokens.
//
// Tokens are separated by one space, except after a joint punctuation
// character (so `+=` and `'a` stay together), just inside a delimiter, and
// around the invisible delimiters of a `None` group, which print nothing.
// Identifiers marked mixed-site print as `$name`, the way a template writes
// them.
#include "printer.h"

#include <string>
#include <vector>

namespace vorn {
namespace {

char open_char(Delim d) {
  switch (d) {
    case Delim::Paren: return '(';
    case Delim::Brace: return '{';
    case Delim::Bracket: return '[';
    case Delim::None: break;
  }
  return '\0';
}

char close_char(Delim d) {
  switch (d) {
    case Delim::Paren: return ')';
    case Delim::Brace: return '}';
    case Delim::Bracket: return ']';
    case Delim::None: break;
  }
  return '\0';
}

class Printer {
 public:
  explicit Printer(std::size_t hint) { out_.reserve(hint); }

  // Appends `text`; `glue` means no space is wanted before it.
  void put(const char* text, std::size_t len, bool glue) {
    if (len == 0) return;
    if (!out_.empty()) {
      // A joint `/` must still not open a comment with what follows.
      bool comment = out_.back() == '/' && (text[0] == '/' || text[0] == '*');
      if (!(glue || glue_) || comment) out_ += ' ';
    }
    out_.append(text, len);
  }
  void put(const std::string& s, bool glue) { put(s.data(), s.size(), glue); }
  void put(const Str& s, bool glue) { put(s.data(), s.size(), glue); }
  void put(char c, bool glue) { put(&c, 1, glue); }

  bool glue_ = true;  // the previous token wants the next one right after it
  std::string out_;
};

}  // namespace

std::string print(const Tokens& ts, const std::vector<bool>* mixed) {
  Printer p(ts.size() * 4);
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    switch (t.kind) {
      case Kind::Ident: {
        const bool marked = mixed && i < mixed->size() && (*mixed)[i];
        p.put((marked ? "$" : "") + (t.raw ? "r#" + t.text : t.text), false);
        p.glue_ = false;
        break;
      }
      case Kind::Punct:
        p.put(t.text, false);
        p.glue_ = t.joint;
        break;
      case Kind::Literal:
        p.put(t.text, false);
        p.glue_ = false;
        break;
      case Kind::Open:
        if (t.delim == Delim::None) break;
        p.put(open_char(t.delim), false);
        p.glue_ = true;
        break;
      case Kind::Close:
        if (t.delim == Delim::None) break;
        p.put(close_char(t.delim), true);
        p.glue_ = false;
        break;
    }
  }
  return std::move(p.out_);
}

}  // namespace vorn
