//! Feature `trace`, end to end: the program in tests/trace/ (start-up
//! functions with and without a priority, statics computed at load and one
//! computed on first read inside a priority-101 function, exit functions,
//! items in a submodule and in a `#![no_std]` library) is built with the
//! feature and run with VORN_TRACE unset, empty, `1`, `0`, `false`, the
//! off words in other cases and a longer value: natively (built for another
//! target, `VORN_TEST_TARGET`, for that target and through the emulator
//! that `VORN_TEST_RUNNER` names, if any; see tests/runner), for
//! wasm32-wasip1 under node's WASI (tests/trace/run-wasi.mjs passes
//! VORN_TRACE through), and for x86_64-pc-windows-gnu, built with rustc 1.63
//! (the macro and the `vorn` rlib built by scripts/rustc-macro.sh), under
//! Wine (tests/trace/wine.sh).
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
//! Traced again with stderr a pipe whose reader is gone and with stderr
//! closed, the program, its notes on stdout then, must run to its end and
//! exit as usual: a write that fails, or the SIGPIPE that a broken pipe
//! raises before `main` has set the signal aside, never ends the process.
//! And the trace leaves the process's action for SIGPIPE alone: in
//! tests/trace/sigaction a program's own handler, flags and mask survive
//! the trace's lines, written and failing, and the handler never runs.
//!
//! The trace's writer is compiled, with warnings denied, for each system
//! with a C library that it has code for (and whose standard library is
//! installed), with and without `std`.  Its clock's `struct timespec`
//! (rt/src/timespec.rs) is built for Linux targets of 64 and 32 bits, x32
//! and riscv32 among them, against a `core` that the Miri stage's nightly
//! builds from its rust-src (tests/trace/timespec), and its layout compared
//! with the one that clang reads in the target's C library headers.
//!
//! The feature cannot break a crate that builds without it: in the
//! workspace tests/trace/graph, a library's macros write start-up and exit
//! functions with no `crate = ...` (and a static with one), another library
//! turns on `vorn/trace`, and an application that depends on both, not on
//! vorn, builds with warnings denied, runs, and traces the functions the
//! first library's macros wrote.
//!
//! A platform whose tool (node; wine, Debian's rustc or the MinGW linker;
//! the pinned nightly, clang, a target's C headers) is
//! missing prints a `skipped: ...` line and passes, except under CI, where it
//! fails (see tests/skip).

#![cfg(target_os = "linux")]

mod runner;
mod skip;

use std::os::unix::io::{FromRawFd, OwnedFd};
use std::os::unix::process::CommandExt;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

use skip::skip;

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

/// Where a run's stderr goes.
#[derive(Clone, Copy, PartialEq)]
enum Stderr {
    /// A pipe that the test reads.
    Read,
    /// A pipe whose reader is gone before the program starts: every write
    /// fails (EPIPE), and on Unix raises SIGPIPE, which ends a process that
    /// has not set it aside, as before `main`.
    Broken,
    /// Closed: every write fails (EBADF).  Under node's WASI a descriptor
    /// that takes no writes (tests/trace/run-wasi.mjs); under Wine, whatever
    /// Wine leaves in its place, which takes no writes either.
    Closed,
}

/// One run of the program: VORN_TRACE (`None`: not set) and its stderr.
/// With a stderr the test cannot read the fixture writes its notes to
/// stdout (VORN_TRACE_FIXTURE_NOTES=stdout): the trace is then the only
/// writer to stderr, and the notes show that everything ran.
struct Run {
    setting: Option<&'static str>,
    stderr: Stderr,
}

impl Run {
    /// Set to anything but nothing, `0`, `false`, `no` and `off` in any case.
    fn traces(&self) -> bool {
        let off = ["", "0", "false", "no", "off"];
        self.setting.map_or(false, |value| !off.contains(&value.to_ascii_lowercase().as_str()))
    }

    fn describe(&self) -> String {
        let setting = match self.setting {
            None => "VORN_TRACE unset".to_owned(),
            Some(value) => format!("VORN_TRACE={value:?}"),
        };
        match self.stderr {
            Stderr::Read => setting,
            Stderr::Broken => format!("{setting}, stderr a pipe without a reader"),
            Stderr::Closed => format!("{setting}, stderr closed"),
        }
    }
}

