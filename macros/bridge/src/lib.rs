//! The conversion between the compiler's token streams and the engine (the
//! exchange is declared in macros/core/src/abi.h and abi.def), for
//! `vorn-macros`, which links the engine and calls this crate with it.  A
//! plain library that names `proc_macro` itself, so that cargo compiles it
//! beside the macro crate's build script rather than after it.  The item
//! goes to the engine as records, and its trees stay here; the engine
//! answers with Rust source whose holes name those trees by record index (the
//! holes are described once, in macros/core/src/template.h).
//! The source is cut at its holes, the compiler lexes each run of text
//! between them in one call, only the groups that hold a hole are rebuilt
//! here, and the user's own trees go into the holes, so their spans survive.
//! Anything out of place in the answer becomes a compile error at the
//! attribute, never a panic.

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
const SEGMENT_RUN: u8 = 0;
const SEGMENT_OPEN: u8 = 1;
const SEGMENT_CLOSE: u8 = 2;
const SEGMENT_TREE: u8 = 3;
const SEGMENT_SUFFIXED: u8 = 4;
const SEGMENT_MIXED: u8 = 5;
const SEGMENT_SIZE: usize = 9;
const CUT_TRAILER_SIZE: usize = 8;

/// The deepest nesting of groups a template may have; the engine's own are
/// a dozen deep, and the engine's cut refuses deeper ones too.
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

