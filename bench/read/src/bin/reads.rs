//! A read of a `#[vorn]` static against a read of `std::sync::LazyLock`
//! and of a plain static, once each value is there: the loop reads through a
//! reference the optimizer cannot see through, so every pass does the read.
use std::hint::black_box;
use std::sync::LazyLock;
use std::time::Instant;

#[vorn::vorn]
static VORN: u64 = 7;

static LAZY: LazyLock<u64> = LazyLock::new(|| 7);

static PLAIN: u64 = 7;

const READS: u64 = 200_000_000;

fn time<T>(name: &str, cell: &T, read: impl Fn(&T) -> u64) -> f64 {
    let mut sum = 0u64;
    let start = Instant::now();
    for _ in 0..READS {
        sum = sum.wrapping_add(read(black_box(cell)));
    }
    let ns = start.elapsed().as_nanos() as f64 / READS as f64;
    black_box(sum);
    println!("{:<28} {:>7.3} ns", name, ns);
    ns
}

fn main() {
    let _ = (*VORN, *LAZY);
    let mut best = [f64::MAX; 3];
    for _ in 0..5 {
        best[0] = best[0].min(time("#[vorn] static", &VORN, |s| **s));
        best[1] = best[1].min(time("LazyLock", &LAZY, |s| **s));
        best[2] = best[2].min(time("plain static", &PLAIN, |s| *s));
    }
    println!("best of 5: vorn {:.3} ns, LazyLock {:.3} ns, plain {:.3} ns", best[0], best[1], best[2]);
    println!("vorn / LazyLock: {:.2}", best[0] / best[1]);
}
