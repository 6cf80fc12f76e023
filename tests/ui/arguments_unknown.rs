// Every argument is read: one that the attribute does not take is refused
// at the attribute, with the accepted name it most likely meant and the
// list of accepted ones, also when it comes from a macro's fragment.

use vorn::{kesh, vorn};

#[vorn(prority = 200)]
fn second() {}

#[vorn(priorty = 101)]
static LIMIT: u32 = 64;

#[vorn(foo, bar = 1, 2 + 3)]
fn unknown() {}

#[vorn(crate_path = ::vorn)]
static PATH: u32 = 0;

#[vorn(priority = 200, anonymus)]
fn after_a_known_one() {}

#[kesh(prority = 200)]
fn exit_typo() {}

#[kesh(crate_name = "vorn")]
fn exit_crate_name() {}

macro_rules! start_up {
    ($(#[$m:meta])* $name:ident) => {
        #[vorn($($m),*)]
        fn $name() {}
    };
}

start_up!(#[priority = early] #[anonymus] from_a_fragment);

fn main() {}