/// The records of `stream`, its trees and their spans.  With `bodies`
/// whole, a brace group at the stream's top level (looking through None
/// groups, in which macro fragments arrive) goes as its open and close
/// records alone: a function's body or a static's block, whose tokens the
/// engine never reads and only hands back whole, as a hole; the bridge pays
/// for every record it writes.
fn flatten(stream: TokenStream, bodies: bool) -> RecordedStream {
    let mut flat = RecordedStream { records: Vec::new(), trees: Vec::new(), spans: Vec::new() };
    let mut iters = vec![stream.into_iter()];
    let mut groups: Vec<Group> = Vec::new();
    // How many of `groups` are delimited: the top level is at none.
    let mut delimited = 0;
    while let Some(iter) = iters.last_mut() {
        match iter.next() {
            Some(TokenTree::Group(g)) => {
                let delimiter = g.delimiter();
                let code = delimiter_code(delimiter);
                let span = g.span();
                flat.push(RECORD_OPEN, code, "", Some(TokenTree::Group(g.clone())), span);
                if bodies && delimited == 0 && delimiter == Delimiter::Brace {
                    flat.push(RECORD_CLOSE, code, "", None, g.span_close());
                    continue;
                }
                if delimiter != Delimiter::None {
                    delimited += 1;
                }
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
                    if g.delimiter() != Delimiter::None {
                        delimited -= 1;
                    }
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

/// The identifier of a hole `$"Nsuffix"`: the user's identifier at record
/// N (`ident_at`) with the suffix, in its span.
fn suffixed(inner: &str, ident_at: impl Fn(usize) -> Option<Ident>) -> Result<Ident, String> {
    let digits = inner.bytes().take_while(u8::is_ascii_digit).count();
    let (index, suffix) = inner.split_at(digits);
    let word = |b: u8| b == b'_' || b.is_ascii_alphanumeric();
    let named = hole_index(index, |i| ident_at(i).is_some())
        .ok()
        .filter(|_| !suffix.is_empty() && suffix.bytes().all(word))
        .and_then(ident_at);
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
    made.ok_or_else(|| format!("hole `$\"{}\"` names no identifier with a suffix", inner))
}

/// The little-endian number of four bytes at `at` in the answer (abi.def),
/// which the caller has checked holds them.
fn u32_at(bytes: &[u8], at: usize) -> u32 {
    u32::from_le_bytes([bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]])
}

/// A step of the template's filling, in order: the engine's cut of it
/// (abi.def), read by `read_cut`.
#[derive(Clone, Copy, Debug, PartialEq)]
enum Segment<'t> {
    /// Template text without a hole, whole trees only: lexed by the compiler
    /// in one call.
    Run(&'t str),
    /// A group that holds a hole opens; its text up to the next segment is
    /// in runs and holes of its own.
    Open(Delimiter),
    /// The innermost open group closes.
    Close,
    /// `$N`: the user's tree at record N.
    Tree(&'t str),
    /// `$"Nsuffix"`, the text between the quotes.
    Suffixed(&'t str),
    /// `$name`: a generated local.
    Mixed(&'t str),
}

/// The answer of an expansion: the template and its cut, checked before
/// anything is built from them: every segment within the template and on
/// its characters' boundaries, the groups balanced and at most
/// MAX_TEMPLATE_DEPTH deep, every generated local a name.
fn read_cut(answer: &[u8]) -> Result<(&str, Vec<Segment<'_>>), String> {
    let word = |at: usize| u32_at(answer, at) as usize;
    let n = answer.len();
    let fits = |len: usize, count: usize| {
        count.checked_mul(SEGMENT_SIZE).and_then(|t| t.checked_add(len + CUT_TRAILER_SIZE))
            == Some(n)
    };
    if n < CUT_TRAILER_SIZE || word(n - 8) > n || !fits(word(n - 8), word(n - 4)) {
        return Err("the expansion's cut does not fit the answer".to_string());
    }
    let (len, count) = (word(n - 8), word(n - 4));
    let text = std::str::from_utf8(&answer[..len])
        .map_err(|_| "the expansion is not UTF-8".to_string())?;
    let mut segments = Vec::with_capacity(count);
    let mut depth = 0;
    for k in 0..count {
        let at = len + k * SEGMENT_SIZE;
        let (start, end) = (word(at + 1), word(at + 5));
        let piece = || {
            text.get(start..end)
                .ok_or_else(|| format!("a segment outside the template: {}..{}", start, end))
        };
        segments.push(match answer[at] {
            SEGMENT_RUN => Segment::Run(piece()?),
            SEGMENT_OPEN => {
                depth += 1;
                if depth > MAX_TEMPLATE_DEPTH {
                    return Err("template nested too deeply".to_string());
                }
                match start {
                    0 => Segment::Open(Delimiter::Parenthesis),
                    1 => Segment::Open(Delimiter::Brace),
                    2 => Segment::Open(Delimiter::Bracket),
                    _ => return Err(format!("a group with delimiter {}", start)),
                }
            }
            SEGMENT_CLOSE if depth > 0 => {
                depth -= 1;
                Segment::Close
            }
            SEGMENT_TREE => Segment::Tree(piece()?),
            SEGMENT_SUFFIXED => Segment::Suffixed(piece()?),
            SEGMENT_MIXED => {
                let name = piece()?;
                let first = name.bytes().next();
                if first.map_or(true, |b| b.is_ascii_digit())
                    || !name.bytes().all(|b| b == b'_' || b.is_ascii_alphanumeric())
                {
                    return Err(format!("hole `${}` is no generated name", name));
                }
                Segment::Mixed(name)
            }
            kind => return Err(format!("a segment of kind {} in the cut", kind)),
        });
    }
    if depth != 0 {
        return Err("the expansion does not lex: unbalanced delimiters".to_string());
    }
    Ok((text, segments))
}

/// The trees of one level of the expansion as they are made: streams that
/// the compiler lexed or built and single trees, joined once at the end.
#[derive(Default)]
struct Level {
    streams: Vec<TokenStream>,
    trees: Vec<TokenTree>,
    delimiter: Option<Delimiter>,
}

impl Level {
    fn stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            self.streams.push(self.trees.drain(..).collect());
        }
        self.streams.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            self.streams.push(self.trees.drain(..).collect());
        }
        if self.streams.len() == 1 {
            return self.streams.pop().expect("one stream");
        }
        self.streams.into_iter().collect()
    }
}

/// A run of nothing but blanks, `()` and `;`, as the trees the compiler would
/// lex from it (call-site spans, each `;` alone), pushed to `trees`; false for
/// any other run, which is left to the compiler.  Between holes such runs
/// are common (a call's empty arguments, a statement's end), and a call
/// of `from_str` costs more than the trees.
fn short_run(run: &str, trees: &mut Vec<TokenTree>) -> bool {
    let bytes = run.as_bytes();
    if !bytes.iter().all(|&b| matches!(b, b'(' | b')' | b';') || b.is_ascii_whitespace()) {
        return false;
    }
    let kept = trees.len();
    let mut i = 0;
    while i < bytes.len() {
        match bytes[i] {
            b'(' if bytes.get(i + 1) == Some(&b')') => {
                trees
                    .push(TokenTree::Group(Group::new(Delimiter::Parenthesis, TokenStream::new())));
                i += 2;
            }
            // Lexed, a `;` before another is joint.
            b';' if bytes.get(i + 1) != Some(&b';') => {
                trees.push(TokenTree::Punct(Punct::new(';', Spacing::Alone)));
                i += 1;
            }
            b if b.is_ascii_whitespace() => i += 1,
            _ => {
                trees.truncate(kept);
                return false;
            }
        }
    }
    true
}

/// The template with its holes filled: every run of text between holes
/// lexed by the compiler in one call, each group that holds a hole built
/// from its runs and holes, the user's trees put in as they came.
fn fill(
    text: &str,
    cut: Vec<Segment<'_>>,
    flat: &RecordedStream,
    args: &RecordedStream,
) -> Result<TokenStream, String> {
    let mut levels = vec![Level::default()];
    for segment in cut {
        let level = levels.last_mut().expect("the outermost level stays until the end");
        match segment {
            Segment::Run(run) => {
                if !short_run(run, &mut level.trees) {
                    let lexed = TokenStream::from_str(run)
                        .map_err(|_| format!("the expansion does not lex: {}", text))?;
                    level.stream(lexed);
                }
            }
            Segment::Open(delimiter) => {
                levels.push(Level { delimiter: Some(delimiter), ..Level::default() })
            }
            Segment::Close => {
                let done = levels.pop().expect("read_cut closes only what it opened");
                let delimiter = done.delimiter.expect("the outermost level never closes");
                let group = Group::new(delimiter, done.finish());
                let parent = levels.last_mut().expect("a group has a parent level");
                parent.trees.push(TokenTree::Group(group));
            }
            Segment::Tree(index) => {
                let at = hole_index(index, |i| tree_at(flat, args, i).is_some())?;
                level.trees.push(tree_at(flat, args, at).expect("hole_index checked it").clone());
            }
            Segment::Suffixed(inner) => {
                let ident_at = |i| match tree_at(flat, args, i) {
                    Some(TokenTree::Ident(ident)) => Some(ident.clone()),
                    _ => None,
                };
                level.trees.push(TokenTree::Ident(suffixed(inner, ident_at)?));
            }
            Segment::Mixed(name) => {
                level.trees.push(TokenTree::Ident(Ident::new(name, Span::mixed_site())))
            }
        }
    }
    Ok(levels.pop().expect("the outermost level").finish())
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
    let at = u32_at(bytes, 0) as i32;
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
    let args = flatten(args, false);
    let flat = flatten(item, true);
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
        STATUS_OK => read_cut(answer.bytes())
            .and_then(|(template, cut)| fill(template, cut, &flat, &args))
            .unwrap_or_else(|why| internal_error(&why)),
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
        // `SEGMENT(NAME` names a segment's kind, whose names the records' share.
        let declared = |l: &str| match name.strip_prefix("SEGMENT(") {
            Some(kind) => l.starts_with(&format!("VORN_SEGMENT({},", kind)),
            None => !l.starts_with("VORN_SEGMENT") && l.contains(&format!("({},", name)),
        };
        let line = def
            .lines()
            .find(|l| l.starts_with("VORN_") && declared(l))
            .unwrap_or_else(|| panic!("{} is not declared in abi.def", name));
        let line = line.split("/*").next().unwrap().trim();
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
            ("SEGMENT_SIZE", SEGMENT_SIZE as i64),
            ("CUT_TRAILER_SIZE", CUT_TRAILER_SIZE as i64),
            ("MAX_TEMPLATE_DEPTH", MAX_TEMPLATE_DEPTH as i64),
        ];
        for (name, value) in words {
            assert_eq!(def_value(name), value, "{}", name);
        }
        let segments = [
            ("RUN", SEGMENT_RUN),
            ("OPEN", SEGMENT_OPEN),
            ("CLOSE", SEGMENT_CLOSE),
            ("TREE", SEGMENT_TREE),
            ("SUFFIXED", SEGMENT_SUFFIXED),
            ("MIXED", SEGMENT_MIXED),
        ];
        for (name, value) in segments {
            assert_eq!(def_value(&format!("SEGMENT({}", name)), value as i64, "{}", name);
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

    /// An answer: the template, its segments, the trailer (abi.def).
    fn answer(text: &str, segments: &[(u8, u32, u32)]) -> Vec<u8> {
        let mut a = text.as_bytes().to_vec();
        for &(kind, start, end) in segments {
            a.push(kind);
            a.extend_from_slice(&start.to_le_bytes());
            a.extend_from_slice(&end.to_le_bytes());
        }
        a.extend_from_slice(&(text.len() as u32).to_le_bytes());
        a.extend_from_slice(&(segments.len() as u32).to_le_bytes());
        a
    }

    /// The engine's cut, read as it is (the engine's tests check the cut
    /// itself), and refused whole where it does not fit the template.
    #[test]
    fn the_cut_is_read_and_checked() {
        use Segment::*;
        const BRACE: u32 = 1;
        let text = "fn $1 () { $x }";
        let ok = answer(
            text,
            &[
                (SEGMENT_RUN, 0, 3),
                (SEGMENT_TREE, 4, 5),
                (SEGMENT_RUN, 5, 9),
                (SEGMENT_OPEN, BRACE, 0),
                (SEGMENT_RUN, 10, 11),
                (SEGMENT_MIXED, 12, 13),
                (SEGMENT_RUN, 13, 14),
                (SEGMENT_CLOSE, 0, 0),
                (SEGMENT_RUN, 15, 15),
            ],
        );
        let want = [
            Run("fn "),
            Tree("1"),
            Run(" () "),
            Open(Delimiter::Brace),
            Run(" "),
            Mixed("x"),
            Run(" "),
            Close,
            Run(""),
        ];
        assert_eq!(read_cut(&ok), Ok((text, want.to_vec())));
        let deep: Vec<_> = (0..=MAX_TEMPLATE_DEPTH as u32).map(|_| (SEGMENT_OPEN, 0, 0)).collect();
        let faulty: &[(&str, Vec<u8>, &str)] = &[
            ("no trailer", b"fn".to_vec(), "does not fit"),
            ("a short table", ok[..ok.len() - 9].to_vec(), "does not fit"),
            ("outside", answer(text, &[(SEGMENT_RUN, 3, 99)]), "outside"),
            ("backwards", answer(text, &[(SEGMENT_RUN, 3, 2)]), "outside"),
            ("inside a character", answer("é", &[(SEGMENT_RUN, 0, 1)]), "outside"),
            ("a close too many", answer(text, &[(SEGMENT_CLOSE, 0, 0)]), "kind 2"),
            ("left open", answer(text, &[(SEGMENT_OPEN, BRACE, 0)]), "unbalanced"),
            ("a None group", answer(text, &[(SEGMENT_OPEN, 3, 0)]), "delimiter 3"),
            ("an unknown kind", answer(text, &[(9, 0, 0)]), "kind 9"),
            ("a local that is no name", answer("1x", &[(SEGMENT_MIXED, 0, 2)]), "no generated"),
            ("an empty local", answer("", &[(SEGMENT_MIXED, 0, 0)]), "no generated"),
            ("too deep", answer(text, &deep), "nested too deeply"),
        ];
        for (what, bytes, why) in faulty {
            match read_cut(bytes) {
                Err(e) => assert!(e.contains(why), "{}: {}", what, e),
                Ok(cut) => panic!("{} is read: {:?}", what, cut),
            }
        }
        let not_utf8 = answer("\u{ff}", &[]);
        let mut bad = not_utf8.clone();
        bad[0] = 0xff;
        assert!(read_cut(&bad).is_err());
    }
}
