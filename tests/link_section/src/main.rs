//! Start-up entries in a section of the program's own, `vorn_table`, which
//! the loader does not run: `main` finds them between the linker's
//! `__start_vorn_table` and `__stop_vorn_table` and calls each.  Beside them,
//! an item of the loader's own table still runs before `main`.  `main`
//! prints what it saw, before and after the walk; tests/link_section.rs
//! compares the lines.
use std::sync::atomic::{AtomicU32, Ordering::SeqCst};

use vorn::vorn;

static FIRST_RUNS: AtomicU32 = AtomicU32::new(0);
static SECOND_RUNS: AtomicU32 = AtomicU32::new(0);
static VALUE_COMPUTED: AtomicU32 = AtomicU32::new(0);
static READ_FIRST_COMPUTED: AtomicU32 = AtomicU32::new(0);
static LOADER_RUNS: AtomicU32 = AtomicU32::new(0);

#[vorn(link_section = "vorn_table")]
fn first() {
    FIRST_RUNS.fetch_add(1, SeqCst);
}

mod more {
    use std::sync::atomic::Ordering::SeqCst;

    #[vorn::vorn(link_section = "vorn_table")]
    fn second() {
        super::SECOND_RUNS.fetch_add(1, SeqCst);
    }
}

/// Computed by its entry, in the walk.
#[vorn(link_section = "vorn_table")]
static VALUE: Vec<u32> = {
    VALUE_COMPUTED.fetch_add(1, SeqCst);
    vec![1, 2, 3]
};

/// Read before the walk: computed then, and not again by its entry.
#[vorn(link_section = "vorn_table")]
static READ_FIRST: String = {
    READ_FIRST_COMPUTED.fetch_add(1, SeqCst);
    "read".to_string()
};

#[vorn]
fn by_the_loader() {
    LOADER_RUNS.fetch_add(1, SeqCst);
}

extern "C" {
    static __start_vorn_table: unsafe extern "C" fn();
    static __stop_vorn_table: unsafe extern "C" fn();
}

/// The entries in `vorn_table`.
fn table() -> &'static [unsafe extern "C" fn()] {
    // SAFETY: the linker puts both symbols around the section, which holds
    // nothing but entry pointers.
    unsafe {
        let start = std::ptr::addr_of!(__start_vorn_table);
        let stop = std::ptr::addr_of!(__stop_vorn_table);
        let len = (stop as usize - start as usize) / std::mem::size_of::<unsafe extern "C" fn()>();
        std::slice::from_raw_parts(start, len)
    }
}

fn counts() -> String {
    format!(
        "first {} second {} VALUE computed {} READ_FIRST computed {}",
        FIRST_RUNS.load(SeqCst),
        SECOND_RUNS.load(SeqCst),
        VALUE_COMPUTED.load(SeqCst),
        READ_FIRST_COMPUTED.load(SeqCst)
    )
}

fn main() {
    println!("at main: {}, the loader's entry {}", counts(), LOADER_RUNS.load(SeqCst));
    println!("READ_FIRST = {} ({})", *READ_FIRST, counts());
    let entries = table();
    println!("entries in vorn_table: {}", entries.len());
    for entry in entries {
        // SAFETY: an entry may run at any time from one thread.
        unsafe { entry() };
    }
    println!("after the walk: {}", counts());
    println!("VALUE = {:?} ({})", *VALUE, counts());
}
