"""What the benchmark scripts share (bench/run, bench/statics/run, bench/fns/run,
bench/read/run): the machine's description, cargo runs without caching
wrappers, the workspaces of generated programs, and settings from the
environment."""

import os
import platform
import shlex
import statistics
import subprocess
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
# What vorn's figures depend on: the run-time crate, the macro crate and its engine.
VORN_SOURCES = ("Cargo.toml", "src", "macros/Cargo.toml", "macros/build.rs",
                "macros/src", "macros/core/src")


class BenchError(Exception):
    pass


def env_int(name, default, minimum):
    raw = os.environ.get(name, "")
    if raw == "":
        return default
    try:
        value = int(raw)
    except ValueError:
        raise BenchError(f"{name}={raw!r} is not a whole number")
    if value < minimum:
        raise BenchError(f"{name} must be at least {minimum}, not {value}")
    return value


def first_line(cmd):
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "(not available)"
    return out.splitlines()[0] if out else "(no output)"


def nproc():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count()


def affinity():
    """Which cores this process may run on, when it is fewer than the machine
    has (as under `taskset`); otherwise empty."""
    total = os.cpu_count()
    try:
        cpus = sorted(os.sched_getaffinity(0))
    except AttributeError:
        return ""
    if total and len(cpus) < total:
        return f" (CPUs {','.join(map(str, cpus))} of {total})"
    return ""


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "(unknown)"


def vorn_revision(short=False, root=ROOT):
    """The commit of the vorn being measured (the one at `root`), and whether
    its sources differ from it."""
    fmt = "%h" if short else "%h %cs %s"
    head = first_line(["git", "-C", root, "log", "-1", f"--format={fmt}"])
    try:
        dirty = subprocess.run(["git", "-C", root, "status", "--porcelain", "--", *VORN_SOURCES],
                               capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return head
    return head + ((" + uncommitted changes" if short else
                    "  (with uncommitted changes to its sources)") if dirty else "")


def cxx_command():
    return shlex.split(os.environ.get("CXX", "")) or ["c++"]


def cargo_env(target_dir, incremental=None):
    """The environment of one cargo run: only the target directory and the
    incremental setting are ours; wrappers that cache or redirect rustc are
    removed so that every build does its full work."""
    env = dict(os.environ)
    for var in ("RUSTC_WRAPPER", "RUSTC_WORKSPACE_WRAPPER", "CARGO_BUILD_RUSTC_WRAPPER",
                "CARGO_BUILD_RUSTC_WORKSPACE_WRAPPER", "CARGO_INCREMENTAL",
                "CARGO_BUILD_INCREMENTAL", "CARGO_BUILD_TARGET_DIR"):
        env.pop(var, None)
    env["CARGO_TARGET_DIR"] = target_dir
    env["CARGO_TERM_COLOR"] = "never"
    if incremental is not None:
        env["CARGO_INCREMENTAL"] = incremental
    return env


def run_cargo(args, cwd, env, what):
    """Runs cargo, returns (seconds, stderr, stdout); a failure stops the benchmark."""
    start = time.perf_counter()
    proc = subprocess.run(["cargo"] + args, cwd=cwd, env=env, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        tail = "\n".join((proc.stdout + proc.stderr).splitlines()[-40:])
        raise BenchError(
            f"{what} failed (exit {proc.returncode}):\n"
            f"  in {cwd}\n  $ CARGO_TARGET_DIR={env['CARGO_TARGET_DIR']} cargo {' '.join(args)}\n"
            f"--- last lines of its output ---\n{tail}")
    return elapsed, proc.stderr, proc.stdout


def lock(cwd, env, what):
    """Writes the lock file of a generated crate or workspace: from the local
    registry cache if it can, else from the registry (before anything is
    timed).  vorn's only registry dependency is `cc`, for Windows hosts, so
    its index entry is all that this may fetch."""
    proc = subprocess.run(["cargo", "generate-lockfile", "--offline"], cwd=cwd, env=env,
                          capture_output=True, text=True)
    if proc.returncode != 0:
        run_cargo(["generate-lockfile"], cwd, env, what)


def jobs_args():
    jobs = os.environ.get("VORN_BENCH_JOBS", "")
    return ["-j", jobs] if jobs else []


def med(xs):
    return statistics.median(xs)


def machine_line():
    """Cores, CPU and compiler, for the first line of a table."""
    return (f"{nproc()} cores{affinity()}, {cpu_model()}, "
            f"{first_line(['rustc', '-V']).split(' (')[0]}")


def slope(points):
    """The least-squares slope of (x, y) points."""
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx


def write_workspace(root, programs, extra=""):
    """One workspace, every program a member, so that they share one lock
    file and one target directory for their dependencies: `programs` holds
    (name, the text of src/main.rs, whether it depends on vorn); `extra` is
    appended to the workspace's manifest."""
    for name, text, vorn in programs:
        os.makedirs(os.path.join(root, name, "src"), exist_ok=True)
        dep = f'vorn = {{ path = "{ROOT}" }}\n' if vorn else ""
        with open(os.path.join(root, name, "Cargo.toml"), "w") as f:
            f.write(f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\n'
                    f'publish = false\n\n[dependencies]\n{dep}')
        with open(os.path.join(root, name, "src", "main.rs"), "w") as f:
            f.write(text)
    with open(os.path.join(root, "Cargo.toml"), "w") as f:
        f.write("[workspace]\nresolver = \"2\"\nmembers = [\n"
                + "".join(f'    "{name}",\n' for name, _, _ in programs) + "]\n" + extra)
