#!/usr/bin/env bash
# The oldest toolchain: the crate's `rust-version` builds the crates, the
# macro and the run-time library (see rustc-macro.sh), with warnings denied,
# the library with each combination of its `std` and `trace` features; the
# editions fixture (tests/editions/fixture, with its own build.rs) built with
# them as a crate of each edition that compiler knows, with warnings denied,
# runs correctly; the panics fixture (tests/panics/) built with it aborts
# with the panic's message, as tests/panics.rs, built by it too, checks; the
# README's Rust examples build with warnings denied and its programs run
# (tests/readme.rs, built by the same compiler as a program); and a cycle of
# `after` dependencies and one at a later priority are refused at compile
# time.  The editions and the output are the ones tests/editions.rs
# uses: a package tests/editions/e<edition> per edition, and
# tests/editions/fixture/expected-output.  An edition the compiler does not
# know (2024 for rustc 1.63) is left to that test.
#
#   VORN_OLD_RUSTC  the compiler to use (default /usr/bin/rustc); its version
#                   must be the crate's rust-version
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rustc="${VORN_OLD_RUSTC:-/usr/bin/rustc}"
out="$root/build/msrv"
fixture="$root/tests/editions/fixture"

msrv="$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' "$root/Cargo.toml")"
version="$("$rustc" --version | sed -n 's/^rustc \([0-9]*\.[0-9]*\).*/\1/p')"
if [ "$version" != "${msrv%.*}" ] && [ "$version" != "$msrv" ]; then
  echo "msrv: $rustc is rustc $version; Cargo.toml's rust-version is $msrv" >&2
  exit 1
fi

mkdir -p "$out"
# The builds that only have to succeed, then the one the programs use.
for features in "--features trace" "--no-default-features" "--no-default-features --features trace"; do
  dir="$out/crates-${features//[^a-z]/}"
  # shellcheck disable=SC2086 # the options are words
  bash "$root/scripts/rustc-macro.sh" "$rustc" "$dir" $features -- -D warnings >/dev/null
  echo "msrv: rustc $version builds the crates with $features ... ok"
done
vorn="$(bash "$root/scripts/rustc-macro.sh" "$rustc" "$out/crates" -- -D warnings)"
echo "msrv: rustc $version builds the crates with the default features ... ok"
with_vorn=(--extern "vorn=$vorn" -L "dependency=$(dirname "$vorn")")

# What the fixture prints: one line once main's checks passed, then one line
# per shutdown function, in no order (compared sorted).
want="$(cat "$root/tests/editions/fixture/expected-output")"

failed=0
built=0
for package in "$root"/tests/editions/e[0-9]*/; do
  edition="$(basename "$package")"
  edition="${edition#e}"
  if ! "$rustc" --edition "$edition" --print sysroot >/dev/null 2>&1; then
    echo "msrv: rustc $version does not know edition $edition: left to tests/editions.rs"
    continue
  fi
  built=$((built + 1))
  dir="$out/e$edition"
  mkdir -p "$dir/out"
  # cargo builds a package's build script in the package's edition, and runs
  # it in the package's directory.
  "$rustc" --edition "$edition" --crate-type bin --crate-name build_script_build -D warnings \
    -o "$dir/build-script" "$fixture/build.rs"
  (cd "$root/tests/editions/e$edition" && OUT_DIR="$dir/out" "$dir/build-script")
  OUT_DIR="$dir/out" "$rustc" --edition "$edition" --crate-type bin \
    --crate-name "vorn_edition_$edition" -D warnings "${with_vorn[@]}" \
    -o "$dir/vorn-edition-$edition" "$fixture/src/main.rs"
  status=0
  "$dir/vorn-edition-$edition" >"$dir/stdout.txt" 2>"$dir/stderr.txt" || status=$?
  got="$(head -n 1 "$dir/stdout.txt"; tail -n +2 "$dir/stdout.txt" | LC_ALL=C sort)"
  if [ "$status" = 0 ] && [ "$got" = "$want" ]; then
    echo "msrv: rustc $version, edition $edition ... ok"
  else
    failed=$((failed + 1))
    echo "msrv: rustc $version, edition $edition ... FAILED: exit status $status"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/    /' || true
    sed 's/^/    /' "$dir/stderr.txt"
  fi
done

# A panic in start-up and exit code, and the locations of the cycle and
# poison panics: the fixture of tests/panics.rs built with this compiler, and
# that test built by it too, running the fixture.
mkdir -p "$out/panics"
if "$rustc" --edition 2021 --crate-type bin --crate-name vorn_panics_fixture -D warnings \
  "${with_vorn[@]}" -o "$out/panics/vorn-panics-fixture" "$root/tests/panics/src/main.rs" &&
  CARGO_MANIFEST_DIR="$root" "$rustc" --edition 2021 --test --crate-name panics -D warnings \
    -o "$out/panics/panics-test" "$root/tests/panics.rs" &&
  VORN_PANICS_PROGRAM="$out/panics/vorn-panics-fixture" "$out/panics/panics-test" --quiet \
    >"$out/panics/test.txt" 2>&1; then
  echo "msrv: rustc $version, panics in start-up and exit code ... ok"
else
  failed=$((failed + 1))
  echo "msrv: rustc $version, panics in start-up and exit code ... FAILED"
  sed 's/^/    /' "$out/panics/test.txt" 2>/dev/null || true
fi

# The README's examples, each as its own crate.
if "$rustc" --edition 2021 --crate-type bin --crate-name readme -D warnings \
  -o "$out/readme-blocks" "$root/tests/readme.rs" &&
  "$out/readme-blocks" "$root/README.md" "$rustc" "$out/readme" "${with_vorn[@]}"; then
  echo "msrv: rustc $version, README examples ... ok"
else
  failed=$((failed + 1))
  echo "msrv: rustc $version, README examples ... FAILED"
fi

# Dependencies that cannot be kept are compile errors with this compiler too,
# at the `after =` path: a cycle (the compiler's own) and a dependency at a
# later priority (the crate's message).
for case in "after_cycle:error[E0391]: cycle detected" \
  "after_priority:\`later\` must run before \`ranked\` but has a later priority"; do
  name="${case%%:*}" want_error="${case#*:}"
  if "$rustc" --edition 2021 --crate-type bin --crate-name "$name" --emit metadata \
    "${with_vorn[@]}" -o "$out/$name.rmeta" "$root/tests/ui/$name.rs" >"$out/$name.txt" 2>&1; then
    failed=$((failed + 1))
    echo "msrv: rustc $version, tests/ui/$name.rs ... FAILED: it builds"
  elif grep -qF "$want_error" "$out/$name.txt" && grep -qF "tests/ui/$name.rs:4:" "$out/$name.txt"; then
    echo "msrv: rustc $version refuses tests/ui/$name.rs at the attribute ... ok"
  else
    failed=$((failed + 1))
    echo "msrv: rustc $version, tests/ui/$name.rs ... FAILED: no \"$want_error\" at line 4"
    sed 's/^/    /' "$out/$name.txt"
  fi
done

if [ "$built" -eq 0 ]; then
  echo "msrv: rustc $version knows none of the editions in tests/editions" >&2
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "msrv: $failed check(s) failed (logs in $out)" >&2
  exit 1
fi
