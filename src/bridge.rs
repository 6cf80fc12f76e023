//! The conversion between the compiler's token streams and the engine's
//! token records (format: core/src/abi.h).  The engine names the user's
//! tokens by their record index; the bridge hands those tokens back as the
//! original `TokenTree`s, so their spans survive.  Both directions walk the
//! trees with an explicit stack, and the engine's answer is read with a check
//! on every record: anything out of place becomes a compile error at the
//! attribute, never a panic.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::str::FromStr;

extern "C" {
    fn vorn_expand(
        attr: u32,
        flags: u32,
        attr_input: *const u8,
        attr_len: usize,
        input: *const u8,
        input_len: usize,
        output: *mut *mut u8,
        output_len: *mut usize,
    ) -> i32;
    fn vorn_free(output: *mut u8, output_len: usize);
}

const FLAG_USED_LINKER: u32 = 1;
const STATUS_OK: i32 = 0;
const STATUS_REFUSED: i32 = 1;

#[derive(Clone, Copy)]
pub(crate) enum Attr {
    Vorn = 0,
    Kesh = 1,
}

/// Record kinds, as `vorn_record` in core/src/abi.h.
#[derive(Clone, Copy, PartialEq, Eq)]
enum Record {
    Ident = 0,
    Punct = 1,
    Literal = 2,
    Open = 3,
    Close = 4,
    User = 5,
    Text = 6,
}

impl Record {
    fn from_u8(b: u8) -> Option<Record> {
        Some(match b {
            0 => Record::Ident,
            1 => Record::Punct,
            2 => Record::Literal,
            3 => Record::Open,
            4 => Record::Close,
            5 => Record::User,
            6 => Record::Text,
            _ => return None,
        })
    }
}

