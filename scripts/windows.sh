#!/usr/bin/env bash
# The Windows stage: builds the macro with the distribution's rustc, and the
# run-time library for x86_64-pc-windows-gnu (see rustc-macro.sh), then, for
# that target, the programs in tests/windows: a program with every form of
# both attributes, and a DLL with a small C host that loads and unloads it,
# all with warnings denied, and the program of tests/panics.rs.  Runs them
# under Wine, in a prefix of its own, and compares the events they record
# (events.txt, written through the C runtime), the panics program's output,
# and their exit status with what Windows does.  Any difference fails the
# stage.
#
#   VORN_OLD_RUSTC   a rustc with the std for x86_64-pc-windows-gnu
#                    (default /usr/bin/rustc)
#   WINE_TIMEOUT     seconds one program may take under Wine (default 60)
#   VORN_WINEPREFIX  the Wine prefix (default
#                    ${XDG_CACHE_HOME:-$HOME/.cache}/vorn-tests/wineprefix).
#                    It stays outside the crate's directory: a prefix links
#                    its user folders to the home folder, and cargo, listing
#                    a package's files, would walk them.  It is kept between
#                    runs, so only the first run pays for wineboot; runs that
#                    share it take turns.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rustc="${VORN_OLD_RUSTC:-/usr/bin/rustc}"
wine_timeout="${WINE_TIMEOUT:-60}"
out="$root/build/windows"
prefix="${VORN_WINEPREFIX:-${XDG_CACHE_HOME:-${HOME:-${TMPDIR:-/tmp}}/.cache}/vorn-tests/wineprefix}"
prefix="$(realpath -m "$prefix")"
case "$prefix" in
  "$(realpath "$root")" | "$(realpath "$root")"/*)
    echo "windows: VORN_WINEPREFIX ($prefix) must lie outside the crate's directory" >&2
    exit 1
    ;;
esac
# What the Windows programs see: their binaries, and a directory per run.
work="$out/work"
src="$root/tests/windows"
target=x86_64-pc-windows-gnu
mingw=x86_64-w64-mingw32-gcc

mkdir -p "$work"
vorn="$(bash "$root/scripts/rustc-macro.sh" "$rustc" "$out/crates" --target "$target" -- -D warnings)"

win_rustc() {
  "$rustc" --edition 2021 --target "$target" -C linker="$mingw" -D warnings \
    --extern vorn="$vorn" -L "dependency=$(dirname "$vorn")" --out-dir "$work" "$@"
}
win_rustc --crate-type bin --crate-name program "$src/program.rs"
win_rustc --crate-type cdylib --crate-name plugin "$src/plugin.rs"
"$mingw" -std=c11 -Wall -Wextra -Werror -O1 -o "$work/loader.exe" "$src/loader.c"

mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One run at a time in the prefix: the first creates it, and each stops the
# prefix's server when it ends.
exec 9>"$prefix.lock"
if ! flock -n 9; then
  echo "windows: waiting for another run that uses $prefix"
  flock 9
fi
# The prefix's server outlives the programs by a few seconds; stop it with
# the stage.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows: creating the Wine prefix $WINEPREFIX"
  timeout 300 wineboot --init >"$out/wineboot.log" 2>&1 || {
    cat "$out/wineboot.log" >&2
    echo "windows: wineboot failed" >&2
    exit 1
  }
fi
# Wine maps drive Z: to /.  Tools that walk the home folder and follow links
# would go from the prefix through the whole file system, so Z: holds only
# what the programs need: this run's binaries and run directories.
ln -sfn "$work" "$WINEPREFIX/dosdevices/z:"

# The C runtime writes text files with CRLF line ends.  Start-up items, and
# shutdown functions, without a priority have no order among themselves:
# each run of consecutive `load:` or `exit:` events is compared sorted.  The
# events of items with a priority (`load 101:`) keep their order.
normalize() {
  local line kind run_kind="" run=()
  flush() {
    if [ ${#run[@]} -gt 0 ]; then printf '%s\n' "${run[@]}" | LC_ALL=C sort; fi
    run=()
  }
  while IFS= read -r line; do
    line="${line%$'\r'}"
    kind="${line%%:*}"
    case "$kind" in load | exit) ;; *) kind="" ;; esac
    if [ -z "$kind" ] || [ "$kind" != "$run_kind" ]; then flush; fi
    if [ -n "$kind" ]; then run+=("$line"); else printf '%s\n' "$line"; fi
    run_kind="$kind"
  done
  flush
}

failed=0
# run_case NAME STATUS EVENTS PROGRAM ARGS...: runs the program under Wine in
# a directory of its own and expects that exit status and those events.
run_case() {
  local name="$1" want_status="$2" want="$3" dir="$work/run/${1//[^A-Za-z0-9]/-}" status=0 got
  shift 3
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && timeout "$wine_timeout" wine "$@" >stdout.txt 2>stderr.txt) || status=$?
  got=""
  if [ -f "$dir/events.txt" ]; then got="$(normalize <"$dir/events.txt")"; fi
  if [ "$status" = "$want_status" ] && [ "$got" = "$want" ]; then
    echo "windows: $name ... ok"
    return
  fi
  failed=$((failed + 1))
  if [ "$status" = 124 ]; then
    echo "windows: $name ... FAILED: no exit within ${wine_timeout}s"
  else
    echo "windows: $name ... FAILED: exit status $status, expected $want_status"
  fi
  echo "  events, expected (<) and recorded (>):"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/    /' || true
  echo "  stderr:"
  tail -n 20 "$dir/stderr.txt" | sed 's/^/    /'
}

program_start="load early: first_of_all sees 2 arguments
load 101: BASE
load 200: after_base reads BASE = 41
load: ANSWER
load: GREETING
load: PRIMES
load: c_abi_start
load: plain_start
load: unsafe_c_abi_start
load: unsafe_start
main: lazy pairs 42 41 42 41, chain 3 2 1, early read 42, 8 of 8 threads saw 55, str Some(\"option\") COW, runs [1, 1, 1, 1, 1, 1, 1, 1, 1]
main: cycle: #[vorn] static \`CYCLE\` was read while its initializer was running; failing: the initializer failed, then: #[vorn] static \`FAILING\` is poisoned: its initializer panicked
main: after [\"ranked base\", \"ranked\", \"base\", \"middle\", \"top\"]
main: GREETING=\"hello from load time\" PRIMES=[2, 3, 5, 7, 11] ANSWER=42"
program_exit="exit: farewell
exit: in_main_farewell
exit: no_abi_farewell
exit: unsafe_c_abi_farewell
exit: unsafe_farewell
exit 300: earlier_farewell
exit 101: last_farewell
exit early: very_last"

run_case "main returns" 0 "$program_start
$program_exit" "$work/program.exe" return
# The Rust runtime returns 101 from the C main; the C runtime's exit runs the
# atexit list as after any return.
run_case "main panics" 101 "$program_start
$program_exit" "$work/program.exe" panic
# std::process::exit calls ExitProcess, which ends the process without the C
# runtime's atexit list: no shutdown function runs.
run_case "process::exit(3)" 3 "$program_start" "$work/program.exe" exit3

run_case "DLL loaded and unloaded" 0 "host: before LoadLibrary
load: PLUGIN_VALUE
load: plugin_start
host: after LoadLibrary
host: plugin_value 655007
host: before FreeLibrary
exit: plugin_stop
host: after FreeLibrary, unmapped" "$work/loader.exe" plugin.dll

# A panic in start-up or exit code (the program of tests/panics.rs): the
# process aborts, which Wine reports as exit status 9, and nothing after the
# panic runs: not main, nor what follows a catch_unwind around a start-up or
# shutdown function that main calls, or around a static's load work.  Before
# main, rustc 1.63's std cannot write the message (see the README); after it,
# stderr has it.  A panic caught at load time leaves its static poisoned,
# and the cycle and poison panics report the read that found the static so.
win_rustc --crate-type bin --crate-name vorn_panics_fixture "$root/tests/panics/src/main.rs"
# panics_case MODE STATUS STDOUT [STDERR]: VORN_PANIC_IN=MODE; stdout must be
# STDOUT (unless it is `-`) and stderr hold STDERR.
panics_case() {
  local mode="$1" want_status="$2" want="$3" message="${4:-}" status=0 got
  local dir="$work/run/panics-${1//[^A-Za-z0-9]/-}"
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && VORN_PANIC_IN="$mode" RUST_BACKTRACE=0 timeout "$wine_timeout" \
    wine "$work/vorn_panics_fixture.exe" >stdout.txt 2>stderr.txt) || status=$?
  got="$(tr -d '\r' <"$dir/stdout.txt")"
  [ "$want" != - ] || want="$got"
  if [ "$status" = "$want_status" ] && [ "$got" = "$want" ] &&
    { [ -z "$message" ] || grep -qF -- "$message" "$dir/stderr.txt"; }; then
    echo "windows: panics, VORN_PANIC_IN=$mode ... ok"
    return
  fi
  failed=$((failed + 1))
  echo "windows: panics, VORN_PANIC_IN=$mode ... FAILED: exit status $status, expected $want_status"
  echo "  stdout, expected (<) and written (>):"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/    /' || true
  [ -z "$message" ] || echo "  stderr should hold: $message"
  tail -n 20 "$dir/stderr.txt" | sed 's/^/    stderr: /'
}
ran="main ran, limit 64"
panics_case "" 0 "$ran"
panics_case fn 9 ""
panics_case static 9 ""
panics_case exit 9 "$ran" "shutdown function fails: log closed"
panics_case "call fn" 9 "" "start-up function fails: no config"
panics_case "call exit" 9 "" "shutdown function fails: log closed"
panics_case load 9 "" "late static fails: no data"
panics_case caught 0 "caught at load: flaky initializer fails
read in main: #[vorn] static \`FLAKY\` is poisoned: its initializer panicked
$ran"
# Each line: "MESSAGE: reported at FILE:LINE, read at FILE:LINE", the same.
panics_case locations 0 -
located=0
while IFS= read -r line; do
  line="${line%$'\r'}"
  if [[ "$line" =~ ^"#[vorn] static \`CYCLE\` "(was read while|is poisoned).*": reported at "([^,]*main\.rs:[0-9]+)", read at "(.*)$ ]] &&
    [ "${BASH_REMATCH[2]}" = "${BASH_REMATCH[3]}" ]; then
    located=$((located + 1))
  fi
done <"$work/run/panics-locations/stdout.txt"
if [ "$located" = 3 ]; then
  echo "windows: panics, the cycle and poison panics report the reads ... ok"
else
  failed=$((failed + 1))
  echo "windows: panics, the cycle and poison panics report the reads ... FAILED:"
  sed 's/^/    /' "$work/run/panics-locations/stdout.txt"
fi

if [ "$failed" -ne 0 ]; then
  echo "windows: $failed case(s) failed (logs in $work/run)" >&2
  exit 1
fi
