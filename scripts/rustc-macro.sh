#!/usr/bin/env bash
# Builds the crate's proc-macro with one given rustc and no cargo, the way
# cargo would: compiles build.rs, runs it from the crate's root with the
# environment cargo gives a build script, and hands its link directives to
# rustc.  Prints the path of the built macro on stdout; everything else goes
# to stderr.  A directive this script does not know fails the build, so a new
# one in build.rs is noticed here rather than silently dropped.
#
#   scripts/rustc-macro.sh RUSTC OUT_DIR [RUSTC_FLAGS...]
#
# RUSTC_FLAGS, if any, go to the macro's own compilation only, e.g.
# --cfg 'feature="trace"' for a Cargo feature of the crate.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 RUSTC OUT_DIR [RUSTC_FLAGS...]" >&2
  exit 2
fi
rustc="$1"
out="$2"
shift 2
extra=("$@")
mkdir -p "$out/build-script-out"
out="$(cd "$out" && pwd)"

manifest_value() { sed -n "s/^$1 = \"\(.*\)\"$/\1/p" "$root/Cargo.toml" | head -n 1; }
edition="$(manifest_value edition)"
host="$("$rustc" -vV | sed -n 's/^host: //p')"

"$rustc" --edition "$edition" --crate-name build_script_build --crate-type bin \
  -C debuginfo=0 -o "$out/build-script" "$root/build.rs" >&2

# cargo's CARGO_CFG_* variables: one per cfg name of the target, values of a
# repeated name joined by commas.
cfg_env=()
while IFS= read -r line; do
  name="${line%%=*}"
  value=""
  if [ "$name" != "$line" ]; then
    value="${line#*=}"
    value="${value#\"}"
    value="${value%\"}"
  fi
  var="CARGO_CFG_$(echo "$name" | tr '[:lower:]' '[:upper:]')"
  for i in "${!cfg_env[@]}"; do
    if [ "${cfg_env[$i]%%=*}" = "$var" ]; then
      cfg_env[$i]="${cfg_env[$i]},$value"
      continue 2
    fi
  done
  cfg_env+=("$var=$value")
done < <("$rustc" --print cfg)

directives="$(cd "$root" && env "${cfg_env[@]}" \
  OUT_DIR="$out/build-script-out" \
  CARGO_MANIFEST_DIR="$root" \
  CARGO_PKG_NAME=vorn \
  CARGO_PKG_VERSION="$(manifest_value version)" \
  TARGET="$host" HOST="$host" \
  OPT_LEVEL=0 PROFILE=debug DEBUG=false \
  NUM_JOBS="$(nproc)" \
  RUSTC="$rustc" \
  CARGO_ENCODED_RUSTFLAGS="" \
  "$out/build-script")"

flags=()
while IFS= read -r line; do
  line="${line/#cargo::/cargo:}"
  case "$line" in
    cargo:rustc-link-search=*) flags+=(-L "${line#cargo:rustc-link-search=}") ;;
    cargo:rustc-link-lib=*) flags+=(-l "${line#cargo:rustc-link-lib=}") ;;
    cargo:rustc-link-arg=*) flags+=(-C "link-arg=${line#cargo:rustc-link-arg=}") ;;
    cargo:rustc-cfg=*) flags+=(--cfg "${line#cargo:rustc-cfg=}") ;;
    cargo:rustc-check-cfg=*) flags+=(--check-cfg "${line#cargo:rustc-check-cfg=}") ;;
    cargo:warning=*) echo "build.rs warning: ${line#cargo:warning=}" >&2 ;;
    cargo:rerun-if-*) ;;
    cargo:*)
      echo "rustc-macro.sh: build.rs printed a directive this script does not handle: $line" >&2
      exit 1
      ;;
  esac
done <<<"$directives"

macro=(--edition "$edition" --crate-type proc-macro --crate-name vorn --extern proc_macro)
"$rustc" "${macro[@]}" -C debuginfo=0 --out-dir "$out" "${flags[@]}" "${extra[@]}" "$root/src/lib.rs" >&2
echo "$out/$("$rustc" "${macro[@]}" --print file-names "$root/src/lib.rs")"
