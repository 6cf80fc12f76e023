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

/// A step of the template's filling, in order (`segments`).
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

/// A group open in the template while it is scanned.
struct Pending {
    close: u8,
    delimiter: Delimiter,
    /// Where its text starts, after the opening delimiter.
    at: usize,
}

/// What the scan of a template does at each byte (`CLASS`): a debug build
/// of the bridge, which is what users' builds compile, pays for every step of
/// the loop, so the bytes it steps over are told apart with one look-up.
const PLAIN: u8 = 0;
/// ASCII letters, digits and `_`: a name's or a number's (a hole's, or a
/// raw string's prefix).
const NAME: u8 = 1;
/// `$`, a quote, a delimiter or `/`: where the scan stops.
const SPECIAL: u8 = 2;

static CLASS: [u8; 256] = {
    let mut class = [PLAIN; 256];
    let mut b = 0;
    while b < 256 {
        let c = b as u8;
        class[b] = if c == b'_' || c.is_ascii_alphanumeric() {
            NAME
        } else if matches!(c, b'$' | b'"' | b'\'' | b'(' | b')' | b'[' | b']' | b'{' | b'}' | b'/')
        {
            SPECIAL
        } else {
            PLAIN
        };
        b += 1;
    }
    class
};

fn class(bytes: &[u8], i: usize) -> u8 {
    match bytes.get(i) {
        Some(&b) => CLASS[b as usize],
        None => PLAIN,
    }
}

/// Where the ASCII name or number that starts at `i` ends.
fn word_end(bytes: &[u8], mut i: usize) -> usize {
    while i < bytes.len() {
        if CLASS[bytes[i] as usize] != NAME {
            break;
        }
        i += 1;
    }
    i
}

