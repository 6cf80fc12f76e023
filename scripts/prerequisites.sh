#!/usr/bin/env bash
# The tools the test command needs.  Prints one line per missing tool, naming
# it and the command that installs it, and fails if any is missing:
#
#   scripts/prerequisites.sh           check (scripts/test.sh runs this first)
#   scripts/prerequisites.sh --apt     print the Debian packages to install
#   scripts/prerequisites.sh --rustup  print the rustup components to add
#   scripts/prerequisites.sh --rustup-targets
#                                      print the rustup targets to add
#   scripts/prerequisites.sh --rustup-toolchains
#                                      print the toolchains to install, one a
#                                      line, as `rustup toolchain install` arguments
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-check}"
old_rustc=/usr/bin/rustc
msrv="$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' "$root/Cargo.toml")"
miri_nightly="$(sed -n 's/^channel = "\(.*\)"$/\1/p' "$root/tests/miri/rust-toolchain.toml")"

fuzzer_runtime() {
  local dir
  dir="$(clang++ -print-resource-dir 2>/dev/null)" || return 1
  [ -f "$dir/lib/linux/libclang_rt.fuzzer-x86_64.a" ]
}
old_rustc_version() {
  local v
  v="$("$old_rustc" --version 2>/dev/null | sed -n 's/^rustc \([0-9]*\.[0-9]*\).*/\1/p')"
  [ -n "$v" ] && { [ "$v" = "$msrv" ] || [ "$v" = "${msrv%.*}" ]; }
}
windows_std() {
  local sysroot
  sysroot="$("$old_rustc" --print sysroot 2>/dev/null)" || return 1
  compgen -G "$sysroot/lib/rustlib/x86_64-pc-windows-gnu/lib/libstd-*.rlib" >/dev/null
}
miri_toolchain() {
  local installed
  installed="$(rustup component list --toolchain "$miri_nightly" --installed)" || return 1
  grep -q '^miri' <<<"$installed" && grep -q '^rust-src' <<<"$installed"
}
rustup_target() { rustup target list --installed | grep -qx "$1"; }
arm64_libc() { [ -f /usr/aarch64-linux-gnu/lib/crt1.o ] && [ -f /usr/aarch64-linux-gnu/lib/libc.so.6 ]; }
# node's WASI with the preview1 import object (node 18.17 or newer).
node_wasi() {
  node -e "new (require('node:wasi').WASI)({ version: 'preview1' }).getImportObject()"
}
have() { command -v "$1" >/dev/null 2>&1; }

missing=0
# need KIND PACKAGE WHAT CHECK...: KIND is apt, rustup (a component),
# rustup-target (a standard library of the default toolchain),
# rustup-toolchain (another toolchain beside the default one, PACKAGE being
# its `rustup toolchain install` arguments) or rustup-init (the default
# toolchain).
need() {
  local kind="$1" package="$2" what="$3"
  shift 3
  if "$@" >/dev/null 2>&1; then return; fi
  missing=$((missing + 1))
  case "$mode:$kind" in
    --apt:apt | --rustup:rustup | --rustup-toolchains:rustup-toolchain) echo "$package" ;;
    --rustup-targets:rustup-target) echo "$package" ;;
    --apt:* | --rustup:* | --rustup-toolchains:* | --rustup-targets:*) ;;
    *:apt) echo "missing: $what; install: apt-get update && apt-get install $package" ;;
    *:rustup) echo "missing: $what; install: rustup component add $package" ;;
    *:rustup-target) echo "missing: $what; install: rustup target add $package" ;;
    *:rustup-toolchain) echo "missing: $what; install: rustup toolchain install $package" ;;
    *:rustup-init) echo "missing: $what; install: the stable toolchain from https://rustup.rs" ;;
  esac
}

need apt cmake "cmake" have cmake
need apt ninja-build "ninja" have ninja
cxx="${CXX:-c++}"
need apt g++ "a C++17 compiler as c++ (or \$CXX)" have "${cxx%% *}"
need apt libgtest-dev "GoogleTest" test -f /usr/include/gtest/gtest.h
need apt clang "clang++ (fuzzer and sanitizers)" have clang++
need apt libclang-rt-14-dev "clang's libFuzzer runtime" fuzzer_runtime
need apt wine "wine (Windows stage)" have wine
need apt gcc-mingw-w64-x86-64 "x86_64-w64-mingw32-gcc (Windows stage)" have x86_64-w64-mingw32-gcc
need apt qemu-user "qemu-aarch64 (other platforms stage)" have qemu-aarch64
need apt gcc-aarch64-linux-gnu "aarch64-linux-gnu-gcc (other platforms stage)" \
  have aarch64-linux-gnu-gcc
need apt libc6-dev-arm64-cross "the aarch64 C library (other platforms stage)" arm64_libc
need apt nodejs "node 18.17 or newer with node:wasi (other platforms stage)" node_wasi
need apt rustc "$old_rustc at rustc $msrv, the crate's rust-version" old_rustc_version
need apt libstd-rust-dev-windows "the x86_64-pc-windows-gnu std of $old_rustc" windows_std
need rustup-init - "cargo" have cargo
need rustup clippy "cargo clippy" cargo clippy --version
need rustup rustfmt "cargo fmt" cargo fmt --version
for target in x86_64-unknown-linux-musl aarch64-unknown-linux-gnu wasm32-wasip1 wasm32-wasip2 \
  wasm32-unknown-unknown; do
  need rustup-target "$target" "the $target standard library (other platforms stage)" \
    rustup_target "$target"
done
need rustup-toolchain "$miri_nightly --profile minimal --component miri,rust-src" \
  "the $miri_nightly toolchain with miri and rust-src (Miri stage)" miri_toolchain

[ "$mode" != check ] || [ "$missing" -eq 0 ]
