#!/usr/bin/env bash
# Builds the crates of the workspace with one given rustc and no cargo,
# the way cargo would: the proc macro `vorn_macros` (macros/) for the host,
# with its build script compiled, run from macros/ with the environment cargo
# gives a build script, and its link directives handed to rustc, against the
# token conversion `vorn_bridge` (macros/bridge/), an rlib of the host; then
# the run-time library `vorn` (src/lib.rs) as an rlib, for the host or for
# --target, against that macro and its run-time part `vorn_rt` (rt/), built
# for the same target.  All land in OUT_DIR, so a program builds
# with
#
#   rustc --extern vorn=RLIB -L dependency=OUT_DIR ...
#
# (`-L dependency` lets rustc find the macro the rlib was built against).
# Prints the rlib's path on stdout; everything else goes to stderr.  A
# directive that this script does not know fails the build, so a new one in
# build.rs is noticed here rather than silently dropped; so does a feature
# that the manifests do not declare, or one whose list this script cannot
# follow.
#
#   scripts/rustc-macro.sh RUSTC OUT_DIR [--target TRIPLE] [--features A,B]
#                          [--no-default-features] [-- RUSTC_FLAGS...]
#
# --features names features of `vorn` (Cargo.toml's [features]), on top of
# the default ones unless --no-default-features; each is a cfg of the rlib,
# and those it forwards (`vorn-macros/trace`) are cfgs of the macro and
# CARGO_FEATURE_* variables of its build script, as with cargo.  RUSTC_FLAGS
# go to every compilation (build script, macro, rlib): lint levels such as
# -D warnings, not target flags.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
macros="$root/macros"
usage="usage: $0 RUSTC OUT_DIR [--target TRIPLE] [--features A,B] [--no-default-features] [-- RUSTC_FLAGS...]"
if [ $# -lt 2 ]; then
  echo "$usage" >&2
  exit 2
fi
rustc="$1"
out="$2"
shift 2
target=""
requested=()
defaults=1
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; target="$2"; shift 2 ;;
    --target=*) target="${1#--target=}"; shift ;;
    --features)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      IFS=', ' read -ra words <<<"$2"
      requested+=("${words[@]}")
      shift 2
      ;;
    --features=*) IFS=', ' read -ra words <<<"${1#--features=}"; requested+=("${words[@]}"); shift ;;
    --no-default-features) defaults=0; shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "rustc-macro.sh: unknown argument: $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
mkdir -p "$out/build-script-out"
out="$(cd "$out" && pwd)"

# manifest_value FILE KEY: the first `KEY = "value"` of a manifest.
manifest_value() { sed -n "s/^$2 = \"\(.*\)\"$/\1/p" "$1" | head -n 1; }
# features FILE: the [features] table of a manifest, one `name item item...`
# line per feature (each list on one line, as the manifests write them).
features() {
  awk '
    /^\[/ { table = $0; next }
    table != "[features]" || /^[ \t]*(#|$)/ { next }
    {
      if (!match($0, /^[A-Za-z0-9_-]+[ \t]*=[ \t]*\[[^]]*\][ \t]*(#.*)?$/)) {
        print "rustc-macro.sh: a [features] line this script cannot read: " $0 > "/dev/stderr"
        exit 1
      }
      name = $0; sub(/[ \t]*=.*/, "", name)
      list = $0; sub(/^[^[]*\[/, "", list); sub(/\].*/, "", list)
      gsub(/[", \t]+/, " ", list)
      print name " " list
    }' "$1"
}

declare -A vorn_features=() macro_features=() rt_features=() vorn_on=() macro_on=() rt_on=()
table="$(features "$root/Cargo.toml")"
while read -r name items; do [ -z "$name" ] || vorn_features[$name]="$items"; done <<<"$table"
table="$(features "$macros/Cargo.toml")"
while read -r name items; do [ -z "$name" ] || macro_features[$name]="$items"; done <<<"$table"
table="$(features "$root/rt/Cargo.toml")"
while read -r name items; do [ -z "$name" ] || rt_features[$name]="$items"; done <<<"$table"

# enable CRATE NAME: turns feature NAME of CRATE (`vorn`, `macro` or `rt`,
# whose tables are vorn_features / macro_features / rt_features) on, with
# everything its list turns on; a list of vorn's may name vorn-macros'
# (`vorn-macros/NAME`) and vorn-rt's (`vorn-rt/NAME`).
enable() {
  local -n table="${1}_features" enabled="${1}_on"
  local item package=vorn
  [ "$1" != macro ] || package=vorn-macros
  [ "$1" != rt ] || package=vorn-rt
  if [ -z "${table[$2]+set}" ]; then
    echo "rustc-macro.sh: $package has no feature $2 (it has: ${!table[*]})" >&2
    exit 1
  fi
  [ -z "${enabled[$2]+set}" ] || return 0
  enabled[$2]=1
  for item in ${table[$2]}; do
    case "$1:$item" in
      vorn:vorn-macros/*) enable macro "${item#vorn-macros/}" ;;
      vorn:vorn-rt/*) enable rt "${item#vorn-rt/}" ;;
      *:*/* | *:dep:*) echo "rustc-macro.sh: $package feature $2 lists $item, which this script does not follow" >&2; exit 1 ;;
      *) enable "$1" "$item" ;;
    esac
  done
}
if [ "$defaults" = 1 ] && [ -n "${vorn_features[default]+set}" ]; then enable vorn default; fi
for name in "${requested[@]}"; do
  [ -z "$name" ] || enable vorn "$name"
done

host="$("$rustc" -vV | sed -n 's/^host: //p')"
release="$("$rustc" -vV | sed -n 's/^release: \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')"
read -r major minor <<<"$release"

# cfg_flags NAME... and check_cfg FEATURES...: rustc's flags for the enabled
# features, and, from rustc 1.80 on, cargo's declarations to the cfg check
# (every feature of the package, `docsrs` and `test`).
cfg_flags() {
  local name
  for name in "$@"; do printf '%s\0' --cfg "feature=\"$name\""; done
}
check_cfg() {
  local name values=()
  if [ "$major" -gt 1 ] || [ "$minor" -ge 80 ]; then
    for name in "$@"; do values+=("\"$name\""); done
    printf '%s\0' --check-cfg "cfg(docsrs,test)" --check-cfg "cfg(feature,values($(IFS=,; echo "${values[*]}")))"
  fi
}

macro_edition="$(manifest_value "$macros/Cargo.toml" edition)"
"$rustc" --edition "$macro_edition" --crate-name build_script_build --crate-type bin \
  -C debuginfo=0 "${extra[@]}" -o "$out/build-script" "$macros/build.rs" >&2

# cargo's CARGO_CFG_* variables: one per cfg name of the target the script
# builds for (the macro's: the host), values of a repeated name joined by
# commas.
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
for name in "${!macro_on[@]}"; do
  cfg_env+=("CARGO_FEATURE_$(echo "$name" | tr '[:lower:]-' '[:upper:]_')=1")
done

directives="$(cd "$macros" && env "${cfg_env[@]}" \
  OUT_DIR="$out/build-script-out" \
  CARGO_MANIFEST_DIR="$macros" \
  CARGO_PKG_NAME=vorn-macros \
  CARGO_PKG_VERSION="$(manifest_value "$macros/Cargo.toml" version)" \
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
    "") ;;
    cargo:rustc-link-search=*) flags+=(-L "${line#cargo:rustc-link-search=}") ;;
    cargo:rustc-link-lib=*) flags+=(-l "${line#cargo:rustc-link-lib=}") ;;
    cargo:rustc-link-arg=*) flags+=(-C "link-arg=${line#cargo:rustc-link-arg=}") ;;
    cargo:rustc-cfg=*) flags+=(--cfg "${line#cargo:rustc-cfg=}") ;;
    cargo:rustc-check-cfg=*) flags+=(--check-cfg "${line#cargo:rustc-check-cfg=}") ;;
    cargo:warning=*) echo "build.rs warning: ${line#cargo:warning=}" >&2 ;;
    cargo:rerun-if-*) ;;
    *)
      echo "rustc-macro.sh: build.rs printed a directive this script does not handle: $line" >&2
      exit 1
      ;;
  esac
