// Expansions token for token: Rust text in, expected Rust text out.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

using vorn::Attr;
using vorn::Tokens;
using vorn_test::lex_ok;
using vorn_test::run;
using vorn_test::same_tokens;

namespace {

// Bare cfg predicate with no wrapper, so shutdown() can use it both as `cfg(...)` and inside
// `not(...)`, and with_priority() can gate its error on it. guard() and kRegistration write the
// same four systems out by hand, so a change to the list has to be made in all three places.
const std::string kApple =
    "any(target_os = \"macos\", target_os = \"ios\", target_os = \"visionos\", "
    "target_os = \"tvos\")";

// Must stay above kRegistration and kOnce. These are namespace-scope strings built at start-up in
// order of definition, and both of those concatenate this one, so moving it below them would read
// a string that is not yet constructed.
const std::string kWasm =
    "any(target_os = \"wasi\", all(target_family = \"wasm\", target_os = \"unknown\"))";

// #[kesh] needs `atexit`, which WebAssembly has only on WASI.
std::string guard(const char* name) {
  // Compares the contents through std::string, since comparing two char pointers would only
  // compare addresses. The result decides one entry of the list: with "vorn" the text ends in
  // `target_os = "wasi", all(target_family = "wasm", target_os = "unknown")`, while with "kesh" it
  // stops after WASI, so WebAssembly with an unknown system falls into the compile_error.
  const bool kesh = std::string(name) == "kesh";
  // The condition is a negated list of supported targets, so a target absent from it gets the
  // error. The three closing parentheses after the optional entry end `any`, `not` and `cfg`. The
  // builders below put this text first, and with_priority() depends on that position.
  return "#[cfg(not(any(target_os = \"linux\", target_os = \"android\", target_os = "
         "\"freebsd\", target_os = \"netbsd\", target_os = \"openbsd\", target_os = "
         "\"dragonfly\", target_os = \"illumos\", target_os = \"haiku\", target_os = "
         "\"macos\", target_os = \"ios\", target_os = \"visionos\", target_os = \"tvos\", "
         "windows, target_os = \"wasi\"" +
         std::string(kesh ? "" : ", all(target_family = \"wasm\", target_os = \"unknown\")") +
         ")))] compile_error!(\"#[" + name + "] is not supported on the current target\");";
}

// The predicates exclude one another, so the annotated static gets at most one link_section on a
// given target. Linux with Android and the Apple systems share a row, while the others have their
// own. with_priority() edits this text by plain search, so the spelling `link_section =
// ".init_array"`, spaces included, matters here even though the final comparison is made on
// tokens.
const std::string kRegistration =
    "#[cfg_attr(any(target_os = \"linux\", target_os = \"android\"), link_section = "
    "\".init_array\")]"
    "#[cfg_attr(target_os = \"freebsd\", link_section = \".init_array\")]"
    "#[cfg_attr(target_os = \"netbsd\", link_section = \".init_array\")]"
    "#[cfg_attr(target_os = \"openbsd\", link_section = \".init_array\")]"
    "#[cfg_attr(target_os = \"dragonfly\", link_section = \".init_array\")]"
    "#[cfg_attr(target_os = \"illumos\", link_section = \".init_array\")]"
    "#[cfg_attr(target_os = \"haiku\", link_section = \".init_array\")]"
    "#[cfg_attr(any(target_os = \"macos\", target_os = \"ios\", target_os = \"visionos\", "
    "target_os = \"tvos\"), link_section = \"__DATA,__mod_init_func\")]"
    "#[cfg_attr(windows, link_section = \".CRT$XCU\")]"
    "#[cfg_attr(" + kWasm + ", link_section = \".init_array\")]";

// Each entry's first statement on WebAssembly: its work is done once.
const std::string kOnce = "#[cfg(" + kWasm +
                          ")] { static ONCE: ::core::sync::atomic::AtomicBool = "
                          "::core::sync::atomic::AtomicBool::new(false); if ONCE.swap(true, "
                          "::core::sync::atomic::Ordering::Relaxed) { return; } }";

// Placed on the functions that run at start-up: the one startup_fn() nests, `initer` in
// startup_static() and `__kesh_atexit` in shutdown(). On systems other than Linux and Android the
// attribute disappears.
const std::string kStartup =
    "#[cfg_attr(any(target_os = \"linux\", target_os = \"android\"), link_section = "
    "\".text.startup\")]";
// Counterpart for the callback that runs at exit. shutdown() uses it only on the non-Apple form of
// the callback.
const std::string kExit =
    "#[cfg_attr(any(target_os = \"linux\", target_os = \"android\"), link_section = "
    "\".text.exit\")]";

// Expected expansion for a function under #[vorn]. The re-emitted function comes first, then a
// static holding a function pointer, which the section attributes place where the loader looks for
// start-up code. The static's initializer is a block that declares a function and ends with its
// name, and that function runs the once-check before calling the user's function. The `used`
// parameter exists so that the linker variant can swap this one attribute.
std::string startup_fn(const std::string& reemitted, const std::string& name,
                       const char* used = "#[used]") {
  // Names both the static and the function nested in its initializer, for example
  // `init___rust_vorn___vorn`. Inside the block the nested function shadows the static, so the
  // block's last expression is the function and not a reference to the static itself. A raw name
  // keeps its prefix at the front: `r#match` gives `r#match___rust_vorn___vorn`.
  std::string v = name + "___rust_vorn___vorn";
  return guard("vorn") + reemitted + used +
         "#[allow(non_upper_case_globals, non_snake_case)] #[doc(hidden)]" + kRegistration +
         "static " + v + ": unsafe extern \"C\" fn() = { #[allow(non_snake_case)]" + kStartup +
         "unsafe extern \"C\" fn " + v + "() { " + kOnce + name + "(); }; " + v + " };";
}

// Expected expansion for a static under #[vorn]. The value lives in a hidden `static mut` Option
// that starts as None and is filled by `initer` at start-up. The public name is a wrapper whose
// Deref unwraps that Option, so a read before `initer` has run panics. `attrs` go on the public
// static alone, while `vis` goes on both the static and its wrapper type. Either may be empty, in
// which case it adds no tokens.
std::string startup_static(const std::string& attrs, const std::string& vis,
                           const std::string& name, const std::string& ty,
                           const std::string& expr) {
  // Only the storage needs a derived name here. The wrapper struct can share the user's name with
  // the static because a struct with braced fields takes a name in the type namespace only, while
  // a static lives in the value namespace.
  std::string storage = name + "___rust_vorn___storage";
  return guard("vorn") + "static mut " + storage + ": ::core::option::Option<" + ty +
         "> = ::core::option::Option::None;" +
         "#[doc(hidden)] #[allow(non_camel_case_types)] " + vis + " struct " + name +
         "<T> { _data: ::core::marker::PhantomData<T> }" + attrs + " " + vis + " static " +
         name + ": " + name + "<" + ty + "> = " + name +
         " { _data: ::core::marker::PhantomData::<" + ty + "> };" +
         "impl ::core::ops::Deref for " + name + "<" + ty + "> { type Target = " + ty +
         "; fn deref(&self) -> &'static " + ty + " { unsafe { " + storage +
         ".as_ref().unwrap() } } }" + "#[used] #[allow(non_upper_case_globals)]" +
         kRegistration + "static " + name + "___rust_vorn___vorn: unsafe extern \"C\" fn() = {" +
         kStartup + "extern \"C\" fn initer() { " + kOnce + "let val: ::core::option::Option<" + ty +
         "> = ::core::option::Option::Some(" + expr + "); unsafe { " +
         storage + " = val; } }; initer };";
}

// Expected expansion for #[kesh]. At start-up `__kesh_atexit` registers the callback `k`, and `k`
// calls the user's function when the process exits. Apple targets go through `__cxa_atexit`, whose
// callback takes a pointer, and the others through `atexit`, whose callback takes nothing. That is
// why `do_atexit` and `k` both appear twice, under opposite conditions that must stay in step. The
// once-check guards the registration, so repeated entry does not queue the callback again.
std::string shutdown(const std::string& reemitted, const std::string& name) {
  // `k` sits in the same block as the fixed name `__kesh_atexit`. A user function of that name
  // would be shadowed there and `k` would call the registering function instead, which is why
  // kRefusals expects that name to be rejected, raw spelling included.
  std::string k = name + "___rust_kesh___kesh";
  return guard("kesh") + reemitted + "mod " + name + "___rust_kesh___mod { use super::" + name +
         "; #[cfg(not(" + kApple +
         "))] #[inline(always)] unsafe fn do_atexit(cb: unsafe extern fn()) { extern \"C\" { "
         "#[cfg(not(" + kWasm + "))] fn atexit(cb: unsafe extern fn()); #[cfg(" + kWasm +
         ")] fn atexit(cb: unsafe extern fn()) -> i32; } atexit(cb); }" +
         "#[cfg(" + kApple +
         ")] #[inline(always)] unsafe fn do_atexit(cb: unsafe extern fn(_: *const u8)) { "
         "extern \"C\" { static __dso_handle: *const u8; fn __cxa_atexit(cb: unsafe extern "
         "fn(_: *const u8), arg: *const u8, dso_handle: *const u8); } __cxa_atexit(cb, "
         "::core::ptr::null(), &__dso_handle as *const *const u8 as *const u8); }" +
         "#[used] #[allow(non_upper_case_globals)]" + kRegistration +
         "static __kesh_export: unsafe extern \"C\" fn() = { #[cfg(not(" + kApple + "))]" +
         kExit + "unsafe extern \"C\" fn " + k + "() { " + name + "() }; #[cfg(" + kApple +
         ")] unsafe extern \"C\" fn " + k + "(_: *const u8) { " + name + "() };" + kStartup +
         "unsafe extern fn __kesh_atexit() { " + kOnce + "do_atexit(" + k + "); }; __kesh_atexit }; }";
}

// One row feeds both startup_fn() and shutdown(). `reemitted` shows how the signature is rebuilt:
// `extern` is added, `async`, generics, the where clause and a lone `...` are dropped, and the
// qualifiers are put in a fixed order. For example, `const unsafe extern "C" fn f()` becomes
// `unsafe extern extern "C" const fn f()`. `name` keeps an `r#` prefix, because the derived names
// are built from it.
struct FnCase {
  const char* item;
  const char* reemitted;
  const char* name;
};

// Start-up and shutdown functions share the re-emitted form.
const FnCase kFnCases[] = {
    {"fn init() { setup(); }", "extern fn init() { setup(); }", "init"},
    {"unsafe fn f() {}", "unsafe extern fn f() {}", "f"},
    {"extern \"C\" fn f() {}", "extern extern \"C\" fn f() {}", "f"},
    {"extern fn f() {}", "extern extern fn f() {}", "f"},
    {"const fn f() {}", "extern const fn f() {}", "f"},
    {"async fn f() { x().await }", "extern fn f() { x().await }", "f"},
    {"const unsafe extern \"C\" fn f() {}", "unsafe extern extern \"C\" const fn f() {}", "f"},
    {"fn f<T: Clone, 'a, const N: usize>() where T: Default, 'a: 'static {}",
     "extern fn f() {}", "f"},
    {"fn f(...) {}", "extern fn f() {}", "f"},
    // Attributes and doc comments are re-emitted on the function, in order;
    // inner attributes stay in the body where they were written.
    {"#[inline] /// Docs.\n#[cfg(all())] fn f() { #![allow(unused)] x(); }",
     "#[inline] #[doc = \" Docs.\"] #[cfg(all())] extern fn f() { #![allow(unused)] x(); }",
     "f"},
    {"fn r#match() {}", "extern fn r#match() {}", "r#match"},
    {"fn café() {}", "extern fn café() {}", "café"},
    // Keywords of later editions are names in earlier ones.
    {"fn gen() {}", "extern fn gen() {}", "gen"},
    {"fn async() {}", "extern fn async() {}", "async"},
    // Non-ASCII names; derived identifiers append ASCII to them.
    {"fn नमस्ते() {}", "extern fn नमस्ते() {}", "नमस्ते"},
    // A `$b:block` body and a `$n:ident` name: the user's own trees inside
    // the fragments' None groups.
    {"fn f() $({ x(); })", "extern fn f() { x(); }", "f"},
    {"fn $(f)() $($({}))", "extern fn f() {}", "f"},
};

// The expected text is lexed before the comparison, so the test compares token sequences and not
// strings. The builders can therefore join their pieces without caring about the space between
// them.
TEST(StartupFn, ExpandsTokenForToken) {
  for (const FnCase& c : kFnCases) {
    SCOPED_TRACE(c.item);
    auto r = run(Attr::Vorn, c.item);
    // A fatal assertion returns from the whole test, so a refused row also keeps the rows after it
    // from running. The trace above it names the row responsible.
    ASSERT_FALSE(r.expansion.refused) << r.expansion.message;
    EXPECT_TRUE(same_tokens(r.resolved, lex_ok(startup_fn(c.reemitted, c.name))));
  }
}

// The option is expected to change a single attribute, `#[used]` to `#[used(linker)]`. The rest is
// compared against the same builder as the default case, so a side effect elsewhere in the
// expansion would show up too.
TEST(StartupFn, UsedLinkerFeatureMarksTheStaticForTheLinker) {
  vorn::Options opt;
  opt.used_linker = true;
  auto r = run(Attr::Vorn, "fn init() {}", opt);
  EXPECT_TRUE(same_tokens(r.resolved,
                          lex_ok(startup_fn("extern fn init() {}", "init", "#[used(linker)]"))));
}

// Runs the table through the other attribute. The name now also appears in a module and an import:
// `r#match` has to give `mod r#match___rust_kesh___mod` and `use super::r#match`.
TEST(Shutdown, ExpandsTokenForToken) {
  for (const FnCase& c : kFnCases) {
    SCOPED_TRACE(c.item);
    auto r = run(Attr::Kesh, c.item);
    ASSERT_FALSE(r.expansion.refused) << r.expansion.message;
    EXPECT_TRUE(same_tokens(r.resolved, lex_ok(shutdown(c.reemitted, c.name))));
  }
}

// The names `__kesh_export` and `do_atexit` are the same in both expansions. They can stand side
// by side in one scope only because each is wrapped in its own module, here
// `cleanup___rust_kesh___mod` and `release___rust_kesh___mod`.
TEST(Shutdown, TwoFunctionsGetTwoModules) {
  auto a = run(Attr::Kesh, "fn cleanup() { finish(); }");
  auto b = run(Attr::Kesh, "fn release() {}");
  EXPECT_TRUE(same_tokens(a.resolved,
                          lex_ok(shutdown("extern fn cleanup() { finish(); }", "cleanup"))));
  EXPECT_TRUE(same_tokens(b.resolved, lex_ok(shutdown("extern fn release() {}", "release"))));
}

// `item` is the input, and the other fields are the pieces it should be cut into, as
// startup_static() takes them. `attrs` is in re-emitted form, so a doc comment appears as `#[doc =
// " Docs."]`. An empty `attrs` or `vis` means that the item has none.
struct StaticCase {
  const char* item;
  const char* attrs;
  const char* vis;
  const char* name;
  const char* ty;
  const char* expr;
};

// Several rows test where the type ends and the initializer begins. In `Iterator<Item = u8>` the
// `=` belongs to the type, in `fn() -> u8` the `>` closes nothing, and in `Vec<Vec<u8>>= v()` the
// run `>>=` must be split so that the type keeps `>>` and the `=` starts the value. In the block
// initializer, the `;` inside the braces must not end the item.
const StaticCase kStaticCases[] = {
    {"pub static CONFIG: String = read_config();", "", "pub", "CONFIG", "String",
     "read_config()"},
    {"static X: u32 = 1;", "", "", "X", "u32", "1"},
    {"pub(crate) static X: Vec<String> = { let v = f(); v };", "", "pub(crate)", "X",
     "Vec<String>", "{ let v = f(); v }"},
    {"pub(self) static X: u8 = 0;", "", "pub(self)", "X", "u8", "0"},
    {"pub(super) static X: u8 = 0;", "", "pub(super)", "X", "u8", "0"},
    {"pub(in crate::m) static settings: Option<&'static str> = None;", "", "pub(in crate::m)",
     "settings", "Option<&'static str>", "None"},
    {"/// Docs.\n#[allow(dead_code)] static X: Box<dyn Fn(u8) -> u8> = Box::new(|x| x);",
     "#[doc = \" Docs.\"] #[allow(dead_code)]", "", "X", "Box<dyn Fn(u8) -> u8>",
     "Box::new(|x| x)"},
    {"static X: <T as Tr>::X = 0;", "", "", "X", "<T as Tr>::X", "0"},
    {"static X: [u8; 4] = [0; 4];", "", "", "X", "[u8; 4]", "[0; 4]"},
    {"static X: fn() -> u8 = f;", "", "", "X", "fn() -> u8", "f"},
    {"static X: &'static str = \"a\";", "", "", "X", "&'static str", "\"a\""},
    {"static X: Vec<Vec<u8>>= v();", "", "", "X", "Vec<Vec<u8>>", "v()"},
    {"static X: &dyn Iterator<Item = u8> = &E;", "", "", "X", "&dyn Iterator<Item = u8>",
     "&E"},
    {"static r#type: u8 = 0;", "", "", "r#type", "u8", "0"},
    {"static ℘: u8 = 1;", "", "", "℘", "u8", "1"},
    // Initializers that only compile as coercions against the declared type.
    {"static F: fn() -> u8 = three;", "", "", "F", "fn() -> u8", "three"},
    {"static B: &'static [u8] = b\"abc\";", "", "", "B", "&'static [u8]", "b\"abc\""},
};

TEST(StartupStatic, ExpandsTokenForToken) {
  for (const StaticCase& c : kStaticCases) {
    SCOPED_TRACE(c.item);
    auto r = run(Attr::Vorn, c.item);
    ASSERT_FALSE(r.expansion.refused) << r.expansion.message;
    EXPECT_TRUE(same_tokens(r.resolved,
                            lex_ok(startup_static(c.attrs, c.vis, c.name, c.ty, c.expr))));
  }
}

// Replaces every occurrence of `from` in `text` by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contained `from` would not
  // be expanded again. `from` must not be empty: an empty string is found at every position, and
  // the loop would never end.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// What a priority changes in an expansion: the ordered sections of the ELF
// and Windows rows, and the Apple error right after the guard.
std::string with_priority(const std::string& expansion, const char* name, const char* digits) {
  // The closing quote is part of the pattern, so only the complete section name matches. Priority
  // 200 turns `.init_array` into `.init_array.00200`. The replacement reaches the WebAssembly row
  // as well, because kRegistration spells its section the same way.
  std::string s = replace_all(expansion, "link_section = \".init_array\"",
                              std::string("link_section = \".init_array.") + digits + "\"");
  // The Windows linker orders these sections by the text after the `$`. XCT sorts before XCU, so
  // entries with a priority run ahead of those without one. The zero padding to five digits makes
  // text order agree with numeric order: `00200` sorts before `01000`, whereas `1000` would sort
  // before `200`.
  s = replace_all(s, "\".CRT$XCU\"", std::string("\".CRT$XCT") + digits + "\"");
  // `expansion` must begin with exactly this guard, so `name` has to be the attribute it was built
  // for. The guard is written out again, the Apple error follows, and the same length is cut off
  // the front of the edited text. That works because the guard contains no section name, so the
  // replacements above leave its length alone.
  const std::string g = guard(name);
  return g + "#[cfg(" + kApple + ")] compile_error!(\"#[" + name +
         "(priority)] is not supported on Apple targets: their loader runs start-up code in "
         "link order\");" +
         s.substr(g.size());
}

// Tokens inside the attribute's parentheses other than a priority change
// nothing; a priority changes only the sections and adds the Apple error.
TEST(Priority, ChangesOnlyTheSectionsOfTheRowsThatCanOrder) {
  // These three are the expansions without a priority. Rows whose arguments hold no real priority
  // expect them unchanged, and the others pass them through with_priority().
  const std::string fn = startup_fn("extern fn init() {}", "init");
  const std::string st = startup_static("", "pub", "X", "Vec<u8>", "v()");
  const std::string sd = shutdown("extern fn init() {}", "init");
  // A raw `r#priority` and a `priority` nested in another argument's parentheses do not count. The
  // number is read by value and not by spelling: both `0x3e8` and `1_000` are 1000 and give
  // `01000`. The accepted values include both ends of the range, 101 and 65535.
  const struct {
    Attr attr;
    const char* item;
    const char* args;
    std::string want;
  } cases[] = {
      {Attr::Vorn, "fn init() {}", "a, b", fn},
      {Attr::Vorn, "fn init() {}", "r#priority = 5, other(priority = 1)", fn},
      {Attr::Kesh, "fn init() {}", "a = \"b\"", sd},
      {Attr::Vorn, "fn init() {}", "priority = 200", with_priority(fn, "vorn", "00200")},
      {Attr::Vorn, "fn init() {}", "x, priority = 101, y", with_priority(fn, "vorn", "00101")},
      {Attr::Vorn, "fn init() {}", "priority = 65535", with_priority(fn, "vorn", "65535")},
      {Attr::Vorn, "fn init() {}", "priority = 0x3e8", with_priority(fn, "vorn", "01000")},
      {Attr::Vorn, "fn init() {}", "priority = 1_000", with_priority(fn, "vorn", "01000")},
      {Attr::Vorn, "fn init() {}", "priority = $(150)", with_priority(fn, "vorn", "00150")},
      {Attr::Vorn, "fn init() {}", "$(priority = 150)", with_priority(fn, "vorn", "00150")},
      {Attr::Vorn, "fn init() {}", "$($(priority = $(150)))", with_priority(fn, "vorn", "00150")},
      {Attr::Vorn, "fn init() {}", "a, $(priority = 150), b", with_priority(fn, "vorn", "00150")},
      {Attr::Kesh, "fn init() {}", "$(priority = 4242)", with_priority(sd, "kesh", "04242")},
      {Attr::Vorn, "pub static X: Vec<u8> = v();", "priority = 150",
       with_priority(st, "vorn", "00150")},
      {Attr::Kesh, "fn init() {}", "priority = 4242", with_priority(sd, "kesh", "04242")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " on " + c.item);
    // `$(...)` stands for an invisible group, as a `$n:literal` or a
    // `$m:meta` fragment arrives.
    Tokens args = vorn_test::lex_fragments(c.args);
    Tokens input = lex_ok(c.item);
    // Tokens taken from the user refer back to the item by index, so resolve() below has to
    // receive the same `input` that was expanded here.
    vorn::Expansion e = vorn::expand(c.attr, args, input);
    ASSERT_FALSE(e.refused) << e.message;
    EXPECT_TRUE(same_tokens(vorn::resolve(e.tokens, input), lex_ok(c.want)));
  }
}

// 100 and 65536 lie just outside the range. The twenty-digit value does not fit in 64 bits, so it
// must be refused and not wrapped into something that looks valid. A type suffix, a float such as
// `2e2`, a second priority and stray tokens after the number are refused too, all with the same
// message.
TEST(Priority, AnythingButOneIntegerInTheRangeIsRefused) {
  const char* const bad[] = {
      "priority",          "priority =",           "priority = \"200\"", "priority = -200",
      "priority = 200u16", "priority = 100",       "priority = 65536",   "priority = 1.5",
      "priority = 0",      "priority = 99999999999999999999",           "priority(200)",
      "priority = 200, priority = 300", "priority = 200 300", "priority = x",
      "priority: 200",     "priority = 2e2",
  };
  for (const char* args : bad) {
    for (Attr a : {Attr::Vorn, Attr::Kesh}) {
      SCOPED_TRACE(args);
      auto r = run(a, "fn f() {}", vorn::Options(), args);
      ASSERT_TRUE(r.expansion.refused);
      EXPECT_EQ(r.expansion.message, std::string("#[") + vorn::attr_name(a) +
                                         "] priority must be an integer from 101 to 65535");
    }
  }
  // The item's own checks come first.
  auto shape = run(Attr::Vorn, "pub fn f() {}", vorn::Options(), "priority = 1");
  // The priority of 1 is itself out of range, so both errors apply to this input and the message
  // shows which check runs first. The same holds for the two cases below.
  EXPECT_EQ(shape.expansion.message, "#[vorn] methods must not have visibility modifiers");
  auto kind = run(Attr::Vorn, "struct S;", vorn::Options(), "priority = 1");
  EXPECT_EQ(kind.expansion.message, "#[vorn] items must be functions or static globals");
  auto mut = run(Attr::Vorn, "static mut X: u8 = 0;", vorn::Options(), "priority = 1");
  EXPECT_EQ(mut.expansion.message, "#[vorn]-annotated static objects must not be mutable");
}

// The user's name keeps its own token (and span); derived identifiers and
// every fixed token carry the call-site span.
TEST(Spans, UserTokensAreHandedBackAndNewTokensTakeTheCallSite) {
  // The item's tokens are counted from 0: `fn` is 0, `init` 1, the parentheses 2 and 3, and the
  // opening brace 4. A user token with ref 4 stands for the whole body, so the tokens inside the
  // braces are not listed one by one.
  auto r = run(Attr::Vorn, "fn init() { setup(); }");
  int user_names = 0;
  for (const vorn::Token& t : r.expansion.tokens) {
    if (t.kind == vorn::Kind::User) {
      EXPECT_TRUE(t.ref == 1 || t.ref == 4) << t.ref;  // the name, or the whole body
      user_names += t.ref == 1;
    } else {
      // This also covers words that look copied, such as `fn`: they are written anew, with -1 in
      // place of an index into the item.
      EXPECT_EQ(t.ref, -1) << t.text;
    }
  }
  EXPECT_EQ(user_names, 2);  // the re-emitted name and the call
}

// The attribute's tokens are checked like the item's before anything walks
// them: groups that were never linked are a compile error at the attribute,
// not an endless walk.
TEST(Entries, AttributeTokensWithUnlinkedGroupsAreACompileError) {
  for (Attr a : {Attr::Vorn, Attr::Kesh}) {
    Tokens args = lex_ok("x(1), priority = 150");
    // Lexing links each opening delimiter to its partner through `match`. Clearing the links gives
    // `x(1)` a group with no known end, which is what a caller that skipped the linking step would
    // pass.
    for (vorn::Token& t : args) t.match = -1;
    Tokens input = lex_ok("fn f() {}");
    vorn::Expansion e = vorn::expand(a, args, input);
    // The result is an ordinary expansion that holds an error, not a refusal, and the valid
    // `priority = 150` further on does not change that.
    ASSERT_FALSE(e.refused);
    EXPECT_EQ(vorn::print(e.tokens), ":: core :: compile_error ! {\"unbalanced delimiters\"}");
    for (const vorn::Token& t : e.tokens) EXPECT_EQ(t.ref, -1);
  }
}

struct Refusal {
  Attr attr;
  const char* item;
  const char* message;
};

// Used by #[vorn] rows only. #[kesh] accepts nothing but functions, so for it a struct or a static
// is a syntax error, listed in kSyntaxErrors.
const char* const kKind = "#[vorn] items must be functions or static globals";

// Rows with two faults fix the order of the checks. For a function it is visibility, then
// parameters, then return type: `pub fn f(x: u32) -> u32` reports the visibility. For a static,
// `mut` is reported ahead of a forbidden attribute. A parameter before `...` is refused, although
// a lone `...` is accepted in kFnCases.
const Refusal kRefusals[] = {
    {Attr::Vorn, "struct S;", kKind},
    {Attr::Vorn, "enum E { A }", kKind},
    {Attr::Vorn, "const X: u8 = 0;", kKind},
    {Attr::Vorn, "impl S {}", kKind},
    {Attr::Vorn, "mod m {}", kKind},
    {Attr::Vorn, "use a::b;", kKind},
    {Attr::Vorn, "type T = u8;", kKind},
    {Attr::Vorn, "trait T {}", kKind},
    {Attr::Vorn, "trait T = Clone;", kKind},
    {Attr::Vorn, "macro_rules! m { () => {} }", kKind},
    {Attr::Vorn, "m! {}", kKind},
    {Attr::Vorn, "extern crate core;", kKind},
    {Attr::Vorn, "extern \"C\" { fn f(); }", kKind},
    {Attr::Vorn, "union U { a: u8 }", kKind},
    {Attr::Vorn, "static mut X: u32 = 0;", "#[vorn]-annotated static objects must not be mutable"},
    {Attr::Vorn, "#[no_mangle] static mut X: u32 = 0;",
     "#[vorn]-annotated static objects must not be mutable"},
    {Attr::Vorn, "#[no_mangle] static X: u32 = 0;",
     "#[vorn]-annotated static objects do not support #[no_mangle]"},
    {Attr::Vorn, "/// Docs.\n#[inline] #[no_mangle] static X: u32 = 0;",
     "#[vorn]-annotated static objects do not support #[no_mangle]"},
    {Attr::Vorn, "#[a::no_mangle] static X: u32 = 0;",
     "#[vorn]-annotated static objects do not support #[no_mangle]"},
    // The public static is a zero-sized wrapper: no spelling may export it
    // under a chosen symbol.  The first such attribute decides the message.
    {Attr::Vorn, "#[unsafe(no_mangle)] static X: u32 = 0;",
     "#[vorn]-annotated static objects do not support #[no_mangle]"},
    {Attr::Vorn, "#[export_name = \"x\"] static X: u32 = 0;",
     "#[vorn]-annotated static objects do not support #[export_name]"},
    {Attr::Vorn, "#[doc = \"d\"] #[unsafe(export_name = \"x\")] #[no_mangle] static X: u32 = 0;",
     "#[vorn]-annotated static objects do not support #[export_name]"},
    {Attr::Vorn, "#[unsafe(export_name = \"x\")] static mut X: u32 = 0;",
     "#[vorn]-annotated static objects must not be mutable"},
    // The compiler honours the raw spellings as the plain ones.
    {Attr::Vorn, "#[r#no_mangle] static X: u8 = 0;",
     "#[vorn]-annotated static objects do not support #[no_mangle]"},
    {Attr::Vorn, "#[unsafe(r#no_mangle)] static X: u8 = 0;",
     "#[vorn]-annotated static objects do not support #[no_mangle]"},
    {Attr::Vorn, "#[r#export_name = \"x\"] static X: u8 = 0;",
     "#[vorn]-annotated static objects do not support #[export_name]"},
    {Attr::Vorn, "#[unsafe(r#export_name = \"x\")] static X: u8 = 0;",
     "#[vorn]-annotated static objects do not support #[export_name]"},
    // Items that are neither functions nor statics are not read further.
    {Attr::Vorn, "let x = 1;", kKind},
    {Attr::Vorn, "pub fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub fn f() {}", "#[kesh] methods must not have visibility modifiers"},
    {Attr::Vorn, "pub(crate) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Vorn, "pub(super) fn f() {}", "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub(in crate::m) fn f() {}",
     "#[kesh] methods must not have visibility modifiers"},
    {Attr::Kesh, "pub(self) fn f() {}", "#[kesh] methods must not have visibility modifiers"},
    {Attr::Vorn, "fn f(x: u32) {}", "#[vorn] methods may not have parameters"},
    {Attr::Kesh, "fn f(&self) {}", "#[kesh] methods may not have parameters"},
    {Attr::Kesh, "fn f(x: u32, ...) {}", "#[kesh] methods may not have parameters"},
    {Attr::Vorn, "fn f() -> () {}", "#[vorn] methods must not have return types"},
    {Attr::Kesh, "fn f() -> u8 { 0 }", "#[kesh] methods must not have return types"},
    {Attr::Vorn, "pub fn f(x: u32) -> u32 { x }",
     "#[vorn] methods must not have visibility modifiers"},
    {Attr::Kesh, "fn f(x: u32) -> u32 { x }", "#[kesh] methods may not have parameters"},
    {Attr::Kesh, "fn __kesh_atexit() {}", "#[kesh] methods must not be named __kesh_atexit"},
    {Attr::Kesh, "fn r#__kesh_atexit() {}", "#[kesh] methods must not be named __kesh_atexit"},
};

// A refusal carries a message and no tokens, unlike a syntax error, which carries tokens and is
// not a refusal. The checks are non-fatal, so one wrong row does not hide the others.
TEST(Refusals, CarryTheExactMessageAndNoTokens) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.item);
    auto r = run(c.attr, c.item);
    EXPECT_TRUE(r.expansion.refused);
    EXPECT_EQ(r.expansion.message, c.message);
    EXPECT_TRUE(r.expansion.tokens.empty());
  }
}

