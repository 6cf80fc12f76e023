// A lifetime that the static's type names but nothing declares is reported
// at the user's lifetime, once, whatever the expansion does with the type.
use vorn::vorn;

#[vorn]
static NAMED: &'a str = "a";

#[vorn]
static IN_ARGUMENT: Option<std::borrow::Cow<'b, str>> = None;

fn main() {}