done <<<"$directives"

# The token conversion, a plain library of the host that names proc_macro
# itself and has no features.
bridge_dir="$macros/bridge"
bridge=(--edition "$(manifest_value "$bridge_dir/Cargo.toml" edition)" --crate-type rlib
  --crate-name vorn_bridge)
mapfile -d '' bridge_cfg < <(check_cfg)
"$rustc" "${bridge[@]}" -C debuginfo=0 --out-dir "$out" "${bridge_cfg[@]}" "${extra[@]}" \
  "$bridge_dir/src/lib.rs" >&2
bridge_file="$out/$("$rustc" "${bridge[@]}" --print file-names "$bridge_dir/src/lib.rs")"

mapfile -d '' macro_cfg < <(cfg_flags "${!macro_on[@]}"; check_cfg "${!macro_features[@]}")
macro=(--edition "$macro_edition" --crate-type proc-macro --crate-name vorn_macros --extern proc_macro
  --extern "vorn_bridge=$bridge_file")
# The bridge reads its version as cargo gives it to rustc.
CARGO_PKG_VERSION="$(manifest_value "$macros/Cargo.toml" version)" \
  "$rustc" "${macro[@]}" -C debuginfo=0 --out-dir "$out" "${macro_cfg[@]}" "${flags[@]}" \
  "${extra[@]}" "$macros/src/lib.rs" >&2
macro_file="$out/$("$rustc" "${macro[@]}" --print file-names "$macros/src/lib.rs")"

# The run-time part, with the features that vorn's turn on.
mapfile -d '' rt_cfg < <(cfg_flags "${!rt_on[@]}"; check_cfg "${!rt_features[@]}")
rt=(--edition "$(manifest_value "$root/rt/Cargo.toml" edition)" --crate-type lib --crate-name vorn_rt)
if [ -n "$target" ]; then rt+=(--target "$target"); fi
"$rustc" "${rt[@]}" -C debuginfo=0 --out-dir "$out" "${rt_cfg[@]}" "${extra[@]}" \
  "$root/rt/src/lib.rs" >&2
rt_file="$out/$("$rustc" "${rt[@]}" --print file-names "$root/rt/src/lib.rs")"

mapfile -d '' lib_cfg < <(cfg_flags "${!vorn_on[@]}"; check_cfg "${!vorn_features[@]}")
lib=(--edition "$(manifest_value "$root/Cargo.toml" edition)" --crate-type lib --crate-name vorn)
if [ -n "$target" ]; then lib+=(--target "$target"); fi
"$rustc" "${lib[@]}" -C debuginfo=0 --out-dir "$out" "${lib_cfg[@]}" \
  --extern vorn_macros="$macro_file" --extern vorn_rt="$rt_file" -L "dependency=$out" \
  "${extra[@]}" "$root/src/lib.rs" >&2
echo "$out/$("$rustc" "${lib[@]}" --print file-names "$root/src/lib.rs")"
