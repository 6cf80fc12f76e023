#!/usr/bin/env bash
# The tools the test command needs, each with the stages of scripts/test.sh
# that use it.  Prints one line per missing tool, naming it, the stages that
# need it and the command that installs it, and fails if any is missing:
#
#   scripts/prerequisites.sh           check (scripts/test.sh runs this first)
#   scripts/prerequisites.sh --apt     print the Debian packages to install
#   scripts/prerequisites.sh --rustup  print the rustup components to add
#   scripts/prerequisites.sh --rustup-targets
#                                      print the rustup targets to add
#   scripts/prerequisites.sh --rustup-toolchains
#                                      print the toolchains to install, one a
#                                      line, as `rustup toolchain install` arguments
#
# Options, after the mode:
#
#   --stages LIST  only the tools of these stages (comma-separated names, as
#                  in `scripts/test.sh --help`; empty for none); default: every
#                  stage
#   --why          in a listing mode, follow each entry by a tab, what it
#                  provides, a tab and the stages that need it
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode=check
case "${1:-}" in --apt | --rustup | --rustup-targets | --rustup-toolchains) mode="$1"; shift ;; esac
stages=all
why=0
while [ $# -gt 0 ]; do
  case "$1" in
    --stages) stages="${2-}"; shift 2 ;;
    --stages=*) stages="${1#--stages=}"; shift ;;
    --why) why=1; shift ;;
    *) echo "prerequisites.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done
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
llvm_tools() {
  local sysroot host
  sysroot="$(rustc --print sysroot 2>/dev/null)" || return 1
  host="$(rustc -vV 2>/dev/null | sed -n 's/^host: //p')"
  [ -x "$sysroot/lib/rustlib/$host/bin/llvm-objdump" ]
}
# The C library of a cross compiler's sysroot: cross_libc GNU-TRIPLE.
cross_libc() { [ -f "/usr/$1/lib/crt1.o" ] && [ -f "/usr/$1/lib/libc.so.6" ]; }
# What an i686 program needs to run here: the i386 loader and C library, and
# the unwinder of the Rust standard library.
i386_runtime() { [ -f /lib/ld-linux.so.2 ] && [ -f /lib32/libc.so.6 ]; }
i386_libgcc() { [ -f /usr/lib32/libgcc_s.so.1 ]; }
# node's WASI with the preview1 import object (node 18.17 or newer).
node_wasi() {
  node -e "new (require('node:wasi').WASI)({ version: 'preview1' }).getImportObject()"
}
have() { command -v "$1" >/dev/null 2>&1; }

# The stages of STAGES (comma-separated) that were asked for.
asked_for() {
  local stage list out=()
  IFS=, read -ra list <<<"$1"
  for stage in "${list[@]}"; do
    if [ "$stages" = all ] || [[ ",$stages," == *",$stage,"* ]]; then out+=("$stage"); fi
  done
  local IFS=,
  echo "${out[*]}"
}

missing=0
# need STAGES KIND PACKAGE WHAT CHECK...: STAGES are the test.sh stages that
# use the tool; KIND is apt, rustup (a component), rustup-target (a standard
# library of the default toolchain), rustup-toolchain (another toolchain
# beside the default one, PACKAGE being its `rustup toolchain install`
# arguments) or rustup-init (the default toolchain).
need() {
  local users kind="$2" package="$3" what="$4"
  users="$(asked_for "$1")"
  shift 4
  [ -n "$users" ] || return 0
  users="${users//,/, }"
  local label="stage $users"
  [[ "$users" != *,* ]] || label="stages $users"
  if "$@" >/dev/null 2>&1; then return; fi
  missing=$((missing + 1))
  local entry="$package"
  [ "$why" = 0 ] || entry+=$'\t'"$what"$'\t'"$users"
  case "$mode:$kind" in
    --apt:apt | --rustup:rustup | --rustup-toolchains:rustup-toolchain) echo "$entry" ;;
    --rustup-targets:rustup-target) echo "$entry" ;;
    --apt:* | --rustup:* | --rustup-toolchains:* | --rustup-targets:*) ;;
    *:apt) echo "missing: $what ($label); install: apt-get update && apt-get install $package" ;;
    *:rustup) echo "missing: $what ($label); install: rustup component add $package" ;;
    *:rustup-target) echo "missing: $what ($label); install: rustup target add $package" ;;
    *:rustup-toolchain) echo "missing: $what ($label); install: rustup toolchain install $package" ;;
    *:rustup-init) echo "missing: $what ($label); install: the stable toolchain from https://rustup.rs" ;;
  esac
}

