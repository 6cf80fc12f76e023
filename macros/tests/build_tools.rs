// The build script's pure logic (build_tools.rs, included here as build.rs
// includes it): how a variable's value splits into words, which variable
// chooses a tool, and the C++ runtime per host.

// The fallback compilers, `COMPILERS`, are checked against the documents in
// tests/docs.rs.
#[path = "../build_tools.rs"]
#[allow(dead_code)]
mod tools;

use std::cell::RefCell;
use std::collections::HashMap;

#[test]
fn words_split_like_a_shell() {
    let cases: &[(&str, &[&str])] = &[
        ("", &[]),
        (" \t\n ", &[]),
        ("g++", &["g++"]),
        ("  ccache   g++ ", &["ccache", "g++"]),
        ("-O2 -DNAME=\"a b\"", &["-O2", "-DNAME=a b"]),
        ("'a \"b\" \\c' d", &["a \"b\" \\c", "d"]),
        (r#""a \" \\ \$ \` \n""#, &[r#"a " \ $ ` \n"#]),
        (r"a\ b \'c \\", &["a b", "'c", "\\"]),
        ("'' \"\"", &["", ""]),
        ("x'y'\"z\"w", &["xyzw"]),
        ("trailing\\", &["trailing"]),
        ("'open quote", &["open quote"]),
    ];
    for (line, want) in cases {
        assert_eq!(tools::words(line), *want, "words({:?})", line);
    }
}

#[test]
fn names_most_specific_first() {
    let cases: &[(&str, &str, &[&str])] = &[
        (
            "CXX",
            "x86_64-unknown-linux-gnu",
            &["CXX_x86_64-unknown-linux-gnu", "CXX_x86_64_unknown_linux_gnu", "HOST_CXX", "CXX"],
        ),
        // No dash: the underscored form is the same name, listed once.
        ("CXXFLAGS", "wasm32", &["CXXFLAGS_wasm32", "HOST_CXXFLAGS", "CXXFLAGS"]),
    ];
    for (base, host, want) in cases {
        assert_eq!(tools::names(base, host), *want, "names({:?}, {:?})", base, host);
    }
}

#[test]
fn lookup_takes_the_first_variable_set_and_not_blank() {
    const HOST: &str = "aarch64-apple-darwin";
    let dashed = "AR_aarch64-apple-darwin";
    let underscored = "AR_aarch64_apple_darwin";
    // The variables set, and the one that must win.
    type Case<'a> = (&'a [(&'a str, &'a str)], Option<&'a str>);
    let cases: &[Case] = &[
        (&[], None),
        (&[("AR", "ar")], Some("AR")),
        (&[("AR", "ar"), ("HOST_AR", "llvm-ar")], Some("HOST_AR")),
        (&[("HOST_AR", "a"), (underscored, "b")], Some(underscored)),
        (&[(underscored, "b"), (dashed, "c"), ("AR", "d")], Some(dashed)),
        // Empty or blank is as good as unset.
        (&[("AR", "ar"), ("HOST_AR", "")], Some("AR")),
        (&[(dashed, " \t"), ("HOST_AR", "llvm-ar")], Some("HOST_AR")),
        (&[("AR", "")], None),
        // Another host's variables and other tools' variables do not count.
        (&[("AR_x86_64-unknown-linux-gnu", "x"), ("HOST_CXX", "y"), ("ARFLAGS", "z")], None),
    ];
    for (set, want) in cases {
        let env: HashMap<&str, &str> = set.iter().copied().collect();
        let got = tools::lookup("AR", HOST, |name| env.get(name).map(|v| v.to_string()));
        let want = want.map(|name| (name.to_string(), env[name].to_string()));
        assert_eq!(got, want, "with {:?}", set);
    }
}

#[test]
fn runtime_follows_the_host() {
    for (host, want) in [
        ("x86_64-unknown-linux-gnu", "stdc++"),
        ("aarch64-unknown-linux-musl", "stdc++"),
        ("x86_64-unknown-netbsd", "stdc++"),
        ("aarch64-apple-darwin", "c++"),
        ("aarch64-apple-ios-macabi", "c++"),
        ("x86_64-unknown-freebsd", "c++"),
        ("amd64-unknown-openbsd", "c++"),
    ] {
        assert_eq!(tools::cxx_runtime(host), want, "{}", host);
    }
}

// build.rs asks cargo to rerun it when any of `names()` changes: `lookup`
// must read those variables and no others, in that order, and none after
// the one it takes, or a change to a variable it reads would go unnoticed.
#[test]
fn lookup_reads_the_watched_variables_in_order() {
    const HOST: &str = "x86_64-unknown-linux-gnu";
    let watched = tools::names("CXX", HOST);
    // The variables set, and how many of `watched` are read.
    let cases: &[(&[(&str, &str)], usize)] = &[
        (&[], 4),
        (&[("CXX_x86_64-unknown-linux-gnu", "g++")], 1),
        (&[("CXX_x86_64-unknown-linux-gnu", " "), ("HOST_CXX", "clang++")], 3),
        (&[("HOST_CXX", ""), ("CXX", "c++")], 4),
    ];
    for (set, reads) in cases {
        let env: HashMap<&str, &str> = set.iter().copied().collect();
        let read = RefCell::new(Vec::new());
        tools::lookup("CXX", HOST, |name| {
            read.borrow_mut().push(name.to_string());
            env.get(name).map(|v| v.to_string())
        });
        assert_eq!(*read.borrow(), watched[..*reads], "with {:?}", set);
    }
}

// The engine's translation units are the `#include "x.cpp"` lines of
// engine.cpp; build.rs compiles them in groups side by side, or engine.cpp
// alone, and tells the bridge which `extern` blocks the compiler takes.
#[test]
fn units_groups_and_the_compilers_release() {
    // What engine.cpp may hold, and the units read from it.
    let units: &[(&str, &[&str])] = &[
        ("", &[]),
        ("#include \"a.cpp\"\n#include \"b.cpp\"\n", &["a.cpp", "b.cpp"]),
        ("  #  include   \"c.cpp\"  // the parser\r\n#include\"d.cpp\"", &["c.cpp", "d.cpp"]),
        // Headers, system headers, comments and broken lines are not units.
        ("#include \"base.h\"\n#include <new>\n// #include \"e.cpp\"\n", &[]),
        ("#include \"f.cpp\n#includes \"g.cpp\"\n#define X \"h.cpp\"\n", &[]),
    ];
    for (text, want) in units {
        assert_eq!(tools::units(text), *want, "units({:?})", text);
    }
    let engine = include_str!("../core/src/engine.cpp");
    let listed = tools::units(engine);
    assert!(!listed.is_empty(), "engine.cpp names no units");
    for unit in &listed {
        let path = format!("{}/core/src/{}", env!("CARGO_MANIFEST_DIR"), unit);
        assert!(
            std::path::Path::new(&path).is_file(),
            "engine.cpp includes {}, which is missing",
            unit
        );
    }

    // A unit's size, by which its compile time is guessed: no blanks,
    // comments or literal contents.
    let sizes: &[(&str, usize)] = &[
        ("", 0),
        ("int a = 1;", 7),
        ("// x\nint a;", 5),
        ("/* a */b/**/c", 2),
        ("s = \"a b\\\" c\";", 3),
        ("f(\"//\", '/*'); g", 6),
        ("'\\'' c", 1),
        ("R\"rs(a )\" b)rs\" x", 2),
        ("u8R\"(x)\" y", 4),
        ("a /* open", 1),
    ];
    for (text, want) in sizes {
        assert_eq!(tools::code_size(text), *want, "code_size({:?})", text);
    }

    // Sizes, jobs, and each unit's group: no more groups than jobs, nor than
    // it takes for the largest unit to be the longest compile alone; the
    // largest first, each to the least loaded group, the first of equals.
    let groups: &[(&[usize], usize, &[usize])] = &[
        (&[], 4, &[]),
        (&[5], 4, &[0]),
        (&[3, 4, 5], 1, &[0, 0, 0]),
        (&[3, 4, 5], 0, &[0, 0, 0]),
        (&[0, 0, 0], 8, &[0, 0, 0]),
        (&[10, 1, 1, 1], 8, &[0, 1, 1, 1]),
        (&[3, 3, 3, 3], 2, &[0, 1, 0, 1]),
        (&[2, 5, 2], 3, &[1, 0, 1]),
        (&[4, 0, 4, 4], 8, &[0, 0, 1, 2]),
        (&[14, 7, 5, 5, 5, 4, 4, 2], 2, &[0, 1, 1, 1, 0, 1, 0, 1]),
        (&[14, 7, 5, 5, 5, 4, 4, 2], 15, &[0, 1, 2, 3, 2, 3, 1, 3]),
    ];
    for (sizes, jobs, want) in groups {
        assert_eq!(tools::groups(sizes, *jobs), *want, "groups({:?}, {})", sizes, jobs);
    }

    // What `rustc --version` printed, and what build.rs tells cargo.
    const CHECK_ABORTS: &str = "cargo:rustc-check-cfg=cfg(vorn_extern_c_aborts)";
    const CHECK_UNSAFE: &str = "cargo:rustc-check-cfg=cfg(vorn_unsafe_extern)";
    const ABORTS: &str = "cargo:rustc-cfg=vorn_extern_c_aborts";
    const UNSAFE: &str = "cargo:rustc-cfg=vorn_unsafe_extern";
    let all: &[&str] = &[CHECK_ABORTS, CHECK_UNSAFE, ABORTS, UNSAFE];
    let releases: &[(&str, &[&str])] = &[
        ("rustc 1.63.0\n", &[]),
        ("rustc 1.79.0 (129f3b996 2024-06-10)\n", &[]),
        ("rustc 1.80.0-beta.3 (1b6e2e3e2 2024-07-01)\n", &[CHECK_ABORTS, CHECK_UNSAFE]),
        ("rustc 1.81.0 (eeb90cda1 2024-09-04)\n", &[CHECK_ABORTS, CHECK_UNSAFE, ABORTS]),
        ("rustc 1.82.0 (f6e511eec 2024-10-15)\n", all),
        ("rustc 1.97.0-nightly (59807616e 2026-05-19)\nbinary: rustc\n", all),
        ("rustc 1.100.0", all),
        ("rustc 2.0.0", all),
        // No release named: the forms every compiler takes, and the guard
        // that every compiler needs.
        ("", &[]),
        ("error: no such command", &[]),
        ("cargo 1.95.0 (f2d3ce0bd 2026-03-21)", &[]),
        ("rustc version 1.82.0", &[]),
        ("rustc 1.", &[]),
        ("rustc .82.0", &[]),
        ("rustc 1.99999999999.0", &[]),
    ];
    for (output, want) in releases {
        assert_eq!(tools::cfg_directives(output), *want, "after {:?}", output);
    }
}

// `words` works on bytes: only ASCII is shell syntax, and only a space, a tab
// or a line end separates words, as in a shell; a character beyond ASCII is
// kept whole wherever it stands, escaped or quoted.
#[test]
fn words_keep_characters_beyond_ascii_whole() {
    let cases: &[(&str, &[&str])] = &[
        ("é ü", &["é", "ü"]),
        ("g++\u{a0}-O2", &["g++\u{a0}-O2"]),
        ("a\rb", &["a\rb"]),
        ("\\é", &["é"]),
        ("\"\\é\" '€ x'", &["\\é", "€ x"]),
        ("\"x\\", &["x\\"]),
        ("日本\\ 語", &["日本 語"]),
    ];
    for (line, want) in cases {
        assert_eq!(tools::words(line), *want, "words({:?})", line);
    }
}

// A failed tool's first error line: the compiler's own words, not the
// notes around them.
#[test]
fn first_error_is_the_line_that_says_error() {
    let cases: &[(&str, &str)] = &[
        ("", ""),
        ("\n  \n", ""),
        (
            "c++: error: unrecognized command-line option '-mfoo'\n",
            "c++: error: unrecognized command-line option '-mfoo'",
        ),
        (
            "In file included from a.cpp:1:\nb.h:3:1: error: expected ';'\nb.h:4:1: error: again\n",
            "b.h:3:1: error: expected ';'",
        ),
        ("clang++: ERROR: x\r\n", "clang++: ERROR: x"),
        ("cl : Command line warning D9002\nfatal: no\n", "cl : Command line warning D9002"),
        ("\n\nsegmentation fault\n", "segmentation fault"),
    ];
    for (output, want) in cases {
        assert_eq!(tools::first_error(output), *want, "first_error({:?})", output);
    }
}

// The line that ends the build names the flags when a variable added some,
// with the host's own variable when plain CXXFLAGS gave them.
#[test]
fn a_failure_names_the_flags_that_were_added() {
    let error = "c++: error: unrecognized command-line option '-mfoo'";
    // The variable that chose the tool, the flags' variable and value, the
    // tool's first error line, and the line.
    type Case<'a> = (&'a str, Option<(&'a str, &'a str)>, &'a str, &'a str);
    let cases: &[Case] = &[
        (
            "CXX",
            None,
            error,
            "vorn: `c++` failed (exit status: 1): c++: error: unrecognized command-line option \
             '-mfoo'; set CXX to choose another",
        ),
        ("AR", None, "", "vorn: `ar` failed (exit status: 1); set AR to choose another"),
        (
            "CXX",
            Some(("CXXFLAGS", " -mfoo -O2 ")),
            error,
            "vorn: `c++` failed (exit status: 1) with the flags of CXXFLAGS (`-mfoo -O2`): c++: \
             error: unrecognized command-line option '-mfoo'; check CXXFLAGS (or set \
             HOST_CXXFLAGS, which vorn reads first), or set CXX to choose another compiler",
        ),
        (
            "HOST_CXX",
            Some(("HOST_CXXFLAGS", "-mfoo")),
            "",
            "vorn: `c++` failed (exit status: 1) with the flags of HOST_CXXFLAGS (`-mfoo`); check \
             HOST_CXXFLAGS, or set HOST_CXX to choose another compiler",
        ),
    ];
    for (var, flags, error, want) in cases {
        let tool = if *var == "AR" { "ar" } else { "c++" };
        assert_eq!(tools::failure(tool, "exit status: 1", var, *flags, error), *want);
    }
}
