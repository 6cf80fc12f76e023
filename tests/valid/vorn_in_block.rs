// Start-up functions and statics declared inside a function body and inside
// an anonymous constant's block: they run at load time, and a static there
// reads another of its block.
use std::sync::atomic::{AtomicU32, Ordering::SeqCst};
use vorn::vorn;

static FROM_CONST_BLOCK: AtomicU32 = AtomicU32::new(0);
static FROM_BODY: AtomicU32 = AtomicU32::new(0);

const _: () = {
    #[vorn]
    static BASE: u32 = 40;

    #[vorn]
    static DERIVED: u32 = *BASE + 2;

    #[vorn]
    fn publish() {
        FROM_CONST_BLOCK.store(*DERIVED, SeqCst);
    }
};

fn main() {
    #[vorn]
    fn in_main() {
        FROM_BODY.fetch_add(1, SeqCst);
    }

    #[vorn]
    static LOCAL: String = format!("{}-{}", "in", "main");

    #[vorn]
    static READS_LOCAL: usize = LOCAL.len();

    assert_eq!(FROM_CONST_BLOCK.load(SeqCst), 42);
    assert_eq!(FROM_BODY.load(SeqCst), 1);
    assert_eq!(*LOCAL, "in-main");
    assert_eq!(*READS_LOCAL, 7);
}
