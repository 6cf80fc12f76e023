#!/usr/bin/env bash
# Miri: the program in tests/miri/ (a start-up function and a load-time
# static) runs under Miri, which calls the unnumbered `.init_array` entries
# before `main` as the loader does and fails on undefined behaviour in the
# code the attributes generate: a registration pointer whose type does not
# match the function it points to, a read of the storage before it is
# written, a read of a value that another thread's store is not ordered
# before.  It runs once per seed, each seed another interleaving of the
# program's threads: VORN_MIRI_SEEDS of them (default 32), unless MIRIFLAGS
# picks the seeds itself.  The nightly is pinned in
# tests/miri/rust-toolchain.toml (scripts/prerequisites.sh checks that it is
# installed with miri and rust-src).  MIRIFLAGS, when set, is passed on.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fixture="$root/tests/miri"
toolchain="$(sed -n 's/^channel = "\(.*\)"$/\1/p' "$fixture/rust-toolchain.toml")"

# test.sh puts the stable toolchain's own directory first in PATH, where
# `cargo +toolchain` does not work: call the pinned toolchain's cargo, and
# let cargo-miri find that toolchain's rustc beside it.
cargo_bin="$(rustup which --toolchain "$toolchain" cargo)"
PATH="$(dirname "$cargo_bin"):$PATH"
export PATH RUSTUP_TOOLCHAIN="$toolchain"
export CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$root/target}/miri-fixture"

flags="${MIRIFLAGS:-}"
case " $flags " in
  *" -Zmiri-seed="* | *" -Zmiri-many-seeds"*) ;;
  *) flags="$flags -Zmiri-many-seeds=0..${VORN_MIRI_SEEDS:-32}" ;;
esac
export MIRIFLAGS="${flags# }"

cd "$fixture"
cargo miri setup
cargo miri run --quiet
