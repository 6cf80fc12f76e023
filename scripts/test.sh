#!/usr/bin/env bash
# Runs every test of the crate, in stages (`scripts/test.sh --help` lists
# them): the C++ engine's unit tests (plain and under AddressSanitizer +
# UndefinedBehaviorSanitizer), a bounded fuzzing run, the Rust tests (bridge,
# compile-fail cases, programs that really run their start-up and exit code,
# a dlopen'ed shared library, the compiler's view per target, every edition,
# doctests), a program with start-up code under Miri, the same programs on
# other platforms (musl and i686 natively, aarch64, armv7 and riscv64 under
# qemu, a static library in a C program, WebAssembly under node), the oldest
# supported compiler, and Windows programs and a DLL under Wine.
#
# First it sets up the machine: what the stages to run need and the machine
# lacks (scripts/prerequisites.sh lists it) is installed, Debian packages
# with apt-get (as root, or through `sudo -n`), rustup components, targets
# and toolchains with rustup.  With --no-install, or where it cannot install,
# it names each missing tool with its install command and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

# The stages, in the order they run, with their headings.
stages=(engine sanitize fuzz lints crate miri platforms msrv windows)
declare -A title=(
  [engine]="engine unit tests"
  [sanitize]="engine unit tests under sanitizers"
  [fuzz]="fuzzing"
  [lints]="crate lints"
  [crate]="crate tests"
  [miri]="Miri"
  [platforms]="other platforms: musl, i686, aarch64/armv7/riscv64 (qemu), a staticlib in C, WebAssembly"
  [msrv]="oldest toolchain (the crate's rust-version)"
  [windows]="Windows, under Wine"
)

run_engine() {
  cmake -S macros/core -B build/core -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build/core
  ctest --test-dir build/core --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
}
run_sanitize() { bash scripts/sanitize.sh; }
run_fuzz() { bash scripts/fuzz.sh; }
run_lints() {
  cargo fmt --check
  cargo clippy --workspace --all-targets --quiet -- -D warnings
  # The run-time crate's other configurations: without std, with the trace.
  cargo clippy -p vorn --lib --quiet --no-default-features -- -D warnings
  cargo clippy -p vorn --lib --quiet --no-default-features --features trace -- -D warnings
  cargo clippy -p vorn --lib --quiet --features trace -- -D warnings
  # The documentation's links resolve.
  RUSTDOCFLAGS="-D warnings" cargo doc --workspace --no-deps --quiet
  # Every crate packages, and each builds from its package alone, with the
  # others from a local registry.  Cargo extracts that registry's packages
  # under CARGO_HOME once per version and reuses them in later runs, so ours
  # go first, or the check would build this macro crate against an earlier
  # bridge; and its builds go to a target directory of their own, where no
  # test takes them for the workspace's.
  rm -rf "${CARGO_HOME:-$HOME/.cargo}"/registry/src/-*/vorn-* \
    "${CARGO_HOME:-$HOME/.cargo}"/registry/cache/-*/vorn-*
  CARGO_TARGET_DIR=target/package-check cargo package --workspace --allow-dirty --quiet
}
run_crate() {
  cargo test --workspace
  local tmp
  tmp="$(mktemp -d)"
  # build.rs as a Windows host compiles it, with the `cc` crate, checked for a
  # Windows target, since no host here is Windows.
  local host="$tmp/windows-host"
  mkdir -p "$host/src"
  cp macros/build.rs "$host/src/main.rs" && cp macros/rustc_cfgs.txt "$host/src/"
  cp Cargo.lock "$host/"
  printf '%s\n' '[package]' 'name = "windows-host-build-script"' 'version = "0.0.0"' \
    'edition = "2021"' '[dependencies]' "$(grep '^cc = ' macros/Cargo.toml)" '[workspace]' \
    >"$host/Cargo.toml"
  echo "build.rs as a Windows host compiles it"
  cargo clippy --quiet --manifest-path "$host/Cargo.toml" --target x86_64-pc-windows-msvc \
    -- -D warnings
  # And with the oldest supported compiler, with the `cc` and `shlex` that
  # the lock file takes (Debian's rustc has a Windows std for windows-gnu).
  local old="${VORN_OLD_RUSTC:-/usr/bin/rustc}" meta crate dir edition
  meta="$(cargo metadata --quiet --format-version 1 --manifest-path "$host/Cargo.toml")"
  local extern=()
  for crate in shlex cc; do
    dir="$(grep -o "\"manifest_path\":\"[^\"]*/$crate-[0-9][^\"/]*/Cargo.toml\"" <<<"$meta" |
      sed 's/.*:"\(.*\)\/Cargo.toml"/\1/' | head -n 1)"
    edition="$(sed -n 's/^edition = "\(.*\)"$/\1/p' "$dir/Cargo.toml")"
    "$old" --edition "${edition:-2015}" --crate-type lib --crate-name "$crate" \
      --target x86_64-pc-windows-gnu --cfg 'feature="std"' --cap-lints allow \
      "${extern[@]}" --out-dir "$tmp" "$dir/src/lib.rs"
    extern+=(--extern "$crate=$tmp/lib$crate.rlib")
  done
  echo "build.rs as a Windows host compiles it, with $("$old" --version)"
  "$old" --edition 2021 --crate-type bin --crate-name build_script_build -D warnings \
    --target x86_64-pc-windows-gnu "${extern[@]}" -L "$tmp" --out-dir "$tmp" "$host/src/main.rs"
  rm -rf "$tmp"
}
run_miri() { bash scripts/miri.sh; }
run_platforms() { bash scripts/platforms.sh; }
run_msrv() { bash scripts/msrv.sh; }
run_windows() { bash scripts/windows.sh; }

