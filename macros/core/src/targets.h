// The blocks that every expansion carries for the supported targets, each
// generated from the rows of targets.def.  The compiler keeps the
// alternative whose predicate holds for the crate being compiled; nothing
// here depends on the item, only on the attribute's arguments and the
// options.  Where the options ask for the edition-2024 spellings
// (Options::unsafe_spellings), section attributes are written
// `unsafe(link_section = ...)`.
//
// Every block but the guard stands behind the guard, so it only counts on
// the rows' targets: there a group is written as its WITHIN in targets.def
// says (the `.init_array` systems as `not(any(<the others>))`, Apple's as
// `target_vendor = "apple"`).  Without a priority or a section of the
// user's, each block is the same in every call with the same options: the
// compiler writes those from the rows into tables, and a call copies one.
#ifndef VORN_TARGETS_H
#define VORN_TARGETS_H

#include "lib.h"
#include "rules.h"
#include "token.h"

namespace vorn {

// Where the registration static goes: one
// `#[cfg_attr(PREDICATE, link_section = "SECTION")]` per row, a group's rows
// sharing one; with a priority, the row's sorted section where it
// has one.  A section of the user's is the one `#[link_section = "NAME"]`
// on every target.
Str registration_block(const Args& args, const Options& opt);

// `#[cfg(not(any(<every row; for #[kesh] every row with an exit list>)))]
//  compile_error!("#[NAME] is not supported on the current target");`
// and, with a priority, one `#[cfg(<its rows>)] compile_error!(...)`
// per wording of the rows that run start-up code in link order.  Nothing
// with a section of the user's: their runtime reads it on any target.
Str guard(Attr a, const Args& args);

// The placement of the entry functions and of the exit functions:
// `#[cfg_attr(<rows with it>, link_section = "SECTION")]` per section.
Str startup_placement(const Options& opt);
Str exit_placement(const Options& opt);

// A start-up function's done flag, a static beside its entry, and the
// entry's first statements, which return the second time it runs: a
// `static mut FLAG: bool` read and set inside the entry, an unsafe function
// that the loader runs one call at a time, and on WebAssembly an atomic
// swap.  `flag` is the static's name, a derived one.
Str done_flag(const Str& flag);
Str return_if_done(const Str& flag);

// The first statement of an exit function's registration entry, and of an
// `anonymous` start-up function's, for the rows whose loader may call the
// entries again, under `#[cfg(<those rows>)]`: `{ use ...::{AtomicBool,
// Ordering}; static ONCE: AtomicBool = ...; if AtomicBool::swap(&ONCE, true,
// Ordering::AcqRel) { return; } }` (every such row swaps a byte; the flag's
// name stands inside its own block, out of the function's sight).
Str once_block();

// The rows whose exit list takes the image's handle: where exit
// functions go to `__cxa_atexit` instead of `atexit`.
Str cxa_atexit_targets();

}  // namespace vorn

#endif
