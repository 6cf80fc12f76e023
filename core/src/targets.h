// The supported targets, and the fixed blocks that every expansion carries
// for them.  The compiler keeps the one alternative whose predicate holds for
// the crate being compiled; nothing here depends on the item.
#ifndef VORN_TARGETS_H
#define VORN_TARGETS_H

#include "lib.h"
#include "token.h"

namespace vorn {

// Systems that share one predicate in the blocks: `any(...)` of their rows.
enum class Group : std::uint8_t { None, Linux, Apple, Wasm };

// The table itself is in targets.cpp, one row per system: its predicate,
// its group (rows of a group share one `any(...)` predicate), the section of
// the start-up pointer, where the pointer goes with a priority (or why a
// priority is refused there), and whether #[kesh] works there.

// `any(target_os = "linux", target_os = "android")`
const Str& linux_targets();
// `any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")`
const Str& apple_targets();

// `any(target_os = "wasi", all(target_family = "wasm", target_os = "unknown"))`
const Str& wasm_targets();

// The registration attributes: one `#[cfg_attr(P, link_section = "S")]` per
// row, a group's rows sharing one.  A priority (0 for none) moves the
// pointer to the row's ordered section where it has one.
void registration_block(Stream& s, int priority = 0);
// `#[cfg(not(any(<every row, for #[kesh] every row with exit>)))]
//   compile_error!("#[NAME] is not supported on the current target");`
// and, with a priority (0 for none), `#[cfg(any(<rows without ordered
// sections>))] compile_error!("#[NAME(priority)] is not supported on Apple targets: ...");`
void guard(Stream& s, Attr a, int priority = 0);
// `#[cfg_attr($linux_targets, link_section = ".text.startup")]`
void startup_placement(Stream& s);
// `#[cfg_attr($linux_targets, link_section = ".text.exit")]`
void exit_placement(Stream& s);
// The first statement of every entry function on WebAssembly, where wasm-ld
// calls the constructors again before each exported function of a module
// without `_start`: `#[cfg($wasm_targets)] { static ONCE: AtomicBool = ...;
// if ONCE.swap(true, Relaxed) { return; } }`, so the entry's work is done
// once.
void wasm_once(Stream& s);

}  // namespace vorn

#endif
