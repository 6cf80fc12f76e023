// Names that an expansion could use for its own items and locals, declared
// by the user next to `#[vorn]` items, in every kind that a name can have in
// value position: a function, a constant, a static, a unit struct (the last
// three also being patterns, which a generated `let` of the same name would
// match against).  Neither side may take the other's: each initializer sees
// the user's items, and the statics and start-up functions work.
#![allow(non_upper_case_globals, non_camel_case_types, dead_code)]

use std::sync::atomic::{AtomicU32, Ordering::SeqCst};

/// A user function named `initer`, called from an initializer, and a
/// start-up function of that name elsewhere.
mod functions {
    use vorn::vorn;

    pub fn initer() -> u32 {
        7
    }
    pub fn val() -> u32 {
        8
    }

    #[vorn]
    pub static X: u32 = initer() + val();

    pub mod start {
        use vorn::vorn;
        pub static RAN: super::super::AtomicU32 = super::super::AtomicU32::new(0);
        #[vorn]
        fn initer() {
            RAN.fetch_add(1, super::super::SeqCst);
        }
    }
}

/// Constants.
mod constants {
    use super::{AtomicU32, SeqCst};
    use vorn::vorn;

    pub const val: u32 = 3;
    pub const init: u32 = 1;
    pub const state: u32 = 2;
    pub const f: u32 = 4;
    pub const value: u32 = 5;
    pub const cell: u32 = 6;
    pub const me: u32 = 7;
    pub const guard: u32 = 8;
    pub const slot: u32 = 9;
    pub const once: u32 = 10;
    pub const storage: u32 = 11;
    pub const poison: u32 = 12;
    pub const owner: u32 = 13;

    #[vorn]
    pub static Y: u32 = val + 1;
    #[vorn]
    pub static SUM: u32 =
        init + state + f + value + cell + me + guard + slot + once + storage + poison + owner;

    pub static SEEN: AtomicU32 = AtomicU32::new(0);
    #[vorn]
    fn read_in_start_up() {
        SEEN.store(*Y + val, SeqCst);
    }
}

/// Statics: a `let` of a static's name does not compile at all.
mod statics {
    use vorn::vorn;

    pub static val: u32 = 3;
    pub static init: u32 = 1;
    pub static state: u32 = 2;
    pub static f: u32 = 4;
    pub static value: u32 = 5;
    pub static cell: u32 = 6;
    pub static me: u32 = 7;
    pub static guard: u32 = 8;
    pub static poison: u32 = 9;
    pub static owner: u32 = 10;

    #[vorn]
    pub static Y: u32 = val + 1;
    #[vorn]
    pub static SUM: u32 = init + state + f + value + cell + me + guard + poison + owner;
    #[vorn]
    fn start() {
        assert_eq!(val, 3);
    }
}

/// Unit structs.
mod unit_structs {
    use vorn::vorn;

    #[derive(Debug, PartialEq)]
    pub struct val;
    #[derive(Debug, PartialEq)]
    pub struct state;
    #[derive(Debug, PartialEq)]
    pub struct init;
    #[derive(Debug, PartialEq)]
    pub struct value;
    #[derive(Debug, PartialEq)]
    pub struct guard;
    #[derive(Debug, PartialEq)]
    pub struct cell;
    #[derive(Debug, PartialEq)]
    pub struct me;
    #[derive(Debug, PartialEq)]
    pub struct f;
    #[derive(Debug, PartialEq)]
    pub struct poison;

    #[vorn]
    pub static V: val = val;
    #[vorn]
    pub static ALL: (state, init, value, guard, cell, me, f, poison) =
        (state, init, value, guard, cell, me, f, poison);
    #[vorn]
    fn start() {}
}

/// Types named like the parameters and helper types an expansion may use,
/// used as the statics' own types.
mod types {
    use vorn::vorn;

    #[derive(Debug, PartialEq)]
    pub struct T(pub u32);
    #[derive(Debug, PartialEq)]
    pub struct U(pub u32);
    #[derive(Debug, PartialEq)]
    pub struct Cell(pub &'static str);
    #[derive(Debug, PartialEq)]
    pub struct UnsafeCell(pub u8);
    #[derive(Debug, PartialEq)]
    pub struct State;
    #[derive(Debug, PartialEq)]
    pub struct Storage;
    #[derive(Debug, PartialEq)]
    pub struct Once;
    #[derive(Debug, PartialEq)]
    pub struct MaybeUninit;
    #[derive(Debug, PartialEq)]
    pub struct PhantomData;
    #[derive(Debug, PartialEq)]
    pub struct AtomicU8;
    #[derive(Debug, PartialEq)]
    pub struct AtomicUsize;
    #[derive(Debug, PartialEq)]
    pub struct Poison;
    pub trait Sync {}
    pub trait Send {}
    pub trait Deref {}
    pub trait Fn {}

    #[vorn]
    pub static OF_T: T = T(1);
    #[vorn]
    pub static OF_CELL: Cell = Cell("cell");
    #[vorn]
    pub static MIXED: (T, U, Option<Cell>, UnsafeCell) = (T(2), U(3), None, UnsafeCell(4));
    #[vorn]
    pub static HELPERS: (
        State,
        Storage,
        Once,
        MaybeUninit,
        PhantomData,
        AtomicU8,
        AtomicUsize,
        Poison,
    ) = (State, Storage, Once, MaybeUninit, PhantomData, AtomicU8, AtomicUsize, Poison);
}

/// Statics named like a wrapper's type parameter.
mod named_like_parameters {
    use vorn::vorn;

    #[vorn]
    pub static T: Option<u8> = Some(5);
    #[vorn]
    pub static U: Vec<u8> = vec![6];
}

fn main() {
    assert_eq!(*functions::X, 15);
    assert_eq!(functions::start::RAN.load(SeqCst), 1);
    assert_eq!((*constants::Y, *constants::SUM), (4, 88));
    assert_eq!(constants::SEEN.load(SeqCst), 7);
    assert_eq!((*statics::Y, *statics::SUM), (4, 52));
    assert_eq!((*named_like_parameters::T, &*named_like_parameters::U), (Some(5), &vec![6]));
    {
        use unit_structs::*;
        assert_eq!(*V, val);
        assert_eq!(*ALL, (state, init, value, guard, cell, me, f, poison));
    }
    {
        use types::*;
        assert_eq!(*OF_T, T(1));
        assert_eq!(*OF_CELL, Cell("cell"));
        assert_eq!(*MIXED, (T(2), U(3), None, UnsafeCell(4)));
        assert_eq!(
            *HELPERS,
            (State, Storage, Once, MaybeUninit, PhantomData, AtomicU8, AtomicUsize, Poison)
        );
    }
}
