#!/usr/bin/env bash
# Runs the real zavrin binary in a pseudo-terminal of 80 x 25 and reports:
#   - the time from start to the first complete screen, with a key already
#     waiting so that no start-up notice is shown (median of several runs;
#     target below 20 ms),
#   - the peak memory of the process (target below 10 MB),
#   - the bytes written to the terminal for the first full paint (target
#     below 8 KB) and for one cursor move from one row to the next (target
#     below 300 bytes),
#   - the time from the F9 key to the repainted screen for the largest legal
#     model, 16 rules over 32 variables, every rule solvable (target below
#     5 ms; median of the runs).
# Usage: tools/bench-terminal.sh [path/to/zavrin] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-${ZAVRIN_BIN:-build/zavrin}}"
runs="${2:-9}"
if [ ! -x "$bin" ]; then
  echo "bench-terminal: no binary at $bin (build it first)" >&2
  exit 1
fi
exec python3 - "$bin" "$runs" <<'PY'
import fcntl, os, pty, select, statistics, struct, sys, tempfile, termios, time

binary, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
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

def one_run(workdir):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO  # the waiting key must not echo into the output
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    os.write(master, b" ")  # a key already waiting: the notice is skipped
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
        os.execve(binary, [binary], env)
    os.close(slave)
    paint = bytearray()
    complete = read_until_quiet(master, paint, until=lambda b: all(m in b for m in MARKERS))
    if complete is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        raise SystemExit("bench-terminal: the first screen never became complete")
    move = bytearray()
    os.write(master, b"\x1b[B")  # Down: the cell highlight moves to the next row
    read_until_quiet(master, move)
    type_largest_model(master)
    start_f9 = time.perf_counter()
    os.write(master, F9)
    end_f9, solved = last_byte_time(master)
    if end_f9 is None or b"OK" not in solved or b"48" not in solved:  # y16 = 2*16 + 16
        raise SystemExit("bench-terminal: F9 did not repaint the solved model")
    os.write(master, b"/")
    read_until_quiet(master, bytearray())
    # The peak of the program's own address space (exec starts a new one, so
    # the forking interpreter's memory is not counted, as ru_maxrss would).
    with open(f"/proc/{pid}/status") as status_file:
        peak_kb = next(int(line.split()[1]) for line in status_file if line.startswith("VmHWM:"))
    os.write(master, b"QY")
    rest = bytearray()
    read_until_quiet(master, rest, quiet=2.0)
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return {
        "ms": (complete - start) * 1000.0,
        "paint": len(paint),
        "move": len(move),
        "f9_ms": (end_f9 - start_f9) * 1000.0,
        "rss_kb": peak_kb,
        "exit": os.waitstatus_to_exitcode(status),
    }

results = []
with tempfile.TemporaryDirectory() as workdir:
    for _ in range(runs):
        results.append(one_run(workdir))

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
print(f"first complete screen: median {median:.1f} ms  (min {min(times):.1f}, max {max(times):.1f})  target < 20 ms  {verdict(median < 20)}")
print(f"peak memory: {rss / 1024:.2f} MB  target < 10 MB  {verdict(rss < 10 * 1024)}")
print(f"first full paint: {paint} bytes  target < 8192  {verdict(paint < 8192)}")
print(f"cursor move between two rows: {move} bytes  target < 300  {verdict(move < 300)}")
print(f"F9 to repainted screen, 16 rules and 32 variables: median {f9:.2f} ms  target < 5 ms  {verdict(f9 < 5)}")
print(f"exit codes after Quit: {exits}")
sys.exit(0 if exits == [0] else 1)
PY
