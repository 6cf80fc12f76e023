#!/usr/bin/env bash
# Builds the engine's unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang++ when present, else g++) and runs them;
# the first sanitizer report fails the run.
#
#   SANITIZE_BUILD_DIR  build directory (default build/sanitize)
#   CXX                 the compiler to use
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build/sanitize}"

cxx="${CXX:-}"
if [ -z "$cxx" ]; then
  cxx="$(command -v clang++ || command -v clang++-14 || command -v g++ || true)"
fi
if [ -z "$cxx" ]; then
  echo "sanitize.sh: no C++ compiler found; install: apt-get update && apt-get install clang" >&2
  exit 1
fi

cmake -S "$root/macros/core" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON >/dev/null
cmake --build "$build"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
