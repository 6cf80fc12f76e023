// A cycle of dependencies is a cycle of the functions' rank constants: the
// compiler refuses it, pointing at each `after =` path.

#[vorn::vorn(after = second)]
fn first() {}

#[vorn::vorn(after = first)]
fn second() {}

fn main() {}
