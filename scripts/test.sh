#!/usr/bin/env bash
# Runs every test of the crate: the C++ engine's unit tests (plain and under
# AddressSanitizer + UndefinedBehaviorSanitizer), a bounded fuzzing run, the
# Rust tests (bridge, compile-fail cases, programs that really run their
# start-up and exit code, a dlopen'ed shared library, the compiler's view per
# target, every edition, doctests), a program with start-up code under
# Miri, the same programs on other platforms (musl, aarch64 under qemu, a
# static library in a C program, WebAssembly under node), the oldest
# supported compiler, and Windows programs and a DLL under Wine.  Stops
# before anything else when a tool is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's rustc and cargo, which the oldest-toolchain stage calls by their
# full paths, may stand earlier in PATH than rustup's; everything else uses
# rustup's toolchain.
if command -v rustup >/dev/null 2>&1 && toolchain="$(rustup which cargo 2>/dev/null)"; then
  PATH="$(dirname "$toolchain"):$PATH"
  export PATH
fi

if ! bash scripts/prerequisites.sh; then
  echo "test.sh: install the tools above first (.ci/run installs them on Debian)" >&2
  exit 1
fi

echo "== engine unit tests"
cmake -S core -B build/core -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/core
ctest --test-dir build/core --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"

echo "== engine unit tests under sanitizers"
bash scripts/sanitize.sh

echo "== fuzzing"
bash scripts/fuzz.sh

echo "== crate lints"
cargo fmt --check
cargo clippy --all-targets --quiet -- -D warnings

echo "== crate tests"
cargo test

echo "== Miri"
bash scripts/miri.sh

echo "== other platforms: musl, aarch64 (qemu), a staticlib in C, WebAssembly"
bash scripts/platforms.sh

echo "== oldest toolchain (the crate's rust-version)"
bash scripts/msrv.sh

echo "== Windows, under Wine"
bash scripts/windows.sh
