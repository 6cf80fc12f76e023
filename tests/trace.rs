//! Feature `trace`, end to end: the program in tests/trace/ (start-up
//! functions with and without a priority, statics computed at load and one
//! computed on first read inside a priority-101 function, exit functions,
//! items in a submodule and in a `#![no_std]` library) is built with the
//! feature and run with VORN_TRACE unset, empty, `1` and `0`, natively, for
//! wasm32-wasip1 under node's WASI (tests/trace/run-wasi.mjs passes
//! VORN_TRACE through), and for x86_64-pc-windows-gnu, built with rustc 1.63
//! and the macro built by scripts/rustc-macro.sh, under Wine
//! (tests/trace/wine.sh).
//!
//! Each item of the program notes on stderr that its work begins, so a run's
//! stderr shows when each event began and, through the trace line, when it
//! ended.  With tracing on, the test checks one trace line per item and
//! event and no other, with the item's path, name, file, the attribute's
//! line and its priority; START, in the order the events began, never going
//! back; an event inside another written before it; the first event to begin
//! at 0.000 ms; the load-time lines before `main`'s output and the exit
//! lines after it.  With tracing off, no trace line at all.  No durations or
//! times are compared beyond their order.
//!
//! A platform whose tool (node; wine, Debian's rustc or the MinGW linker) is
//! missing prints a `skipped: ...` line and passes.

use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

/// One item of the fixture and the events it traces.
struct Item {
    path: &'static str,
    name: &'static str,
    /// As `file!()` gives it: relative to the fixture's directory.
    file: &'static str,
    priority: Option<u32>,
    events: &'static [&'static str],
}

const START_UP: &str = "start-up fn";
const AT_LOAD: &str = "static computed at load";
const FIRST_READ: &str = "static computed on first read";
const REGISTERED: &str = "exit fn registered";
const RAN: &str = "exit fn ran";
const EVENTS: &[&str] = &[START_UP, AT_LOAD, FIRST_READ, REGISTERED, RAN];

const MAIN: &str = "vorn_trace_fixture";
const SUB: &str = "vorn_trace_fixture::sub";
const BARE: &str = "vorn_trace_bare";

#[rustfmt::skip]
const ITEMS: &[Item] = &[
    Item { path: MAIN, name: "early", file: "src/main.rs", priority: Some(101), events: &[START_UP] },
    // Read by `early` before its own start-up entry runs.
    Item { path: MAIN, name: "EARLY_READ", file: "src/main.rs", priority: None, events: &[FIRST_READ] },
    Item { path: MAIN, name: "RANKED", file: "src/main.rs", priority: Some(200), events: &[AT_LOAD] },
    Item { path: MAIN, name: "CONFIG", file: "src/main.rs", priority: None, events: &[AT_LOAD] },
    Item { path: MAIN, name: "plain_start", file: "src/main.rs", priority: None, events: &[START_UP] },
    Item { path: MAIN, name: "farewell", file: "src/main.rs", priority: None, events: &[REGISTERED, RAN] },
    Item { path: SUB, name: "inner_start", file: "src/sub.rs", priority: None, events: &[START_UP] },
    Item { path: SUB, name: "ranked_farewell", file: "src/sub.rs", priority: Some(300), events: &[REGISTERED, RAN] },
    Item { path: BARE, name: "bare_start", file: "bare/src/lib.rs", priority: None, events: &[START_UP] },
    Item { path: BARE, name: "BARE_LIMIT", file: "bare/src/lib.rs", priority: None, events: &[AT_LOAD] },
];

/// The line `main` writes: the statics' values and how often the library's
/// start-up function ran.
const MAIN_LINE: &str =
    "fixture: main: EARLY_READ=41 RANKED=42 CONFIG=config BARE_LIMIT=64 bare starts=1";
const NOTE: &str = "fixture: ";
const BEGIN: &str = "fixture: begin ";

/// VORN_TRACE in each run (`None`: not set), and whether it traces.
const SETTINGS: &[(Option<&str>, bool)] =
    &[(None, false), (Some(""), false), (Some("1"), true), (Some("0"), true)];

fn root() -> &'static Path {
    Path::new(env!("CARGO_MANIFEST_DIR"))
}

fn fixture() -> PathBuf {
    root().join("tests/trace")
}

/// The cargo target dir of the fixture's builds.
fn target_dir() -> PathBuf {
    root().join("target/trace")
}

/// One parsed line `vorn: START ms +DURATION ms EVENT PATH::NAME (FILE:LINE)[ priority N]`.
#[derive(Debug)]
struct Trace {
    /// Its index among stderr's lines.
    at: usize,
    start_text: String,
    /// START in microseconds.
    start: u64,
    event: &'static str,
    path: String,
    name: String,
    file: String,
    line: u32,
    priority: Option<u32>,
}