/// The template cut at its holes: the runs of text between them, and the
/// groups around them opened and closed, so that the compiler lexes every run
/// in one call and only the groups that hold a hole are rebuilt.  The scan
/// finds the delimiters and the holes and steps over literals and
/// comments, so that a `$` or a bracket inside them is text; whether each
/// run is well-formed Rust the compiler decides when it lexes it.
/// Iterative, with a limit on the nesting.
fn segments(text: &str) -> Result<Vec<Segment<'_>>, String> {
    let bytes = text.as_bytes();
    let n = bytes.len();
    let mut out = Vec::new();
    // Every group open at `i`; the first `holding` of them hold a hole and
    // have been opened in `out`.
    let mut open: Vec<Pending> = Vec::new();
    let mut holding = 0;
    // Where the text not yet in `out` starts.
    let mut run = 0;
    let mut i = 0;
    let unterminated = || "the expansion does not lex: an unterminated literal".to_string();
    let unbalanced = || "the expansion does not lex: unbalanced delimiters".to_string();
    while i < n {
        let b = bytes[i];
        let c = CLASS[b as usize];
        if c != SPECIAL {
            // Names, numbers, punctuation and blanks are the bulk of the
            // text, and the scan only steps over them: a literal's prefix
            // (`r"`, `br#"`) is read back from its quote.
            i += 1;
            continue;
        }
        match b {
            b'(' | b'[' | b'{' => {
                if open.len() >= MAX_TEMPLATE_DEPTH {
                    return Err("template nested too deeply".to_string());
                }
                let (close, delimiter) = match b {
                    b'(' => (b')', Delimiter::Parenthesis),
                    b'[' => (b']', Delimiter::Bracket),
                    _ => (b'}', Delimiter::Brace),
                };
                open.push(Pending { close, delimiter, at: i + 1 });
                i += 1;
            }
            b')' | b']' | b'}' => {
                match open.pop() {
                    Some(group) if group.close == b => {}
                    _ => return Err(unbalanced()),
                }
                if open.len() < holding {
                    holding = open.len();
                    out.push(Segment::Run(&text[run..i]));
                    out.push(Segment::Close);
                    run = i + 1;
                }
                i += 1;
            }
            b'$' => {
                // Every group around the hole holds it: those not yet opened
                // in `out` are, each after the text before it.
                for group in &open[holding..] {
                    out.push(Segment::Run(&text[run..group.at - 1]));
                    out.push(Segment::Open(group.delimiter));
                    run = group.at;
                }
                holding = open.len();
                out.push(Segment::Run(&text[run..i]));
                let start = i + 1;
                let (hole, end) = match class(bytes, start) {
                    _ if bytes.get(start) == Some(&b'"') => {
                        let mut end = start + 1;
                        while end < n && bytes[end] != b'"' {
                            end += 1;
                        }
                        if end == n {
                            return Err(unterminated());
                        }
                        (Segment::Suffixed(&text[start + 1..end]), end + 1)
                    }
                    NAME => {
                        let end = word_end(bytes, start);
                        let word = &text[start..end];
                        match bytes.get(end) {
                            // Not a hole's end: a raw name, a literal's
                            // prefix, a name beyond ASCII.
                            Some(&c) if c == b'#' || c == b'"' || c == b'\'' || c >= 0x80 => {
                                return Err(format!("hole `${}` runs into the text after it", word))
                            }
                            _ if bytes[start].is_ascii_digit() => (Segment::Tree(word), end),
                            _ => (Segment::Mixed(word), end),
                        }
                    }
                    _ => return Err("`$` without a hole after it in the template".to_string()),
                };
                out.push(hole);
                i = end;
                run = end;
            }
            b'"' => {
                i = match raw_hashes(bytes, i) {
                    Some(hashes) => raw_string_end(bytes, i + 1, hashes),
                    None => string_end(bytes, i + 1),
                }
                .ok_or_else(unterminated)?
            }
            b'\'' => {
                // A character literal, or a lifetime (the quote and a name).
                let mut after = i + 2;
                if bytes.get(i + 1) == Some(&b'\\') {
                    // Past the escaped character, up to the closing quote.
                    after = i + 3;
                    while after < n && bytes[after] != b'\'' {
                        after += 1;
                    }
                } else if bytes.get(i + 1).map_or(false, |&c| c >= 0x80) {
                    after = i + 1 + text[i + 1..].chars().next().map_or(1, char::len_utf8);
                }
                i = if bytes.get(after) == Some(&b'\'') { after + 1 } else { i + 1 };
            }
            b'/' if bytes.get(i + 1) == Some(&b'/') => {
                while i < n && bytes[i] != b'\n' {
                    i += 1;
                }
            }
            b'/' if bytes.get(i + 1) == Some(&b'*') => {
                let mut depth = 0usize;
                loop {
                    match (bytes.get(i), bytes.get(i + 1)) {
                        (Some(b'/'), Some(b'*')) => {
                            depth += 1;
                            i += 2;
                        }
                        (Some(b'*'), Some(b'/')) => {
                            depth -= 1;
                            i += 2;
                            if depth == 0 {
                                break;
                            }
                        }
                        (Some(_), _) => i += 1,
                        (None, _) => return Err(unterminated()),
                    }
                }
            }
            _ => i += 1,
        }
    }
    if !open.is_empty() {
        return Err(unbalanced());
    }
    out.push(Segment::Run(&text[run..]));
    Ok(out)
}

/// For the quote at `i`, the hashes of the raw string literal it opens
/// (`r"`, `r#"`, `br"`, `cr"`), or None where it opens another literal: the
/// prefix is a name of its own, `r` alone or after `b` or `c`.
fn raw_hashes(bytes: &[u8], i: usize) -> Option<usize> {
    let mut at = i;
    while at > 0 && bytes[at - 1] == b'#' {
        at -= 1;
    }
    let name_ends = |end: usize| end == 0 || CLASS[bytes[end - 1] as usize] != NAME;
    let raw = at > 0
        && bytes[at - 1] == b'r'
        && (name_ends(at - 1)
            || (at > 1 && matches!(bytes[at - 2], b'b' | b'c') && name_ends(at - 2)));
    if raw {
        Some(i - at)
    } else {
        None
    }
}

/// The end of a string literal whose text starts at `i`, past its quote.
fn string_end(bytes: &[u8], mut i: usize) -> Option<usize> {
    while i < bytes.len() {
        match bytes[i] {
            b'"' => return Some(i + 1),
            b'\\' => i += 2,
            _ => i += 1,
        }
    }
    None
}

