// A chain across modules: `outer::A` reads `outer::inner::B`, which reads `C`
// at the crate root.  `A` has a priority, so its entry runs first and both
// others are computed on demand, inside it; their own entries come later
// and find their values.
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use vorn::vorn;

static RUNS: [AtomicUsize; 3] = [AtomicUsize::new(0), AtomicUsize::new(0), AtomicUsize::new(0)];

mod outer {
    use super::RUNS;
    use std::sync::atomic::Ordering::SeqCst;
    use vorn::vorn;

    #[vorn(priority = 101)]
    pub static A: String = {
        RUNS[0].fetch_add(1, SeqCst);
        format!("A({})", *inner::B)
    };

    pub mod inner {
        use super::super::{C, RUNS};
        use std::sync::atomic::Ordering::SeqCst;
        use vorn::vorn;

        #[vorn]
        pub(crate) static B: String = {
            RUNS[1].fetch_add(1, SeqCst);
            format!("B({})", C.len())
        };
    }
}

#[vorn]
static C: Vec<u8> = {
    RUNS[2].fetch_add(1, SeqCst);
    vec![1, 2, 3]
};

fn runs() -> Vec<usize> {
    RUNS.iter().map(|r| r.load(SeqCst)).collect()
}

fn main() {
    assert_eq!(runs(), [1, 1, 1]);
    assert_eq!(*outer::A, "A(B(3))");
    assert_eq!(*outer::inner::B, "B(3)");
    assert_eq!(*C, [1, 2, 3]);
    assert_eq!(runs(), [1, 1, 1]);
}
