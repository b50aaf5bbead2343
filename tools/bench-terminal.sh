#!/usr/bin/env bash
# Runs the real zavrin binary in a pseudo-terminal of 80 x 25 and reports:
#   - the time from start to the first complete screen, with a key already
#     waiting so that no start-up notice is shown (median of the runs;
#     target below 5 ms), measured twice: by tools/pty-start-time (built
#     beside the program), from the program's exec to the
#     screen's last marker arriving on the pty, which decides the target;
#     and, as before, by this script's Python harness from its fork, with
#     the harness's own cost (starting /bin/true and waiting for its exit,
#     in the same runs) reported beside it and subtracted,
#   - the write() calls to the terminal (counted by strace, in one more run):
#     those of the first full paint and those of one cursor move (target: one
#     each, as every frame goes out in one write), and all of them from start
#     to the first full screen,
#   - the peak memory of the process (target below 10 MB),
#   - the bytes written to the terminal for the first full paint (target
#     below 8 KB) and for one cursor move from one row to the next (target
#     below 300 bytes),
#   - the time from the F9 key to the repainted screen for the largest legal
#     model, 16 rules over 32 variables, every rule solvable (target below
#     5 ms; median of the runs).
# Usage: tools/bench-terminal.sh [path/to/zavrin] [runs]   (runs: 21 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-${ZAVRIN_BIN:-build/zavrin}}"
runs="${2:-21}"
timer="${PTY_START_TIME:-$(dirname "$bin")/pty-start-time}"
[ -x "$timer" ] || timer=""
if [ ! -x "$bin" ]; then
  echo "bench-terminal: no binary at $bin (build it first)" >&2
  exit 1
fi
strace_bin="$(command -v strace || true)"  # tools/install-deps.sh installs it
exec python3 - "$bin" "$runs" "$strace_bin" "$timer" <<'PY'
import fcntl, os, pty, re, select, statistics, struct, subprocess, sys, tempfile, termios, time

binary, runs, strace = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
timer = os.path.abspath(sys.argv[4]) if sys.argv[4] else ""
MARKERS = [b"For Help, type ? or press F1", b"RULE SHEET", b"VARIABLE SHEET", b"Window switch"]
QUIET = 0.25  # seconds without output that end a paint

def read_until_quiet(fd, out, quiet=QUIET, until=None):
    """Reads into `out` until nothing arrives for `quiet` seconds; returns the
    time at which `until(out)` first held (or None)."""
    seen = None
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return seen
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return seen
        if not chunk:
            return seen
        out += chunk
        if seen is None and until is not None and until(out):
            seen = time.perf_counter()

def last_byte_time(fd, quiet=QUIET):
    """Reads until nothing arrives for `quiet` seconds; returns the time the
    last byte arrived (or None) and the bytes."""
    last, data = None, bytearray()
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return last, data
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return last, data
        if not chunk:
            return last, data
        data += chunk
        last = time.perf_counter()

DOWN, F9, ENTER = b"\x1b[B", b"\x1b[20~", b"\r"

def type_largest_model(master):
    """16 rules y_k = 2*x_k + k on the rule sheet, then the 16 inputs x_k
    on the variable sheet (listed y1, x1, y2, x2, ...)."""
    for k in range(1, 17):
        os.write(master, f"y{k} = 2*x{k} + {k}".encode() + DOWN)
        read_until_quiet(master, bytearray(), quiet=0.02)
    os.write(master, b";")
    for k in range(1, 17):
        os.write(master, DOWN + str(k).encode() + DOWN)
        read_until_quiet(master, bytearray(), quiet=0.02)
    read_until_quiet(master, bytearray())