/// The end of a raw string literal with `hashes` hashes whose text starts at
/// `i`, past its quote.
fn raw_string_end(bytes: &[u8], mut i: usize, hashes: usize) -> Option<usize> {
    while i < bytes.len() {
        if bytes[i] == b'"'
            && bytes.len() - i > hashes
            && bytes[i + 1..=i + hashes].iter().all(|&c| c == b'#')
        {
            return Some(i + 1 + hashes);
        }
        i += 1;
    }
    None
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
fn fill(text: &str, flat: &RecordedStream, args: &RecordedStream) -> Result<TokenStream, String> {
    let mut levels = vec![Level::default()];
    for segment in segments(text)? {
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
                let done = levels.pop().expect("segments closes only what it opened");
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
        STATUS_OK => match std::str::from_utf8(answer.bytes()) {
            Ok(template) => fill(template, &flat, &args).unwrap_or_else(|why| internal_error(&why)),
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

    /// The template cut at its holes: each group that holds a hole opened and
    /// closed around it, every other group, literal or comment left in the
    /// runs whatever it holds.
    #[test]
    fn templates_are_cut_at_their_holes_only() {
        use Segment::*;
        let paren = Open(Delimiter::Parenthesis);
        let brace = Open(Delimiter::Brace);
        let cases: &[(&str, &[Segment])] = &[
            ("a (b) c", &[Run("a (b) c")]),
            ("fn $1 () $4", &[Run("fn "), Tree("1"), Run(" () "), Tree("4"), Run("")]),
            (
                "x { let $rank = (1); $rank } y",
                &[
                    Run("x "),
                    brace,
                    Run(" let "),
                    Mixed("rank"),
                    Run(" = (1); "),
                    Mixed("rank"),
                    Run(" "),
                    Close,
                    Run(" y"),
                ],
            ),
            (
                "{ [f($\"1_entry\")] }",
                &[
                    Run(""),
                    brace,
                    Run(" "),
                    Open(Delimiter::Bracket),
                    Run("f"),
                    paren,
                    Run(""),
                    Suffixed("1_entry"),
                    Run(""),
                    Close,
                    Run(""),
                    Close,
                    Run(" "),
                    Close,
                    Run(""),
                ],
            ),
            // Text that only looks like holes or delimiters.
            (
                r####"s(".CRT$XCU", "\"$0(", r#"$1"#, br"$2", '$', '\'', '(', 'static $3)"####,
                &[
                    Run("s"),
                    paren,
                    Run(r####"".CRT$XCU", "\"$0(", r#"$1"#, br"$2", '$', '\'', '(', 'static "####),
                    Tree("3"),
                    Run(""),
                    Close,
                    Run(""),
                ],
            ),
            (
                "a // $1 (\n /* ( /* $2 */ */ $3",
                &[Run("a // $1 (\n /* ( /* $2 */ */ "), Tree("3"), Run("")],
            ),
            // A raw string is known by the name before its quote and hashes.
            (
                r####"f(r##"a"# ($"##, cr#"$1"#) $2"####,
                &[Run(r####"f(r##"a"# ($"##, cr#"$1"#) "####), Tree("2"), Run("")],
            ),
            ("r#fn $x", &[Run("r#fn "), Mixed("x"), Run("")]),
            ("é $x", &[Run("é "), Mixed("x"), Run("")]),
        ];
        for (template, want) in cases {
            assert_eq!(segments(template).as_deref(), Ok(*want), "{}", template);
        }
    }

    /// A template that does not scan is the engine's fault, reported, never
    /// a panic.
    #[test]
    fn faulty_templates_are_refused() {
        let deep = "(".repeat(MAX_TEMPLATE_DEPTH + 1) + &")".repeat(MAX_TEMPLATE_DEPTH + 1);
        let cases = [
            ("(a]", "unbalanced"),
            ("(a", "unbalanced"),
            ("a)", "unbalanced"),
            ("\"a", "unterminated"),
            ("r#\"a\"", "unterminated"),
            ("/* a", "unterminated"),
            ("$\"1a", "unterminated"),
            ("$", "without a hole"),
            ("$ 1", "without a hole"),
            ("$é", "without a hole"),
            ("$r#x", "runs into"),
            ("$1é", "runs into"),
            ("$b\"x\"", "runs into"),
            (deep.as_str(), "nested too deeply"),
        ];
        for (template, why) in cases {
            match segments(template) {
                Err(e) => assert!(e.contains(why), "{}: {}", template, e),
                Ok(s) => panic!("{} scans: {:?}", template, s),
            }
        }
    }
}
