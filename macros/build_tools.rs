// The pure part of build.rs: which variables choose the tools, how their
// values split into words, which C++ runtime the host links, which files the
// engine is compiled from and in how many groups, and which release of rustc
// will run the macro.  Nothing here reads the environment or runs anything,
// so `tests/build_tools.rs` includes this file as it is and tests it (cargo
// runs no tests inside a build script).
//
// The engine runs inside the compiler, so every choice here is about the
// host, never about the target being built for.
//
// cargo compiles the build script before anything else of the crate, so its
// compile time is part of every clean build.  The code is written for that:
// byte loops rather than `str`'s pattern methods and iterator adaptors, and
// few types, since every generic function used is compiled anew here.  All
// the syntax read is ASCII, so a byte index is always a char boundary.

/// The compilers tried, in this order, when no variable names one.
pub const COMPILERS: [&str; 3] = ["c++", "g++", "clang++"];

/// The variables that can set `base` (`CXX`, `CXXFLAGS`, `AR`), most specific
/// first: `<base>_<host>` with the host triple as written, the same with
/// underscores for dashes, `HOST_<base>`, then plain `<base>`.
pub fn names(base: &str, host: &str) -> Vec<String> {
    let mut dashed = String::from(base);
    dashed.push('_');
    let mut underscored = dashed.clone();
    dashed.push_str(host);
    let mut start = 0;
    for i in 0..host.len() {
        if host.as_bytes()[i] == b'-' {
            underscored.push_str(&host[start..i]);
            underscored.push('_');
            start = i + 1;
        }
    }
    underscored.push_str(&host[start..]);
    let mut names = vec![dashed];
    if underscored != names[0] {
        names.push(underscored);
    }
    let mut host_base = String::from("HOST_");
    host_base.push_str(base);
    names.push(host_base);
    names.push(String::from(base));
    names
}

/// The first of `names(base, host)` that `get` finds set to something other
/// than blanks, with its value.  A variable set to nothing is as good as
/// unset, so `HOST_CXX=` still leaves the choice to `CXX`.
pub fn lookup<F>(base: &str, host: &str, get: F) -> Option<(String, String)>
where
    F: Fn(&str) -> Option<String>,
{
    for name in &names(base, host) {
        if let Some(value) = get(name) {
            if skip_blanks(&value, 0) < value.len() {
                return Some((name.clone(), value));
            }
        }
    }
    None
}

/// Splits a command line the way a POSIX shell splits words: blanks (space,
/// tab, newline) separate, single quotes keep everything, double quotes keep
/// everything but a backslash before `"`, `\`, `$` or `` ` ``, and a
/// backslash outside quotes escapes the next character.
pub fn words(line: &str) -> Vec<String> {
    let bytes = line.as_bytes();
    let n = bytes.len();
    let mut out = Vec::new();
    let mut word = String::new();
    let mut in_word = false;
    let mut quote = 0u8;
    let mut i = 0;
    while i < n {
        let b = bytes[i];
        // The byte at `i` is consumed up to `to`, and `line[from..to]` goes
        // into the word: the byte itself, or nothing, or the escaped one.
        let mut from = i;
        let mut to = i + 1;
        if quote != 0 && b == quote {
            quote = 0;
            from = to;
        } else if quote == b'"' && b == b'\\' {
            if to < n && matches!(bytes[to], b'"' | b'\\' | b'$' | b'`') {
                from = to;
                to += 1;
            }
        } else if quote != 0 {
        } else if b == b'\'' || b == b'"' {
            quote = b;
            in_word = true;
            from = to;
        } else if b == b'\\' {
            in_word = true;
            from = to;
            if to < n {
                to += 1;
            }
        } else if b == b' ' || b == b'\t' || b == b'\n' {
            if in_word {
                out.push(std::mem::take(&mut word));
                in_word = false;
            }
            from = to;
        } else {
            in_word = true;
        }
        // A character beyond ASCII is kept whole: all the syntax is ASCII.
        while to < n && bytes[to] & 0xc0 == 0x80 {
            to += 1;
        }
        word.push_str(&line[from..to]);
        i = to;
    }
    if in_word {
        out.push(word);
    }
    out
}

/// The C++ runtime a host's compiler links by default: LLVM's `c++` on Apple
/// systems, FreeBSD and OpenBSD, GNU's `stdc++` elsewhere.
pub fn cxx_runtime(host: &str) -> &'static str {
    let mut start = 0;
    for end in 0..host.len() + 1 {
        if end == host.len() || host.as_bytes()[end] == b'-' {
            if matches!(&host[start..end], "apple" | "freebsd" | "openbsd") {
                return "c++";
            }
            start = end + 1;
        }
    }
    "stdc++"
}

