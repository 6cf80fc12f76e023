#!/usr/bin/env bash
# Runs one Windows program of tests/trace.rs under Wine, with the program's
# stdout, stderr and exit status, in the prefix scripts/windows.sh keeps (the
# same VORN_WINEPREFIX and default, the same lock, so runs take turns and
# only the first one on a machine pays for wineboot).  Drive Z: is pointed at
# WORK_DIR, which must hold the program; the prefix's server is stopped
# before the lock is released.  VORN_TRACE reaches the program as Wine passes
# on the environment.
#
#   tests/trace/wine.sh WORK_DIR PROGRAM.exe
set -euo pipefail
work="$(cd "$1" && pwd)"
program="$2"
prefix="${VORN_WINEPREFIX:-${XDG_CACHE_HOME:-${HOME:-${TMPDIR:-/tmp}}/.cache}/vorn-tests/wineprefix}"
prefix="$(realpath -m "$prefix")"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec 9>"$prefix.lock"
flock 9
# The next run starts a server of its own once this one is gone.
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 wineboot --init >"$work/wineboot.log" 2>&1 9>&- || {
    cat "$work/wineboot.log" >&2
    echo "wine.sh: wineboot failed" >&2
    exit 1
  }
fi
ln -sfn "$work" "$WINEPREFIX/dosdevices/z:"
status=0
(cd "$work" && timeout "${WINE_TIMEOUT:-60}" wine "$program" 9>&-) || status=$?
exit "$status"
