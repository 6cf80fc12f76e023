#!/usr/bin/env bash
# Builds the libFuzzer target over the engine's C entry point (with
# AddressSanitizer and UndefinedBehaviorSanitizer), replays the seed corpus,
# then fuzzes for a bounded time.  Exits non-zero on any crash, leak,
# sanitizer report or violated property.
#
#   FUZZ_SECONDS    fuzzing time (default 60)
#   FUZZ_BUILD_DIR  build directory (default build/fuzz)
#   FUZZ_WORK_DIR   where new corpus entries and crash files go (default: a
#                   fresh temporary directory, removed after a clean run)
#   CXX             the clang++ to use (default: clang++, else clang++-14)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seeds="$root/macros/core/fuzz/corpus"
dict="$root/macros/core/fuzz/rust.dict"

cxx="${CXX:-}"
if [ -z "$cxx" ]; then
  cxx="$(command -v clang++ || command -v clang++-14 || true)"
fi
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ not found; install: apt-get update && apt-get install clang libclang-rt-14-dev" >&2
  exit 1
fi

cmake -S "$root/macros/core" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ=ON -DVORN_TESTS=OFF >/dev/null
cmake --build "$build" --target vorn_fuzz

work="${FUZZ_WORK_DIR:-}"
if [ -z "$work" ]; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/vorn-fuzz.XXXXXX")"
  cleanup() {
    local s=$?
    if [ "$s" -eq 0 ]; then rm -rf "$work"; fi
    return "$s"
  }
  trap cleanup EXIT
fi
mkdir -p "$work/corpus" "$work/crashes"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
fuzz=("$build/vorn_fuzz" -max_len=4096 -timeout=30 -rss_limit_mb=4096
      -dict="$dict" -artifact_prefix="$work/crashes/")

# The fuzzer's progress lines go to a log; its summary and any report are
# printed.
log="$work/fuzz.log"
echo "== replaying $(ls "$seeds" | wc -l) seed inputs"
status=0
"${fuzz[@]}" "$seeds"/* >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log" >&2
  echo "fuzz.sh: a seed input failed (exit $status)" >&2
  exit "$status"
fi

echo "== fuzzing for ${seconds}s (new inputs in $work/corpus)"
"${fuzz[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work/corpus" "$seeds" \
  >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 80 "$log" >&2
  echo "fuzz.sh: the fuzzer failed (exit $status); reproducers in $work/crashes:" >&2
  ls -l "$work/crashes" >&2 || true
  exit "$status"
fi
grep -E '^(stat::|#[0-9]+[[:space:]]+DONE)' "$log" || true
echo "fuzz.sh: no crash, leak or property failure"
