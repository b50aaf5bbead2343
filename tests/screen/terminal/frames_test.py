#!/usr/bin/env python3
"""Each frame in one write: the real program in an 80 x 25 pseudo-terminal,
its write() calls to the terminal counted by strace.

The first paint, a cursor move, a key that starts the field editor (the
cursor shows), a refused key (the bell) and Enter, which ends the editor
(the cursor hides), each reach the terminal in exactly one write, and that
write carries the whole change. Skipped (exit 77) without strace.

Usage: frames_test.py path/to/zavrin
"""
import fcntl, os, pty, re, select, shutil, struct, sys, tempfile, termios, time

CIVIS, CNORM, BEL = "\\33[?25l", "\\33[?25h", "\\7"  # as strace writes them (xterm-256color)
WRITE = re.compile(r'^\d+\s+(\d+\.\d+) write\(1, "(.*)"(?:\.\.\.)?, \d+\) = \d+')


def read_until_quiet(fd, quiet=0.3):
    while True:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            return
        try:
            if not os.read(fd, 65536):
                return
        except OSError:
            return


def run(binary, strace, workdir, steps):
    """Starts the program under strace with a key waiting (no notice), sends
    each step's keys, and returns the writes each step made."""
    log = os.path.join(workdir, "writes.log")
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    os.write(master, b" ")
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin", "HOME": workdir,
           "XDG_STATE_HOME": workdir}
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(master)
        os.chdir(workdir)
        os.execve(strace, [strace, "-f", "-ttt", "-s", "65536", "-e", "trace=write", "-o", log, binary], env)
    os.close(slave)
    read_until_quiet(master, 1.0)
    spans = [(0.0, time.time())]
    for keys in steps:
        start = time.time()
        os.write(master, keys)
        read_until_quiet(master)
        spans.append((start, time.time()))
    for keys in (b"\x1b", b"/", b"QY"):
        os.write(master, keys)
        read_until_quiet(master)
    for _ in range(50):
        if os.waitpid(pid, os.WNOHANG)[0]:
            break
        time.sleep(0.1)
    else:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    os.close(master)
    writes = []
    if not os.path.exists(log):
        return [[] for _ in spans]
    with open(log) as trace:
        for line in trace:
            m = WRITE.match(line)
            if m:
                writes.append((float(m.group(1)), m.group(2)))
    return [[text for (t, text) in writes if start <= t <= end] for (start, end) in spans]


def main():
    binary = os.path.abspath(sys.argv[1])
    strace = shutil.which("strace")
    if not strace:
        print("strace is not installed (tools/install-deps.sh installs it): skipped")
        return 77
    steps = [b"\x1b[B", b"x", b"\x1b", b"=", b"1", b"\r"]
    with tempfile.TemporaryDirectory() as workdir:
        seen = run(binary, strace, workdir, steps)
    if not any(seen):
        print("strace saw no writes (tracing not permitted here?): skipped")
        return 77
    first, move, edit, refused, _, _, enter = seen
    paint = [w for w in first if "(1r)" in w]
    checks = [
        ("the first paint is one write", len(paint) == 1 and first[-1] == paint[0]),
        ("it holds the whole screen, the key legend on row 25 included",
         paint and all(m in paint[0] for m in ("RULE SHEET", "VARIABLE SHEET", "For Help", "Window switch"))),
        ("the screen is sized to the terminal", not any("needs a terminal" in w for w in first)),
        ("a cursor move is one write", len(move) == 1),
        ("starting the editor is one write that shows the cursor", len(edit) == 1 and CNORM in edit[0]),
        ("a refused key (Esc in the editor) rings the bell in one write", len(refused) == 1 and BEL in refused[0]),
        ("Enter on the rule is one write that hides the cursor", len(enter) == 1 and CIVIS in enter[0]
         and "x=1" in enter[0]),
    ]
    steps_seen = (first, move, edit, refused, enter)
    failed = [what for what, ok in checks if not ok]
    for what in failed:
        print("FAILED:", what)
    if failed:
        for name, step in zip(("first", "move", "edit", "refused", "enter"), steps_seen):
            print(name, len(step), [w[:80] for w in step])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
