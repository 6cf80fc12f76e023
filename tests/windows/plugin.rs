//! A DLL with a start-up function, a load-time static and a shutdown
//! function, each recording an event (see events.rs).  `plugin_value`
//! returns the static's value.

#[path = "events.rs"]
mod events;

use events::event;
use vorn::{kesh, vorn};

#[vorn]
fn plugin_start() {
    event("load: plugin_start");
}

#[vorn]
static PLUGIN_VALUE: u64 = {
    event("load: PLUGIN_VALUE");
    "plugin".bytes().map(u64::from).sum::<u64>() * 1000 + 7
};

#[kesh]
fn plugin_stop() {
    event("exit: plugin_stop");
}

#[no_mangle]
pub extern "C" fn plugin_value() -> u64 {
    *PLUGIN_VALUE
}
