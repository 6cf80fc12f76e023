//! The supported targets as the engine declares them, the rows of
//! macros/core/src/targets.def, for the tests that hold the documents and
//! the compiler's view of the expansions against them.

use std::path::Path;

/// One `VORN_TARGET(...)` row.
#[derive(Debug, Clone)]
#[allow(dead_code)]
pub struct Row {
    /// The system's predicate as Rust reads it: `target_os = "linux"`.
    pub predicate: String,
    /// `ALONE`, or the group whose rows share one predicate.
    pub group: String,
    /// Where the start-up pointer goes.
    pub section: String,
    /// With a priority: the prefix of the sorted section (the priority
    /// follows in five digits) ...
    pub ordered: Option<String>,
    /// ... or, where start-up code runs in link order, the end of the
    /// refusal "#[vorn(priority)] is not supported on ...".
    pub unordered: Option<String>,
    /// The sections of the entry functions and of the exit functions.
    pub startup_code: Option<String>,
    pub exit_code: Option<String>,
    /// How exit functions reach the exit list: `ATEXIT`, `CXA_ATEXIT`, or
    /// `NO_EXIT` where `#[kesh]` is refused.
    pub exit: String,
    /// `ONCE`, or `AGAIN` where the loader may call the entries again.
    pub entry: String,
}

impl Row {
    /// `#[kesh]` works here.
    #[allow(dead_code)]
    pub fn exit_list(&self) -> bool {
        self.exit != "NO_EXIT"
    }
}

#[derive(Debug)]
enum Field {
    Str(String),
    Word(String),
}

/// A C string literal's contents, from just after its opening quote, and
/// the rest after its closing quote.
fn c_string(text: &str) -> (String, &str) {
    let mut out = String::new();
    let mut chars = text.char_indices();
    while let Some((i, c)) = chars.next() {
        match c {
            '"' => return (out, &text[i + 1..]),
            '\\' => out.push(chars.next().expect("an escaped character").1),
            c => out.push(c),
        }
    }
    panic!("targets.def: an unterminated string literal: {:?}", text);
}

/// The calls `NAME(...)` of the file, comments and the preprocessor's
/// lines left out: each name and its fields, split at the commas outside
/// string literals.
fn calls(source: &str) -> Vec<(String, Vec<Field>)> {
    let mut uncommented = String::new();
    let mut rest = source;
    while let Some(start) = rest.find("/*") {
        uncommented.push_str(&rest[..start]);
        let end = rest[start..].find("*/").expect("targets.def: a comment ends");
        rest = &rest[start + end + 2..];
    }
    uncommented.push_str(rest);
    let text: String = uncommented
        .lines()
        .filter(|line| !line.trim_start().starts_with('#'))
        .map(|line| format!("{}\n", line))
        .collect();
    let mut found = Vec::new();
    let mut rest = text.trim_start();
    while !rest.is_empty() {
        let open = rest.find('(').unwrap_or_else(|| panic!("targets.def: no `(` in {:?}", rest));
        let name = rest[..open].trim().to_string();
        rest = &rest[open + 1..];
        let mut fields = Vec::new();
        loop {
            rest = rest.trim_start();
            if let Some(after) = rest.strip_prefix(')') {
                rest = after;
                break;
            }
            if let Some(s) = rest.strip_prefix('"') {
                let (value, after) = c_string(s);
                fields.push(Field::Str(value));
                rest = after;
            } else {
                let end = rest.find([',', ')']).expect("targets.def: a field ends");
                fields.push(Field::Word(rest[..end].trim().to_string()));
                rest = &rest[end..];
            }
            rest = rest.trim_start();
            rest = rest.strip_prefix(',').unwrap_or(rest);
        }
        found.push((name, fields));
        rest = rest.trim_start();
    }
    found
}

/// The rows, in the file's order.
pub fn rows() -> Vec<Row> {
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join("macros/core/src/targets.def");
    let source =
        std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
    let calls = calls(&source);
    let link_order = |name: &str| {
        calls.iter().find_map(|(call, fields)| match (call.as_str(), fields.as_slice()) {
            ("VORN_LINK_ORDER", [Field::Word(n), Field::Str(words)]) if n == name => {
                Some(words.clone())
            }
            _ => None,
        })
    };
    let mut rows = Vec::new();
    for (call, fields) in &calls {
        if call != "VORN_TARGET" {
            continue;
        }
        let text = |i: usize| match &fields[i] {
            Field::Str(s) => Some(s.clone()),
            Field::Word(w) if w == "UNPLACED" => None,
            Field::Word(w) => panic!("targets.def: field {} of {:?} is {}", i, fields, w),
        };
        let word = |i: usize| match &fields[i] {
            Field::Word(w) => w.clone(),
            Field::Str(s) => panic!("targets.def: field {} of {:?} is {:?}", i, fields, s),
        };
        assert_eq!(fields.len(), 8, "targets.def: a row of eight fields: {:?}", fields);
        let (ordered, unordered) = match &fields[3] {
            Field::Str(prefix) => (Some(prefix.clone()), None),
            Field::Word(name) => {
                (None, Some(link_order(name).unwrap_or_else(|| panic!("targets.def: no {}", name))))
            }
        };
        rows.push(Row {
            predicate: text(0).expect("targets.def: a predicate"),
            group: word(1),
            section: text(2).expect("targets.def: a section"),
            ordered,
            unordered,
            startup_code: text(4),
            exit_code: text(5),
            exit: word(6),
            entry: word(7),
        });
    }
    assert!(rows.len() > 1, "targets.def read as {:?}", rows);
    rows
}
