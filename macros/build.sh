# Builds the C++ engine that does the expansion work on Unix-like hosts, and
# tells the bridge what the compiler that will run the macro accepts.
# build.rs hands over to build.awk, and build.awk to this script (cargo
# compiles a build script before anything else of the crate, so the less
# Rust it holds, the sooner a clean build gets going), which runs as cargo
# runs build scripts: in the package's directory, with cargo's variables,
# its stdout read as cargo's directives.  POSIX sh and awk only.
#
# The engine runs inside the compiler, so it is built for the host even when
# the crate that uses the attributes is cross-compiled: every tool and flag
# is the host's, each read the way the `cc` crate reads a host tool, from
# the first of these that is set and not blank (`<host>` is the host triple,
# `x86_64-unknown-linux-gnu`, then `x86_64_unknown_linux_gnu`):
#
#   compiler   CXX_<host>, HOST_CXX, CXX; else the first of `compilers`
#              below that is found
#   flags      CXXFLAGS_<host>, HOST_CXXFLAGS, CXXFLAGS; appended to ours
#   archiver   AR_<host>, HOST_AR, AR; else none, and the objects go to the
#              macro's linker as they are (`ar` when cargo runs the script
#              for a target other than the host: the crate's own tests)
#   runtime    CXXSTDLIB, the C++ runtime library to link; else `c++` on
#              Apple systems, FreeBSD and OpenBSD, `stdc++` elsewhere
#
# Values split like a shell word list, so `CXX="ccache g++"` works; nothing
# in them is expanded or run.  build.awk reads the variables and plans the
# compile (the units of core/src/engine.cpp, in groups side by side when
# cargo's NUM_JOBS and the cores allow), then runs this script with its
# settings, which runs the tools.  Their
# output is passed on to stderr, and a tool that fails ends the build with
# one line that names it, its first error line and the variable to change.
#
# `$RUSTC --version`, started as soon as one compile of the engine is done
# so that it takes no core from them, sets the cfgs of rustc_cfgs.txt.
# macros/tests/build_tools.rs runs this script with stand-in tools.
# bench/README.md has what each choice here costs or saves a clean build.

set -u
compilers="c++ g++ clang++"
if [ "$#" != 1 ]; then
  echo "vorn: build.sh takes the settings of build.awk, which runs it" >&2
  exit 1
fi
eval "$1"

echo "cargo:rerun-if-changed=build.awk"
echo "cargo:rerun-if-changed=build.sh"
echo "cargo:rerun-if-changed=rustc_cfgs.txt"
echo "cargo:rerun-if-changed=core/src"
eval "set -- $watch"
for name do
  echo "cargo:rerun-if-env-changed=$name"
done
echo "cargo:rerun-if-env-changed=CXXSTDLIB"

# Ends the build: `vorn: cannot run <what>; set <variable> to a working
# command`.
cannot_run() {
  echo "vorn: cannot run $1; set $2 to a working command" >&2
  exit 1
}

# Ends the build for a tool that failed: its words, its exit status, its
# output's file, the variable that chose it, and whether the flags of
# CXXFLAGS's variable were added to it.  The line names the tool's first
# error line (the first that says `error`, else the first that is not
# blank) and what to change; flags that a variable added may be the cause
# (flags meant for the target, say), so it names them, and where plain
# CXXFLAGS gave them, the variable for the host's flags alone.
failed() {
  status="exit status: $2"
  if [ "$2" -gt 128 ] && signal=$(kill -l "$2" 2>/dev/null); then
    status="signal: $(($2 - 128)) (SIG${signal#SIG})"
  fi
  line="vorn: \`$1\` failed ($status)"
  if [ "$5" = 1 ]; then
    line="$line with the flags of $cxxflags_var (\`$cxxflags_text\`)"
  fi
  error=$(LC_ALL=C awk '
    { sub(/[ \t\r]+$/, "") }
    index(tolower($0), "error") { print; found = 1; exit }
    first == "" && /[^ \t]/ { first = $0 }
    END { if (!found) print first }' "$3" 2>/dev/null)
  [ -z "$error" ] || line="$line: $error"
  if [ "$5" = 1 ]; then
    line="$line; check $cxxflags_var"
    [ "$cxxflags_var" != CXXFLAGS ] || line="$line (or set HOST_CXXFLAGS, which vorn reads first)"
    line="$line, or set $4 to choose another compiler"
  else
    line="$line; set $4 to choose another"
  fi
  echo "$line" >&2
  exit 1
}

# The first compiler that is found is the one: one that is found and fails
# ends the build like a compiler that was asked for.
if [ "$cxx_set" = 0 ]; then
  for name in $compilers; do
    if command -v "$name" >/dev/null 2>&1; then
      cxx="'$name'"
      break
    fi
  done
  if [ -z "$cxx" ]; then
    list=
    for name in $compilers; do
      [ -z "$list" ] || list="$list, "
      list="$list\`$name\`"
    done
    cannot_run "${list%, *} or ${list##*, } (none is found)" CXX
  fi
fi
eval "set -- $cxx"
shown="$*"
command -v "${1:-}" >/dev/null 2>&1 || cannot_run "\`$shown\` (not found)" "$cxx_var"

case ${OPT_LEVEL:-0} in
  0) opt=-O0 ;;
  1) opt=-O1 ;;
  s | z) opt=-Os ;;
  *) opt=-O2 ;;
