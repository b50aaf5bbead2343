#!/usr/bin/env bash
# Sweeps and plots, whole processes: a 10,000-point sweep of the loan
# sample solved and drawn (the chart on standard output at 200 x 50, and
# the SVG file), beside the same sweep solved without a plot; then the
# drawing alone, from build-test/zavrin_bench when it was built with Google
# Benchmark. Each process is run RUNS times; the median wall and CPU
# seconds and the median peak memory (from /usr/bin/time -v) are printed.
#
#   tools/bench-plot.sh [build/zavrin] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
zavrin=${1:-build/zavrin}
runs=${2:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

label_width=52
source tools/bench-measure.bash

echo "== 10,000-point sweep of samples/LOAN.QV, whole process (median of $runs)"
measure "sweep, CSV only" "$zavrin" --solve samples/LOAN.QV --sweep rate=1:12:10000 --output "$work/rows.csv"
measure "sweep, chart 200x50 on stdout + SVG file" "$zavrin" --solve samples/LOAN.QV --sweep rate=1:12:10000 \
  --plot rate:payment --plot-size 200x50 --plot-file "$work/payment.svg"
measure "sweep, chart + SVG + CSV file" "$zavrin" --solve samples/LOAN.QV --sweep rate=1:12:10000 \
  --plot rate:payment --plot-size 200x50 --plot-file "$work/payment.svg" --output "$work/rows.csv"

bench=$(dirname "$zavrin")/zavrin_bench
if [ -x "$bench" ]; then
  echo "== drawing alone, 10,000 points"
  "$bench" --benchmark_filter=Chart
else
  echo "== drawing alone: $bench not built (needs Google Benchmark)"
fi
