//! The conversion between the compiler's token streams and the engine (the
//! exchange is declared in macros/core/src/abi.h and abi.def), for
//! `vorn-macros`, which links the engine and calls this crate with it.  A
//! plain library that names `proc_macro` itself, so that cargo compiles it
//! beside the macro crate's build script rather than after it.  The item
//! goes to the engine as records, and its trees stay here; the engine
//! answers with Rust source whose holes name those trees by record index (the
//! holes are described once, in macros/core/src/template.h).
//! The source is lexed once by the compiler and the user's own trees go into
//! the holes, so their spans survive.  Anything out of place in the answer
//! becomes a compile error at the attribute, never a panic.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::str::FromStr;

/// `vorn_expand` of abi.h: the attribute, the switches, the version, the
/// attribute's records, the item's, and where the answer goes.
pub type Expand = unsafe extern "C" fn(
    u32,
    u32,
    *const u8,
    usize,
    *const u8,
    usize,
    *const u8,
    usize,
    *mut *mut u8,
    *mut usize,
) -> i32;

/// The engine's two C functions, `vorn_expand` and `vorn_free` (abi.h),
/// which the macro crate links.
#[derive(Clone, Copy)]
pub struct Engine {
    pub expand: Expand,
    pub free: unsafe extern "C" fn(*mut u8, usize),
}

// The constants of macros/core/src/abi.def (a test checks that they agree).
const RECORD_IDENT: u8 = 0;
const RECORD_PUNCT: u8 = 1;
const RECORD_LITERAL: u8 = 2;
const RECORD_OPEN: u8 = 3;
const RECORD_CLOSE: u8 = 4;
const FLAG_JOINT: u8 = 1;
/// The engine's switches, which the macro crate's features and the
/// compiler's version decide.
pub const FLAG_USED_LINKER: u32 = 1;
pub const FLAG_UNSAFE_SPELLINGS: u32 = 2;
pub const FLAG_TRACE: u32 = 4;
pub const FLAG_UNWIND_GUARD: u32 = 8;
const STATUS_OK: i32 = 0;
const STATUS_SYNTAX: i32 = 1;
const STATUS_REFUSED: i32 = 2;
const SYNTAX_HEADER_SIZE: usize = 4;

/// The deepest nesting of groups a template may have; the engine's own are
/// a dozen deep.
const MAX_TEMPLATE_DEPTH: usize = 64;

/// The attribute being expanded.
#[derive(Clone, Copy)]
pub enum Attr {
    Vorn = 0,
    Kesh = 1,
}

