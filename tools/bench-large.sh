#!/usr/bin/env bash
# Large models, whole processes and phases, with scipy side by side:
#   1. `zavrin --solve` of the generator's chain of 10,000 rules (a) and of
#      2,000 rules over 1,000 inputs with units (b), against an empty
#      model's run: wall and CPU seconds and peak memory, and the peak above
#      the empty model's divided by the rules (bytes per rule);
#   2. load, solve and save of (a) and (b) timed apart in one process
#      (zavrin_large_bench, beside the binary);
#   3. the dense Newton model (c), 100 guesses over 300 rules: zavrin's
#      solve against scipy's fsolve on the same equations
#      (tools/peer_newton.py), in process and as whole processes.
# The models come from tools/gen-large-models.py, made afresh in a scratch
# folder. Medians of RUNS runs.
#
#   tools/bench-large.sh [build/zavrin] [runs]
# Needs /usr/bin/time and /usr/bin/python3 with python3-scipy (for the peer
# only; not build dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."
zavrin=$(cd "$(dirname "${1:-build/zavrin}")" && pwd)/$(basename "${1:-build/zavrin}")
bench=$(dirname "$zavrin")/zavrin_large_bench
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
label_width=52
source tools/bench-measure.bash

python3 tools/gen-large-models.py "$work"
printf 'QV!2\r\n=r\r\n#1\r\n:r\r\na = 1\r\n' >"$work/EMPTY.QV"

# peak LABEL: the median peak (KiB) of the last `measure`.
last_peak() { cut -d' ' -f3 "$work/figures" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

echo "== zavrin --solve, whole process, text output (median of $runs)"
measure "empty model (one rule)" "$zavrin" --solve "$work/EMPTY.QV"
empty=$(last_peak)
for model in CHAIN:10000 UNITS:2000 NEWTON:300; do
  name=${model%%:*}
  rules=${model#*:}
  measure "zavrin --solve $name.QV ($rules rules)" "$zavrin" --solve "$work/$name.QV"
  peak=$(last_peak)
  printf "%-${label_width}s %d bytes per rule above the empty model\n" "" $(((peak - empty) * 1024 / rules))
done

echo "== phases in one process (median of $runs)"
for name in CHAIN UNITS NEWTON; do "$bench" "$work/$name.QV" "$runs"; done

echo "== (c) against scipy's fsolve, the same 100 guesses and equations"
/usr/bin/python3 tools/peer_newton.py "$work/NEWTON.QV" --runs "$runs"
measure "zavrin --solve NEWTON.QV (whole process)" "$zavrin" --solve "$work/NEWTON.QV"
measure "python3 + scipy fsolve (whole process)" /usr/bin/python3 tools/peer_newton.py "$work/NEWTON.QV" --once
