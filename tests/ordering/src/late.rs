use ordering_log::{record, say};
use vorn::{kesh, vorn};

#[vorn(priority = 65535)]
fn main_65535() {
    record("65535");
}

#[vorn]
static UNORDERED: () = record("main none");

#[kesh]
fn exit_unordered() {
    say("exit none");
}

#[kesh(priority = 65535)]
fn exit_65535() {
    say("exit 65535");
}
