// Statics whose types leave lifetimes out, as plain statics may: each is
// written as it would be without the attribute, and reads back its value.
use std::borrow::Cow;
use vorn::vorn;

#[vorn]
static STR: &str = "str";
#[vorn]
static BYTES: &[u8] = b"bytes";
#[vorn]
static MAYBE: Option<&str> = Some("maybe");
#[vorn]
static CLOSURE: &'static (dyn Fn() -> u8 + Sync) = &|| 7;
#[vorn]
static ELIDED_CLOSURE: &(dyn Fn(&str) -> &str + Sync) = &|s| s.trim();
#[vorn]
static COW: Cow<str> = Cow::Owned("cow".to_uppercase());
#[vorn]
static ANONYMOUS_COW: Cow<'_, str> = Cow::Borrowed("anonymous");
#[vorn]
static ANONYMOUS: &'_ str = "anonymous";
#[vorn]
static EXPLICIT: &'static str = "explicit";
// Inside a function pointer an elided lifetime is the function's own, not
// `'static`: this type holds a function of any borrow.
#[vorn]
static LENGTH: fn(&str) -> usize = str::len;
#[vorn]
static NESTED: (Vec<&str>, [&[u8]; 2]) = (vec!["a", "b"], [b"x", b"yz"]);

fn main() {
    assert_eq!(*STR, "str");
    assert_eq!(*BYTES, b"bytes");
    assert_eq!(*MAYBE, Some("maybe"));
    assert_eq!(CLOSURE(), 7);
    let local = String::from("  local ");
    assert_eq!(ELIDED_CLOSURE(&local), "local");
    assert_eq!(*COW, "COW");
    assert_eq!(*ANONYMOUS_COW, "anonymous");
    assert_eq!(*ANONYMOUS, "anonymous");
    assert_eq!(*EXPLICIT, "explicit");
    assert_eq!(LENGTH(&local), 8);
    assert_eq!(*NESTED, (vec!["a", "b"], [&b"x"[..], &b"yz"[..]]));
    // The values have the static lifetime.
    let s: &'static str = *STR;
    let m: Option<&'static str> = *MAYBE;
    assert_eq!((s, m), ("str", Some("maybe")));
}