/// The engine's translation units: the files that the `#include "x.cpp"`
/// lines of `core/src/engine.cpp` name, in their order.  engine.cpp compiles
/// them as one unit (the unit tests, the sanitizer and the fuzzer build it
/// so); the build script may compile them in groups side by side instead, so
/// each of these files stands on its own, and nothing else in engine.cpp
/// counts.
pub fn units(engine: &str) -> Vec<String> {
    let bytes = engine.as_bytes();
    let mut units = Vec::new();
    let mut line = 0;
    while line < bytes.len() {
        let mut end = line;
        while end < bytes.len() && bytes[end] != b'\n' {
            end += 1;
        }
        // `#`, `include` and `"x.cpp"`, blanks around them allowed.
        let text = &engine[line..end];
        let mut i = skip_blanks(text, 0);
        if text.as_bytes()[i..].starts_with(b"#") {
            i = skip_blanks(text, i + 1);
            if text.as_bytes()[i..].starts_with(b"include") {
                i = skip_blanks(text, i + 7);
                if text.as_bytes()[i..].starts_with(b"\"") {
                    let mut close = i + 1;
                    while close < text.len() && text.as_bytes()[close] != b'"' {
                        close += 1;
                    }
                    let name = &text[i + 1..close];
                    if close < text.len() && name.as_bytes().ends_with(b".cpp") {
                        units.push(String::from(name));
                    }
                }
            }
        }
        line = end + 1;
    }
    units
}

/// The index of the first byte at or after `i` that is not a space, a tab
/// or a line end.
fn skip_blanks(text: &str, mut i: usize) -> usize {
    while i < text.len() && matches!(text.as_bytes()[i], b' ' | b'\t' | b'\r' | b'\n') {
        i += 1;
    }
    i
}

/// The size by which a unit's compile time is guessed: its bytes but for
/// blanks, comments and the contents of string and character literals (raw
/// ones too), which cost the compiler next to nothing.
pub fn code_size(source: &str) -> usize {
    let b = source.as_bytes();
    let mut size = 0;
    let mut i = 0;
    // What ends the part being skipped: `\n` after a line comment, `/` after
    // a block comment's `*`, the quote of a literal, `)`, `delim` and `"`
    // after a raw string (`R`); 0 in code.
    let mut end = 0u8;
    let mut delim = 0..0;
    while i < b.len() {
        let c = b[i];
        if end == 0 {
            let next = if i + 1 < b.len() { b[i + 1] } else { 0 };
            if c == b'/' && (next == b'/' || next == b'*') {
                end = if next == b'/' { b'\n' } else { b'/' };
                i += 1;
            } else if c == b'"' && i > 0 && b[i - 1] == b'R' {
                let start = i + 1;
                while i < b.len() && b[i] != b'(' {
                    i += 1;
                }
                delim = start..i;
                end = b'R';
            } else if c == b'"' || c == b'\'' {
                end = c;
            } else if !matches!(c, b' ' | b'\t' | b'\r' | b'\n') {
                size += 1;
            }
        } else if end == b'R' {
            if c == b')' && b[i + 1..].starts_with(&b[delim.clone()]) {
                i += delim.len() + 1;
                end = 0;
            }
        } else if c == b'\\' && end != b'\n' && end != b'/' {
            i += 1;
        } else if c == end && (end != b'/' || b[i - 1] == b'*') {
            end = 0;
        }
        i += 1;
    }
    size
}

/// Splits units of the given sizes into groups to compile side by side, at
/// most `jobs` of them and only as many as it takes for the largest unit to
/// be the longest compile on its own: more cannot finish sooner, and each
/// costs a compiler run.  Each unit goes to the group with the least work so
/// far, largest unit first, so the group that holds the largest unit is
/// group 0.  Returns each unit's group; the number of groups is the largest
/// of them plus one (every group gets at least one unit).
pub fn groups(sizes: &[usize], jobs: usize) -> Vec<usize> {
    let n = sizes.len();
    let mut total = 0;
    let mut largest = 0;
    for &size in sizes {
        total += size;
        if size > largest {
            largest = size;
        }
    }
    let mut count = if n < jobs { n } else { jobs };
    if largest == 0 || count == 0 {
        count = 1;
    } else if (total + largest - 1) / largest < count {
        count = (total + largest - 1) / largest;
    }
    let mut group = Vec::new();
    for _ in 0..n {
        group.push(count);
    }
    for _ in 0..n {
        // The largest unit left, the first of equals, to the group with the
        // least work, the first of equals.
        let mut unit = n;
        for u in 0..n {
            if group[u] == count && (unit == n || sizes[u] > sizes[unit]) {
                unit = u;
            }
        }
        let mut best = 0;
        let mut least = usize::MAX;
        for g in 0..count {
            let mut load = 0;
            for u in 0..n {
                if group[u] == g {
                    load += sizes[u];
                }
            }
            if load < least {
                best = g;
                least = load;
            }
        }
        group[unit] = best;
    }
    group
}