fn delimiter_code(d: Delimiter) -> u8 {
    match d {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

fn delimiter_of(code: u8) -> Option<Delimiter> {
    Some(match code {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        3 => Delimiter::None,
        _ => return None,
    })
}

/// A token stream, flattened: one record per token, groups as open and close
/// records.
struct Flat {
    records: Vec<u8>,
    /// Kept for the item only, whose trees come back in the expansion.
    keep: bool,
    /// The user's tree behind each record: the group for an open record,
    /// nothing for a close record.
    trees: Vec<Option<TokenTree>>,
    /// The span that an error at each record points at.
    spans: Vec<Span>,
}

impl Flat {
    fn push(&mut self, kind: Record, flags: u8, text: &str, tree: Option<TokenTree>, span: Span) {
        self.records.push(kind as u8);
        self.records.push(flags);
        self.records.extend_from_slice(&(text.len() as u32).to_le_bytes());
        self.records.extend_from_slice(text.as_bytes());
        if self.keep {
            self.trees.push(tree);
            self.spans.push(span);
        }
    }
}

/// The records of `stream`, and with `keep` its trees and spans.
fn flatten(stream: TokenStream, keep: bool) -> Flat {
    let mut flat = Flat { records: Vec::new(), keep, trees: Vec::new(), spans: Vec::new() };
    let mut iters = vec![stream.into_iter()];
    let mut groups: Vec<Group> = Vec::new();
    while let Some(iter) = iters.last_mut() {
        match iter.next() {
            Some(TokenTree::Group(g)) => {
                let code = delimiter_code(g.delimiter());
                let span = g.span();
                flat.push(Record::Open, code, "", Some(TokenTree::Group(g.clone())), span);
                iters.push(g.stream().into_iter());
                groups.push(g);
            }
            Some(TokenTree::Ident(i)) => {
                let text = i.to_string();
                let span = i.span();
                flat.push(Record::Ident, 0, &text, Some(TokenTree::Ident(i)), span);
            }
            Some(TokenTree::Punct(p)) => {
                let mut buf = [0u8; 4];
                let text: &str = p.as_char().encode_utf8(&mut buf);
                let joint = (p.spacing() == Spacing::Joint) as u8;
                let span = p.span();
                flat.push(Record::Punct, joint, text, Some(TokenTree::Punct(p)), span);
            }
            Some(TokenTree::Literal(l)) => {
                let text = l.to_string();
                let span = l.span();
                flat.push(Record::Literal, 0, &text, Some(TokenTree::Literal(l)), span);
            }
            None => {
                iters.pop();
                if let Some(g) = groups.pop() {
                    let code = delimiter_code(g.delimiter());
                    flat.push(Record::Close, code, "", None, g.span_close());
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
            unsafe { vorn_free(self.ptr, self.len) };
        }
    }
}

/// One output record.
struct Out<'a> {
    kind: Record,
    flags: u8,
    at: i32,
    text: &'a str,
}

/// Reads output records one by one; every length is checked.
struct Reader<'a> {
    buf: &'a [u8],
}

impl<'a> Reader<'a> {
    fn next(&mut self) -> Result<Option<Out<'a>>, String> {
        if self.buf.is_empty() {
            return Ok(None);
        }
        if self.buf.len() < 10 {
            return Err("truncated output record".to_string());
        }
        let kind = Record::from_u8(self.buf[0])
            .ok_or_else(|| format!("unknown output record kind {}", self.buf[0]))?;
        let flags = self.buf[1];
        let at = i32::from_le_bytes([self.buf[2], self.buf[3], self.buf[4], self.buf[5]]);
        let len = u32::from_le_bytes([self.buf[6], self.buf[7], self.buf[8], self.buf[9]]) as usize;
        let rest = &self.buf[10..];
        if len > rest.len() {
            return Err("truncated output text".to_string());
        }
        let text = std::str::from_utf8(&rest[..len])
            .map_err(|_| "output text is not UTF-8".to_string())?;
        self.buf = &rest[len..];
        Ok(Some(Out { kind, flags, at, text }))
    }
}

/// True for text that may name an identifier: ASCII letters, digits and
/// `_`, not starting with a digit, and any other character outside ASCII.
/// The engine writes the user's own names followed by ASCII suffixes;
/// whether a name outside ASCII is an identifier is the compiler's call
/// (`ident`).
fn is_ident_text(text: &str) -> bool {
    let word = |c: char| c == '_' || c.is_ascii_alphanumeric() || !c.is_ascii();
    match text.chars().next() {
        Some(c) if word(c) && !c.is_ascii_digit() => text.chars().all(word),
        _ => false,
    }
}

/// A new identifier, after `is_ident_text`.  ASCII names are made directly;
/// any other name is handed to the compiler's lexer, which applies Unicode's
/// identifier rules, and must come back as that one identifier.
fn ident(text: &str, raw: bool, span: Span) -> Result<Ident, String> {
    if text.is_ascii() {
        return Ok(if raw { Ident::new_raw(text, span) } else { Ident::new(text, span) });
    }
    let source = if raw { format!("r#{}", text) } else { text.to_string() };
    let mut trees = TokenStream::from_str(&source).map(TokenStream::into_iter).ok();
    match (trees.as_mut().and_then(Iterator::next), trees.as_mut().and_then(Iterator::next)) {
        (Some(TokenTree::Ident(mut i)), None) if i.to_string() == source => {
            i.set_span(span);
            Ok(i)
        }
        _ => Err(format!("bad identifier `{}`", text)),
    }
}

/// Names that cannot be raw identifiers.
const RESERVED_RAW: [&str; 5] = ["_", "crate", "self", "super", "Self"];

/// The characters of `Punct`.
const PUNCT: &str = "=<>!~+-*/%^&|@.,;:#$?'";

/// A literal from its source text.  Plain strings and small integers are
/// made directly; anything else is handed to the compiler's lexer.
fn literal(text: &str) -> Result<Literal, String> {
    if let Some(body) = text.strip_prefix('"').and_then(|t| t.strip_suffix('"')) {
        if !body.contains('\\') && !body.contains('"') {
            return Ok(Literal::string(body));
        }
    } else if let Ok(n) = text.parse::<u64>() {
        return Ok(Literal::u64_unsuffixed(n));
    }
    Literal::from_str(text).map_err(|_| format!("bad literal `{}`", text))
}

/// What the answer is read into, once each record has passed its checks:
/// the compiler's tokens in the macro (`Tokens`), nothing in the unit tests
/// of the checks.  `at` is -1 (the call site) or a record of the input.
trait Build {
    type Tree;
    fn ident(&self, text: &str, raw: bool, at: i32) -> Result<Self::Tree, String>;
    fn punct(&self, c: char, joint: bool, at: i32) -> Self::Tree;
    fn literal(&self, text: &str, at: i32) -> Result<Self::Tree, String>;
    fn group(&self, delimiter: Delimiter, inner: Vec<Self::Tree>, at: i32) -> Self::Tree;
    /// The user's tree behind input record `at`, or `None` for a close record.
    fn user(&self, at: usize) -> Option<Self::Tree>;
    /// Fixed Rust source, tokenized.
    fn text(&self, text: &str) -> Result<Vec<Self::Tree>, String>;
}

/// Reads the engine's answer in one pass, checking each record before it is
/// built: every record well formed, every `at` inside the input (`records`
/// of them; a user record must name a tree), every identifier and
/// punctuation valid, every group closed by its own delimiter.
fn read<B: Build>(out: &[u8], records: usize, build: &B) -> Result<Vec<B::Tree>, String> {
    let mut stack: Vec<(Vec<B::Tree>, Delimiter, i32)> = Vec::new();
    let mut top: Vec<B::Tree> = Vec::new();
    let mut reader = Reader { buf: out };
    while let Some(rec) = reader.next()? {
        let inside = usize::try_from(rec.at).map(|i| i < records).unwrap_or(false);
        if rec.kind != Record::User && rec.kind != Record::Text && rec.at != -1 && !inside {
            return Err(format!("span of record {} outside the input", rec.at));
        }
        let tree = match rec.kind {
            Record::User => {
                let tree =
                    if inside && rec.text.is_empty() { build.user(rec.at as usize) } else { None };
                tree.ok_or_else(|| format!("user record {} names no tree of the input", rec.at))?
            }
            Record::Text => {
                let trees = build.text(rec.text)?;
                stack.last_mut().map(|g| &mut g.0).unwrap_or(&mut top).extend(trees);
                continue;
            }
            Record::Ident => {
                let raw = rec.flags & 1 != 0;
                if !is_ident_text(rec.text) || (raw && RESERVED_RAW.contains(&rec.text)) {
                    return Err(format!("bad identifier `{}`", rec.text));
                }
                build.ident(rec.text, raw, rec.at)?
            }
            Record::Punct => {
                let mut chars = rec.text.chars();
                match (chars.next(), chars.next()) {
                    (Some(c), None) if PUNCT.contains(c) => {
                        build.punct(c, rec.flags & 1 != 0, rec.at)
                    }
                    _ => return Err(format!("bad punctuation `{}`", rec.text)),
                }
            }
            Record::Literal => build.literal(rec.text, rec.at)?,
            Record::Open => {
                let delimiter = delimiter_of(rec.flags).ok_or("bad group delimiter")?;
                stack.push((Vec::new(), delimiter, rec.at));
                continue;
            }
            Record::Close => match stack.pop() {
                Some((inner, delimiter, at)) if delimiter_of(rec.flags) == Some(delimiter) => {
                    build.group(delimiter, inner, at)
                }
                _ => return Err("unbalanced groups in the output".to_string()),
            },
        };
        stack.last_mut().map(|g| &mut g.0).unwrap_or(&mut top).push(tree);
    }
    if !stack.is_empty() {
        return Err("unclosed group in the output".to_string());
    }
    Ok(top)
}

/// The compiler's tokens, with the spans of the flattened input.
struct Tokens<'a> {
    flat: &'a Flat,
}

