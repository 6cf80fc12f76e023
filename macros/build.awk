# The first step of the engine's build on Unix-like hosts, which build.rs
# runs: reads the variables and the engine's sources, and hands build.sh the
# settings, which are shell assignments whose values are single-quoted, so
# that build.sh can `eval` them; a list of words is quoted twice (a quoted
# string of quoted words), for `eval "set -- $list"`.  A shell would not do
# for this step: it drops the variables whose names are not shell names,
# as `CXX_x86_64-unknown-linux-gnu` is.  Whatever the locale, all the syntax
# read is ASCII, and nothing here runs a tool but the count of the cores
# and build.sh.
#
#   awk -v run=build.sh -f build.awk    runs build.sh with the settings, in
#                                       the package's directory, and ends
#                                       with its status (build.rs)
#   awk -f build.awk                    prints the settings
#
# with `-v src=DIR` for other sources than core/src and `-v cores=N` for
# another count of the cores.  The settings:
#
#   package, src, out  the package's directory, the sources, OUT_DIR
#   watch              every variable read, for cargo's rerun-if-env-changed
#   cxx_var, cxx_set   the variable that names the compiler (`CXX` when none
#   cxx                does, cxx_set 0) and the words of its value
#   cxxflags_var, cxxflags_set, cxxflags, cxxflags_text (the value trimmed)
#   ar_var, ar_set, ar
#   runtime            the C++ runtime the host's compiler links by default
#   units              each unit with the size by which its compile time is
#                      guessed, `name=size`, in engine.cpp's order
#   groups             how many groups; with more than one, group g's units
#                      are written to `$OUT_DIR/engine-<g>.cpp`
#
# macros/tests/build_tools.rs runs this file and build.sh as they are.

BEGIN {
    dir = ENVIRON["CARGO_MANIFEST_DIR"]
    if (dir == "") dir = "."
    if (src == "") src = dir "/core/src"
    out = ENVIRON["OUT_DIR"]
    if (out == "") out = "."
    if (cores == "") {
        count_cores = "nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null"
        if ((count_cores | getline cores) <= 0) cores = 1
        close(count_cores)
    }
    host = ENVIRON["HOST"]
    under = host
    gsub(/-/, "_", under)
    watch = ""
    settings = ""
    choose("CXX", "cxx")
    choose("CXXFLAGS", "cxxflags")
    choose("AR", "ar")
    set("package", dir)
    set("src", src)
    set("out", out)
    set("watch", substr(watch, 2))
    set("runtime", runtime(host))
    set("groups", plan())
    if (run == "") {
        printf "%s", settings
        exit 0
    }
    exit system("sh " q(dir "/" run) " " q(settings)) == 0 ? 0 : 1
}

function set(name, value) {
    settings = settings name "=" q(value) "\n"
}

# `s` in single quotes, for the shell.
function q(s,    r, i) {
    r = ""
    while ((i = index(s, "'")) > 0) {
        r = r substr(s, 1, i - 1) "'\\''"
        s = substr(s, i + 1)
    }
    return "'" r s "'"
}

# The variables that can set `base` (`CXX`, `CXXFLAGS`, `AR`), most specific
# first, the way the `cc` crate reads a host tool: `<base>_<host>` with the
# host triple as written, the same with underscores for dashes,
# `HOST_<base>`, then plain `<base>`.  The first set to something other than
# blanks wins: a variable set to nothing is as good as unset, so `HOST_CXX=`
# still leaves the choice to `CXX`.
function choose(base, key,    names, n, i, value, found) {
    n = 0
    names[++n] = base "_" host
    if (under != host) names[++n] = base "_" under
    names[++n] = "HOST_" base
    names[++n] = base
    found = 0
    for (i = 1; i <= n; i++) {
        watch = watch " " q(names[i])
        if (!found && ENVIRON[names[i]] ~ /[^ \t\r\n]/) found = i
    }
    set(key "_var", found ? names[found] : base)
    set(key "_set", found ? 1 : 0)
    value = found ? ENVIRON[names[found]] : ""
    set(key, words(value))
    sub(/^[ \t\r\n]+/, "", value)
    sub(/[ \t\r\n]+$/, "", value)
    set(key "_text", value)
}

