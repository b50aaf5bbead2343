#!/usr/bin/env bash
# The benchmark's start timer (tools/pty-start-time): a program that prints
# a marker on its pseudo-terminal gives one "start" and one "baseline" line
# per run, each with a time from exec no longer than the time from fork; a
# marker that never comes ends with exit 1 and a message; misuse exits 2.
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

err="$("$timer" 1 /bin/true /bin/true 'a marker never printed' 2>&1 >/dev/null)"; rc=$?
check "a marker that never comes: exit 1" "[ $rc -eq 1 ]"
check "and says why" "grep -q 'never became complete' <<<\"\$err\""

"$timer" 2>/dev/null; rc=$?
check "no arguments: exit 2" "[ $rc -eq 2 ]"
"$timer" 0 /bin/true /usr/bin/tty x 2>/dev/null; rc=$?
check "no runs: exit 2" "[ $rc -eq 2 ]"

exit $((failures > 0))
