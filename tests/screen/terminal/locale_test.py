#!/usr/bin/env python3
"""The terminal takes only its character set from the locale: the real
program in an 80 x 25 pseudo-terminal, its first paint read back.

Under a UTF-8 character set the screen's lines are drawn with the Unicode
line characters, also when a locale named for some other part (dates,
numbers) is not installed; under plain C they fall back to ASCII.

Usage: locale_test.py path/to/zavrin
"""
import fcntl, os, pty, select, struct, sys, tempfile, termios

DOUBLE_LINE = "\u2550".encode()  # the sheets' frame, as UTF-8
MISSING = "xx_XX.UTF-8"  # a locale no system has


def first_paint(binary, workdir, extra):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    os.write(master, b" ")  # a key waiting: no notice
    env = {"TERM": "xterm-256color", "PATH": "/usr/bin:/bin", "HOME": workdir, "XDG_STATE_HOME": workdir}
    env.update(extra)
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
    out = bytearray()
    while b"Window switch" not in out or select.select([master], [], [], 0.3)[0]:
        if not select.select([master], [], [], 5.0)[0]:
            break
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(master)
    return bytes(out)


CASES = [  # environment, whether the Unicode lines are expected
    ({"LANG": "C.UTF-8"}, True),
    ({"LANG": "C.UTF-8", "LC_TIME": MISSING}, True),
    ({"LANG": "C.UTF-8", "LC_NUMERIC": MISSING}, True),
    ({"LC_ALL": "C.UTF-8"}, True),
    ({"LANG": "C"}, False),
]


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as workdir:
        for extra, unicode_expected in CASES:
            paint = first_paint(binary, workdir, extra)
            if b"RULE SHEET" not in paint:
                print(f"FAIL {extra}: no first screen")
                failures += 1
                continue
            has_unicode = DOUBLE_LINE in paint
            plain = all(b < 128 for b in paint)
            ok = has_unicode if unicode_expected else plain
            print(f"{'ok' if ok else 'FAIL'} {extra}: Unicode lines {has_unicode}, all ASCII {plain}")
            failures += 0 if ok else 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
