// Shutdown functions declared inside a function body and inside an
// anonymous constant's block run at exit like any other.  `main` ends with
// status 3; the last shutdown function, itself inside a body, checks that
// the others ran and ends the process with 0.
use std::sync::atomic::{AtomicUsize, Ordering::SeqCst};
use vorn::kesh;

extern "C" {
    fn _exit(status: i32) -> !;
}

static RAN: AtomicUsize = AtomicUsize::new(0);

const _: () = {
    #[kesh]
    fn in_const_block() {
        RAN.fetch_add(1, SeqCst);
    }
};

/// Never called: its items exist all the same.
#[allow(dead_code)]
fn never_called() {
    {
        #[kesh]
        fn in_nested_block() {
            RAN.fetch_add(1, SeqCst);
        }
    }
}

fn main() {
    #[kesh]
    fn in_main() {
        RAN.fetch_add(1, SeqCst);
    }

    #[kesh(priority = 101)]
    fn verdict() {
        let ran = RAN.load(SeqCst);
        if ran != 3 {
            eprintln!("{ran} of 3 shutdown functions ran before the last one");
            unsafe { _exit(1) }
        }
        unsafe { _exit(0) }
    }

    std::process::exit(3);
}