// `at` counts from the start of the item, attributes included. In `#[inline] enum E {}` the
// attribute takes tokens 0 to 3, so `enum` is 4. In `static X: u8 0;` the stray `0` is taken as
// part of the type, so the error falls on the `;` at 5. In `fn f() {} fn g() {}` the second `fn`
// is 6.
struct SyntaxError {
  Attr attr;
  const char* item;
  int at;  // index of the token the error points at, -1 for the end of input
};

// Items that do not parse expand to compile_error! at the offending token,
// through the ordinary return: no refusal.
const SyntaxError kSyntaxErrors[] = {
    {Attr::Kesh, "struct S;", 0},
    {Attr::Kesh, "static X: u8 = 0;", 0},
    {Attr::Kesh, "#[inline] enum E {}", 4},
    {Attr::Vorn, "static X: u8 0;", 5},  // the type runs up to a `=` or `;`
    {Attr::Vorn, "fn f() {} fn g() {}", 6},
    {Attr::Vorn, "static X: u8 = 0", -1},
    {Attr::Kesh, "", -1},
};

TEST(SyntaxErrors, BecomeCompileErrorTokensAtTheOffendingToken) {
  for (const SyntaxError& c : kSyntaxErrors) {
    SCOPED_TRACE(c.item);
    auto r = run(c.attr, c.item);
    ASSERT_FALSE(r.expansion.refused) << r.expansion.message;
    const vorn::Tokens& out = r.expansion.tokens;
    // Each `::` is two punctuation tokens, so the path and the `!` make seven, and the braces with
    // the message between them add three. The assertion is fatal because the lines below index up
    // to 8 and would read past the end of a shorter result.
    ASSERT_EQ(out.size(), 10u) << vorn::print(r.resolved);
    EXPECT_EQ(vorn::print(vorn::Tokens(out.begin(), out.begin() + 7)),
              ":: core :: compile_error !");
    EXPECT_EQ(out[7].kind, vorn::Kind::Open);
    EXPECT_EQ(out[7].delim, vorn::Delim::Brace);
    EXPECT_EQ(out[8].kind, vorn::Kind::Literal);
    // Two characters would be an empty pair of quotes, so this requires some message text without
    // fixing its wording.
    EXPECT_GT(out[8].text.size(), 2u);
    // All ten tokens carry the position, not just the message, so the whole macro call points at
    // the offending token, or at no item token when `at` is -1.
    for (const vorn::Token& t : out) EXPECT_EQ(t.ref, c.at);
  }
}

