#!/usr/bin/env bash
# The real zavrin binary in an 80 x 25 pseudo-terminal on a large model:
# zavrin --large with the generated chain of 10,000 rules (CHAIN.QV of
# tools/gen-large-models.py), F7 to row 5,000 of the rule sheet, and then the
# time from a key written to the terminal to the last byte of the screen's
# answer (median and largest of the runs, in milliseconds): Down and Up,
# PgDn and PgUp at row 5,000, and F9 (solve) after x0's input changed. Targets: under 1 ms for a
# cursor move and a page, under 100 ms for F9.
# Usage: tools/bench-screen-large.sh [path/to/zavrin] [runs]   (runs: 51 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-${ZAVRIN_BIN:-build/zavrin}}"
runs="${2:-51}"
if [ ! -x "$bin" ]; then
  echo "bench-screen-large: no binary at $bin (build it first)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 tools/gen-large-models.py "$work" >/dev/null
exec python3 - "$bin" "$runs" "$work" <<'PY'
import fcntl, os, pty, select, statistics, struct, sys, termios, time

binary, runs, work = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
DOWN, UP, PGDN, PGUP, F7, F9 = b"\x1bOB", b"\x1bOA", b"\x1b[6~", b"\x1b[5~", b"\x1b[18~", b"\x1b[20~"

def drain(fd, quiet):
    """Reads until nothing arrives for `quiet` seconds; returns the time the
    last byte arrived (None when nothing came) and the bytes."""
    last, data = None, bytearray()
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return last, data
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the program has ended
            return last, data
        if not chunk:
            return last, data
        data += chunk
        last = time.perf_counter()

def start():
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    os.write(master, b" ")  # a key waiting: no start-up notice
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
           "HOME": work, "XDG_STATE_HOME": os.path.join(work, "state")}
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(master)
        os.chdir(work)
        os.execve(binary, [binary, "--large", "CHAIN.QV"], env)
    os.close(slave)
    return pid, master

def timed(master, key, quiet=0.1):
    sent = time.perf_counter()
    os.write(master, key)
    last, data = drain(master, quiet)
    if last is None:
        raise SystemExit("bench-screen-large: no answer to the key " + repr(key))
    return (last - sent) * 1000.0, data

pid, master = start()
began = time.perf_counter()
last, first = drain(master, 0.5)
print(f"start with the model loaded (to the last byte of the first screen): {(last - began) * 1000:.1f} ms")
os.write(master, F7 + b"5000\r")
_, shown = drain(master, 0.3)
if b"x5000" not in shown:  # curses sends only what changed
    raise SystemExit("bench-screen-large: F7 did not reach row 5,000")
figures = {}
for name, key, back in (("Down", DOWN, UP), ("Up", UP, DOWN), ("PgDn", PGDN, PGUP), ("PgUp", PGUP, PGDN)):
    for _ in range(runs):
        ms, _ = timed(master, key)
        figures.setdefault(name + " at row 5,000", []).append(ms)
        timed(master, back)
# F9 after x0's input changed (on the variable sheet, the upper window), so
# that every output changes and the screen has something to show.
timed(master, b";")
for run in range(max(5, runs // 5)):
    timed(master, str(run % 2 + 2).encode() + b"\r")
    ms, data = timed(master, F9)
    figures.setdefault("F9 (solve), x0 changed", []).append(ms)
for name, values in figures.items():
    print(f"{name:<22} median {statistics.median(values):8.3f} ms   max {max(values):8.3f} ms   ({len(values)} runs)")
os.write(master, b"/")
drain(master, 0.3)
os.write(master, b"QY")
drain(master, 1.0)
os.waitpid(pid, 0)
PY