/// Milliseconds with exactly three decimals, in microseconds.
fn micros(text: &str) -> Option<u64> {
    let (whole, frac) = text.split_once('.')?;
    let digits = |s: &str| !s.is_empty() && s.bytes().all(|b| b.is_ascii_digit());
    if !digits(whole) || !digits(frac) || frac.len() != 3 {
        return None;
    }
    Some(whole.parse::<u64>().ok()? * 1000 + frac.parse::<u64>().ok()?)
}

fn parse_trace(at: usize, text: &str) -> Option<Trace> {
    let rest = text.strip_prefix("vorn: ")?;
    let (start_text, rest) = rest.split_once(" ms +")?;
    let (duration, rest) = rest.split_once(" ms ")?;
    micros(duration)?;
    let event = *EVENTS.iter().find(|e| rest.starts_with(&format!("{e} ")))?;
    let rest = &rest[event.len() + 1..];
    let (rest, priority) = match rest.rsplit_once(") priority ") {
        Some((head, n)) => (head, Some(n.parse().ok()?)),
        None => (rest.strip_suffix(')')?, None),
    };
    let (item, location) = rest.split_once(" (")?;
    let (path, name) = item.rsplit_once("::")?;
    let (file, line) = location.rsplit_once(':')?;
    Some(Trace {
        at,
        start_text: start_text.to_owned(),
        start: micros(start_text)?,
        event,
        path: path.to_owned(),
        name: name.to_owned(),
        file: file.to_owned(),
        line: line.parse().ok()?,
        priority,
    })
}

/// The line of the attribute on `name` in the fixture's `file`: the nearest
/// `#[vorn...]` or `#[kesh...]` above the item's `fn` or `static`.
fn attribute_line(file: &str, name: &str) -> u32 {
    let path = fixture().join(file);
    let source = std::fs::read_to_string(&path).expect("the fixture's source reads");
    let lines: Vec<&str> = source.lines().map(str::trim_start).collect();
    let declares = |line: &str| {
        let line = line.strip_prefix("pub ").unwrap_or(line);
        line.starts_with(&format!("fn {name}(")) || line.starts_with(&format!("static {name}:"))
    };
    let item = lines.iter().position(|l| declares(l)).expect("the item is in the fixture");
    let attribute = lines[..item]
        .iter()
        .rposition(|l| ["#[vorn", "#[kesh"].iter().any(|a| l.starts_with(a)))
        .expect("an attribute above the item");
    attribute as u32 + 1
}