#[rustfmt::skip]
const RUNS: &[Run] = &[
    Run { setting: None, stderr: Stderr::Read },
    Run { setting: Some(""), stderr: Stderr::Read },
    Run { setting: Some("1"), stderr: Stderr::Read },
    Run { setting: Some("0"), stderr: Stderr::Read },
    Run { setting: Some("false"), stderr: Stderr::Read },
    // The off words in any case.
    Run { setting: Some("FALSE"), stderr: Stderr::Read },
    Run { setting: Some("No"), stderr: Stderr::Read },
    Run { setting: Some("oFF"), stderr: Stderr::Read },
    // Longer than any value that turns it off.
    Run { setting: Some("yes please"), stderr: Stderr::Read },
    // A trace line that cannot be written never ends the process.
    Run { setting: Some("1"), stderr: Stderr::Broken },
    Run { setting: Some("1"), stderr: Stderr::Closed },
];

fn root() -> &'static Path {
    Path::new(env!("CARGO_MANIFEST_DIR"))
}

fn fixture() -> PathBuf {
    root().join("tests/trace")
}

/// The cargo target dir of the fixture's builds: a directory of this
/// test's own in the target directory cargo builds it in (its executable is
/// `<target dir>/<profile>/deps/trace-<hash>`).  Made here, before any
/// cargo of these tests runs: cargo makes a missing target directory by
/// renaming a fresh one into place, and two cargos of tests running at once
/// that both make `trace`, or one inside the other, can lose each other's.
fn target_dir() -> PathBuf {
    let exe = std::env::current_exe().expect("the test's executable");
    let dir = exe.ancestors().nth(3).expect("the target directory").join("trace");
    std::fs::create_dir_all(&dir).expect("create the fixture's target directory");
    dir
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

/// Runs the program as each of RUNS says through `run` and checks its exit
/// status, stderr and stdout; panics with every problem found.
fn check_program(platform: &str, run: impl Fn(&Run) -> Output) {
    let outputs: Vec<(&Run, Output)> = RUNS.iter().map(|r| (r, run(r))).collect();
    let mut problems = Vec::new();
    // The fixture's own lines, from the first traced run that the test reads.
    let mut fixture_lines: Option<Vec<String>> = None;
    for (r, out) in &outputs {
        if r.stderr == Stderr::Read && r.traces() {
            let stderr = String::from_utf8_lossy(&out.stderr);
            let own = stderr.lines().filter(|l| l.starts_with(NOTE)).map(str::to_owned);
            fixture_lines.get_or_insert_with(|| own.collect());
        }
    }
    for (r, out) in &outputs {
        let stderr = String::from_utf8_lossy(&out.stderr).into_owned();
        let stdout = String::from_utf8_lossy(&out.stdout).into_owned();
        let mut found = Vec::new();
        if !out.status.success() {
            found.push(format!("exit status {}", out.status));
        }
        match (r.stderr, r.traces()) {
            (Stderr::Read, true) => found.extend(check_traced(&stderr)),
            // Without tracing, the fixture's own lines and nothing else.
            (Stderr::Read, false) => {
                if let Some(expected) = &fixture_lines {
                    if !stderr.lines().eq(expected.iter().map(String::as_str)) {
                        found.push("expected the fixture's lines alone on stderr".to_owned());
                    }
                }
            }
            // Every item ran, `main` and the exit functions too, though no
            // trace line could be written.
            (Stderr::Broken | Stderr::Closed, _) => {
                if let Some(expected) = &fixture_lines {
                    if !stdout.lines().eq(expected.iter().map(String::as_str)) {
                        found.push("expected the fixture's lines on stdout".to_owned());
                    }
                }
            }
        }
        if !found.is_empty() {
            problems.push(format!(
                "{}:\n    {}\n  stdout:\n{stdout}\n  stderr:\n{stderr}",
                r.describe(),
                found.join("\n    ")
            ));
        }
    }
    assert!(problems.is_empty(), "{platform}:\n  {}", problems.join("\n  "));
}

/// `command` with the environment of `run`: VORN_TRACE as it says, and the
/// fixture's notes on stdout when stderr cannot be read.
fn with_run(mut command: Command, run: &Run) -> Command {
    command.env_remove("VORN_TRACE").env_remove("VORN_TRACE_FIXTURE_NOTES");
    if let Some(value) = run.setting {
        command.env("VORN_TRACE", value);
    }
    if run.stderr != Stderr::Read {
        command.env("VORN_TRACE_FIXTURE_NOTES", "stdout");
    }
    command
}

extern "C" {
    fn pipe2(fds: *mut i32, flags: i32) -> i32;
    fn close(fd: i32) -> i32;
}

/// The write end of a pipe whose read end is closed already.
fn pipe_without_reader() -> OwnedFd {
    // Close-on-exec, so that no program that another test starts meanwhile
    // holds the read end; the child gets the write end as its stderr, which
    // it keeps.
    const O_CLOEXEC: i32 = 0o2000000;
    let mut fds = [-1; 2];
    // SAFETY: `fds` has room for the two descriptors.
    let opened = unsafe { pipe2(fds.as_mut_ptr(), O_CLOEXEC) };
    assert_eq!(opened, 0, "pipe2: {}", std::io::Error::last_os_error());
    // SAFETY: pipe2 has just opened both, and nothing else owns them.
    let (reader, writer) = unsafe { (OwnedFd::from_raw_fd(fds[0]), OwnedFd::from_raw_fd(fds[1])) };
    drop(reader);
    writer
}

/// Runs `command` with its stderr as `stderr` says, and its output.
fn spawn(mut command: Command, stderr: Stderr) -> Output {
    match stderr {
        Stderr::Read => {}
        Stderr::Broken => {
            command.stderr(pipe_without_reader());
        }
        Stderr::Closed => {
            // SAFETY: close is async-signal-safe, and what it closes, the
            // child's descriptor 2, belongs to nothing else of the child yet.
            unsafe {
                command.pre_exec(|| {
                    close(2);
                    Ok(())
                });
            }
        }
    }
    output(command)
}

fn output(mut command: Command) -> Output {
    command.output().unwrap_or_else(|e| panic!("{command:?} does not start: {e}"))
}

fn succeed(command: Command) -> Output {
    let out = output(command);
    assert!(out.status.success(), "{}", String::from_utf8_lossy(&out.stderr));
    out
}

fn cargo() -> String {
    std::env::var("CARGO").unwrap_or_else(|_| "cargo".into())
}

/// The fixture built by cargo, for the host or for `target`.
fn cargo_build(target: Option<&str>) -> PathBuf {
    cargo_build_in(&fixture(), target)
}

/// The package in `dir` built by cargo, as `cargo_build` builds the fixture.
fn cargo_build_in(dir: &Path, target: Option<&str>) -> PathBuf {
    let mut build = Command::new(cargo());
    build.current_dir(dir).env("CARGO_TARGET_DIR", target_dir());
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

#[test]
fn traced_natively() {
    let target = std::env::var("VORN_TEST_TARGET").ok().filter(|t| !t.is_empty());
    let exe = cargo_build(target.as_deref()).join("vorn-trace-fixture");
    check_program(target.as_deref().unwrap_or("native"), |run| {
        spawn(with_run(runner::command(&exe), run), run.stderr)
    });
}

/// What tests/trace/sigaction prints when the trace left SIGPIPE's action
/// as the program set it, and never ran its handler.
const SIGACTION_KEPT: &str = "sigaction: handler kept, flags kept, mask kept, caught 0";

#[test]
fn the_trace_leaves_the_action_of_sigpipe_alone() {
    let target = std::env::var("VORN_TEST_TARGET").ok().filter(|t| !t.is_empty());
    let exe = cargo_build_in(&fixture().join("sigaction"), target.as_deref())
        .join("vorn-trace-sigaction");
    let mut problems = Vec::new();
    for stderr in [Stderr::Read, Stderr::Broken] {
        let run = Run { setting: Some("1"), stderr };
        let out = spawn(with_run(runner::command(&exe), &run), stderr);
        let stdout = String::from_utf8_lossy(&out.stdout);
        let err = String::from_utf8_lossy(&out.stderr);
        let lines = err.lines().filter(|l| l.starts_with("vorn: ")).count();
        let wrote = if stderr == Stderr::Read { 3 } else { 0 };
        if !out.status.success() || stdout.trim_end() != SIGACTION_KEPT || lines != wrote {
            problems.push(format!(
                "{}: {}, {lines} trace lines (expected {wrote})\n  stdout:\n{stdout}\n  stderr:\n{err}",
                run.describe(),
                out.status
            ));
        }
    }
    assert!(
        problems.is_empty(),
        "tests/trace/sigaction, expected {SIGACTION_KEPT:?}:\n{}",
        problems.join("\n")
    );
}

#[test]
fn traced_under_node_wasi() {
    if !have("node") {
        return skip("wasm32-wasip1 under node's WASI: node not found");
    }
    let program = cargo_build(Some("wasm32-wasip1")).join("vorn-trace-fixture.wasm");
    check_program("wasm32-wasip1 under node's WASI", |run| {
        let mut node = Command::new("node");
        node.arg("--no-warnings").arg(fixture().join("run-wasi.mjs"));
        // node puts /dev/null in place of a closed stderr of its own: the
        // runner closes the program's.
        let stderr = match run.stderr {
            Stderr::Closed => {
                node.arg("--stderr-closed");
                Stderr::Read
            }
            other => other,
        };
        node.arg(&program);
        spawn(with_run(node, run), stderr)
    });
}

#[test]
fn traced_under_wine_built_by_rustc_1_63() {
    let rustc = std::env::var("VORN_OLD_RUSTC").unwrap_or_else(|_| "/usr/bin/rustc".into());
    let linker = "x86_64-w64-mingw32-gcc";
    for tool in ["wine", rustc.as_str(), linker] {
        if !have(tool) {
            return skip(&format!("x86_64-pc-windows-gnu under Wine: {tool} not found"));
        }
    }
    let out = target_dir().join("windows");
    // What Wine sees as drive Z:.
    let work = out.join("work");
    std::fs::create_dir_all(&work).expect("create the Windows build dir");

    // The macro for the host, the run-time library for Windows.
    let mut crates = Command::new("bash");
    crates.arg(root().join("scripts/rustc-macro.sh")).arg(&rustc).arg(out.join("crates"));
    crates.args(["--target", "x86_64-pc-windows-gnu", "--features", "trace"]);
    let built = succeed(crates);
    let vorn = PathBuf::from(String::from_utf8_lossy(&built.stdout).trim());
    let crates = vorn.parent().expect("the crates' directory").to_owned();

    // From the fixture's directory with relative paths, as cargo would,
    // so that `file!()` names the same files.
    let win_rustc = |crate_type: &str, name: &str, source: &str| {
        let mut build = Command::new(&rustc);
        build.current_dir(fixture());
        build.args(["--edition", "2021", "--target", "x86_64-pc-windows-gnu"]);
        build.arg("-C").arg(format!("linker={linker}"));
        build.args(["--crate-type", crate_type, "--crate-name", name]);
        build.arg("--extern").arg(format!("vorn={}", vorn.display()));
        build.arg("-L").arg(format!("dependency={}", crates.display()));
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

    check_program("x86_64-pc-windows-gnu (rustc 1.63) under Wine", |run| {
        let mut wine = Command::new("bash");
        wine.arg(fixture().join("wine.sh")).arg(&work).arg(&exe);
        let mut out = spawn(with_run(wine, run), run.stderr);
        // Wine's own processes, started with the program, share its stderr;
        // what Wine says of them (a service that faulted, say) is dropped.
        // A fault of the program itself still shows in its status and lines.
        let stderr = String::from_utf8_lossy(&out.stderr).into_owned();
        let own: Vec<&str> = stderr.lines().filter(|l| !l.starts_with("wine: ")).collect();
        out.stderr = own.join("\n").into_bytes();
        out
    });
}

/// A target of each system with a C library that the trace's writer has
/// code for (Linux with glibc and with musl, Android, Apple's systems,
/// FreeBSD, NetBSD, illumos, Windows in 64 and 32 bits, WASI in both
/// versions), and one without, where it writes nothing.
const WRITER_TARGETS: &[&str] = &[
    "x86_64-unknown-linux-gnu",
    "x86_64-unknown-linux-musl",
    "aarch64-linux-android",
    "aarch64-apple-darwin",
    "x86_64-unknown-freebsd",
    "x86_64-unknown-netbsd",
    "x86_64-unknown-illumos",
    "x86_64-pc-windows-msvc",
    "i686-pc-windows-msvc",
    "wasm32-wasip1",
    "wasm32-wasip2",
    "wasm32-unknown-unknown",
];

#[test]
fn trace_writer_builds_for_each_system() {
    let rustc = Path::new(&cargo()).with_file_name("rustc");
    let rustc = if rustc.is_file() { rustc } else { PathBuf::from("rustc") };
    let mut print_sysroot = Command::new(rustc);
    print_sysroot.args(["--print", "sysroot"]);
    let sysroot = PathBuf::from(String::from_utf8_lossy(&succeed(print_sysroot).stdout).trim());
    let (installed, missing): (Vec<&str>, Vec<&str>) = WRITER_TARGETS
        .iter()
        .partition(|t| sysroot.join("lib/rustlib").join(t).join("lib").is_dir());
    if !missing.is_empty() {
        skip(&format!("the trace's writer for {missing:?}: no standard library installed"));
    }
    if installed.is_empty() {
        return;
    }
    let build = |features: &[&str], targets: &[&str]| {
        let mut build = Command::new(cargo());
        build.current_dir(root()).env("CARGO_TARGET_DIR", target_dir().join("writers"));
        // RUSTFLAGS reach the crates built for a target, not the macro.
        build.env("RUSTFLAGS", "-D warnings").env_remove("CARGO_ENCODED_RUSTFLAGS");
        build.args(["build", "--quiet", "-p", "vorn", "--lib"]).args(features);
        for target in targets {
            build.args(["--target", target]);
        }
        output(build)
    };
    let mut failures = Vec::new();
    for features in
        [&["--features", "trace"][..], &["--no-default-features", "--features", "trace"]]
    {
        // All at once; one by one only to name those that fail.
        if build(features, &installed).status.success() {
            continue;
        }
        for target in &installed {
            let out = build(features, &[target]);
            if !out.status.success() {
                let stderr = String::from_utf8_lossy(&out.stderr);
                failures.push(format!("{target} {features:?}:\n{stderr}"));
            }
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

/// The application of tests/trace/graph: its own lines on stdout, in order.
const GRAPH_LINES: &[&str] =
    &["app: ranked start-up", "app: start-up", "app: main, LIMIT 64", "app: exit"];

/// The trace lines it must write, and no others: event, name, priority.
const GRAPH_TRACE: &[(&str, &str, Option<u32>)] = &[
    (START_UP, "ranked", Some(300)),
    (START_UP, "announce", None),
    (AT_LOAD, "LIMIT", None),
    (REGISTERED, "farewell", None),
    (RAN, "farewell", None),
];

#[test]
fn a_crate_that_turns_the_trace_on_breaks_no_other() {
    let dir = fixture().join("graph");
    let target = target_dir().join("graph");
    let mut build = Command::new(cargo());
    build
        .current_dir(&dir)
        .args(["build", "--quiet", "-p", "vorn-graph-app", "--target-dir"])
        .arg(&target)
        // The outer build's flags would take precedence over RUSTFLAGS.
        .env_remove("CARGO_ENCODED_RUSTFLAGS")
        .env_remove("CARGO_TARGET_DIR")
        .env("RUSTFLAGS", "-D warnings");
    succeed(build);
    let exe = target.join("debug").join("vorn-graph-app");
    let mut problems = Vec::new();
    for setting in [None, Some("1"), Some("0"), Some("false")] {
        let run = Run { setting, stderr: Stderr::Read };
        let out = output(with_run(Command::new(&exe), &run));
        let (stdout, stderr) =
            (String::from_utf8_lossy(&out.stdout), String::from_utf8_lossy(&out.stderr));
        let mut found = Vec::new();
        if !out.status.success() {
            found.push(format!("exit status {}", out.status));
        }
        if !stdout.lines().eq(GRAPH_LINES.iter().copied()) {
            found.push(format!("expected {GRAPH_LINES:?} on stdout"));
        }
        let mut traced = Vec::new();
        for (at, line) in stderr.lines().enumerate() {
            match parse_trace(at, line) {
                Some(t) if t.path == "vorn_graph_app" && t.file == "app/src/main.rs" => {
                    traced.push((t.event, t.name, t.priority))
                }
                _ => found.push(format!("not a trace line of the application: {line:?}")),
            }
        }
        let mut want: Vec<(&str, String, Option<u32>)> = if run.traces() {
            GRAPH_TRACE
                .iter()
                .map(|&(event, name, priority)| (event, name.to_owned(), priority))
                .collect()
        } else {
            Vec::new()
        };
        want.sort();
        traced.sort();
        if traced != want {
            found.push(format!("trace lines {traced:?}, expected {want:?}"));
        }
        if !found.is_empty() {
            problems.push(format!(
                "{}:\n    {}\n  stdout:\n{stdout}\n  stderr:\n{stderr}",
                run.describe(),
                found.join("\n    ")
            ));
        }
    }
    assert!(problems.is_empty(), "tests/trace/graph:\n  {}", problems.join("\n  "));
}

/// The targets whose `struct timespec` the trace's clock is checked
/// against: the Rust target, the C compiler's arguments for that target's C
/// library headers (none where no headers are at hand), and the layout that
/// the headers give, as size, alignment and offset of `tv_nsec`.  x32's
/// and riscv32's `time_t` and `tv_nsec` are 64 bits though their pointers
/// are 32 (riscv32 glibc's `tv_nsec` is a 32-bit `long` and padding).
#[rustfmt::skip]
const TIMESPEC_TARGETS: &[(&str, &[&str], [u32; 3])] = &[
    ("x86_64-unknown-linux-gnu", &["--target=x86_64-linux-gnu"], [16, 8, 8]),
    ("x86_64-unknown-linux-gnux32", &["--target=x86_64-linux-gnux32", "-isystem", "/usr/include/x86_64-linux-gnu"], [16, 8, 8]),
    ("i686-unknown-linux-gnu", &["--target=i686-linux-gnu", "-isystem", "/usr/i686-linux-gnu/include"], [8, 4, 4]),
    ("armv7-unknown-linux-gnueabihf", &["--target=armv7-linux-gnueabihf", "-isystem", "/usr/arm-linux-gnueabihf/include"], [8, 4, 4]),
    ("aarch64-unknown-linux-gnu", &["--target=aarch64-linux-gnu", "-isystem", "/usr/aarch64-linux-gnu/include"], [16, 8, 8]),
    ("riscv64gc-unknown-linux-gnu", &["--target=riscv64-linux-gnu", "-isystem", "/usr/riscv64-linux-gnu/include"], [16, 8, 8]),
    ("riscv32gc-unknown-linux-gnu", &[], [16, 8, 8]),
];

/// `llvm-objdump` of rustup's llvm-tools, else from PATH.
fn objdump() -> PathBuf {
    let rustc = Path::new(&cargo()).with_file_name("rustc");
    let rustc = if rustc.is_file() { rustc } else { PathBuf::from("rustc") };
    let mut version = Command::new(&rustc);
    version.arg("-vV");
    let version = String::from_utf8_lossy(&succeed(version).stdout).into_owned();
    let host = version.lines().find_map(|l| l.strip_prefix("host: ")).expect("rustc -vV: host");
    let mut sysroot = Command::new(&rustc);
    sysroot.args(["--print", "sysroot"]);
    let sysroot = PathBuf::from(String::from_utf8_lossy(&succeed(sysroot).stdout).trim());
    let rustup = sysroot.join("lib/rustlib").join(host).join("bin/llvm-objdump");
    if rustup.is_file() {
        rustup
    } else {
        PathBuf::from("llvm-objdump")
    }
}

/// The three words of section `.vorn_layout` in `object`.
fn layout_in(objdump: &Path, object: &Path) -> Option<[u32; 3]> {
    let mut dump = Command::new(objdump);
    dump.args(["-s", "-j", ".vorn_layout"]).arg(object);
    let text = String::from_utf8_lossy(&succeed(dump).stdout).into_owned();
    let mut bytes = Vec::new();
    for line in text.lines().skip_while(|l| !l.starts_with("Contents of section")).skip(1) {
        // ` 0000 10000000 08000000 08000000  ............`
        for word in line.split_whitespace().skip(1).take(4) {
            let pairs = word.as_bytes().chunks(2);
            bytes.extend(
                pairs.filter_map(|p| u8::from_str_radix(std::str::from_utf8(p).ok()?, 16).ok()),
            );
        }
    }
    let word = |i: usize| Some(u32::from_le_bytes(bytes.get(i * 4..i * 4 + 4)?.try_into().ok()?));
    Some([word(0)?, word(1)?, word(2)?])
}

#[test]
fn the_clock_reads_the_c_librarys_timespec() {
    // The layout object is built for each target against a `core` built
    // from source by the Miri stage's nightly (rust-src), since rustup has
    // no standard library for some of them.
    let toolchain_file = root().join("tests/miri/rust-toolchain.toml");
    let toolchain = std::fs::read_to_string(&toolchain_file).expect("the pinned nightly");
    let nightly = toolchain
        .lines()
        .find_map(|l| l.strip_prefix("channel = \"")?.strip_suffix('"'))
        .expect("a channel line");
    let mut which = Command::new("rustup");
    which.args(["which", "--toolchain", nightly, "rustc"]);
    let rustc = match which.output() {
        Ok(out) if out.status.success() => {
            PathBuf::from(String::from_utf8_lossy(&out.stdout).trim())
        }
        _ => return skip(&format!("the clock's layout: toolchain {nightly} not found")),
    };
    let mut sysroot = Command::new(&rustc);
    sysroot.args(["--print", "sysroot"]);
    let library = PathBuf::from(String::from_utf8_lossy(&succeed(sysroot).stdout).trim())
        .join("lib/rustlib/src/rust/library");
    if !library.join("core/src/lib.rs").is_file() {
        return skip(&format!("the clock's layout: no rust-src in {nightly}"));
    }
    let objdump = &objdump();
    for tool in ["clang", objdump.to_str().expect("a UTF-8 path")] {
        if !have(tool) {
            return skip(&format!("the clock's layout: {tool} not found"));
        }
    }
    let out = target_dir().join("timespec").join(nightly);
    let fixture = fixture().join("timespec");
    let problems: Vec<String> = std::thread::scope(|scope| {
        let checks: Vec<_> = TIMESPEC_TARGETS
            .iter()
            .map(|&(target, c_args, want)| {
                let (rustc, library, out, fixture) = (&rustc, &library, out.join(target), &fixture);
                scope.spawn(move || -> Vec<String> {
                    std::fs::create_dir_all(&out).expect("the layout's directory");
                    let rust = |crate_type: &str| {
                        let mut build = Command::new(rustc);
                        build.env("RUSTC_BOOTSTRAP", "1").args(["--target", target]);
                        build
                            .args(["--crate-type", crate_type, "-C", "panic=abort", "-L"])
                            .arg(&out);
                        // No sysroot's own `core` beside this one.
                        build.arg("--sysroot").arg(&out);
                        build
                    };
                    if !out.join("libcore.rlib").is_file() {
                        let mut core = rust("rlib");
                        core.args(["--crate-name", "core", "--edition", "2024", "--out-dir"])
                            .arg(&out);
                        core.arg(library.join("core/src/lib.rs"));
                        succeed(core);
                    }
                    let rust_object = out.join("layout-rust.o");
                    let mut layout = rust("lib");
                    layout.args(["--edition", "2021", "--emit", "obj", "-o"]).arg(&rust_object);
                    layout.arg(fixture.join("layout.rs"));
                    succeed(layout);
                    let mut found = Vec::new();
                    match layout_in(objdump, &rust_object) {
                        Some(l) if l == want => {}
                        other => found.push(format!(
                            "{target}: the trace's timespec {other:?}, the C library's {want:?}"
                        )),
                    }
                    if c_args.is_empty() {
                        return found;
                    }
                    let mut headers =
                        c_args.windows(2).filter(|w| w[0] == "-isystem").map(|w| w[1]);
                    if let Some(missing) = headers.find(|h| !Path::new(h).is_dir()) {
                        skip(&format!("the C library's timespec for {target}: no {missing}"));
                        return found;
                    }
                    // The headers' `gnu/stubs-*.h` lists what the C library
                    // lacks; an empty one stands in where only the headers
                    // of another ABI of the same library are installed.
                    let stubs = out.join("stubs");
                    std::fs::create_dir_all(stubs.join("gnu")).expect("the stubs' directory");
                    for abi in ["32", "x32"] {
                        std::fs::write(stubs.join(format!("gnu/stubs-{abi}.h")), "")
                            .expect("a stubs header");
                    }
                    let c_object = out.join("layout-c.o");
                    let mut c = Command::new("clang");
                    c.args(c_args).arg("-idirafter").arg(&stubs).args(["-c", "-o"]).arg(&c_object);
                    c.arg(fixture.join("layout.c"));
                    succeed(c);
                    if layout_in(objdump, &c_object) != Some(want) {
                        found.push(format!(
                            "{target}: the C library's timespec {:?}, the table says {want:?}",
                            layout_in(objdump, &c_object)
                        ));
                    }
                    found
                })
            })
            .collect();
        checks.into_iter().flat_map(|c| c.join().expect("a layout check")).collect()
    });
    assert!(problems.is_empty(), "{}", problems.join("\n"));
}