usage() {
  cat <<'USAGE'
usage: bash scripts/test.sh [--skip STAGE[,STAGE...]] [--no-install]

Runs every test of the crate, stage by stage; the first failing stage stops
the run.  Before the first stage it installs what the stages to run need and
the machine lacks, one line per thing saying what and for which stage:
Debian packages with apt-get (as root, or through `sudo -n` when that works
without a password), rustup components, targets and toolchains with rustup.

  --skip STAGE[,STAGE...]  do not run these stages (repeatable; also
                           VORN_SKIP=STAGE,...); a skipped stage is reported
                           as skipped, and what only it needs is neither
                           checked nor installed
  --no-install             only check (also VORN_NO_INSTALL=1): name each
                           missing tool with its install command and stop.
                           The same happens when test.sh cannot install:
                           not root and no working `sudo -n`, or no apt-get
  -h, --help               this text

Stages, in the order they run:
  engine     the C++ engine's unit tests (cmake, ninja, GoogleTest)
  sanitize   the same under AddressSanitizer and UndefinedBehaviorSanitizer (clang)
  fuzz       replays the fuzzing corpus, then fuzzes for FUZZ_SECONDS (60) seconds
  lints      cargo fmt --check, cargo clippy -D warnings, cargo doc, cargo package
  crate      cargo test
  miri       a program with start-up code under Miri (the pinned nightly)
  platforms  musl and i686 natively, aarch64, armv7 and riscv64 under qemu,
             a static library in a C program, WebAssembly under node (rustup
             targets, cross gcc, the i386 C library, qemu-user, node)
  msrv       the crate's rust-version (Debian's rustc at /usr/bin/rustc) builds
             the macro and runs the editions fixture
  windows    Windows programs and a DLL under Wine (mingw-w64, Debian's
             Windows std for /usr/bin/rustc)
USAGE
}

no_install=0
case "${VORN_NO_INSTALL:-}" in "" | 0 | no | false) ;; *) no_install=1 ;; esac
declare -A skipped=()
# skip SOURCE LIST: marks the stages of LIST as skipped, by SOURCE.
skip() {
  local name names
  IFS=, read -ra names <<<"$2"
  for name in "${names[@]}"; do
    [ -n "$name" ] || continue
    if [ -z "${title[$name]+set}" ]; then
      echo "test.sh: ${1%%=*}: no stage named '$name'; the stages are: ${stages[*]}" >&2
      exit 2
    fi
    skipped[$name]="$1"
    [ "$1" != --skip ] || skipped[$name]="--skip $name"
  done
}
skip "VORN_SKIP=${VORN_SKIP:-}" "${VORN_SKIP:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --no-install) no_install=1; shift ;;
    --skip)
      [ $# -ge 2 ] || { echo "test.sh: --skip needs a stage list (see --help)" >&2; exit 2; }
      skip --skip "$2"; shift 2 ;;
    --skip=*) skip --skip "${1#--skip=}"; shift ;;
    *) echo "test.sh: unknown argument: $1 (see --help)" >&2; exit 2 ;;
  esac
done

selected=()
left_out=()
for stage in "${stages[@]}"; do
  if [ -n "${skipped[$stage]+set}" ]; then left_out+=("$stage"); else selected+=("$stage"); fi
done
selected_list="$(IFS=,; echo "${selected[*]}")"

# Debian's rustc and cargo, which the oldest-toolchain stage calls by their
# full paths, may stand earlier in PATH than rustup's; everything else uses
# rustup's toolchain.
if command -v rustup >/dev/null 2>&1 && toolchain="$(rustup which cargo 2>/dev/null)"; then
  PATH="$(dirname "$toolchain"):$PATH"
  export PATH
