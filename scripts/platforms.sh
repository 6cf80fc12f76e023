#!/usr/bin/env bash
# The other-platforms stage: start-up and exit code on targets other than the
# host's, each run and checked:
#
#   - Linux targets other than the host's: x86_64-unknown-linux-musl and
#     i686-unknown-linux-gnu natively (the i386 C library of libc6-i386),
#     aarch64-unknown-linux-gnu, armv7-unknown-linux-gnueabihf and
#     riscv64gc-unknown-linux-gnu under qemu-user (-L at the sysroot of
#     Debian's cross compiler, which links them): the runtime, exit,
#     ordering and trace tests, the wrapper-crate suite, and on glibc the
#     dlopen'ed library (musl links statically: no cdylib there);
#   - Rust static libraries linked into C programs: whole (tests/staticlib),
#     and without --whole-archive (tests/staticlib/lazy);
#   - WebAssembly (tests/wasm): a wasm32-wasip1 program with a library crate,
#     in debug and in release with LTO, run under node's WASI; the same
#     program built for wasm32-wasip2; a wasm32-unknown-unknown module
#     instantiated by node without imports, with and without an exported
#     `__wasm_call_ctors`, and with one that the host never calls.
#
# Every check prints its result; any mismatch fails the stage, after the
# remaining checks have run.  One cargo target dir serves every build
# ($CARGO_TARGET_DIR, default target/platforms), with a directory per target
# inside it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$root/target/platforms}"
out="$root/build/platforms"
mkdir -p "$out"

failed=0
fail() {
  failed=$((failed + 1))
  echo "  FAILED: $*"
}

# expect WHAT STATUS LINES COMMAND...: runs the command and expects that exit
# status and exactly those lines on stdout.
expect() {
  local what="$1" want_status="$2" want="$3" got status=0
  shift 3
  got="$("$@" 2>"$out/stderr")" || status=$?
  if [ "$status" = "$want_status" ] && [ "$got" = "$want" ]; then
    echo "  $what ... ok"
    return
  fi
  fail "$what: exit status $status (expected $want_status); stdout as expected (<) and got (>):"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/    /' || true
  sed 's/^/    stderr: /' "$out/stderr"
}

# cross_tests TRIPLE [RUNNER]: the runtime, exit, ordering and trace tests
# (the trace's native run, on TRIPLE) built for TRIPLE, and the dylib test
# on glibc; their programs run through RUNNER if given (the tests read
# VORN_TEST_TARGET and VORN_TEST_RUNNER, cargo its CARGO_TARGET_<T>_RUNNER).
cross_tests() {
  local triple="$1" runner="${2:-}" vars tests=(--test runtime --test exit --test ordering --test before_main)
  local what="runtime, exit, ordering and before-main tests"
  vars=(VORN_TEST_TARGET="$triple")
  if [ -n "$runner" ]; then
    vars+=("CARGO_TARGET_$(echo "$triple" | tr 'a-z-' 'A-Z_')_RUNNER=$runner")
    vars+=(VORN_TEST_RUNNER="$runner")
  fi
  if [[ "$triple" == *-linux-gnu* ]]; then
    tests+=(--test dylib)
    what="runtime, exit, ordering and dylib tests"
  fi
  if env "${vars[@]}" cargo test --quiet --target "$triple" "${tests[@]}"; then
    echo "  $triple: $what ... ok"
  else
    fail "$triple: $what"
  fi
  if env "${vars[@]}" cargo test --quiet --target "$triple" --test trace -- --exact traced_natively; then
    echo "  $triple: the trace ... ok"
  else
    fail "$triple: the trace"
  fi
}

# The Linux targets under qemu-user, each linked by Debian's cross compiler
# and run with -L at its sysroot: TRIPLE GNU-TRIPLE QEMU.
emulated=(
  "aarch64-unknown-linux-gnu aarch64-linux-gnu qemu-aarch64"
  "armv7-unknown-linux-gnueabihf arm-linux-gnueabihf qemu-arm"
  "riscv64gc-unknown-linux-gnu riscv64-linux-gnu qemu-riscv64"
)
for entry in "${emulated[@]}"; do
  read -r triple gnu qemu <<<"$entry"
  export "CARGO_TARGET_$(echo "$triple" | tr 'a-z-' 'A-Z_')_LINKER=$gnu-gcc"