# A command line split the way a POSIX shell splits words, each word quoted:
# blanks (space, tab, newline) separate, single quotes keep everything,
# double quotes keep everything but a backslash before `"`, `\`, `$` or
# `` ` ``, and a backslash outside quotes escapes the next character.
# Nothing is expanded.  A character beyond ASCII is a run of bytes none of
# which is syntax, so it stays whole.
function words(line,    n, i, c, next_c, out, word, in_word, quote) {
    n = length(line)
    out = ""
    word = ""
    in_word = 0
    quote = ""
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (quote != "" && c == quote) {
            quote = ""
        } else if (quote == "\"" && c == "\\") {
            next_c = substr(line, i + 1, 1)
            if (next_c == "\"" || next_c == "\\" || next_c == "$" || next_c == "`") {
                word = word next_c
                i++
            } else {
                word = word c
            }
        } else if (quote != "") {
            word = word c
        } else if (c == "'" || c == "\"") {
            quote = c
            in_word = 1
        } else if (c == "\\") {
            in_word = 1
            if (i < n) word = word substr(line, ++i, 1)
        } else if (c == " " || c == "\t" || c == "\n") {
            if (in_word) out = out " " q(word)
            word = ""
            in_word = 0
        } else {
            word = word c
            in_word = 1
        }
    }
    if (in_word) out = out " " q(word)
    return substr(out, 2)
}

# LLVM's `c++` on Apple systems, FreeBSD and OpenBSD, GNU's `stdc++`
# elsewhere.
function runtime(triple,    parts, n, i) {
    n = split(triple, parts, "-")
    for (i = 1; i <= n; i++) {
        if (parts[i] == "apple" || parts[i] == "freebsd" || parts[i] == "openbsd") return "c++"
    }
    return "stdc++"
}

# The engine's translation units are the files that the `#include "x.cpp"`
# lines of core/src/engine.cpp name, in their order (nothing else there
# counts).  engine.cpp compiles them as one unit; with the cores for it they
# are compiled in groups side by side instead, so each stands on its own.
# Returns the number of groups, as many as cargo's NUM_JOBS and the cores
# allow, and no more than it takes for the largest unit to be the longest
# compile on its own: more cannot finish sooner, and each costs a compiler
# run.  Each unit goes to the group with the least work so far, the largest
# unit first, so group 0 holds the largest.
function plan(    file, line, name, n, units, sizes, total, largest, jobs, count, group, load,
                  u, v, g, best, least, done, text, listed) {
    file = src "/engine.cpp"
    n = 0
    while ((getline line < file) > 0) {
        if (line ~ /^[ \t]*#[ \t]*include[ \t]*"[^"]*\.cpp"/) {
            name = line
            sub(/^[^"]*"/, "", name)
            sub(/".*$/, "", name)
            units[++n] = name
            sizes[n] = code_size(src "/" name)
            listed = listed " " q(name "=" sizes[n])
        }
    }
    close(file)
    set("units", substr(listed, 2))
    jobs = cores + 0
    if (ENVIRON["NUM_JOBS"] ~ /^[0-9]+$/ && ENVIRON["NUM_JOBS"] + 0 < jobs) jobs = ENVIRON["NUM_JOBS"] + 0
    total = 0
    largest = 0
    for (u = 1; u <= n; u++) {
        total += sizes[u]
        if (sizes[u] > largest) largest = sizes[u]
    }
    count = n < jobs ? n : jobs
    if (largest == 0 || count < 1) count = 1
    else if (int((total + largest - 1) / largest) < count) count = int((total + largest - 1) / largest)
    if (count == 1) return 1
    for (g = 0; g < count; g++) load[g] = 0
    for (done = 0; done < n; done++) {
        # The largest unit left, the first of equals, to the group with the
        # least work, the first of equals.
        u = 0
        for (v = 1; v <= n; v++) {
            if (!(v in group) && (u == 0 || sizes[v] > sizes[u])) u = v
        }
        best = 0
        least = -1
        for (g = 0; g < count; g++) {
            if (least < 0 || load[g] < least) {
                best = g
                least = load[g]
            }
        }
        group[u] = best
        load[best] += sizes[u]
    }
    for (g = 0; g < count; g++) {
        text = out "/engine-" g ".cpp"
        printf "" > text
        for (u = 1; u <= n; u++) {
            if (group[u] == g) printf "#include \"%s\"\n", units[u] > text
        }
        close(text)
    }
    return count
}

# The size by which a unit's compile time is guessed: its characters but for
# blanks, line comments and the lines inside raw string literals (the
# expansions' templates), which cost the compiler next to nothing.
function code_size(file,    line, size, end_raw, at) {
    size = 0
    end_raw = ""
    while ((getline line < file) > 0) {
        if (end_raw != "") {
            at = index(line, end_raw)
            if (at == 0) continue
            line = substr(line, at + length(end_raw))
            end_raw = ""
        }
        sub(/\/\/.*$/, "", line)
        if (match(line, /R"[^ ()\\"]*\(/)) {
            end_raw = ")" substr(line, RSTART + 2, RLENGTH - 3) "\""
            at = index(substr(line, RSTART + RLENGTH), end_raw)
            if (at > 0) {
                line = substr(line, 1, RSTART - 1) substr(line, RSTART + RLENGTH + at - 1 + length(end_raw))
                end_raw = ""
            } else {
                line = substr(line, 1, RSTART - 1)
            }
        }
        size += gsub(/[^ \t\r]/, "", line)
    }
    close(file)
    return size
}
