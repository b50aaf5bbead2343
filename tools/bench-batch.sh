#!/usr/bin/env bash
# Batch mode against its peers, side by side, whole processes:
#   1. `zavrin --solve` of the sample model against `qalc -t` on one
#      expression (the same falling-body figure);
#   2. `zavrin --table` of 10,000 rows of the 8-guess model of
#      bench/engine_bench.cpp against a Python loop calling scipy's fsolve
#      on the same rows (tools/peer_fsolve.py --rows).
# Each is run RUNS times; the median wall and CPU (user + system) seconds
# and the median peak memory (from /usr/bin/time -v) are printed.
#
#   tools/bench-batch.sh [build/zavrin] [runs]
# Needs /usr/bin/time, qalc and /usr/bin/python3 with python3-scipy (not
# build dependencies: install them for the benchmark only).
set -euo pipefail
cd "$(dirname "$0")/.."
zavrin=${1:-build/zavrin}
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source tools/bench-measure.bash

echo "== one model, whole process (median of $runs)"
measure "zavrin --solve samples/EXAMPLE.QV" "$zavrin" --solve samples/EXAMPLE.QV
measure "qalc -t (one expression)" qalc -t "9.80665 m/s^2 * (3 s)^2 / 2 to ft"

# /usr/bin/time counts in hundredths: 100 starts in a row show the cost of one.
echo "== the same, 100 processes one after another (median of $runs)"
measure "zavrin --solve x100" sh -c 'for i in $(seq 100); do "$0" --solve samples/EXAMPLE.QV; done' "$zavrin"
measure "qalc -t x100" sh -c 'for i in $(seq 100); do qalc -t "9.80665 m/s^2 * (3 s)^2 / 2 to ft"; done'

echo "== 10,000 cases of the 8-guess model (median of $runs)"
/usr/bin/python3 - "$work/rows.csv" <<'PY'
import math, sys
N = 8
with open(sys.argv[1], "w") as f:
    f.write(",".join(f"c{k + 1}" for k in range(N)) + "\n")
    for i in range(10000):
        x = [k + 1 + 0.2 * math.sin(0.37 * i + k) for k in range(N)]
        f.write(",".join(repr(x[k] ** 2 + x[(k + 1) % N]) for k in range(N)) + "\n")
PY
measure "zavrin --table (10,000 rows)" "$zavrin" --table "$work/rows.csv" bench/GUESS8.QV --output "$work/zavrin.csv"
measure "python3 + scipy fsolve loop (10,000 rows)" /usr/bin/python3 tools/peer_fsolve.py --rows "$work/rows.csv" --output "$work/scipy.csv"
ok=$(grep -c ',OK' "$work/zavrin.csv" || true)
echo "zavrin rows solved: $ok of 10000"
