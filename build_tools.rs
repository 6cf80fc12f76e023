// The pure part of build.rs: which variables choose the tools, how their
// values split into words, which C++ runtime the host links.  Nothing here
// reads the environment or runs anything, so `tests/build_tools.rs` includes
// this file as it is and tests it (cargo runs no tests inside a build script).
//
// The engine runs inside the compiler, so every choice here is about the
// host, never about the target being built for.

/// The compilers tried, in this order, when no variable names one.
pub const COMPILERS: [&str; 3] = ["c++", "g++", "clang++"];

/// The variables that can set `base` (`CXX`, `CXXFLAGS`, `AR`), most specific
/// first: `<base>_<host>` with the host triple as written, the same with
/// underscores for dashes, `HOST_<base>`, then plain `<base>`.
pub fn names(base: &str, host: &str) -> Vec<String> {
    let mut names = vec![format!("{}_{}", base, host)];
    let underscored = format!("{}_{}", base, host.replace('-', "_"));
    if underscored != names[0] {
        names.push(underscored);
    }
    names.push(format!("HOST_{}", base));
    names.push(base.to_string());
    names
}

/// The first of `names(base, host)` that `get` finds set to something other
/// than blanks, with its value.  A variable set to nothing is as good as
/// unset, so `HOST_CXX=` still leaves the choice to `CXX`.
pub fn lookup<F>(base: &str, host: &str, get: F) -> Option<(String, String)>
where
    F: Fn(&str) -> Option<String>,
{
    names(base, host).into_iter().find_map(|name| match get(&name) {
        Some(value) if !value.trim().is_empty() => Some((name, value)),
        _ => None,
    })
}

/// Splits a command line the way a POSIX shell splits words: blanks separate,
/// single quotes keep everything, double quotes keep everything but a
/// backslash before `"`, `\`, `$` or `` ` ``, and a backslash outside quotes
/// escapes the next character.
pub fn words(line: &str) -> Vec<String> {
    let mut out = Vec::new();
    let mut word = String::new();
    let mut in_word = false;
    let mut quote: Option<char> = None;
    let mut chars = line.chars();
    while let Some(c) = chars.next() {
        match (quote, c) {
            (Some(q), c) if c == q => quote = None,
            (Some('"'), '\\') => match chars.next() {
                Some(n) if matches!(n, '"' | '\\' | '$' | '`') => word.push(n),
                Some(n) => {
                    word.push('\\');
                    word.push(n);
                }
                None => word.push('\\'),
            },
            (Some(_), c) => word.push(c),
            (None, '\'') | (None, '"') => {
                quote = Some(c);
                in_word = true;
            }
            (None, '\\') => {
                if let Some(n) = chars.next() {
                    word.push(n);
                }
                in_word = true;
            }
            (None, c) if c.is_whitespace() => {
                if in_word {
                    out.push(std::mem::take(&mut word));
                    in_word = false;
                }
            }
            (None, c) => {
                word.push(c);
                in_word = true;
            }
        }
    }
    if in_word {
        out.push(word);
    }
    out
}

/// The C++ runtime a host's compiler links by default: LLVM's `c++` on Apple
/// systems, FreeBSD and OpenBSD, GNU's `stdc++` elsewhere.
pub fn cxx_runtime(host: &str) -> &'static str {
    let libcxx = |part: &str| matches!(part, "apple" | "freebsd" | "openbsd");
    if host.split('-').any(libcxx) {
        "c++"
    } else {
        "stdc++"
    }
}
