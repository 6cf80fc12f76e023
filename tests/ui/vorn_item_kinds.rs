// #[vorn] takes functions and statics only; every other kind of item is
// refused with the same message, reported at the attribute.
use vorn::{vorn, kesh};

#[vorn]
struct Settings;

#[vorn]
enum Mode {
    Fast,
}

#[vorn]
const LIMIT: u32 = 8;

#[vorn]
mod plugins {}

#[vorn]
trait Hook {}

#[vorn]
type Id = u64;

fn main() {}
