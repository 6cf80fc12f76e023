// Prints vorn's expansion of one item as plain Rust text (the template
// resolved, the user's tokens in its holes), for the probe macro of
// bench/bridge/run; with a count, also times that many calls of the engine
// alone on the item, built as users build it.
//
//   expansion FLAGS ARGS ITEM [CALLS]
//
// FLAGS the engine's switches (abi.def), ARGS the attribute's tokens and
// ITEM the item as Rust text.  The text goes to stdout; the time per call,
// in microseconds, to stderr.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "abi.h"
#include "lexer.h"
#include "printer.h"
#include "records.h"
#include "resolve.h"

namespace {

vorn::Tokens lexed(const char* text) {
  vorn::Tokens ts;
  vorn::LexError err;
  if (!vorn::lex(text, std::strlen(text), ts, err)) {
    std::cerr << "does not lex: " << err.message << "\n";
    std::exit(2);
  }
  return ts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: expansion FLAGS ARGS ITEM [CALLS]\n";
    return 2;
  }
  const auto flags = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const vorn::Tokens args = lexed(argv[2]);
  const vorn::Tokens item = lexed(argv[3]);
  const std::string a = vorn_records::encode_input(args);
  const std::string i = vorn_records::encode_input(item);
  const std::string version = vorn_records::kVersion;
  auto call = [&](std::string* text) {
    std::uint8_t* out = nullptr;
    std::size_t len = 0;
    const std::int32_t status = vorn_expand(
        VORN_ATTR_VORN, flags, reinterpret_cast<const std::uint8_t*>(version.data()),
        version.size(), reinterpret_cast<const std::uint8_t*>(a.data()), a.size(),
        reinterpret_cast<const std::uint8_t*>(i.data()), i.size(), &out, &len);
    if (text) {
      // The template, without the cut that follows it.
      vorn_records::Decoded d;
      std::string why;
      if (status == VORN_OK && vorn_records::decode_answer(status, out, len, d, why)) {
        *text = d.text;
      } else {
        text->assign(reinterpret_cast<const char*>(out), len);
      }
    }
    vorn_free(out, len);
    return status;
  };
  std::string text;
  if (call(&text) != VORN_OK) {
    std::cerr << "the engine does not expand it: " << text << "\n";
    return 1;
  }
  const vorn::Resolved r = vorn::resolve(text, item, args);
  if (!r.ok) {
    std::cerr << "the expansion does not resolve: " << r.error << "\n";
    return 1;
  }
  std::cout << vorn::print(r.tokens) << "\n";
  const long calls = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 0;
  if (calls > 0) {
    const auto start = std::chrono::steady_clock::now();
    for (long k = 0; k < calls; ++k) call(nullptr);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::cerr << took.count() / static_cast<double>(calls) << "\n";
  }
  return 0;
}
