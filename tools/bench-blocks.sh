#!/usr/bin/env bash
# The solve by blocks against its peers, in one run:
#   1. the generator's models (tools/gen-block-models.py): Broyden's
#      tridiagonal function at n = 1,000 and 10,000, the Bratu problem at
#      n = 1,000, the mixed model of 10,000 equations, and the chain with a
#      failing loop; each checked against the generator's own answer;
#   2. the solve alone, in process (build/zavrin_blocks_bench: best of RUNS);
#   3. `zavrin --solve MODEL --blocks` as a whole process (median of RUNS,
#      text output, and JSON for the largest);
#   4. scipy.optimize.root's hybr and krylov on the same equations from the
#      same start (tools/peer_blocks.py; hybr at n = 1,000 only).
#
#   tools/bench-blocks.sh [build] [runs]
# Needs /usr/bin/time and /usr/bin/python3 with python3-scipy (not build
# dependencies: install them for the benchmark only).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
label_width=52
source tools/bench-measure.bash

models=(BROYDEN1000 BRATU1000 BROYDEN10000 MIXED10000)
for spec in "broyden 1000" "bratu 1000" "broyden 10000" "mixed 10000" "failing 1000"; do
  python3 tools/gen-block-models.py $spec "$work" >/dev/null
done

echo "== answers (zavrin --solve MODEL --blocks against the generator's)"
for m in "${models[@]}"; do
  printf "%-14s " "$m"
  "$build/zavrin" --solve "$work/$m.QV" --blocks --format json 2>/dev/null | python3 tools/check_block_answer.py "$work/$m.answer.csv"
done
printf "%-14s " FAILING1000
{ "$build/zavrin" --solve "$work/FAILING1000.QV" --blocks --format json 2>/dev/null || true; } |
  python3 tools/check_block_answer.py "$work/FAILING1000.answer.csv" --failing

echo "== the solve alone, in process (best of $runs)"
"$build/zavrin_blocks_bench" --runs "$runs" "${models[@]/#/$work/}" | sed "s|$work/||"

echo "== whole process, zavrin --solve MODEL --blocks (median of $runs)"
for m in "${models[@]}"; do
  measure "$m (text)" "$build/zavrin" --solve "$work/$m.QV" --blocks
done
measure "MIXED10000 (--format json)" "$build/zavrin" --solve "$work/MIXED10000.QV" --blocks --format json

echo "== scipy.optimize.root, the solve alone: model method ms solved difference evaluations"
/usr/bin/python3 tools/peer_blocks.py broyden:1000 bratu:1000 broyden:10000
