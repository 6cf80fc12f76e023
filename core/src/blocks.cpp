// The registration attribute block, the unsupported-target guard, the
// placement attributes and the target groups.  The compiler keeps the one
// alternative whose predicate holds for the crate being compiled; nothing
// here depends on the item.
#include "blocks.h"

namespace vorn {

namespace {

// One registration row: the cfg_attr predicate and the section it selects.
struct Row {
  const char* predicate;
  const char* section;
};

const Row kRows[] = {
    {"any(target_os = \"linux\", target_os = \"android\")", "\".init_array\""},
    {"target_os = \"freebsd\"", "\".init_array\""},
    {"target_os = \"netbsd\"", "\".init_array\""},
    {"target_os = \"openbsd\"", "\".init_array\""},
    {"target_os = \"dragonfly\"", "\".init_array\""},
    {"target_os = \"illumos\"", "\".init_array\""},
    {"target_os = \"haiku\"", "\".init_array\""},
    {"any(target_os = \"macos\", target_os = \"ios\", target_os = \"visionos\", "
     "target_os = \"tvos\")",
     "\"__DATA,__mod_init_func\""},
    {"windows", "\".CRT$XCU\""},
};

// The supported-target list of the guard: the rows above with their any()
// groups opened, in the same order.
const char* const kSupported =
    "target_os = \"linux\", target_os = \"android\", target_os = \"freebsd\", "
    "target_os = \"netbsd\", target_os = \"openbsd\", target_os = \"dragonfly\", "
    "target_os = \"illumos\", target_os = \"haiku\", target_os = \"macos\", "
    "target_os = \"ios\", target_os = \"visionos\", target_os = \"tvos\", windows";

// #[cfg_attr(any(linux, android), link_section = SECTION)]
void linux_placement(Stream& s, const char* section) {
  Stream args;
  linux_targets(args);
  args.punct(',').ident("link_section").punct('=').lit(section);
  Stream attr;
  attr.ident("cfg_attr").group(Delim::Paren, args);
  s.punct('#').group(Delim::Bracket, attr);
}

}  // namespace

// Each block is the same token sequence in every expansion: it is built once,
// on first use, and copied after that.  `build` is a lambda, so every block
// gets its own copy.
template <class Build>
void once(Stream& s, Build build) {
  static const Tokens block = [&build] {
    Stream b;
    build(b);
    return b.take();
  }();
  s.append(block);
}

void linux_targets(Stream& s) { s.text(kRows[0].predicate); }

void apple_targets(Stream& s) { s.text(kRows[7].predicate); }

void registration_block(Stream& s) {
  once(s, [](Stream& b) {
    for (const Row& row : kRows) {
      Stream args;
      args.text(row.predicate).punct(',').ident("link_section").punct('=').lit(row.section);
      Stream attr;
      attr.ident("cfg_attr").group(Delim::Paren, args);
      b.punct('#').group(Delim::Bracket, attr);
    }
  });
}

namespace {

void build_guard(Stream& s, Attr a) {
  Stream any;
  any.ident("any").group(Delim::Paren, Stream().text(kSupported));
  Stream cfg;
  cfg.ident("cfg").group(Delim::Paren, Stream().ident("not").group(Delim::Paren, any));
  s.punct('#').group(Delim::Bracket, cfg);
  std::string message = "#[";
  message += attr_name(a);
  message += "] is not supported on the current target";
  s.ident("compile_error").punct('!').group(Delim::Paren, Stream().str(message)).punct(';');
}

}  // namespace

void guard(Stream& s, Attr a) {
  if (a == Attr::Vorn) {
    once(s, [](Stream& b) { build_guard(b, Attr::Vorn); });
  } else {
    once(s, [](Stream& b) { build_guard(b, Attr::Kesh); });
  }
}

void startup_placement(Stream& s) {
  once(s, [](Stream& b) { linux_placement(b, "\".text.startup\""); });
}

void exit_placement(Stream& s) {
  once(s, [](Stream& b) { linux_placement(b, "\".text.exit\""); });
}

}  // namespace vorn