fn delimiter_code(d: Delimiter) -> u8 {
    match d {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

/// A token stream, flattened: one record per token, groups as open and close
/// records.
struct RecordedStream {
    records: Vec<u8>,
    /// The user's tree behind each record, which the expansion's holes may
    /// name (the item's and the attribute's): the group for an open record,
    /// nothing for a close record.
    trees: Vec<Option<TokenTree>>,
    /// The span that an error at each record points at.
    spans: Vec<Span>,
}

/// One input record: kind, flags, the text's length and the text.
fn record(records: &mut Vec<u8>, kind: u8, flags: u8, text: &str) {
    records.push(kind);
    records.push(flags);
    records.extend_from_slice(&(text.len() as u32).to_le_bytes());
    records.extend_from_slice(text.as_bytes());
}

impl RecordedStream {
    fn push(&mut self, kind: u8, flags: u8, text: &str, tree: Option<TokenTree>, span: Span) {
        record(&mut self.records, kind, flags, text);
        self.trees.push(tree);
        self.spans.push(span);
    }
}

/// The records of `stream`, its trees and their spans.
fn flatten(stream: TokenStream) -> RecordedStream {
    let mut flat = RecordedStream { records: Vec::new(), trees: Vec::new(), spans: Vec::new() };
    let mut iters = vec![stream.into_iter()];
    let mut groups: Vec<Group> = Vec::new();
    while let Some(iter) = iters.last_mut() {
        match iter.next() {
            Some(TokenTree::Group(g)) => {
                let code = delimiter_code(g.delimiter());
                let span = g.span();
                flat.push(RECORD_OPEN, code, "", Some(TokenTree::Group(g.clone())), span);
                iters.push(g.stream().into_iter());
                groups.push(g);
            }
            Some(TokenTree::Ident(i)) => {
                let text = i.to_string();
                let span = i.span();
                flat.push(RECORD_IDENT, 0, &text, Some(TokenTree::Ident(i)), span);
            }
            Some(TokenTree::Punct(p)) => {
                let mut buf = [0u8; 4];
                let text: &str = p.as_char().encode_utf8(&mut buf);
                let joint = if p.spacing() == Spacing::Joint { FLAG_JOINT } else { 0 };
                let span = p.span();
                flat.push(RECORD_PUNCT, joint, text, Some(TokenTree::Punct(p)), span);
            }
            Some(TokenTree::Literal(l)) => {
                let text = l.to_string();
                let span = l.span();
                flat.push(RECORD_LITERAL, 0, &text, Some(TokenTree::Literal(l)), span);
            }
            None => {
                iters.pop();
                if let Some(g) = groups.pop() {
                    let code = delimiter_code(g.delimiter());
                    flat.push(RECORD_CLOSE, code, "", None, g.span_close());
                }
            }
        }
    }
    flat
}

/// The engine's output buffer, released when this goes out of scope.
struct Answer {
    ptr: *mut u8,
    len: usize,
    free: unsafe extern "C" fn(*mut u8, usize),
}

impl Answer {
    fn bytes(&self) -> &[u8] {
        if self.ptr.is_null() {
            &[]
        } else {
            // SAFETY: the engine hands back `len` initialized bytes at `ptr`,
            // owned by us until `vorn_free`.
            unsafe { std::slice::from_raw_parts(self.ptr, self.len) }
        }
    }
}

impl Drop for Answer {
    fn drop(&mut self) {
        if !self.ptr.is_null() {
            // SAFETY: released exactly once, with the length it came with.
            unsafe { (self.free)(self.ptr, self.len) };
        }
    }
}

/// The record index that a hole `$N` names, when N is a decimal literal
/// naming a tree (`is_tree`).
fn hole_index(literal: &str, is_tree: impl Fn(usize) -> bool) -> Result<usize, String> {
    match literal.parse::<usize>() {
        Ok(i) if literal.bytes().all(|b| b.is_ascii_digit()) && is_tree(i) => Ok(i),
        _ => Err(format!("hole `${}` names no tree of the input", literal)),
    }
}

/// The user's tree at record `i` of the item's records followed by the
/// attribute's.
fn tree_at<'a>(
    item: &'a RecordedStream,
    args: &'a RecordedStream,
    i: usize,
) -> Option<&'a TokenTree> {
    let tree = match i.checked_sub(item.trees.len()) {
        None => item.trees.get(i),
        Some(j) => args.trees.get(j),
    };
    tree.and_then(Option::as_ref)
}

/// The tree of a hole `$"Nsuffix"`.
fn suffixed(
    inner: &str,
    flat: &RecordedStream,
    args: &RecordedStream,
) -> Result<TokenTree, String> {
    let digits = inner.bytes().take_while(u8::is_ascii_digit).count();
    let (index, suffix) = inner.split_at(digits);
    let word = |b: u8| b == b'_' || b.is_ascii_alphanumeric();
    let named = hole_index(index, |i| tree_at(flat, args, i).is_some())
        .ok()
        .filter(|_| !suffix.is_empty() && suffix.bytes().all(word))
        .and_then(|at| match tree_at(flat, args, at) {
            Some(TokenTree::Ident(ident)) => Some(ident),
            _ => None,
        });
    let made = named.and_then(|ident| {
        let name = ident.to_string();
        match name.strip_prefix("r#") {
            Some(raw) => Some(Ident::new_raw(&format!("{}{}", raw, suffix), ident.span())),
            // `$crate` takes no suffix; every name the compiler made does,
            // whatever its characters (`℘` is no letter, but a name).
            None if !name.starts_with('$') => {
                Some(Ident::new(&format!("{}{}", name, suffix), ident.span()))
            }
            None => None,
        }
    });
    match made {
        Some(ident) => Ok(TokenTree::Ident(ident)),
        None => Err(format!("hole `$\"{}\"` names no identifier with a suffix", inner)),
    }
}

