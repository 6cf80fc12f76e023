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
