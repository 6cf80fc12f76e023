// The template's cut at its holes, as template.h says.  The bridge fills
// the segments without looking at the text between them: a debug build of
// Rust, which is what users' builds compile, pays several times more for
// every byte its loop looks at than the engine's unoptimised C++.
#include <cstring>

#include "abi.h"
#include "template.h"

namespace vorn {

namespace {

// Where the scan stops: a hole's `$`, a literal's quote, a delimiter, a
// comment's `/`.
struct Stops {
  bool at[256] = {};
  constexpr Stops() {
    for (const char* c = "$\"'()[]{}/"; *c; ++c) at[static_cast<unsigned char>(*c)] = true;
  }
};
constexpr Stops kStops;

struct Pending {
  char close;
  std::uint8_t delimiter;  // VORN_PAREN, ...
  std::size_t at;          // where its text starts, after the delimiter
};

bool name_byte(unsigned char c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// For the quote at `i`, whether it opens a raw string literal (`r"`, `r#"`,
// `br"`, `cr"`: the prefix a name of its own), and its hashes.
bool raw_string(const char* s, std::size_t i, std::size_t& hashes) {
  std::size_t at = i;
  while (at > 0 && s[at - 1] == '#') --at;
  hashes = i - at;
  const auto name_ends = [s](std::size_t end) {
    return end == 0 || !name_byte(static_cast<unsigned char>(s[end - 1]));
  };
  return at > 0 && s[at - 1] == 'r' &&
         (name_ends(at - 1) || (at > 1 && (s[at - 2] == 'b' || s[at - 2] == 'c') && name_ends(at - 2)));
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The end of the string literal whose text starts at `i`, past its quote.
std::size_t string_end(const char* s, std::size_t n, std::size_t i) {
  while (i < n) {
    i += std::strcspn(s + i, "\"\\");
    if (i >= n) break;
    if (s[i] == '"') return i + 1;
    i += s[i] == '\\' ? 2 : 1;  // an escape, or a NUL inside the text
  }
  return kNone;
}

// The end of the raw string literal with `hashes` hashes whose text starts
// at `i`.
std::size_t raw_string_end(const char* s, std::size_t n, std::size_t i, std::size_t hashes) {
  for (; i < n; ++i) {
    if (s[i] != '"' || n - i <= hashes) continue;
    std::size_t h = 0;
    while (h < hashes && s[i + 1 + h] == '#') ++h;
    if (h == hashes) return i + 1 + hashes;
  }
  return kNone;
}

// The bytes of the UTF-8 character whose first byte is `c`.
std::size_t char_length(unsigned char c) { return c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1; }

}  // namespace

bool cut(const Str& text, Str& out, Str& why) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::uint32_t count = 0;
  const auto put = [&](int kind, std::size_t start, std::size_t end) {
    out.push_back(static_cast<char>(kind));
    put32(out, static_cast<std::uint32_t>(start));
    put32(out, static_cast<std::uint32_t>(end));
    ++count;
  };
  if (n > 0xffffffffu) return why = "the expansion is too long", false;
  // Every group open at `i`; the first `holding` of them hold a hole and
  // have been opened in the cut.
  Pending open[VORN_MAX_TEMPLATE_DEPTH];
  std::size_t depth = 0, holding = 0;
  std::size_t run = 0;  // where the text not yet in the cut starts
  std::size_t i = 0;
  while (i < n) {
    while (i < n && !kStops.at[static_cast<unsigned char>(s[i])]) ++i;
    if (i == n) break;
    switch (s[i]) {
      case '(':
      case '[':
      case '{': {
        if (depth == VORN_MAX_TEMPLATE_DEPTH) return why = "template nested too deeply", false;
        const char c = s[i];
        open[depth++] = c == '(' ? Pending{')', VORN_PAREN, i + 1}
                        : c == '[' ? Pending{']', VORN_BRACKET, i + 1}
                                   : Pending{'}', VORN_BRACE, i + 1};
        ++i;
        break;
      }
      case ')':
      case ']':
      case '}':
        if (depth == 0 || open[depth - 1].close != s[i]) {
          return why = "the expansion does not lex: unbalanced delimiters", false;
        }
        if (--depth < holding) {
          holding = depth;
          put(VORN_SEGMENT_RUN, run, i);
          put(VORN_SEGMENT_CLOSE, 0, 0);
          run = i + 1;
        }
        ++i;
        break;
      case '$': {
        // Every group around the hole holds it: those not yet opened in
        // the cut are, each after the text before it.
        for (std::size_t k = holding; k < depth; ++k) {
          put(VORN_SEGMENT_RUN, run, open[k].at - 1);
          put(VORN_SEGMENT_OPEN, open[k].delimiter, 0);
          run = open[k].at;
        }
        holding = depth;
        put(VORN_SEGMENT_RUN, run, i);
        const std::size_t start = i + 1;
        std::size_t end = start;
        if (start < n && s[start] == '"') {
          end = start + 1;
          while (end < n && s[end] != '"') ++end;
          if (end == n) return why = "the expansion does not lex: an unterminated literal", false;
          put(VORN_SEGMENT_SUFFIXED, start + 1, end);
          ++end;
        } else if (start < n && name_byte(static_cast<unsigned char>(s[start]))) {
          while (end < n && name_byte(static_cast<unsigned char>(s[end]))) ++end;
          const unsigned char after = end < n ? static_cast<unsigned char>(s[end]) : 0;
          if (after == '#' || after == '"' || after == '\'' || after >= 0x80) {
            // Not a hole's end: a raw name, a literal's prefix, a name
            // beyond ASCII.
            return why = "hole `$" + Str(s + start, end - start) + "` runs into the text after it",
                   false;
          }
          const bool tree = s[start] >= '0' && s[start] <= '9';
          put(tree ? VORN_SEGMENT_TREE : VORN_SEGMENT_MIXED, start, end);
        } else {
          return why = "`$` without a hole after it in the template", false;
        }
        i = run = end;
        break;
      }
      case '"': {
        std::size_t hashes = 0;
        i = raw_string(s, i, hashes) ? raw_string_end(s, n, i + 1, hashes) : string_end(s, n, i + 1);
        if (i == kNone) return why = "the expansion does not lex: an unterminated literal", false;
        break;
      }
      case '\'': {
        // A character literal, or a lifetime (the quote and a name).
        std::size_t after = i + 2;
        if (i + 1 < n && s[i + 1] == '\\') {
          after = i + 3;
          while (after < n && s[after] != '\'') ++after;
        } else if (i + 1 < n && static_cast<unsigned char>(s[i + 1]) >= 0x80) {
          after = i + 1 + char_length(static_cast<unsigned char>(s[i + 1]));
        }
        i = after < n && s[after] == '\'' ? after + 1 : i + 1;
        break;
      }
      case '/':
        if (i + 1 < n && s[i + 1] == '/') {
          while (i < n && s[i] != '\n') ++i;
        } else if (i + 1 < n && s[i + 1] == '*') {
          std::size_t nested = 0;
          for (;;) {
            if (i + 1 >= n) return why = "the expansion does not lex: an unterminated literal", false;
            if (s[i] == '/' && s[i + 1] == '*') {
              ++nested, i += 2;
            } else if (s[i] == '*' && s[i + 1] == '/') {
              i += 2;
              if (--nested == 0) break;
            } else {
              ++i;
            }
          }
        } else {
          ++i;
        }
        break;
      default:
        ++i;
    }
  }
  if (depth != 0) return why = "the expansion does not lex: unbalanced delimiters", false;
  put(VORN_SEGMENT_RUN, run, n);
  put32(out, static_cast<std::uint32_t>(n));
  put32(out, count);
  return true;
}

}  // namespace vorn
