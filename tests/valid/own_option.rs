// A module that declares a type of its own named `Option`.
mod own {
    use vorn::vorn;

    #[derive(Debug, PartialEq)]
    pub struct Option(pub u8);

    #[vorn]
    pub static VALUE: Option = Option(6);
}

fn main() {
    assert_eq!(*own::VALUE, own::Option(6));
}