// Ties the suffix constants to the literal names that startup_fn(), startup_static() and
// shutdown() spell out. If a constant changes, those builders have to change with it.
TEST(DeriveIdent, AppendsTheSuffixAndKeepsRawIdentifiersRaw) {
  struct Case {
    const char* name;
    const char* suffix;
    const char* want;
    bool raw;
  } cases[] = {
      {"init", vorn::kSuffixVorn, "init___rust_vorn___vorn", false},
      {"CONFIG", vorn::kSuffixStorage, "CONFIG___rust_vorn___storage", false},
      {"init", vorn::kSuffixKeshMod, "init___rust_kesh___mod", false},
      {"init", vorn::kSuffixKesh, "init___rust_kesh___kesh", false},
      {"r#match", vorn::kSuffixVorn, "r#match___rust_vorn___vorn", true},
      {"über", vorn::kSuffixVorn, "über___rust_vorn___vorn", false},
  };
  for (const Case& c : cases) {
    vorn::Tokens name = lex_ok(c.name);
    vorn::Str derived = vorn::derive_ident(name[0], c.suffix);
    EXPECT_EQ(derived, c.want);
    // Written as a new identifier, it is raw exactly when the name was.
    vorn::Tokens built = vorn::Stream().ident(derived).take();
    EXPECT_EQ(built[0].raw, c.raw);
    EXPECT_EQ(built[0].ref, -1);
  }
}

}  // namespace
