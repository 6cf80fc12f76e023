//! An application that depends on the wrapping library (../lib) alone, not
//! on vorn, and calls each of its macros: the same source for every edition.
//!
//! Each start-up function and initializer notes its name in the library's
//! journal.  `main` checks that every start-up item ran once before it,
//! those with a priority first and in their order, that the statics of the
//! section `wrapper_table` were not computed by the loader, and that every
//! static has its value (and was computed once); then it prints
//! `start-up ok`.  Each exit function prints `exit: NAME`, with
//! ` (priority N)` when it has one; ./expected-output has every line.
//!
//! It must build without a warning from rustc or clippy in every edition,
//! and nothing here may need an `#[allow]`.

// Needed in 2015, harmless later; paths in modules start with `::wrapper`,
// which reads the same in every edition.
extern crate wrapper;

use std::sync::atomic::{AtomicU32, Ordering};

/// How often each start-up function with a body of the application's own ran.
static FROM_BLOCK: AtomicU32 = AtomicU32::new(0);
static FROM_META: AtomicU32 = AtomicU32::new(0);
static PREPARED: AtomicU32 = AtomicU32::new(0);
static IN_MAIN: AtomicU32 = AtomicU32::new(0);

// Start-up functions.
wrapper::plugin!(alpha);
wrapper::plugin!(early, priority = 120);
wrapper::plugin!(ordinal, order 130);
wrapper::plugin!(r#match);
wrapper::plugin!(grüße);

// After the library's own start-up function, declared in the library.
wrapper::needs_setup!(needy);

// Registry entries under one name, kept apart by `anonymous`.
wrapper::register!(gif);
wrapper::register!(png);
wrapper::register!(#[priority = early] first);

wrapper::on_start!(fn from_block {
    FROM_BLOCK.fetch_add(1, Ordering::SeqCst);
    wrapper::register("from_block");
});

wrapper::on_start!(#[priority = 150] fn from_meta {
    FROM_META.fetch_add(1, Ordering::SeqCst);
    wrapper::register("from_meta");
});

wrapper::on_start!(unsafe fn unsafe_start {
    wrapper::register("unsafe_start");
});

// The attributes named by the application, through the library.
wrapper::declare! {
    /// Documented.
    #[wrapper::vorn]
    fn forwarded {
        wrapper::register("forwarded");
    }
}

wrapper::declare! {
    #[wrapper::shutdown]
    fn forwarded_exit {
        println!("exit: forwarded_exit");
    }
}

mod hooks {
    use std::sync::atomic::Ordering;

    pub fn prepare() {
        super::PREPARED.fetch_add(1, Ordering::SeqCst);
    }
}

wrapper::startup_hook!(hooked => hooks::prepare);

mod nested {
    ::wrapper::plugin!(in_module);
    ::wrapper::farewell!(nested_exit);

    ::wrapper::setting! {
        /// Read from outside the module.
        pub(crate) static PRIMES: Vec<u32> = {
            ::wrapper::register("PRIMES");
            (2..20).filter(|n| (2..*n).all(|d| n % d != 0)).collect()
        };
    }

    ::wrapper::setting! {
        pub(super) static SHOUT: String = {
            ::wrapper::register("SHOUT");
            "hello".to_uppercase()
        };
    }
}

// Statics.
wrapper::setting! {
    /// Documented, public.
    #[doc(alias = "hello")]
    pub static GREETING: String = {
        wrapper::register("GREETING");
        format!("hello, {}", "world")
    };
}

wrapper::prioritized! {
    #[vorn(priority = 180)]
    pub static LIMIT: u32 = {
        wrapper::register("LIMIT");
        "64".parse().unwrap()
    };
}

wrapper::ordered!(priority = 190, static ORDERED: u64 = {
    wrapper::register("ORDERED");
    (1..=10).product()
});

wrapper::counter! {
    STARTS = {
        wrapper::register("STARTS");
        10
    }
}

wrapper::plugin_static!(pub CODEC, 3);
wrapper::plugin_static!(PRIVATE_CODEC, 4);

wrapper::plugin_list! {
    pub(crate) static PLUGINS = [gzip, zstd];
}

wrapper::label! {
    static NAME: &'static str = {
        wrapper::register("NAME");
        "wrapper"
    };
}

wrapper::label! {
    pub static TITLE: Label<'static> = {
        wrapper::register("TITLE");
        "Größe"
    };
}

// Not run by the loader: computed on the first read, or by the entry when
// `main` walks the section.  WebAssembly takes pointers in no section but
// `.init_array`.
#[cfg(not(target_family = "wasm"))]
wrapper::table_entry! {
    static TABLE_VALUE: ::std::collections::BTreeMap<&'static str, u8> = {
        wrapper::register("TABLE_VALUE");
        vec![("one", 1), ("two", 2)].into_iter().collect()
    };
}

#[cfg(not(target_family = "wasm"))]
wrapper::table_entry! {
    in "wrapper_table",
    static TABLE_TEXT: String = {
        wrapper::register("TABLE_TEXT");
        "table".repeat(2)
    };
}

// Exit functions.
wrapper::on_exit!(fn bye {
    println!("exit: bye");
});

wrapper::on_exit!(#[priority = 300] fn late {
    println!("exit: late (priority 300)");
});