/// What is wrong with the stderr of a traced run.
fn check_traced(stderr: &str) -> Vec<String> {
    let lines: Vec<&str> = stderr.lines().collect();
    let mut problems = Vec::new();
    let mut traces = Vec::new();
    for (at, line) in lines.iter().enumerate() {
        if line.starts_with(NOTE) {
            continue;
        }
        match parse_trace(at, line) {
            Some(trace) => traces.push(trace),
            None => {
                problems.push(format!("a line neither the fixture's nor a trace line: {line:?}"))
            }
        }
    }

    // One line per item and event, and nothing else.
    let mut found = Vec::new();
    for item in ITEMS {
        for &event in item.events {
            let of_it: Vec<&Trace> = traces
                .iter()
                .filter(|t| t.event == event && t.path == item.path && t.name == item.name)
                .collect();
            let [trace] = of_it[..] else {
                problems.push(format!(
                    "{} line(s) `{event} {}::{}`, expected one",
                    of_it.len(),
                    item.path,
                    item.name
                ));
                continue;
            };
            let line = attribute_line(item.file, item.name);
            if (trace.file.as_str(), trace.line, trace.priority) != (item.file, line, item.priority)
            {
                problems.push(format!(
                    "`{event} {}::{}` at {}:{} priority {:?}, expected {}:{line} priority {:?}",
                    item.path,
                    item.name,
                    trace.file,
                    trace.line,
                    trace.priority,
                    item.file,
                    item.priority
                ));
            }
            found.push(trace);
        }
    }
    for trace in &traces {
        if !found.iter().any(|f| std::ptr::eq(*f, trace)) {
            problems.push(format!("a trace line for no expected event: {:?}", lines[trace.at]));
        }
    }
    if !problems.is_empty() {
        return problems;
    }
    let find = |name: &str, event: &str| {
        traces.iter().find(|t| t.name == name && t.event == event).expect("checked above")
    };
    // The event an item's `begin` note opens: all but the registration.
    let body = |name: &str| {
        traces.iter().find(|t| t.name == name && t.event != REGISTERED).expect("checked above")
    };

    // START in the order the events began.
    let begun: Vec<(usize, &str)> = lines
        .iter()
        .enumerate()
        .filter_map(|(at, line)| Some((at, line.strip_prefix(BEGIN)?)))
        .collect();
    let mut previous: Option<&Trace> = None;
    for &(at, name) in &begun {
        if !traces.iter().any(|t| t.name == name) {
            problems.push(format!("a note for an item without a trace line: {name}"));
            continue;
        }
        let trace = body(name);
        if trace.at < at {
            problems.push(format!("`{} {name}` written before its work began", trace.event));
        }
        if let Some(before) = previous {
            if trace.start < before.start {
                problems.push(format!(
                    "`{} {name}` began after `{} {}` but has the earlier START: {:?} / {:?}",
                    trace.event, before.event, before.name, lines[trace.at], lines[before.at]
                ));
            }
        }
        previous = Some(trace);
    }
    match begun.first() {
        Some((_, "early")) => {
            let early = find("early", START_UP);
            if early.start_text != "0.000" {
                problems.push(format!(
                    "the first event to begin does not start at 0.000 ms: {:?}",
                    lines[early.at]
                ));
            }
        }
        first => problems.push(format!("the first item to begin is {first:?}, expected early")),
    }
    // A line is written when its event ends: the static computed inside
    // `early` comes first.  `early` waits a millisecond before that read, so
    // the static's START is the later one.
    let (inner, outer) = (find("EARLY_READ", FIRST_READ), find("early", START_UP));
    if inner.at > outer.at {
        problems.push("the static read inside `early` is written after `early`".to_owned());
    }
    if inner.start <= outer.start {
        problems.push(format!(
            "the static read a millisecond into `early` has no later START: {:?} / {:?}",
            lines[inner.at], lines[outer.at]
        ));
    }

    // Load-time events before `main`, the exit functions' runs after it.
    match lines.iter().position(|l| *l == MAIN_LINE) {
        None => problems.push(format!("no line {MAIN_LINE:?}")),
        Some(main) => {
            let latest_load = traces.iter().filter(|t| t.event != RAN).map(|t| t.start).max();
            for trace in &traces {
                let at_exit = trace.event == RAN;
                if (trace.at > main) != at_exit {
                    let when = if at_exit { "before" } else { "after" };
                    problems.push(format!("{when} main's output: {:?}", lines[trace.at]));
                }
                if at_exit && Some(trace.start) < latest_load {
                    problems.push(format!(
                        "START earlier than a load-time event's: {:?}",
                        lines[trace.at]
                    ));
                }
            }
        }
    }
    problems
}

/// Runs the program with each VORN_TRACE setting through `run` and checks
/// its exit status and stderr; panics with every problem found.
fn check_program(platform: &str, run: impl Fn(Option<&str>) -> Output) {
    let mut problems = Vec::new();
    let mut fixture_lines: Option<Vec<String>> = None;
    let mut untraced = Vec::new();
    for &(setting, traces) in SETTINGS {
        let out = run(setting);
        let stderr = String::from_utf8_lossy(&out.stderr).into_owned();
        let case = match setting {
            None => "VORN_TRACE unset".to_owned(),
            Some(value) => format!("VORN_TRACE={value:?}"),
        };
        let mut found = Vec::new();
        if !out.status.success() {
            found.push(format!("exit status {}", out.status));
        }
        if traces {
            found.extend(check_traced(&stderr));
            let own = stderr.lines().filter(|l| l.starts_with(NOTE)).map(str::to_owned);
            fixture_lines.get_or_insert_with(|| own.collect());
        } else {
            untraced.push((case.clone(), stderr.clone()));
        }
        if !found.is_empty() {
            problems.push(format!("{case}:\n    {}\n  stderr:\n{stderr}", found.join("\n    ")));
        }
    }
    // Without tracing, the fixture's own lines and nothing else.
    if let Some(expected) = &fixture_lines {
        for (case, stderr) in untraced {
            if !stderr.lines().eq(expected.iter().map(String::as_str)) {
                problems.push(format!(
                    "{case}: expected the fixture's lines alone\n  stderr:\n{stderr}"
                ));
            }
        }
    }
    assert!(problems.is_empty(), "{platform}:\n  {}", problems.join("\n  "));
}

/// `command` with VORN_TRACE as `setting` says.
fn with_setting(mut command: Command, setting: Option<&str>) -> Command {
    command.env_remove("VORN_TRACE");
    if let Some(value) = setting {
        command.env("VORN_TRACE", value);
    }
    command
}

fn output(mut command: Command) -> Output {
    command.output().unwrap_or_else(|e| panic!("{command:?} does not start: {e}"))
}

