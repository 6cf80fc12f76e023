// Statics whose entries go to a section of their own, which no loader runs:
// nothing computes them before `main`.  `main` reads some of them first,
// which computes them, then runs every entry of the section, as a runtime
// of its own would: an entry whose static is stored leaves it alone, one
// whose static was never read computes it.
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use vorn::vorn;

static RUNS: [AtomicUsize; 3] = [AtomicUsize::new(0), AtomicUsize::new(0), AtomicUsize::new(0)];

#[vorn(link_section = "vorn_later")]
static READ_FIRST: String = {
    RUNS[0].fetch_add(1, SeqCst);
    format!("{}+1", *READ_BY_IT)
};

#[vorn(link_section = "vorn_later")]
static READ_BY_IT: u32 = {
    RUNS[1].fetch_add(1, SeqCst);
    41
};

#[vorn(link_section = "vorn_later")]
static ONLY_BY_ITS_ENTRY: u32 = {
    RUNS[2].fetch_add(1, SeqCst);
    7
};

extern "C" {
    static __start_vorn_later: unsafe extern "C" fn();
    static __stop_vorn_later: unsafe extern "C" fn();
}

fn runs() -> Vec<usize> {
    RUNS.iter().map(|r| r.load(SeqCst)).collect()
}

fn main() {
    assert_eq!(runs(), [0, 0, 0], "nothing computed before main");
    assert_eq!(*READ_FIRST, "41+1");
    assert_eq!(runs(), [1, 1, 0], "the read computed the static and the one it reads");

    let mut entries = 0;
    unsafe {
        let mut entry = std::ptr::addr_of!(__start_vorn_later);
        while entry < std::ptr::addr_of!(__stop_vorn_later) {
            (*entry)();
            entries += 1;
            entry = entry.add(1);
        }
    }
    assert_eq!(entries, 3);
    assert_eq!(runs(), [1, 1, 1], "the entries computed only what was not stored");
    assert_eq!((READ_FIRST.as_str(), *READ_BY_IT, *ONLY_BY_ITS_ENTRY), ("41+1", 41, 7));
    assert_eq!(runs(), [1, 1, 1]);
}
