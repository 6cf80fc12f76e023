// The supported targets, and the fixed blocks that every expansion carries
// for them.  The compiler keeps the one alternative whose predicate holds for
// the crate being compiled; nothing here depends on the item.
#ifndef VORN_TARGETS_H
#define VORN_TARGETS_H

#include "lib.h"
#include "token.h"

namespace vorn {

// The table itself is in targets.cpp, one row per system: its predicate,
// its group (rows of a group share one `any(...)` predicate), the section of
// the start-up pointer, where the pointer goes with a priority (or why a
// priority is refused there), and whether #[kesh] works there.

// `any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")`
const Str& apple_targets();

// The registration attributes: one `#[cfg_attr(P, link_section = "S")]` per
// row, a group's rows sharing one.  A priority moves the pointer to the
// row's ordered section where it has one; a section of the user's is the
// one `#[link_section = "NAME"]` on every target.
Str registration_block(const Args& args, const Options& opt);
// `#[cfg(not(any(<every row, for #[kesh] every row with exit>)))]
//   compile_error!("#[NAME] is not supported on the current target");`
// and, with a priority, `#[cfg(any(<rows without ordered sections>))]
// compile_error!("#[NAME(priority)] is not supported on Apple targets: ...");`.
// Nothing with a section of the user's: their runtime reads it on any target.
Str guard(Attr a, const Args& args);
// `#[cfg_attr($linux_targets, link_section = ".text.startup")]`
const Str& startup_placement(const Options& opt);
// `#[cfg_attr($linux_targets, link_section = ".text.exit")]`
const Str& exit_placement(const Options& opt);
// The first statement of every entry function that does its work only once,
// for WebAssembly, where wasm-ld calls the constructors again before each
// exported function of a module without `_start`:
// `#[cfg($wasm_targets)] { static ONCE: AtomicBool = ...;
// if ONCE.swap(true, Relaxed) { return; } }`.
const Str& wasm_once();
// `extern "C"`, or `unsafe extern "C"` where the compiler knows it, to open a
// block of foreign declarations.
const Str& extern_block(const Options& opt);

}  // namespace vorn

#endif
