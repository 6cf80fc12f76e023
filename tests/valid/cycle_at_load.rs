// A static whose initializer reads itself, directly or through others, is a
// panic that names the static, never a hang; during load the process ends.
// Run plainly, this program runs itself once per case with `VORN_CYCLE`
// naming the cycle to close: only that child's initializers read back, so
// the child aborts at load, before `main`, with the message on stderr.
use std::io::Read;
use std::process::{Command, Stdio};
use std::time::{Duration, Instant};
use vorn::vorn;

fn closes(case: &str) -> bool {
    std::env::var("VORN_CYCLE").map_or(false, |c| c == case)
}

// Direct: the initializer reads its own static.
#[vorn]
static SELF_READ: u32 = if closes("direct") { *SELF_READ + 1 } else { 1 };

// Through another static: `PAIR_A` has a priority, so its entry runs first,
// computes `PAIR_B` on demand, and that reads `PAIR_A` back.
#[vorn(priority = 101)]
static PAIR_A: u32 = *PAIR_B + 1;
#[vorn]
static PAIR_B: u32 = if closes("pair") { *PAIR_A } else { 1 };

// Through a function and two more statics.
#[vorn(priority = 102)]
static RING_A: u32 = ring_b_plus_one();
fn ring_b_plus_one() -> u32 {
    *RING_B + 1
}
#[vorn]
static RING_B: u32 = *RING_C + 1;
#[vorn]
static RING_C: u32 = if closes("ring") { *RING_A } else { 1 };

// A raw name is reported as written.
#[vorn]
#[allow(non_upper_case_globals)]
static r#loop: u32 = if closes("raw") { *r#loop } else { 1 };

const CASES: [(&str, &str); 4] =
    [("direct", "SELF_READ"), ("pair", "PAIR_A"), ("ring", "RING_A"), ("raw", "r#loop")];

fn main() {
    if std::env::var_os("VORN_CYCLE").is_some() {
        println!("main reached");
        return;
    }
    assert_eq!((*SELF_READ, *PAIR_A, *RING_A, *r#loop), (1, 2, 3, 1));
    let exe = std::env::current_exe().unwrap();
    let mut wrong = Vec::new();
    for (case, name) in CASES {
        let mut child = Command::new(&exe)
            .env("VORN_CYCLE", case)
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .unwrap();
        let deadline = Instant::now() + Duration::from_secs(60);
        let status = loop {
            if let Some(status) = child.try_wait().unwrap() {
                break status;
            }
            if Instant::now() > deadline {
                child.kill().unwrap();
                child.wait().unwrap();
                panic!("{case}: still running after 60 s: a cycle must not hang");
            }
            std::thread::sleep(Duration::from_millis(20));
        };
        let (mut stdout, mut stderr) = (String::new(), String::new());
        child.stdout.take().unwrap().read_to_string(&mut stdout).unwrap();
        child.stderr.take().unwrap().read_to_string(&mut stderr).unwrap();
        let message = format!("#[vorn] static `{name}` was read while its initializer was running");
        let aborted = {
            use std::os::unix::process::ExitStatusExt;
            status.signal() == Some(6)
        };
        if !aborted || !stdout.is_empty() || !stderr.contains(&message) {
            wrong.push(format!(
                "{case}: {status} (expected SIGABRT), stdout {stdout:?}, stderr without {message:?}:\n{stderr}"
            ));
        }
    }
    assert!(wrong.is_empty(), "{}", wrong.join("\n"));
}