/// What build.rs tells cargo, given what `rustc --version` printed: the cfg
/// `vorn_extern_c_aborts` from rustc 1.81, which aborts a panic that would
/// unwind out of an `extern "C"` function, and `vorn_unsafe_extern` from
/// 1.82, which takes `unsafe extern` blocks; both declared to the cfg check
/// from 1.80, whose cargo knows the directive.  Nothing for an older compiler
/// or an answer that names no release.
pub fn cfg_directives(version: &str) -> Vec<&'static str> {
    let minor = match rustc_version(version) {
        Some((1, minor)) => minor,
        Some((major, _)) if major > 1 => u32::MAX,
        _ => return Vec::new(),
    };
    let mut directives = Vec::new();
    if minor >= 80 {
        directives.push("cargo:rustc-check-cfg=cfg(vorn_extern_c_aborts)");
        directives.push("cargo:rustc-check-cfg=cfg(vorn_unsafe_extern)");
    }
    if minor >= 81 {
        directives.push("cargo:rustc-cfg=vorn_extern_c_aborts");
    }
    if minor >= 82 {
        directives.push("cargo:rustc-cfg=vorn_unsafe_extern");
    }
    directives
}

/// The release that `rustc --version` names, as (major, minor):
/// `rustc 1.82.0 (...)` and `rustc 1.84.0-nightly (...)` are (1, 82) and
/// (1, 84).  None for anything else.
pub fn rustc_version(output: &str) -> Option<(u32, u32)> {
    let start = skip_blanks(output, 0);
    if !output.as_bytes()[start..].starts_with(b"rustc ") {
        return None;
    }
    let (major, rest) = number(&output[start + 6..])?;
    if !rest.as_bytes().starts_with(b".") {
        return None;
    }
    let (minor, _) = number(&rest[1..])?;
    Some((major, minor))
}

/// The decimal number at the start of `text`, and the rest.
pub fn number(text: &str) -> Option<(u32, &str)> {
    let bytes = text.as_bytes();
    let mut value: u32 = 0;
    let mut len = 0;
    while len < bytes.len() && bytes[len].is_ascii_digit() {
        value = value.checked_mul(10)?.checked_add(u32::from(bytes[len] - b'0'))?;
        len += 1;
    }
    if len == 0 {
        return None;
    }
    Some((value, &text[len..]))
}

/// The line of a tool's output that says what went wrong: the first that
/// holds `error` (`g++: error: unrecognized command-line option ...`,
/// `x.cpp:1:2: error: ...`), else the first that is not blank; without
/// its line end.
pub fn first_error(output: &str) -> &str {
    let mut first = None;
    for line in output.lines() {
        let line = line.trim_end();
        let bytes = line.as_bytes();
        let mut at = 0;
        while at + 5 <= bytes.len() {
            if bytes[at..at + 5].eq_ignore_ascii_case(b"error") {
                return line;
            }
            at += 1;
        }
        if first.is_none() && skip_blanks(line, 0) < line.len() {
            first = Some(line);
        }
    }
    first.unwrap_or("")
}

/// The one line that ends a build whose `tool` failed with `status`: the
/// tool's first error line, and what to change.  `var` chose the tool;
/// `flags` is the variable that added flags to it and their value, if one
/// did: those may be the cause (flags meant for the target, say), so the
/// line names them, and where plain `CXXFLAGS` gave them, the variable for
/// the host's flags alone.
pub fn failure(
    tool: &str,
    status: &str,
    var: &str,
    flags: Option<(&str, &str)>,
    error: &str,
) -> String {
    let mut line = String::from("vorn: `");
    line.push_str(tool);
    line.push_str("` failed (");
    line.push_str(status);
    line.push(')');
    if let Some((name, value)) = flags {
        line.push_str(" with the flags of ");
        line.push_str(name);
        line.push_str(" (`");
        line.push_str(value.trim());
        line.push_str("`)");
    }
    if !error.is_empty() {
        line.push_str(": ");
        line.push_str(error);
    }
    match flags {
        Some((name, _)) => {
            line.push_str("; check ");
            line.push_str(name);
            if name == "CXXFLAGS" {
                line.push_str(" (or set HOST_CXXFLAGS, which vorn reads first)");
            }
            line.push_str(", or set ");
            line.push_str(var);
            line.push_str(" to choose another compiler");
        }
        None => {
            line.push_str("; set ");
            line.push_str(var);
            line.push_str(" to choose another");
        }
    }
    line
}