done
# i686 runs natively: the x86_64 kernel runs i386 programs, whose loader and
# C library libc6-i386 installs (qemu-i386 hangs on threaded programs).
export CARGO_TARGET_I686_UNKNOWN_LINUX_GNU_LINKER=i686-linux-gnu-gcc

echo "platforms: x86_64-unknown-linux-musl, run natively"
cross_tests x86_64-unknown-linux-musl

echo "platforms: i686-unknown-linux-gnu, run natively"
cross_tests i686-unknown-linux-gnu

for entry in "${emulated[@]}"; do
  read -r triple gnu qemu <<<"$entry"
  echo "platforms: $triple, run under $qemu"
  cross_tests "$triple" "$qemu -L /usr/$gnu"
done

echo "platforms: a static library linked into a C program with --whole-archive:"
echo "  start-up code nothing calls runs before main, a load-time static has its"
echo "  value, the exit function runs after main"
if cargo build --quiet --manifest-path tests/staticlib/Cargo.toml &&
  cc -std=c11 -Wall -Wextra -Werror -o "$out/staticlib" tests/staticlib/main.c \
    -Wl,--whole-archive "$CARGO_TARGET_DIR/debug/libvorn_staticlib.a" -Wl,--no-whole-archive \
    -lpthread -ldl -lm; then
  expect "C program" 0 $'start-up\nmain: value 385\nexit' "$out/staticlib"
else
  fail "building the static library and the C program"
fi

echo "platforms: a static library linked into a C program without --whole-archive:"
echo "  the statics its functions read have their values, computed once, also when"
echo "  first read after main: by eight threads at once, and with a cycle and a"
echo "  failing initializer, whose panics reach the reader"
if cargo build --quiet --manifest-path tests/staticlib/lazy/Cargo.toml &&
  cc -std=c11 -Wall -Wextra -Werror -o "$out/staticlib-lazy" tests/staticlib/lazy/main.c \
    "$CARGO_TARGET_DIR/debug/libvorn_staticlib_lazy.a" -lpthread -ldl -lm; then
  poisoned='#[vorn] static `POISONED` is poisoned: its initializer panicked'
  expect "C program, not whole" 0 "sum: 385, 1 run
sum: 385, 1 run
race: 8 of 8 threads saw 210, runs 0 before and 1 after
cycle: #[vorn] static \`CYCLE\` was read while its initializer was running
poison, first read: the initializer failed
poison, second read: $poisoned
poison, third read: $poisoned
poison: 1 run" "$out/staticlib-lazy"
else
  fail "building the static library and the C program, not whole"
fi

