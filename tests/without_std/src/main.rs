// The run-time crate without std (tests/without_std.rs): threads that find a
// static being computed wait for it through the C library and all read the
// one value; the initializer runs once; a cycle and a failed initializer
// still panic with their messages.  Each static here is first read after
// `main` has started, from a section no loader runs.
use std::sync::atomic::{AtomicU32, Ordering};
use std::time::{Duration, Instant};

static RUNS: AtomicU32 = AtomicU32::new(0);

#[vorn::vorn(link_section = "vorn_without_std")]
static SLOW: u64 = {
    RUNS.fetch_add(1, Ordering::SeqCst);
    std::thread::sleep(Duration::from_millis(200));
    42
};

#[vorn::vorn(link_section = "vorn_without_std")]
static CYCLE: u32 = *CYCLE + 1;

#[vorn::vorn(link_section = "vorn_without_std")]
static FAILS: u32 = panic!("the initializer failed");

fn message(result: std::thread::Result<()>) -> String {
    let payload = result.expect_err("a panic");
    payload
        .downcast_ref::<String>()
        .cloned()
        .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
        .unwrap_or_default()
}

fn main() {
    // 16 readers at once, while the first computes for 200 ms: they wait,
    // mostly asleep, and CPU time stays far below 16 × 200 ms.
    let started = Instant::now();
    let cpu = cpu_time();
    let readers: Vec<_> = (0..16).map(|_| std::thread::spawn(|| *SLOW)).collect();
    let values: Vec<u64> = readers.into_iter().map(|r| r.join().expect("a reader")).collect();
    let cpu = cpu_time() - cpu;
    assert_eq!(values, [42; 16]);
    assert_eq!(RUNS.load(Ordering::SeqCst), 1);
    assert!(started.elapsed() >= Duration::from_millis(200));
    assert!(cpu < Duration::from_millis(800), "the waiters spent {cpu:?} of CPU time");

    std::panic::set_hook(Box::new(|_| {}));
    assert_eq!(
        message(std::panic::catch_unwind(|| {
            std::hint::black_box(*CYCLE);
        })),
        "#[vorn] static `CYCLE` was read while its initializer was running"
    );
    assert_eq!(
        message(std::panic::catch_unwind(|| {
            std::hint::black_box(*FAILS);
        })),
        "the initializer failed"
    );
    assert_eq!(
        message(std::panic::catch_unwind(|| {
            std::hint::black_box(*FAILS);
        })),
        "#[vorn] static `FAILS` is poisoned: its initializer panicked"
    );
    println!("without std: ok ({cpu:?} of CPU time for 16 waiters)");
}

// The process's CPU time so far, from /proc/self/stat: its user and system
// time (fields 14 and 15), in clock ticks of 1/100 s (Linux's USER_HZ).  A
// file that does not read so fails the program.
fn cpu_time() -> Duration {
    let stat = std::fs::read_to_string("/proc/self/stat").expect("/proc/self/stat");
    // The command's name, in parentheses, may hold spaces: the fields after
    // it start at field 3.
    let after_name = match stat.rsplit_once(')') {
        Some((_, rest)) => rest,
        None => panic!("no `)` in /proc/self/stat: {stat:?}"),
    };
    let fields: Vec<&str> = after_name.split_whitespace().collect();
    let ticks = |field: usize| -> u64 {
        match fields.get(field - 3).map(|text| text.parse::<u64>()) {
            Some(Ok(ticks)) => ticks,
            _ => panic!("no CPU time in field {field} of /proc/self/stat: {stat:?}"),
        }
    };
    Duration::from_millis((ticks(14) + ticks(15)) * 10)
}
