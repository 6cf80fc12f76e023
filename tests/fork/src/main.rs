// A static that a thread of the parent is computing when the process forks,
// read by new threads of the child (tests/fork.rs).  In the child the
// computing thread does not exist, so the static stays being computed: its
// readers wait for ever, as with the standard library's lazy statics.  None
// of them may take the computation for its own and report a cycle, although
// the C library hands the gone thread's stack, and with it its thread-local
// storage and thread descriptor, to the child's next thread.  Built without
// the run-time crate's `std`, where the thread's name is that descriptor, a
// reader with the gone thread's name panics with a message naming the fork.
// Prints one line from the child, then one from the parent.
use std::sync::atomic::{AtomicBool, AtomicUsize, Ordering::SeqCst};
use std::sync::Mutex;
use std::time::Duration;

extern "C" {
    fn fork() -> i32;
    fn waitpid(pid: i32, status: *mut i32, options: i32) -> i32;
    fn _exit(status: i32) -> !;
}

static COMPUTING: AtomicBool = AtomicBool::new(false);
static FORKED: AtomicBool = AtomicBool::new(false);

#[vorn::vorn(link_section = "vorn_fork_never_run")]
static SHARED: u64 = {
    COMPUTING.store(true, SeqCst);
    while !FORKED.load(SeqCst) {
        std::thread::sleep(Duration::from_millis(1));
    }
    42
};

const READERS: usize = 8;
static READ: AtomicUsize = AtomicUsize::new(0);
static PANICS: Mutex<Vec<String>> = Mutex::new(Vec::new());

fn main() {
    let computer = std::thread::spawn(|| *SHARED);
    while !COMPUTING.load(SeqCst) {
        std::thread::sleep(Duration::from_millis(1));
    }
    let pid = unsafe { fork() };
    assert!(pid >= 0, "fork failed");
    if pid == 0 {
        child();
    }
    FORKED.store(true, SeqCst);
    let value = computer.join().expect("the computing thread");
    let mut status = 0;
    assert_eq!(unsafe { waitpid(pid, &mut status, 0) }, pid, "waitpid");
    println!("parent: value {value}, child's wait status {status}");
}

fn child() -> ! {
    std::panic::set_hook(Box::new(|_| {}));
    for _ in 0..READERS {
        std::thread::spawn(|| match std::panic::catch_unwind(|| *SHARED) {
            Ok(_) => {
                READ.fetch_add(1, SeqCst);
            }
            Err(payload) => {
                let message = payload
                    .downcast_ref::<String>()
                    .cloned()
                    .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
                    .unwrap_or_default();
                PANICS.lock().unwrap().push(message);
            }
        });
        // Each reader is waiting (or has panicked) before the next starts.
        std::thread::sleep(Duration::from_millis(20));
    }
    std::thread::sleep(Duration::from_millis(200));
    let panics = PANICS.lock().unwrap().clone();
    println!("child: {READERS} readers, {} read a value, panics {panics:?}", READ.load(SeqCst));
    // The readers still wait: end the child without the exit list.
    unsafe { _exit(0) }
}