impl Tokens<'_> {
    fn span(&self, at: i32) -> Span {
        usize::try_from(at)
            .ok()
            .and_then(|i| self.flat.spans.get(i).copied())
            .unwrap_or_else(Span::call_site)
    }
}

impl Build for Tokens<'_> {
    type Tree = TokenTree;
    fn ident(&self, text: &str, raw: bool, at: i32) -> Result<TokenTree, String> {
        ident(text, raw, self.span(at)).map(TokenTree::Ident)
    }
    fn punct(&self, c: char, joint: bool, at: i32) -> TokenTree {
        let mut p = Punct::new(c, if joint { Spacing::Joint } else { Spacing::Alone });
        p.set_span(self.span(at));
        TokenTree::Punct(p)
    }
    fn literal(&self, text: &str, at: i32) -> Result<TokenTree, String> {
        let mut l = literal(text)?;
        l.set_span(self.span(at));
        Ok(TokenTree::Literal(l))
    }
    fn group(&self, delimiter: Delimiter, inner: Vec<TokenTree>, at: i32) -> TokenTree {
        let mut g = Group::new(delimiter, inner.into_iter().collect());
        g.set_span(self.span(at));
        TokenTree::Group(g)
    }
    fn user(&self, at: usize) -> Option<TokenTree> {
        self.flat.trees.get(at).cloned().flatten()
    }
    fn text(&self, text: &str) -> Result<Vec<TokenTree>, String> {
        TokenStream::from_str(text)
            .map(|tokens| tokens.into_iter().collect())
            .map_err(|_| format!("fixed text does not tokenize: {}", text))
    }
}

