/// Runs first.
#[inline]
#[cfg(all())]
/** Block doc with "quotes" and \ */
fn init() {
    #![allow(unused)]
    let x = 1;
}