esac

# Nothing in the engine throws, and without exceptions it compiles faster.
compile() {
  g=$1
  unit=$src/engine.cpp
  [ "$groups" = 1 ] || unit=$out/engine-$g.cpp
  eval "set -- $cxx"
  set -- "$@" -std=c++17 "$opt" -fPIC -fno-exceptions -ffunction-sections -fdata-sections -w \
    -I "$src" -c "$unit" -o "$out/engine-$g.o"
  eval "set -- \"\$@\" $cxxflags"
  exec "$@" </dev/null >"$out/engine-$g.log" 2>&1
}

# Every group at once; the last started is waited for first.  Every compile
# started ends before the script does.
started=
g=0
while [ "$g" -lt "$groups" ]; do
  compile "$g" &
  started="$g:$! $started"
  g=$((g + 1))
done
failure=
probe=
for job in $started; do
  g=${job%%:*}
  wait "${job#*:}"
  status=$?
  cat "$out/engine-$g.log" >&2
  [ "$status" = 0 ] || [ -n "$failure" ] || failure="$g $status"
  if [ -z "$probe" ]; then
    "${RUSTC:-rustc}" --version </dev/null >"$out/rustc-version" 2>/dev/null &
    probe=$!
  fi
done
if [ -n "$failure" ]; then
  failed "$shown" "${failure#* }" "$out/engine-${failure%% *}.log" "$cxx_var" "$cxxflags_set"
fi

# The objects go to the macro's linker as they are, after them the C++
# runtime.  An archive is made only when a variable names an archiver, or
# when cargo runs this script for a target other than the host (the crate's
# own tests for it), since link arguments reach every program of the package
# and the engine is host code.
lib=${CXXSTDLIB:-}
[ -n "$lib" ] || lib=$runtime
if [ "$ar_set" = 0 ] && [ -n "${TARGET:-}" ] && [ "${TARGET:-}" = "${HOST:-}" ]; then
  g=0
  while [ "$g" -lt "$groups" ]; do
    echo "cargo:rustc-link-arg=$out/engine-$g.o"
    g=$((g + 1))
  done
  echo "cargo:rustc-link-arg=-l$lib"
else
  [ "$ar_set" = 1 ] || ar="'ar'"
  eval "set -- $ar"
  tool="$*"
  command -v "${1:-}" >/dev/null 2>&1 || cannot_run "\`$tool\` (not found)" "$ar_var"
  rm -f "$out/libvorn_engine.a"
  set -- "$@" crs "$out/libvorn_engine.a"
  g=0
  while [ "$g" -lt "$groups" ]; do
    set -- "$@" "$out/engine-$g.o"
    g=$((g + 1))
  done
  "$@" </dev/null >"$out/ar.log" 2>&1
  status=$?
  cat "$out/ar.log" >&2
  [ "$status" = 0 ] || failed "$tool" "$status" "$out/ar.log" "$ar_var" 0
  echo "cargo:rustc-link-search=native=$out"
  echo "cargo:rustc-link-lib=static=vorn_engine"
  echo "cargo:rustc-link-lib=dylib=$lib"
fi

# The compiler's release: `rustc 1.82.0 (...)` and `rustc 1.84.0-nightly
# (...)` are 1.82 and 1.84, any 2.x is later than every 1.x, and anything
# else names no release.
wait "$probe"
version=
{ read -r version || :; } <"$out/rustc-version" 2>/dev/null
minor=
case $version in
  "rustc "*)
    major=${version#rustc }
    rest=${major#*.}
    major=${major%%.*}
    minor=${rest%%[!0-9]*}
    case $major in
      1) ;;
      [2-9] | [1-9][0-9] | [1-9][0-9][0-9]) [ -z "$minor" ] || minor=999999999 ;;
      *) minor= ;;
    esac
    [ "${#minor}" -le 9 ] || minor=
    ;;
esac
if [ -n "$minor" ] && [ "$minor" -ge 80 ]; then
  while read -r first name; do
    case $first in [0-9]*) echo "cargo:rustc-check-cfg=cfg($name)" ;; esac
  done <"$package/rustc_cfgs.txt"
  while read -r first name; do
    case $first in
      [0-9]*) [ "$minor" -lt "$first" ] || echo "cargo:rustc-cfg=$name" ;;
    esac
  done <"$package/rustc_cfgs.txt"
fi
exit 0