def start_in_pty(workdir, argv):
    """Starts argv in a new 80 x 25 pseudo-terminal with a key already
    waiting (so the notice is skipped); returns the pid, the master side and
    the start time."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO  # the waiting key must not echo into the output
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    os.write(master, b" ")
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
           "HOME": workdir}
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(master)
        os.chdir(workdir)
        os.execve(argv[0], argv, env)
    os.close(slave)
    return pid, master, start

def wait_for_first_screen(pid, master):
    """Reads the first paint; returns the time it became complete and its bytes."""
    paint = bytearray()
    complete = read_until_quiet(master, paint, until=lambda b: all(m in b for m in MARKERS))
    if complete is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        raise SystemExit("bench-terminal: the first screen never became complete")
    return complete, paint

def quit_program(pid, master):
    os.write(master, b"/")
    read_until_quiet(master, bytearray())
    os.write(master, b"QY")
    read_until_quiet(master, bytearray(), quiet=2.0)
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return os.waitstatus_to_exitcode(status)

WRITE = re.compile(r"^\d+\s+(\d+\.\d+) write\(1, \"(.*)\"(?:\.\.\.)?, \d+\) = (\d+)")

def count_writes(workdir):
    """One run under strace: the write() calls to the terminal from start to
    the first full screen, those of the first paint (from the write that
    carries the status line's "(1r)" on), and those of one cursor move."""
    log = os.path.join(workdir, "writes.log")
    pid, master, _ = start_in_pty(workdir, [strace, "-f", "-ttt", "-s", "65536", "-e", "trace=write",
                                             "-o", log, binary])
    wait_for_first_screen(pid, master)
    painted = time.time()
    moving = time.time()
    os.write(master, DOWN)
    read_until_quiet(master, bytearray())
    moved = time.time()
    exit_code = quit_program(pid, master)
    writes = []
    with open(log) as trace:
        for line in trace:
            m = WRITE.match(line)
            if m:
                writes.append((float(m.group(1)), m.group(2), int(m.group(3))))
    to_screen = [w for w in writes if w[0] <= painted]
    first = next((i for i, w in enumerate(to_screen) if "(1r)" in w[1]), len(to_screen))
    move = [w for w in writes if moving <= w[0] <= moved]
    return {"to_screen": len(to_screen), "paint": len(to_screen) - first,
            "paint_sizes": [w[2] for w in to_screen[first:]], "move": len(move),
            "move_sizes": [w[2] for w in move], "exit": exit_code}

def harness_baseline(workdir):
    """The harness's own cost: /bin/true started as the program is, from the
    fork to its exit, in milliseconds."""
    pid, master, start = start_in_pty(workdir, ["/bin/true"])
    os.waitpid(pid, 0)
    end = time.perf_counter()
    os.close(master)
    return (end - start) * 1000.0

def exec_timer(workdir):
    """tools/pty-start-time in the same workdir: medians in milliseconds of
    the program from its exec and from the fork to its first complete
    screen, and of /bin/true from its exec and from the fork to its exit;
    None without the timer."""
    if not timer:
        return None
    env = dict(os.environ, BENCH_HOME=workdir, BENCH_STATE=os.path.join(workdir, "state"))
    out = subprocess.run([timer, str(runs), "/bin/true", binary] + [m.decode() for m in MARKERS], cwd=workdir,
                         env=env, capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit("bench-terminal: " + (out.stderr.strip() or "the exec timer failed"))
    figures = {}
    for line in out.stdout.splitlines():
        kind, from_exec, from_fork = line.split()
        figures.setdefault(kind, []).append((float(from_exec), float(from_fork)))
    return {kind + "_" + name: [v[i] for v in values] for kind, values in figures.items()
            for i, name in enumerate(("exec", "fork"))}

def one_run(workdir):
    pid, master, start = start_in_pty(workdir, [binary])
    complete, paint = wait_for_first_screen(pid, master)
    move = bytearray()
    os.write(master, b"\x1b[B")  # Down: the cell highlight moves to the next row
    read_until_quiet(master, move)
    type_largest_model(master)
    start_f9 = time.perf_counter()
    os.write(master, F9)
    end_f9, solved = last_byte_time(master)
    if end_f9 is None or b"OK" not in solved or b"48" not in solved:  # y16 = 2*16 + 16
        raise SystemExit("bench-terminal: F9 did not repaint the solved model")
    # The peak of the program's own address space (exec starts a new one, so
    # the forking interpreter's memory is not counted, as ru_maxrss would).
    with open(f"/proc/{pid}/status") as status_file:
        peak_kb = next(int(line.split()[1]) for line in status_file if line.startswith("VmHWM:"))
    exit_code = quit_program(pid, master)
    return {
        "ms": (complete - start) * 1000.0,
        "paint": len(paint),
        "move": len(move),
        "f9_ms": (end_f9 - start_f9) * 1000.0,
        "rss_kb": peak_kb,
        "exit": exit_code,
    }

results = []
writes = None
with tempfile.TemporaryDirectory() as workdir:
    baseline = []
    for _ in range(runs):
        baseline.append(harness_baseline(workdir))
        results.append(one_run(workdir))
    timed = exec_timer(workdir)
    if strace:
        writes = count_writes(workdir)

times = [r["ms"] for r in results]
median = statistics.median(times)
rss = max(r["rss_kb"] for r in results)
paint = max(r["paint"] for r in results)
move = max(r["move"] for r in results)
exits = sorted({r["exit"] for r in results})
f9 = statistics.median(r["f9_ms"] for r in results)

def verdict(ok):
    return "ok" if ok else "OVER TARGET"

print(f"runs: {runs}  (binary {binary})")
def spread(values):
    return f"median {statistics.median(values):.2f} ms  (min {min(values):.2f}, max {max(values):.2f})"

if timed is None:
    print("first complete screen from exec: not measured (no pty-start-time beside the binary; build it)")
else:
    from_exec = statistics.median(timed["start_exec"])
    print(f"first complete screen, from exec (C timer): {spread(timed['start_exec'])}  target < 5 ms  {verdict(from_exec < 5)}")
    print(f"  the same, from the C timer's fork: {spread(timed['start_fork'])}")
    print(f"  /bin/true, from exec to exit: {spread(timed['baseline_exec'])}; from the C timer's fork: "
          f"{spread(timed['baseline_fork'])}")
harness = statistics.median(baseline)
print(f"first complete screen, from the Python harness's fork (raw): {spread(times)}")
print(f"  harness cost, /bin/true from the Python harness's fork to its exit: {spread(baseline)}")
print(f"  raw less the harness cost (medians): {median - harness:.2f} ms")
print(f"peak memory: {rss / 1024:.2f} MB  target < 10 MB  {verdict(rss < 10 * 1024)}")
print(f"first full paint: {paint} bytes  target < 8192  {verdict(paint < 8192)}")
print(f"cursor move between two rows: {move} bytes  target < 300  {verdict(move < 300)}")
print(f"F9 to repainted screen, 16 rules and 32 variables: median {f9:.2f} ms  target < 5 ms  {verdict(f9 < 5)}")
if writes is None:
    print("write() calls: not counted (no strace; tools/install-deps.sh installs it)")
else:
    exits = sorted(set(exits) | {writes["exit"]})
    print(f"write() calls, first full paint: {writes['paint']} {writes['paint_sizes']} bytes  target 1  {verdict(writes['paint'] == 1)}")
    print(f"write() calls, cursor move between two rows: {writes['move']} {writes['move_sizes']} bytes  target 1  {verdict(writes['move'] == 1)}")
    print(f"write() calls from start to the first full screen: {writes['to_screen']}")
print(f"exit codes after Quit: {exits}")
sys.exit(0 if exits == [0] else 1)
PY