/// The template with its holes filled.  Iterative over the template's
/// groups; a group without a hole inside is kept as the
/// compiler made it.
fn fill(
    template: TokenStream,
    flat: &RecordedStream,
    args: &RecordedStream,
) -> Result<TokenStream, String> {
    struct Level {
        trees: Vec<TokenTree>,
        group: Option<Group>,
        iter: proc_macro::token_stream::IntoIter,
        filled: bool,
    }
    let top = Level { trees: Vec::new(), group: None, iter: template.into_iter(), filled: false };
    let mut levels = vec![top];
    loop {
        let level = levels.last_mut().expect("the outermost level stays until the end");
        let tree = match level.iter.next() {
            Some(TokenTree::Group(g)) => {
                if levels.len() > MAX_TEMPLATE_DEPTH {
                    return Err("template nested too deeply".to_string());
                }
                let iter = g.stream().into_iter();
                levels.push(Level { trees: Vec::new(), group: Some(g), iter, filled: false });
                continue;
            }
            Some(TokenTree::Punct(p)) if p.as_char() == '$' => {
                level.filled = true;
                match level.iter.next() {
                    Some(TokenTree::Literal(l)) => {
                        let text = l.to_string();
                        match text.strip_prefix('"').and_then(|t| t.strip_suffix('"')) {
                            Some(inner) => suffixed(inner, flat, args)?,
                            None => {
                                let at = hole_index(&text, |i| tree_at(flat, args, i).is_some())?;
                                tree_at(flat, args, at).expect("hole_index checked it").clone()
                            }
                        }
                    }
                    Some(TokenTree::Ident(i)) => {
                        TokenTree::Ident(Ident::new(&i.to_string(), Span::mixed_site()))
                    }
                    _ => return Err("`$` without a hole after it in the template".to_string()),
                }
            }
            Some(tree) => tree,
            None => {
                let done = levels.pop().expect("a level is open");
                let g = match done.group {
                    Some(g) => g,
                    None => return Ok(done.trees.into_iter().collect()),
                };
                let parent = levels.last_mut().expect("a group has a parent level");
                if done.filled {
                    let mut filled = Group::new(g.delimiter(), done.trees.into_iter().collect());
                    filled.set_span(g.span());
                    parent.trees.push(TokenTree::Group(filled));
                    parent.filled = true;
                } else {
                    parent.trees.push(TokenTree::Group(g));
                }
                continue;
            }
        };
        level.trees.push(tree);
    }
}

/// `::core::compile_error! { "message" }`, every token at `span`.
fn compile_error(message: &str, span: Span) -> TokenStream {
    let punct = |c, spacing| {
        let mut p = Punct::new(c, spacing);
        p.set_span(span);
        TokenTree::Punct(p)
    };
    let mut literal = Literal::string(message);
    literal.set_span(span);
    let mut body = Group::new(Delimiter::Brace, TokenTree::Literal(literal).into());
    body.set_span(span);
    let trees = vec![
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        TokenTree::Ident(Ident::new("core", span)),
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        TokenTree::Ident(Ident::new("compile_error", span)),
        punct('!', Spacing::Alone),
        TokenTree::Group(body),
    ];
    trees.into_iter().collect()
}

/// A fault of the exchange itself, reported at the attribute.
fn internal_error(message: &str) -> TokenStream {
    compile_error(&format!("vorn: internal error: {}", message), Span::call_site())
}

/// The answer of a syntax error: the offending record (-1 for the end of the
/// input) and the message.
fn syntax_error(bytes: &[u8], flat: &RecordedStream) -> TokenStream {
    if bytes.len() < SYNTAX_HEADER_SIZE {
        return internal_error("truncated syntax error");
    }
    let at = i32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]]);
    let span = usize::try_from(at).ok().and_then(|i| flat.spans.get(i).copied());
    let message = String::from_utf8_lossy(&bytes[SYNTAX_HEADER_SIZE..]);
    compile_error(&message, span.unwrap_or_else(Span::call_site))
}

