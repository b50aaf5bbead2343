#!/usr/bin/env bash
# The benchmark's start timer (tools/pty-start-time): a program that prints
# a marker on its pseudo-terminal gives one "start" and one "baseline" line
# per run, each with a time from exec no longer than the time from fork; the
# time runs to the marker, not to the first output; the terminal is 80 x 25;
# a marker that never comes ends with exit 1 and a message (after at most
# 5 seconds of silence); misuse exits 2.
# Usage: pty_start_time_test.sh path/to/pty-start-time
set -uo pipefail
timer="$1"
failures=0
check() {  # description, condition
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

# tty prints the name of its terminal: a pseudo-terminal's.
out="$("$timer" 3 /bin/true /usr/bin/tty /dev/pts/)"; rc=$?
check "runs to the marker: exit 0" "[ $rc -eq 0 ]"
check "three start lines" "[ \"\$(grep -c '^start ' <<<\"\$out\")\" -eq 3 ]"
check "three baseline lines" "[ \"\$(grep -c '^baseline ' <<<\"\$out\")\" -eq 3 ]"
check "each line: 0 <= from exec <= from fork" \
  "awk '{ if (!(\$2 >= 0 && \$2 <= \$3)) bad = 1 } END { exit bad }' <<<\"\$out\""

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The marker in a later write than the first output: the time runs to it.
printf '#!/bin/sh\necho first\nsleep 0.3\necho second\nsleep 5\n' >"$scratch/late"
# The terminal is 80 x 25.
printf '#!/bin/sh\necho "size $(stty size)"\nsleep 5\n' >"$scratch/size"
# Silent with the terminal open: the timer gives up after 5 seconds.
printf '#!/bin/sh\nsleep 9\n' >"$scratch/silent"
chmod +x "$scratch"/*
out="$("$timer" 1 /bin/true "$scratch/late" second)"; rc=$?
check "a marker after other output: exit 0" "[ $rc -eq 0 ]"
check "and the time runs to it (at least 300 ms)" \
  "awk '/^start/ { if (\$2 < 300) bad = 1 } END { exit bad }' <<<\"\$out\""
"$timer" 1 /bin/true "$scratch/size" "size 25 80" >/dev/null; rc=$?
check "the terminal is 80 x 25" "[ $rc -eq 0 ]"
started=$SECONDS
"$timer" 1 /bin/true "$scratch/silent" never >/dev/null 2>&1; rc=$?
check "a silent program: exit 1 within about 5 s" "[ $rc -eq 1 ] && [ $((SECONDS - started)) -le 7 ]"

err="$("$timer" 1 /bin/true /bin/true 'a marker never printed' 2>&1 >/dev/null)"; rc=$?
check "a marker that never comes: exit 1" "[ $rc -eq 1 ]"
check "and says why" "grep -q 'never became complete' <<<\"\$err\""

"$timer" 2>/dev/null; rc=$?
check "no arguments: exit 2" "[ $rc -eq 2 ]"
"$timer" 0 /bin/true /usr/bin/tty x 2>/dev/null; rc=$?
check "no runs: exit 2" "[ $rc -eq 2 ]"

exit $((failures > 0))
