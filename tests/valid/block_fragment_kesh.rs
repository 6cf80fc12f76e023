// A shutdown function whose body comes in as a `$b:block` fragment.  `main`
// ends with status 3, which only the shutdown function, ending the process
// with 0 from inside the exit list, can change.
use vorn::kesh;

extern "C" {
    fn _exit(status: i32) -> !;
}

macro_rules! shut_down {
    ($n:ident $b:block) => {
        #[kesh]
        fn $n() $b
    };
}

shut_down!(finish {
    unsafe { _exit(0) }
});

fn main() {
    std::process::exit(3);
}