wasm=(--quiet --manifest-path tests/wasm/Cargo.toml)
wasi_run() { node --no-warnings tests/wasm/run-wasi.mjs "$@"; }
wasi_lines="start-up: early, base 101, 200 read 41, 65534, lib none, main none
static: HELLO
after: lib, base, middle, top
early arguments: as in main
lazy: pairs 42 41 42 41, chain 3 2 1, early read 42, str Some(\"option\") COW, qualified 2, cycle 0, runs [1, 1, 1, 1, 1, 1, 1, 1]
exit none
exit 300
exit 250
exit 101
exit early"
cycle_message='#[vorn] static `CYCLE` was read while its initializer was running'
echo "platforms: wasm32-wasip1 under node's WASI: start-up items and statics (the"
echo "  library's too) before main, those with a priority first and in order;"
echo "  exit functions after main, the one without a priority first, then from"
echo "  the highest priority; exit status 3 from std::process::exit(3); statics read"
echo "  before their entries ran computed then; a static reading itself at load"
echo "  ends the program before main"
# The fixture's release profile has LTO.
for profile in debug release; do
  name="wasm32-wasip1, $profile"
  flags=(--target wasm32-wasip1 -p vorn-wasm-program)
  if [ "$profile" = release ]; then
    name+=" with LTO"
    flags+=(--release)
  fi
  if cargo build "${wasm[@]}" "${flags[@]}"; then
    program="$CARGO_TARGET_DIR/wasm32-wasip1/$profile/vorn-wasm-program.wasm"
    expect "$name, main returns" 0 "$wasi_lines" wasi_run "$program"
    expect "$name, std::process::exit(3)" 3 "$wasi_lines" wasi_run "$program" exit
    # A trap (the abort after the panic) makes node exit with 1.
    expect "$name, a cycle at load" 1 "" wasi_run "$program" cycle
    grep -qF "$cycle_message" "$out/stderr" || fail "$name, a cycle at load: no \"$cycle_message\" on stderr"
  else
    fail "$name: build"
  fi
done

echo "platforms: wasm32-wasip2: the same program builds"
if cargo build "${wasm[@]}" --target wasm32-wasip2 -p vorn-wasm-program; then
  echo "  wasm32-wasip2 build ... ok"
else
  fail "wasm32-wasip2 build"
fi

echo "platforms: wasm32-unknown-unknown module without imports: each start-up item"
echo "  runs once, though every export may run the constructors"
module="$CARGO_TARGET_DIR/wasm32-unknown-unknown/debug/vorn_wasm_module.wasm"
module_args=("${wasm[@]}" --target wasm32-unknown-unknown -p vorn-wasm-module)
if cargo build "${module_args[@]}"; then
  node tests/wasm/run-module.mjs "$module" || fail "the module"
else
  fail "the module: build"
fi
echo "  the same module exporting __wasm_call_ctors, which the host calls first:"
if cargo rustc "${module_args[@]}" -- -C link-arg=--export=__wasm_call_ctors; then
  node tests/wasm/run-module.mjs "$module" --call-ctors || fail "the module, __wasm_call_ctors exported"
  echo "  the same module, the host never calling __wasm_call_ctors: no start-up code"
  echo "  runs, and each static is computed by its first read:"
  node tests/wasm/run-module.mjs "$module" --no-ctors || fail "the module, __wasm_call_ctors never called"
else
  fail "the module, __wasm_call_ctors exported: build"
fi

# --- The wrapper-crate suite on the other targets ---------------------------
# wrapper_suite TEST_TRIPLE TARGET [RUNNER]: tests/wrapper.rs, built for
# TEST_TRIPLE, builds the library of tests/wrapper and its application of
# every edition for TARGET (warnings denied, clippy, the expanded view) and
# runs the applications through RUNNER if given.  A test built for musl runs
# on this machine as it is, so it also serves the targets whose programs run
# under node.
wrapper_suite() {
  local test_triple="$1" target="$2" runner="${3:-}" vars
  vars=(VORN_TEST_TARGET="$target")
  if [ -n "$runner" ]; then
    vars+=(VORN_TEST_RUNNER="$runner")
    if [ "$test_triple" = "$target" ]; then
      vars+=("CARGO_TARGET_$(echo "$target" | tr 'a-z-' 'A-Z_')_RUNNER=$runner")
    fi
  fi
  if env "${vars[@]}" cargo test --quiet --target "$test_triple" --test wrapper; then
    echo "  $target: the wrapper-crate suite ... ok"
  else
    fail "$target: the wrapper-crate suite"
  fi
}

echo "platforms: a library wrapping the attributes in macro_rules! macros (\$crate"
echo "  paths, every kind of fragment) and an application of every edition that"
echo "  depends on it alone: built with warnings denied, linted, expanded and run"
wrapper_suite x86_64-unknown-linux-musl x86_64-unknown-linux-musl
wrapper_suite i686-unknown-linux-gnu i686-unknown-linux-gnu
for entry in "${emulated[@]}"; do
  read -r triple gnu qemu <<<"$entry"
  wrapper_suite "$triple" "$triple" "$qemu -L /usr/$gnu"
done
wrapper_suite x86_64-unknown-linux-musl wasm32-wasip1 "node --no-warnings $root/tests/wasm/run-wasi.mjs"
# --- end of the wrapper-crate suite ------------------------------------------

if [ "$failed" -ne 0 ]; then
  echo "platforms: $failed check(s) failed" >&2
  exit 1
fi
echo "platforms: all checks passed"
