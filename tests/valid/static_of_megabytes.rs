// A value of megabytes, built on the heap as the README says, computed on
// the loader's stack in a debug build without overflowing it.
#[vorn::vorn]
static TABLE: Box<[u8]> = vec![7u8; 8 << 20].into_boxed_slice();

fn main() {
    assert_eq!(TABLE.len(), 8 << 20);
    assert!(TABLE.iter().all(|&b| b == 7));
}
