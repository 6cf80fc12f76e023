// After `main` has started, a static whose initializer reads itself,
// directly or through others, panics in the reader with a message that
// names the static as written; nothing hangs.  Their entries go to a section
// that no loader runs, so each is first read here.  Once the panic has left
// the initializer, the static is poisoned, and a second read says so.
use std::panic::{self, AssertUnwindSafe};
use vorn::vorn;

#[vorn(link_section = "vorn_never_run")]
static SELF_READ: u32 = *SELF_READ + 1;

#[vorn(link_section = "vorn_never_run")]
static RING_A: u32 = ring_b_plus_one();
fn ring_b_plus_one() -> u32 {
    *RING_B + 1
}
#[vorn(link_section = "vorn_never_run")]
static RING_B: u32 = *RING_C + 1;
#[vorn(link_section = "vorn_never_run")]
static RING_C: u32 = *RING_A + 1;

#[vorn(link_section = "vorn_never_run")]
#[allow(non_upper_case_globals)]
static r#loop: u32 = *r#loop;

/// The message of the panic that `read` raised.
fn panic_of(read: fn() -> u32) -> String {
    let payload = panic::catch_unwind(AssertUnwindSafe(read)).expect_err("the read panics");
    payload
        .downcast_ref::<String>()
        .cloned()
        .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
        .unwrap_or_default()
}

/// Ends the program if `main` has not finished within a minute: a cycle or a
/// waiter must not hang.
fn watchdog() {
    std::thread::spawn(|| {
        std::thread::sleep(std::time::Duration::from_secs(60));
        eprintln!("still running after 60 s");
        std::process::exit(2);
    });
}

fn main() {
    watchdog();
    let cases: [(&str, fn() -> u32); 3] =
        [("SELF_READ", || *SELF_READ), ("RING_A", || *RING_A), ("r#loop", || *r#loop)];
    for (name, read) in cases {
        let running = format!("#[vorn] static `{name}` was read while its initializer was running");
        assert_eq!(panic_of(read), running, "first read of {name}");
        let poisoned = format!("#[vorn] static `{name}` is poisoned: its initializer panicked");
        assert_eq!(panic_of(read), poisoned, "second read of {name}");
    }
    // The others of the ring were being computed when the panic left them.
    for (name, read) in [("RING_B", (|| *RING_B) as fn() -> u32), ("RING_C", || *RING_C)] {
        let poisoned = format!("#[vorn] static `{name}` is poisoned: its initializer panicked");
        assert_eq!(panic_of(read), poisoned);
    }
}