# Every stage that builds the crate runs build.rs, which compiles the engine
# with the host's C++ compiler (g++ brings cc, which links Rust programs).
cxx="${CXX:-c++}"
need engine,lints,crate,miri,platforms,msrv,windows apt g++ \
  "a C++17 compiler, c++ or \$CXX" have "${cxx%% *}"
need engine,sanitize,fuzz apt cmake "cmake" have cmake
need engine,sanitize,fuzz apt ninja-build "ninja" have ninja
need engine,sanitize apt libgtest-dev "GoogleTest" test -f /usr/include/gtest/gtest.h
# The crate stage builds the engine with clang++ too (macros/tests/).
need sanitize,fuzz,crate apt clang "clang++" have clang++
need fuzz apt libclang-rt-14-dev "clang's libFuzzer runtime" fuzzer_runtime
need crate,windows apt wine "wine" have wine
need crate,windows apt gcc-mingw-w64-x86-64 "x86_64-w64-mingw32-gcc" have x86_64-w64-mingw32-gcc
need platforms apt qemu-user "qemu-aarch64, qemu-arm and qemu-riscv64" \
  eval 'have qemu-aarch64 && have qemu-arm && have qemu-riscv64'
# Debian's cross compilers, each with its sysroot (the C library it links
# against, and where qemu-user finds the loader and libraries); apt resolves
# a gcc-<triple> only beside the gcc-12-<triple> it stands for.  Not
# gcc-multilib: it conflicts with the cross compilers.
for entry in aarch64-linux-gnu:arm64:aarch64 i686-linux-gnu:i386:i686 \
  arm-linux-gnueabihf:armhf:armv7 riscv64-linux-gnu:riscv64:riscv64; do
  IFS=: read -r gnu arch name <<<"$entry"
  need platforms apt "gcc-12-$gnu" "$gnu-gcc-12" have "$gnu-gcc-12"
  need platforms apt "gcc-$gnu" "$gnu-gcc" have "$gnu-gcc"
  # tests/trace.rs reads struct timespec in its headers.
  need crate,platforms apt "libc6-dev-$arch-cross" "the $name C library to link against" cross_libc "$gnu"
done
need platforms apt libc6-i386 "the i386 loader and C library, to run i686 programs" i386_runtime
need platforms apt lib32gcc-s1 "the i386 libgcc_s, to run i686 programs" i386_libgcc
need crate,platforms apt nodejs "node 18.17 or newer with node:wasi" node_wasi
need crate,msrv,windows apt rustc "$old_rustc at rustc $msrv, the crate's rust-version" old_rustc_version
need crate,windows apt libstd-rust-dev-windows "the x86_64-pc-windows-gnu std of $old_rustc" windows_std
need lints,crate,miri,platforms rustup-init - "cargo" have cargo
need lints rustup clippy "cargo clippy" cargo clippy --version
need lints rustup rustfmt "cargo fmt" cargo fmt --version
for target in x86_64-unknown-linux-musl i686-unknown-linux-gnu aarch64-unknown-linux-gnu \
  armv7-unknown-linux-gnueabihf riscv64gc-unknown-linux-gnu wasm32-wasip1 wasm32-wasip2 \
  wasm32-unknown-unknown; do
  # tests/trace.rs builds the trace's writer for musl and WebAssembly, and
  # runs a WASI program.
  case "$target" in
    *-linux-musl | wasm32-*) users=crate,platforms ;;
    *) users=platforms ;;
  esac
  need "$users" rustup-target "$target" "the $target standard library" rustup_target "$target"
done
# The compiler's objects for targets nothing here runs, read with
# llvm-objdump (tests/objects.rs), and targets without an operating system,
# one of them without compare-and-swap (tests/link_section.rs).
for target in x86_64-apple-darwin aarch64-apple-darwin x86_64-unknown-freebsd \
  x86_64-unknown-netbsd x86_64-unknown-illumos aarch64-linux-android x86_64-pc-windows-msvc \
  i686-pc-windows-msvc x86_64-unknown-none thumbv6m-none-eabi; do
  need crate rustup-target "$target" "the $target standard library" rustup_target "$target"
done
need crate rustup llvm-tools "llvm-objdump (rustup's llvm-tools)" llvm_tools
# tests/trace.rs builds `core` from its rust-src for targets without a
# rustup standard library.
need crate,miri rustup-toolchain "$miri_nightly --profile minimal --component miri,rust-src" \
  "the $miri_nightly toolchain with miri and rust-src" miri_toolchain

[ "$mode" != check ] || [ "$missing" -eq 0 ]
