//! The conversion between the compiler's token streams and the engine's
//! token records.  The engine names the user's tokens by their record index;
//! the bridge hands those tokens back as the original `TokenTree`s, so their
//! spans survive.  Both directions walk the trees with an explicit stack.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

extern "C" {
    fn vorn_expand(
        attr: u32,
        flags: u32,
        input: *const u8,
        input_len: usize,
        output: *mut *mut u8,
        output_len: *mut usize,
    ) -> i32;
    fn vorn_free(output: *mut u8, output_len: usize);
}

const FLAG_USED_LINKER: u32 = 1;
const STATUS_OK: i32 = 0;

#[derive(Clone, Copy)]
pub(crate) enum Attr {
    Vorn = 0,
    Kesh = 1,
}

/// The item, flattened: one record per token, groups as open and close records.
struct Flat {
    records: Vec<u8>,
    /// The user's tree behind each record (the group itself for open and close).
    trees: Vec<TokenTree>,
    /// The span that an error at each record points at.
    spans: Vec<Span>,
}

impl Flat {
    fn push(&mut self, kind: u8, flags: u8, text: &str, tree: TokenTree, span: Span) {
        self.records.push(kind);
        self.records.push(flags);
        self.records.extend_from_slice(&(text.len() as u32).to_le_bytes());
        self.records.extend_from_slice(text.as_bytes());
        self.trees.push(tree);
        self.spans.push(span);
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

fn delimiter_of(code: u8) -> Delimiter {
    match code {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        _ => Delimiter::None,
    }
}

fn flatten(item: TokenStream) -> Flat {
    let mut flat = Flat { records: Vec::new(), trees: Vec::new(), spans: Vec::new() };
    let mut iters = vec![item.into_iter()];
    let mut groups: Vec<Group> = Vec::new();
    while let Some(iter) = iters.last_mut() {
        match iter.next() {
            Some(TokenTree::Group(g)) => {
                let code = delimiter_code(g.delimiter());
                flat.push(3, code, "", TokenTree::Group(g.clone()), g.span());
                iters.push(g.stream().into_iter());
                groups.push(g);
            }
            Some(TokenTree::Ident(i)) => {
                let text = i.to_string();
                let span = i.span();
                flat.push(0, 0, &text, TokenTree::Ident(i), span);
            }
            Some(TokenTree::Punct(p)) => {
                let mut buf = [0u8; 4];
                let text = p.as_char().encode_utf8(&mut buf).to_owned();
                let joint = (p.spacing() == Spacing::Joint) as u8;
                let span = p.span();
                flat.push(1, joint, &text, TokenTree::Punct(p), span);
            }
            Some(TokenTree::Literal(l)) => {
                let text = l.to_string();
                let span = l.span();
                flat.push(2, 0, &text, TokenTree::Literal(l), span);
            }
            None => {
                iters.pop();
                if let Some(g) = groups.pop() {
                    let code = delimiter_code(g.delimiter());
                    let span = g.span_close();
                    flat.push(4, code, "", TokenTree::Group(g), span);
                }
            }
        }
    }
    flat
}

/// Reads the engine's answer back into a token stream.
fn rebuild(out: &[u8], flat: &Flat) -> TokenStream {
    let span_of = |r: i32| -> Span {
        if r >= 0 {
            flat.spans.get(r as usize).copied().unwrap_or_else(Span::call_site)
        } else {
            Span::call_site()
        }
    };
    let mut stack: Vec<(Vec<TokenTree>, Delimiter, i32)> = vec![(Vec::new(), Delimiter::None, -1)];
    let mut i = 0;
    while i + 10 <= out.len() {
        let op = out[i];
        let flags = out[i + 1];
        let r = i32::from_le_bytes([out[i + 2], out[i + 3], out[i + 4], out[i + 5]]);
        let len = u32::from_le_bytes([out[i + 6], out[i + 7], out[i + 8], out[i + 9]]) as usize;
        let text = std::str::from_utf8(&out[i + 10..i + 10 + len]).expect("vorn: engine text");
        i += 10 + len;
        let tree = match op {
            0 => {
                let span = span_of(r);
                TokenTree::Ident(if flags & 1 != 0 {
                    Ident::new_raw(text, span)
                } else {
                    Ident::new(text, span)
                })
            }
            1 => {
                let spacing = if flags & 1 != 0 { Spacing::Joint } else { Spacing::Alone };
                let mut p = Punct::new(text.chars().next().expect("vorn: engine punct"), spacing);
                p.set_span(span_of(r));
                TokenTree::Punct(p)
            }
            2 => {
                let mut l = literal(text);
                l.set_span(span_of(r));
                TokenTree::Literal(l)
            }
            3 => {
                stack.push((Vec::new(), delimiter_of(flags), r));
                continue;
            }
            4 => {
                let (inner, delim, gr) = stack.pop().expect("vorn: engine groups");
                let mut g = Group::new(delim, inner.into_iter().collect());
                g.set_span(span_of(gr));
                TokenTree::Group(g)
            }
            _ => flat.trees[r as usize].clone(),
        };
        stack.last_mut().expect("vorn: engine groups").0.push(tree);
    }
    let (top, _, _) = stack.pop().expect("vorn: engine groups");
    top.into_iter().collect()
}

/// A literal from its source text.  The engine's own literals are plain
/// strings and small integers, which are made directly; anything else is
/// handed to the compiler's lexer.
fn literal(text: &str) -> Literal {
    if let Some(body) = text.strip_prefix('"').and_then(|t| t.strip_suffix('"')) {
        if !body.contains(['\\', '"']) {
            return Literal::string(body);
        }
    } else if let Ok(n) = text.parse::<u64>() {
        return Literal::u64_unsuffixed(n);
    }
    text.parse().expect("vorn: engine literal")
}

pub(crate) fn expand(attr: Attr, item: TokenStream) -> TokenStream {
    let flat = flatten(item);
    let flags = if cfg!(feature = "used_linker") { FLAG_USED_LINKER } else { 0 };
    let mut out: *mut u8 = std::ptr::null_mut();
    let mut out_len: usize = 0;
    // SAFETY: the engine reads `records` only for the call and hands back a
    // buffer of `out_len` bytes that we release with `vorn_free`.
    let status = unsafe {
        vorn_expand(
            attr as u32,
            flags,
            flat.records.as_ptr(),
            flat.records.len(),
            &mut out,
            &mut out_len,
        )
    };
    if out.is_null() {
        panic!("vorn: the expansion engine ran out of memory");
    }
    // SAFETY: `out` points at `out_len` initialized bytes owned by us.
    let bytes = unsafe { std::slice::from_raw_parts(out, out_len) }.to_vec();
    // SAFETY: released exactly once, with the length it came with.
    unsafe { vorn_free(out, out_len) };
    if status != STATUS_OK {
        panic!("{}", String::from_utf8_lossy(&bytes));
    }
    rebuild(&bytes, &flat)
}
