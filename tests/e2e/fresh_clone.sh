#!/usr/bin/env bash
# A fresh clone of the repository (its committed HEAD), used as its README
# says: ./run.sh builds the program without a compiler warning and starts it
# on the sample model in a real terminal (tmux), where the README's
# walkthrough is typed key by key, help included; then ./test.sh builds both its builds and finds their
# tests (ZAVRIN_TEST_BUILD_ONLY: the suite itself is not run again here);
# then each command again, which must find nothing left to build: neither
# spoils the other's build folder.
#
# The clone shares the compiler cache (ccache) of the caller when there is
# one, so that only what changed is compiled again.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"
repo="$(cd "$here/../.." && pwd)"

fail() { echo "FAIL: $*" >&2; exit 1; }

if ! git -C "$repo" rev-parse --verify -q HEAD >/dev/null; then
  echo "skipped: $repo is not a git repository, so there is nothing to clone"
  exit 0
fi

e2e_start fresh_clone
clone="$E2E_DIR/zavrin"
git clone -q "$repo" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-$(ccache --get-config cache_dir)}"
  e2e_send_line "export CCACHE_DIR='$CCACHE_DIR'"
fi

# ./run.sh builds (its first run, with its output kept here) and starts the
# program; then the walkthrough of the README.
built="$(cd "$clone" && ./run.sh --version 2>&1)" || fail "./run.sh --version: $built"
if grep -q "warning:" <<<"$built"; then echo "$built" >&2; fail "./run.sh built with warnings"; fi
# The build's own lines go to stderr: stdout holds only the program's output.
csv="$(cd "$clone" && ./run.sh --solve samples/LOAN.QV --format csv 2>/dev/null)" || true
[ "$(head -n 1 <<<"$csv")" = $'name,status,value,unit,comment,origin,rule\r' ] ||
  fail "./run.sh --solve --format csv: stdout does not start with the CSV header: $(head -n 2 <<<"$csv")"
e2e_send_line "cd '$clone' && ./run.sh; echo EXIT=\$?"
e2e_wait_for "Press any key" "the program started by ./run.sh"
e2e_keys Space
e2e_wait_for "(1i) Input: 3" "the sample open on t's Input"
e2e_wait_for "/F9" "F9 on the status line before the first solve"
e2e_keys F9
e2e_wait_for "h       144.78322 ft" "h after the first solve"
e2e_keys 5 Enter
e2e_wait_for "(1i) Input: 5" "t's new input"
e2e_keys F9
e2e_wait_for "h       402.17561 ft" "h after t = 5"
e2e_keys '\;' End Down
e2e_wait_for "(5r) Rule:" "the empty row below the last rule"
e2e_keys -l "p = mass * v"
e2e_keys Enter
e2e_wait_for "             p" "p listed on the variable sheet"
e2e_keys F9
e2e_wait_for "p       3432.3275" "p's output"
e2e_keys F3
e2e_wait_for "Load; filename:" "the load prompt"
e2e_keys -l "samples/UNITS.QV"
e2e_keys Enter
e2e_keys '\;' Down Down Down Right Right Right
e2e_wait_for "(4u) Unit: km/h" "v's Unit column"
e2e_keys -l "mph"
e2e_keys Enter
e2e_wait_for "v       109.68426 mph" "v shown in mph through the merged units"
e2e_keys F1
e2e_wait_for "PgDn   PgUp   Last topic   Index   F1   Quit" "help opened with F1"
if e2e_screen | grep -qF "Help file not found"; then fail "F1 found no help file"; fi
e2e_keys q / Q Y
e2e_wait_for "EXIT=0" "the program quit"

# ./run.sh called from another directory opens a model named there and
# prints there. A spooler that refuses every job stands in for lp, so the
# pages go to LPT1.PRN (never to a real printer), in UTF-8.
elsewhere="$E2E_DIR/elsewhere"
mkdir -p "$elsewhere/refusing"
cp "$clone/samples/PIPE.QV" "$elsewhere/PIPE.QV"
printf '#!/bin/sh\nexit 1\n' >"$elsewhere/refusing/lp"
chmod +x "$elsewhere/refusing/lp"
e2e_send_line "clear; cd '$elsewhere' && PATH='$elsewhere/refusing':\$PATH '$clone/run.sh' PIPE.QV; echo EXIT=\$?"
e2e_wait_for "Press any key" "./run.sh PIPE.QV from another directory"
e2e_keys Space
e2e_wait_for "heat lost through the insulation" "the pipe model, loaded from the caller's directory"
e2e_keys / P Enter
e2e_wait_for "Printed to $elsewhere/LPT1.PRN" "where the pages went"
e2e_keys / Q Y
e2e_wait_for "EXIT=0" "the program quit"
grep -q "═══ VARIABLE SHEET ═══" "$elsewhere/LPT1.PRN" || fail "LPT1.PRN is not UTF-8 with box lines: $(head -c 200 "$elsewhere/LPT1.PRN" | od -c | head)"

# ./test.sh builds and finds its tests.
log="$E2E_DIR/test.log"
(cd "$clone" && ZAVRIN_TEST_BUILD_ONLY=1 ./test.sh) >"$log" 2>&1 || { cat "$log" >&2; fail "./test.sh in the clone"; }
grep -q "Both builds find their tests." "$log" || { cat "$log" >&2; fail "./test.sh did not find its tests"; }

# Either command again: nothing left to build.
again="$(cd "$clone" && ./run.sh --version 2>&1)" || fail "./run.sh --version: $again"
grep -q "no work to do" <<<"$again" || fail "./run.sh rebuilt after ./test.sh: $again"
grep -qx "Zavrin-12/MSC" <<<"$again" || fail "./run.sh --version printed: $again"
(cd "$clone" && ZAVRIN_TEST_BUILD_ONLY=1 ./test.sh) >"$log" 2>&1 || { cat "$log" >&2; fail "./test.sh again"; }
[ "$(grep -c "no work to do" "$log")" -eq 2 ] || { cat "$log" >&2; fail "./test.sh rebuilt after ./run.sh"; }
e2e_finish