fi

prerequisites() { bash scripts/prerequisites.sh "$@" --stages="$selected_list"; }

# stage_words "a, b": "the a stage", "the a and b stages".
stage_words() {
  case "$1" in
    *", "*) echo "the ${1%, *} and ${1##*, } stages" ;;
    *) echo "the $1 stage" ;;
  esac
}

# install_missing REPORT: installs what the selected stages lack (REPORT is
# the check's output), or names it and says why it cannot, and fails.
install_missing() {
  local report="$1" line what pkg users
  local -a apt=() components=() targets=() toolchains=() plan=() problems=() sudo=() arguments=()
  while IFS=$'\t' read -r pkg what users; do
    apt+=("$pkg"); plan+=("Debian package $pkg ($what) for $(stage_words "$users")")
  done < <(prerequisites --apt --why)
  while IFS=$'\t' read -r pkg what users; do
    components+=("$pkg"); plan+=("rustup component $pkg ($what) for $(stage_words "$users")")
  done < <(prerequisites --rustup --why)
  while IFS=$'\t' read -r pkg what users; do
    targets+=("$pkg"); plan+=("rustup target $pkg for $(stage_words "$users")")
  done < <(prerequisites --rustup-targets --why)
  while IFS=$'\t' read -r pkg what users; do
    toolchains+=("$pkg")
    plan+=("rustup toolchain ${pkg%% *} (${what#the * toolchain }) for $(stage_words "$users")")
  done < <(prerequisites --rustup-toolchains --why)

  # Every line of the report is one missing tool; those not in the plan
  # (the default toolchain itself) test.sh cannot install.
  if [ "$(wc -l <<<"$report")" -gt "${#plan[@]}" ]; then
    problems+=("the Rust toolchain itself is not installed by test.sh")
  fi
  if [ ${#apt[@]} -gt 0 ]; then
    if ! command -v apt-get >/dev/null 2>&1; then
      problems+=("Debian packages are missing and there is no apt-get")
    elif [ "$(id -u)" -ne 0 ]; then
      if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo=(sudo -n)
      else
        problems+=("Debian packages are missing, and this is not root and \`sudo -n true\` fails")
      fi
    fi
  fi
  if [ $((${#components[@]} + ${#targets[@]} + ${#toolchains[@]})) -gt 0 ] &&
    ! command -v rustup >/dev/null 2>&1; then
    problems+=("rustup items are missing and there is no rustup")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    echo "$report" >&2
    for line in "${problems[@]}"; do echo "test.sh: cannot install: $line" >&2; done
    echo "test.sh: install the tools above, or --skip the stages that need them" >&2
    return 1
  fi

  for line in "${plan[@]}"; do echo "test.sh: installing $line"; done
  if [ ${#apt[@]} -gt 0 ]; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${apt[@]}"
  fi
  if [ ${#components[@]} -gt 0 ]; then rustup component add "${components[@]}"; fi
  if [ ${#targets[@]} -gt 0 ]; then rustup target add "${targets[@]}"; fi
  for line in "${toolchains[@]}"; do
    read -ra arguments <<<"$line"
    rustup toolchain install "${arguments[@]}"
  done
}

if ! report="$(prerequisites)"; then
  if [ "$no_install" = 1 ]; then
    echo "$report" >&2
    echo "test.sh: install the tools above (without --no-install, test.sh installs them)," \
      "or --skip the stages that need them" >&2
    exit 1
  fi
  install_missing "$report"
  if ! report="$(prerequisites)"; then
    echo "$report" >&2
    echo "test.sh: still missing after the installs above" >&2
    exit 1
  fi
fi

current=""
took=()
trap 'status=$?; if [ "$status" -ne 0 ] && [ -n "$current" ]; then
  echo "== ${title[$current]}: FAILED (exit status $status)" >&2; fi' EXIT
for stage in "${stages[@]}"; do
  if [ -n "${skipped[$stage]+set}" ]; then
    echo "== ${title[$stage]}: skipped (${skipped[$stage]})"
    continue
  fi
  echo "== ${title[$stage]}"
  current="$stage"
  started=$SECONDS
  "run_$stage"
  took+=("$stage $((SECONDS - started))s")
  current=""
done
times="$(IFS=,; echo "${took[*]:-}")"
times="${times//,/, }"
if [ ${#left_out[@]} -gt 0 ]; then
  echo "== passed: ${times:-none}; skipped: $(IFS=,; echo "${left_out[*]}"); ${SECONDS}s in all"
else
  echo "== every stage passed: $times; ${SECONDS}s in all"
fi