/// The expansion of `item` under `attr` with the attribute's own tokens
/// `args`, by `engine` with the switches `flags` (the `FLAG_` constants)
/// for the run-time crate of `version`, whose trace symbols it names.
pub fn expand(
    engine: Engine,
    attr: Attr,
    flags: u32,
    version: &str,
    args: TokenStream,
    item: TokenStream,
) -> TokenStream {
    let args = flatten(args);
    let flat = flatten(item);
    let mut answer = Answer { ptr: std::ptr::null_mut(), len: 0, free: engine.free };
    // SAFETY: the engine reads both record runs only for the call and hands
    // back a buffer that `answer` releases.
    let status = unsafe {
        (engine.expand)(
            attr as u32,
            flags,
            version.as_ptr(),
            version.len(),
            args.records.as_ptr(),
            args.records.len(),
            flat.records.as_ptr(),
            flat.records.len(),
            &mut answer.ptr,
            &mut answer.len,
        )
    };
    let text = || String::from_utf8_lossy(answer.bytes()).into_owned();
    match status {
        STATUS_OK => match std::str::from_utf8(answer.bytes()).map(TokenStream::from_str) {
            Ok(Ok(template)) => {
                fill(template, &flat, &args).unwrap_or_else(|why| internal_error(&why))
            }
            Ok(Err(_)) => internal_error(&format!("the expansion does not lex: {}", text())),
            Err(_) => internal_error("the expansion is not UTF-8"),
        },
        STATUS_SYNTAX => syntax_error(answer.bytes(), &flat),
        STATUS_REFUSED => {
            let message = text();
            drop(answer);
            panic!("{}", message);
        }
        _ if answer.ptr.is_null() => internal_error("the expansion engine ran out of memory"),
        _ => internal_error(&text()),
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    /// The value of `NAME` in core/src/abi.def, declared there as
    /// `VORN_<KIND>(NAME, value)`.
    fn def_value(name: &str) -> i64 {
        let def = include_str!("../../core/src/abi.def");
        let line = def
            .lines()
            .find(|l| l.starts_with("VORN_") && l.contains(&format!("({},", name)))
            .unwrap_or_else(|| panic!("{} is not declared in abi.def", name));
        let value = line.rsplit(',').next().unwrap().trim().trim_end_matches(')');
        value.parse().unwrap_or_else(|_| panic!("{} has no value in abi.def", name))
    }

    /// Both sides of the C boundary number the records, delimiters, flags,
    /// statuses and sizes alike.
    #[test]
    fn constants_match_the_declarations() {
        let bytes = [
            ("IDENT", RECORD_IDENT),
            ("PUNCT", RECORD_PUNCT),
            ("LITERAL", RECORD_LITERAL),
            ("OPEN", RECORD_OPEN),
            ("CLOSE", RECORD_CLOSE),
            ("FLAG_JOINT", FLAG_JOINT),
            ("PAREN", delimiter_code(Delimiter::Parenthesis)),
            ("BRACE", delimiter_code(Delimiter::Brace)),
            ("BRACKET", delimiter_code(Delimiter::Bracket)),
            ("NONE", delimiter_code(Delimiter::None)),
        ];
        for (name, value) in bytes {
            assert_eq!(def_value(name), value as i64, "{}", name);
        }
        let words = [
            ("ATTR_VORN", Attr::Vorn as i64),
            ("ATTR_KESH", Attr::Kesh as i64),
            ("FLAG_USED_LINKER", FLAG_USED_LINKER as i64),
            ("FLAG_UNSAFE_SPELLINGS", FLAG_UNSAFE_SPELLINGS as i64),
            ("FLAG_TRACE", FLAG_TRACE as i64),
            ("FLAG_UNWIND_GUARD", FLAG_UNWIND_GUARD as i64),
            ("OK", STATUS_OK as i64),
            ("SYNTAX", STATUS_SYNTAX as i64),
            ("REFUSED", STATUS_REFUSED as i64),
            ("SYNTAX_HEADER_SIZE", SYNTAX_HEADER_SIZE as i64),
        ];
        for (name, value) in words {
            assert_eq!(def_value(name), value, "{}", name);
        }
        let mut records = Vec::new();
        record(&mut records, RECORD_IDENT, 0, "abc");
        assert_eq!(records.len() as i64, def_value("RECORD_HEADER_SIZE") + 3);
        assert_eq!(&records[records.len() - 3..], b"abc");
    }

    #[test]
    fn holes_name_trees_of_the_input_only() {
        let is_tree = |i: usize| i < 3 && i != 2; // record 2 closes a group
        assert_eq!(hole_index("0", is_tree), Ok(0));
        assert_eq!(hole_index("1", is_tree), Ok(1));
        for bad in ["2", "3", "99999999999999999999999", "1u8", "0x1", "-1", "1.0", "\"1\""] {
            assert!(hole_index(bad, is_tree).is_err(), "{}", bad);
        }
    }
}
