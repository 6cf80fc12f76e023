use vorn::{kesh, vorn};

use crate::note;

#[vorn]
fn inner_start() {
    note("begin inner_start");
}

#[kesh(priority = 300)]
fn ranked_farewell() {
    note("begin ranked_farewell");
}
