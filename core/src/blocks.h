// The fixed blocks that every expansion shares.  Each appends fresh tokens
// with the call-site span and cannot fail.
#ifndef VORN_BLOCKS_H
#define VORN_BLOCKS_H

#include "lib.h"
#include "token.h"

namespace vorn {

// any(target_os = "linux", target_os = "android")
void linux_targets(Stream& s);
// any(target_os = "macos", target_os = "ios", target_os = "visionos", target_os = "tvos")
void apple_targets(Stream& s);
// The nine #[cfg_attr(P, link_section = "S")] attributes.
void registration_block(Stream& s);
// #[cfg(not(any(...)))] compile_error!("#[NAME] is not supported on the current target");
void guard(Stream& s, Attr a);
// #[cfg_attr(any(linux, android), link_section = ".text.startup")]
void startup_placement(Stream& s);
// #[cfg_attr(any(linux, android), link_section = ".text.exit")]
void exit_placement(Stream& s);

}  // namespace vorn

#endif
