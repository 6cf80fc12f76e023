//! One line per event, appended to `events.txt` in the current directory
//! through the C runtime, the file opened and closed for each line so that
//! nothing waits in a buffer when the process ends.
//!
//! Not through std: with the Windows std of rustc 1.63, writes through std
//! handles fail before `main` (std sets up the functions it loads from
//! ntdll from a `.CRT$XCU` entry of its own, which may run after ours), and
//! start-up code inside a DLL runs under the loader lock, where only simple
//! C runtime calls are safe.

use std::os::raw::{c_char, c_int, c_void};

extern "C" {
    fn fopen(path: *const c_char, mode: *const c_char) -> *mut c_void;
    fn fputs(text: *const c_char, file: *mut c_void) -> c_int;
    fn fclose(file: *mut c_void) -> c_int;
}

pub fn event(line: &str) {
    let text = format!("{}\n\0", line);
    // SAFETY: both names are NUL-terminated; `file` is checked before use.
    unsafe {
        let file = fopen(b"events.txt\0".as_ptr().cast(), b"a\0".as_ptr().cast());
        if file.is_null() {
            std::process::abort();
        }
        fputs(text.as_ptr().cast(), file);
        fclose(file);
    }
}