fn succeed(command: Command) -> Output {
    let out = output(command);
    assert!(out.status.success(), "{}", String::from_utf8_lossy(&out.stderr));
    out
}

/// The fixture built by cargo, for the host or for `target`.
fn cargo_build(target: Option<&str>) -> PathBuf {
    let cargo = std::env::var("CARGO").unwrap_or_else(|_| "cargo".into());
    let mut build = Command::new(cargo);
    build.current_dir(fixture()).env("CARGO_TARGET_DIR", target_dir());
    build.args(["build", "--quiet"]);
    if let Some(target) = target {
        build.args(["--target", target]);
    }
    succeed(build);
    match target {
        Some(target) => target_dir().join(target).join("debug"),
        None => target_dir().join("debug"),
    }
}

/// Whether `program --version` runs.
fn have(program: &str) -> bool {
    Command::new(program).arg("--version").output().map_or(false, |o| o.status.success())
}

/// A line that libtest shows without `--nocapture`.
fn skipped(why: &str) {
    writeln!(std::io::stdout(), "skipped: {why}").expect("write to stdout");
}

#[cfg(target_os = "linux")]
#[test]
fn traced_natively() {
    let exe = cargo_build(None).join("vorn-trace-fixture");
    check_program("native", |setting| output(with_setting(Command::new(&exe), setting)));
}

#[cfg(target_os = "linux")]
#[test]
fn traced_under_node_wasi() {
    if !have("node") {
        return skipped("wasm32-wasip1 under node's WASI: node not found");
    }
    let program = cargo_build(Some("wasm32-wasip1")).join("vorn-trace-fixture.wasm");
    check_program("wasm32-wasip1 under node's WASI", |setting| {
        let mut node = Command::new("node");
        node.arg("--no-warnings").arg(fixture().join("run-wasi.mjs")).arg(&program);
        output(with_setting(node, setting))
    });
}

#[cfg(target_os = "linux")]
#[test]
fn traced_under_wine_built_by_rustc_1_63() {
    let rustc = std::env::var("VORN_OLD_RUSTC").unwrap_or_else(|_| "/usr/bin/rustc".into());
    let linker = "x86_64-w64-mingw32-gcc";
    for tool in ["wine", rustc.as_str(), linker] {
        if !have(tool) {
            return skipped(&format!("x86_64-pc-windows-gnu under Wine: {tool} not found"));
        }
    }
    let out = target_dir().join("windows");
    // What Wine sees as drive Z:.
    let work = out.join("work");
    std::fs::create_dir_all(&work).expect("create the Windows build dir");

    let mut macro_build = Command::new("bash");
    macro_build.arg(root().join("scripts/rustc-macro.sh")).arg(&rustc).arg(out.join("macro"));
    macro_build.args(["--cfg", "feature=\"trace\""]);
    let built = succeed(macro_build);
    let vorn = PathBuf::from(String::from_utf8_lossy(&built.stdout).trim());

    // From the fixture's directory with relative paths, as cargo would,
    // so that `file!()` names the same files.
    let win_rustc = |crate_type: &str, name: &str, source: &str| {
        let mut build = Command::new(&rustc);
        build.current_dir(fixture());
        build.args(["--edition", "2021", "--target", "x86_64-pc-windows-gnu"]);
        build.arg("-C").arg(format!("linker={linker}"));
        build.args(["--crate-type", crate_type, "--crate-name", name]);
        build.arg("--extern").arg(format!("vorn={}", vorn.display()));
        build.arg("-L").arg(format!("dependency={}", out.display()));
        build.arg(source);
        build
    };
    let mut bare = win_rustc("rlib", "vorn_trace_bare", "bare/src/lib.rs");
    bare.arg("--out-dir").arg(&out);
    succeed(bare);
    let exe = work.join("program.exe");
    let mut program = win_rustc("bin", "vorn_trace_fixture", "src/main.rs");
    let bare = out.join("libvorn_trace_bare.rlib");
    program.arg("--extern").arg(format!("vorn_trace_bare={}", bare.display()));
    program.arg("-o").arg(&exe);
    succeed(program);

    check_program("x86_64-pc-windows-gnu (rustc 1.63) under Wine", |setting| {
        let mut wine = Command::new("bash");
        wine.arg(fixture().join("wine.sh")).arg(&work).arg(&exe);
        let mut out = output(with_setting(wine, setting));
        // Wine's own processes, started with the program, share its stderr;
        // what Wine says of them (a service that faulted, say) is dropped.
        // A fault of the program itself still shows in its status and lines.
        let stderr = String::from_utf8_lossy(&out.stderr).into_owned();
        let own: Vec<&str> = stderr.lines().filter(|l| !l.starts_with("wine: ")).collect();
        out.stderr = own.join("\n").into_bytes();
        out
    });
}