wrapper::farewell!(so_long);
wrapper::at_exit!(hook_a);
wrapper::at_exit!(hook_b);
wrapper::farewell!(hook_exit, priority = 200);

/// The entries of `wrapper_table`, called one by one; returns how many.
#[cfg(target_os = "linux")]
fn walk_table() -> usize {
    unsafe extern "C" {
        static __start_wrapper_table: unsafe extern "C" fn();
        static __stop_wrapper_table: unsafe extern "C" fn();
    }
    // SAFETY: the linker puts both symbols around the section, which holds
    // nothing but entry pointers; an entry may run at any time from one
    // thread.
    unsafe {
        let start = std::ptr::addr_of!(__start_wrapper_table);
        let stop = std::ptr::addr_of!(__stop_wrapper_table);
        let len = (stop as usize - start as usize) / std::mem::size_of::<unsafe extern "C" fn()>();
        let entries = std::slice::from_raw_parts(start, len);
        for entry in entries {
            entry();
        }
        entries.len()
    }
}

/// Every name in `names`, sorted.
fn sorted(names: &[&'static str]) -> Vec<&'static str> {
    let mut names = names.to_vec();
    names.sort_unstable();
    names
}

fn main() {
    // Declared inside a function body.
    wrapper::on_start!(fn in_main {
        IN_MAIN.fetch_add(1, Ordering::SeqCst);
        wrapper::register("in_main");
    });

    wrapper::setting! {
        static LOCAL: u64 = {
            wrapper::register("LOCAL");
            (1..=20).product()
        };
    }

    wrapper::on_exit!(fn in_main_exit {
        println!("exit: in_main_exit");
    });

    // Before main: the items with a priority in their order, then the
    // others in any order.
    let at_main = wrapper::journal();
    let prioritized = ["first", "early", "ordinal", "from_meta", "LIMIT", "ORDERED"];
    assert!(
        at_main.len() >= prioritized.len() && at_main[..prioritized.len()] == prioritized,
        "the items with a priority ran first, in order: {:?}",
        at_main
    );
    let mut others = vec![
        // The application's.
        "alpha",
        "r#match",
        "grüße",
        "gif",
        "png",
        "unsafe_start",
        "forwarded",
        "from_block",
        "hooked",
        "in_module",
        "in_main",
        "GREETING",
        "PRIMES",
        "SHOUT",
        "LOCAL",
        "STARTS",
        "CODEC",
        "PRIVATE_CODEC",
        "gzip",
        "zstd",
        "NAME",
        "TITLE",
        // The library's.
        "builtin_start",
        "setup",
        "needy",
        "builtin_plugin",
        "BUILTINS",
        "BUILTIN_SETTING",
    ];
    others.sort_unstable();
    assert_eq!(sorted(&at_main[prioritized.len()..]), others, "then every other item, once each");
    let at = |name: &str| at_main.iter().position(|n| *n == name);
    assert!(at("setup") < at("needy"), "the library's setup ran first: {:?}", at_main);
    for (name, runs) in [
        ("from_block", &FROM_BLOCK),
        ("from_meta", &FROM_META),
        ("hooked", &PREPARED),
        ("in_main", &IN_MAIN),
    ] {
        assert_eq!(runs.load(Ordering::SeqCst), 1, "{} ran once", name);
    }

    // The section's entries: called by `main` on Linux; elsewhere the reads
    // below compute the values.
    #[cfg(target_os = "linux")]
    assert_eq!(walk_table(), 2, "the entries in wrapper_table");

    assert_eq!(*GREETING, "hello, world");
    assert_eq!(*nested::PRIMES, [2, 3, 5, 7, 11, 13, 17, 19]);
    assert_eq!(*nested::SHOUT, "HELLO");
    assert_eq!(*LOCAL, 2_432_902_008_176_640_000);
    assert_eq!(STARTS.fetch_add(1, Ordering::SeqCst), 10);
    assert_eq!(STARTS.load(Ordering::SeqCst), 11);
    assert_eq!(*LIMIT, 64);
    assert_eq!(*ORDERED, 3_628_800);
    assert_eq!((CODEC.name, CODEC.version), ("CODEC", 3));
    assert_eq!((PRIVATE_CODEC.name, PRIVATE_CODEC.version), ("PRIVATE_CODEC", 4));
    let plugins: Vec<&str> = PLUGINS.iter().map(|p| p.name).collect();
    assert_eq!(plugins, ["gzip", "zstd"]);
    assert_eq!(*NAME, "wrapper");
    assert_eq!((TITLE.text, TITLE.chars), ("Größe", 5));
    #[cfg(not(target_family = "wasm"))]
    assert_eq!((TABLE_VALUE.get("two"), TABLE_TEXT.as_str()), (Some(&2), "tabletable"));
    assert_eq!(wrapper::builtins(), ["core", "log"]);
    assert_eq!(wrapper::builtin_setting(), "BUILTIN");

    // The reads computed nothing again; only the section's statics, once.
    let after = wrapper::journal();
    assert_eq!(after[..at_main.len()], at_main[..], "nothing recomputed");
    let table: &[&str] =
        if cfg!(target_family = "wasm") { &[] } else { &["TABLE_TEXT", "TABLE_VALUE"] };
    assert_eq!(sorted(&after[at_main.len()..]), table);
    println!("start-up ok");
}
