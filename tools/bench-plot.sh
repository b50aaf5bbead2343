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

# measure LABEL COMMAND...: RUNS runs; prints the medians.
measure() {
  local label=$1
  shift
  : >"$work/figures"
  for _ in $(seq "$runs"); do
    /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || true
    awk -F': ' '
      /Elapsed \(wall clock\)/ { n = split($2, p, ":"); wall = (n == 3 ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2]) }
      /User time/ { user = $2 }
      /System time/ { sys = $2 }
      /Maximum resident/ { peak = $2 }
      END { printf "%.4f %.4f %d\n", wall, user + sys, peak }' "$work/time" >>"$work/figures"
  done
  median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
  printf '%-52s wall %7.4f s   cpu %7.4f s   peak %7d KiB\n' "$label" \
    "$(cut -d' ' -f1 "$work/figures" | median)" "$(cut -d' ' -f2 "$work/figures" | median)" \
    "$(cut -d' ' -f3 "$work/figures" | median)"
}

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