/// `::core::compile_error! { "vorn: internal error: ..." }` at the attribute:
/// the engine's own internal messages and the bridge's alike.
fn internal_error(message: &str) -> TokenStream {
    let text = format!("vorn: internal error: {}", message);
    let trees = vec![
        TokenTree::Punct(Punct::new(':', Spacing::Joint)),
        TokenTree::Punct(Punct::new(':', Spacing::Alone)),
        TokenTree::Ident(Ident::new("core", Span::call_site())),
        TokenTree::Punct(Punct::new(':', Spacing::Joint)),
        TokenTree::Punct(Punct::new(':', Spacing::Alone)),
        TokenTree::Ident(Ident::new("compile_error", Span::call_site())),
        TokenTree::Punct(Punct::new('!', Spacing::Alone)),
        TokenTree::Group(Group::new(
            Delimiter::Brace,
            TokenStream::from(TokenTree::Literal(Literal::string(&text))),
        )),
    ];
    trees.into_iter().collect()
}

pub(crate) fn expand(attr: Attr, args: TokenStream, item: TokenStream) -> TokenStream {
    let args = flatten(args, false);
    let flat = flatten(item, true);
    let flags = if cfg!(feature = "used_linker") { FLAG_USED_LINKER } else { 0 };
    let mut answer = Answer { ptr: std::ptr::null_mut(), len: 0 };
    // SAFETY: the engine reads both record runs only for the call and hands
    // back a buffer that `answer` releases.
    let status = unsafe {
        vorn_expand(
            attr as u32,
            flags,
            args.records.as_ptr(),
            args.records.len(),
            flat.records.as_ptr(),
            flat.records.len(),
            &mut answer.ptr,
            &mut answer.len,
        )
    };
    match status {
        STATUS_OK => match read(answer.bytes(), flat.trees.len(), &Tokens { flat: &flat }) {
            Ok(trees) => trees.into_iter().collect(),
            Err(why) => internal_error(&why),
        },
        STATUS_REFUSED => {
            let message = String::from_utf8_lossy(answer.bytes()).into_owned();
            drop(answer);
            panic!("{}", message);
        }
        _ if answer.ptr.is_null() => internal_error("the expansion engine ran out of memory"),
        _ => internal_error(&String::from_utf8_lossy(answer.bytes())),
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn rec(kind: u8, flags: u8, at: i32, text: &str) -> Vec<u8> {
        let mut o = vec![kind, flags];
        o.extend_from_slice(&at.to_le_bytes());
        o.extend_from_slice(&(text.len() as u32).to_le_bytes());
        o.extend_from_slice(text.as_bytes());
        o
    }

    fn cat(parts: &[Vec<u8>]) -> Vec<u8> {
        parts.concat()
    }

    /// Reads answers without building anything: the compiler's token types
    /// exist only inside a macro call.
    struct Checks<F: Fn(usize) -> bool>(F);

    impl<F: Fn(usize) -> bool> Build for Checks<F> {
        type Tree = ();
        fn ident(&self, _: &str, _: bool, _: i32) -> Result<(), String> {
            Ok(())
        }
        fn punct(&self, _: char, _: bool, _: i32) {}
        fn literal(&self, _: &str, _: i32) -> Result<(), String> {
            Ok(())
        }
        fn group(&self, _: Delimiter, _: Vec<()>, _: i32) {}
        fn user(&self, at: usize) -> Option<()> {
            (self.0)(at).then_some(())
        }
        fn text(&self, _: &str) -> Result<Vec<()>, String> {
            Ok(Vec::new())
        }
    }

    fn check(out: &[u8], records: usize, is_tree: impl Fn(usize) -> bool) -> Result<(), String> {
        read(out, records, &Checks(is_tree)).map(|_| ())
    }

    /// The value of `NAME = N` in core/src/abi.h.
    fn c_value(name: &str) -> i64 {
        let header = include_str!("../core/src/abi.h");
        let at = header
            .match_indices(name)
            .map(|(at, _)| at + name.len())
            .find(|&end| header[end..].trim_start().starts_with('='))
            .unwrap_or_else(|| panic!("{} is not defined in abi.h", name));
        let value = header[at..].trim_start()[1..].trim_start();
        let digits: String = value.chars().take_while(char::is_ascii_digit).collect();
        digits.parse().unwrap_or_else(|_| panic!("{} has no value in abi.h", name))
    }

    /// Both sides of the C boundary number the records, delimiters, flags
    /// and statuses alike.
    #[test]
    fn constants_match_the_c_header() {
        let records = [
            ("VORN_RECORD_IDENT", Record::Ident),
            ("VORN_RECORD_PUNCT", Record::Punct),
            ("VORN_RECORD_LITERAL", Record::Literal),
            ("VORN_RECORD_OPEN", Record::Open),
            ("VORN_RECORD_CLOSE", Record::Close),
            ("VORN_RECORD_USER", Record::User),
            ("VORN_RECORD_TEXT", Record::Text),
        ];
        for (name, kind) in records {
            assert_eq!(c_value(name), kind as i64, "{}", name);
            assert!(Record::from_u8(kind as u8) == Some(kind), "{}", name);
        }
        assert!(Record::from_u8(records.len() as u8).is_none());
        let delimiters = [
            ("VORN_PAREN", Delimiter::Parenthesis),
            ("VORN_BRACE", Delimiter::Brace),
            ("VORN_BRACKET", Delimiter::Bracket),
            ("VORN_NONE", Delimiter::None),
        ];
        for (name, d) in delimiters {
            assert_eq!(c_value(name), delimiter_code(d) as i64, "{}", name);
            assert_eq!(delimiter_of(delimiter_code(d)), Some(d), "{}", name);
        }
        assert_eq!(c_value("VORN_ATTR_VORN"), Attr::Vorn as i64);
        assert_eq!(c_value("VORN_ATTR_KESH"), Attr::Kesh as i64);
        assert_eq!(c_value("VORN_FLAG_USED_LINKER"), FLAG_USED_LINKER as i64);
        assert_eq!(c_value("VORN_OK"), STATUS_OK as i64);
        assert_eq!(c_value("VORN_REFUSED"), STATUS_REFUSED as i64);
    }

    /// Answers for an input of three records, of which record 2 closes a
    /// group: each is refused with a reason, none panics.
    #[test]
    fn malformed_answers_are_errors_not_panics() {
        let good =
            cat(&[rec(3, 1, -1, ""), rec(0, 0, 0, "x"), rec(5, 0, 1, ""), rec(4, 1, -1, "")]);
        assert_eq!(check(&good, 3, |i| i != 2), Ok(()));
        let cases: &[(&str, Vec<u8>, &str)] = &[
            ("a header cut short", good[..5].to_vec(), "truncated output record"),
            ("a text cut short", rec(0, 0, -1, "abc")[..11].to_vec(), "truncated output text"),
            ("an unknown kind", rec(7, 0, -1, ""), "unknown output record kind 7"),
            (
                "text that is not UTF-8",
                cat(&[
                    vec![0, 0],
                    (-1i32).to_le_bytes().to_vec(),
                    1u32.to_le_bytes().to_vec(),
                    vec![0xff],
                ]),
                "output text is not UTF-8",
            ),
            (
                "a user record past the input",
                rec(5, 0, 3, ""),
                "user record 3 names no tree of the input",
            ),
            (
                "a user record at the call site",
                rec(5, 0, -1, ""),
                "user record -1 names no tree of the input",
            ),
            (
                "a user record naming a close",
                rec(5, 0, 2, ""),
                "user record 2 names no tree of the input",
            ),
            ("a span past the input", rec(0, 0, 9, "x"), "span of record 9 outside the input"),
            ("a negative span", rec(1, 0, -2, "+"), "span of record -2 outside the input"),
            ("an identifier with a blank", rec(0, 0, -1, "a b"), "bad identifier `a b`"),
            ("an empty identifier", rec(0, 0, -1, ""), "bad identifier ``"),
            ("a raw `self`", rec(0, 1, -1, "self"), "bad identifier `self`"),
            ("two punctuation characters", rec(1, 0, -1, "::"), "bad punctuation `::`"),
            ("a letter as punctuation", rec(1, 0, -1, "a"), "bad punctuation `a`"),
            (
                "an unknown delimiter",
                cat(&[rec(3, 4, -1, ""), rec(4, 4, -1, "")]),
                "bad group delimiter",
            ),
            ("a stray close", rec(4, 0, -1, ""), "unbalanced groups in the output"),
            (
                "mismatched delimiters",
                cat(&[rec(3, 0, -1, ""), rec(4, 2, -1, "")]),
                "unbalanced groups in the output",
            ),
            ("an open group", rec(3, 0, -1, ""), "unclosed group in the output"),
        ];
        for (what, answer, reason) in cases {
            assert_eq!(check(answer, 3, |i| i != 2), Err(reason.to_string()), "{}", what);
        }
    }

    #[test]
    fn identifiers_are_checked_like_the_compiler_does() {
        for ok in ["x", "_x", "über", "a1", "_", "℘___rust_vorn___storage", "नमस्ते"]
        {
            assert!(is_ident_text(ok), "{}", ok);
        }
        for bad in ["1a", "a-b", "", "a b", "\"x\"", "ü-"] {
            assert!(!is_ident_text(bad), "{}", bad);
        }
    }
}
