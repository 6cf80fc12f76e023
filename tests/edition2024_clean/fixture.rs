// Every form of both attributes, expanded by tests/edition2024_clean.rs and
// compiled again as plain source of an edition-2024 crate.  Nothing here uses
// a macro: the expanded text would hold the standard library's internal
// calls in their place, which plain source may not use.  The attributes are
// named by path, so that no `use` is left once they are gone.
use std::io::Write;
use std::process::ExitCode;
use std::sync::atomic::{AtomicU32, Ordering::SeqCst};

static STARTED: AtomicU32 = AtomicU32::new(0);

fn say(line: &[u8]) {
    let mut out = std::io::stdout().lock();
    if out.write_all(line).and_then(|()| out.flush()).is_err() {
        std::process::abort();
    }
}

#[vorn::vorn]
fn start() {
    STARTED.fetch_add(1, SeqCst);
}

#[vorn::vorn]
unsafe fn start_unsafe() {
    STARTED.fetch_add(1, SeqCst);
}

#[vorn::vorn]
static TABLE: Vec<u32> = (1..=4).collect();

#[vorn::vorn(priority = 200)]
static ORDERED: u32 = TABLE.iter().sum();

#[vorn::kesh]
fn finish() {
    say(b"finish\n");
}

#[vorn::kesh]
unsafe fn finish_unsafe() {
    say(b"finish_unsafe\n");
}

fn main() -> ExitCode {
    if STARTED.load(SeqCst) == 2 && *TABLE == [1, 2, 3, 4] && *ORDERED == 10 {
        say(b"main ok\n");
        ExitCode::SUCCESS
    } else {
        say(b"main: wrong values\n");
        ExitCode::FAILURE
    }
}
