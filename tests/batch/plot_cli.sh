#!/usr/bin/env bash
# Sweeps and plots with the real binary: the manual page's example run as
# written against its golden chart, the SVG file read back as XML with its
# points checked against the table's numbers, the ASCII chart of the C
# locale, and the chart of a real (pseudo-)terminal, sized by it.
#
#   plot_cli.sh ZAVRIN SOURCE_DIR       run the checks
#   UPDATE_GOLDEN=1 plot_cli.sh ...     rewrite the golden chart instead
set -uo pipefail
zavrin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
golden=$source_dir/tests/batch/golden
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The manual page's plot example, as a reader would type it.
example=$(sed -n '/^\.EX$/,/^\.EE$/p' "$source_dir/doc/zavrin.1" | sed 's/\\-/-/g' | grep -- '--plot')
[ -n "$example" ] || fail "the manual page has no --plot example"
read -r -a words <<<"$example"
[ "${words[0]}" = zavrin ] || fail "the example does not start with zavrin: $example"
(cd "$source_dir/samples" && LC_ALL=C.UTF-8 "$zavrin" "${words[@]:1}" </dev/null >"$work/example.txt" 2>"$work/err")
status=$?
[ "$status" -eq 0 ] || fail "the manual page's example: exit status $status: $(cat "$work/err")"
if [ -n "${UPDATE_GOLDEN:-}" ]; then
  cp "$work/example.txt" "$golden/LOAN.plot.txt"
elif ! cmp -s "$work/example.txt" "$golden/LOAN.plot.txt"; then
  fail "the manual page's example differs from golden/LOAN.plot.txt"
  diff "$golden/LOAN.plot.txt" "$work/example.txt" | head -20 >&2
fi

# The SVG of y = 1/x swept through a failing row, and of two series, read
# back as XML: one polyline per unbroken run, one point per solved row, at
# coordinates that are a straight-line map of the table's numbers.
"$zavrin" --solve "$source_dir/tests/batch/models/DIVZERO.QV" --sweep x=-2:2:41 --plot x:y \
  --plot-file "$work/gap.svg" --output "$work/gap.csv" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "a sweep with a failing row: exit status $status, expected 1"
[ -s "$work/out" ] && fail "a chart or CSV on stdout that is no terminal, with --output given"
(cd "$source_dir/samples" && "$zavrin" --solve LOAN.QV --sweep rate=0.5:15:300 --plot rate:payment,interest \
  --plot-file "$work/two.svg" --output "$work/two.csv" </dev/null >/dev/null 2>"$work/err") ||
  fail "two series: $(cat "$work/err")"
python3 - "$work/gap.svg" "$work/gap.csv" x y 2 "$work/two.svg" "$work/two.csv" rate payment,interest 1 <<'PY' || fail "the SVG files do not hold the tables' points"
import csv, sys, xml.etree.ElementTree as ET
NS = "{http://www.w3.org/2000/svg}"
args = sys.argv[1:]
ok = True
def check(cond, what):
    global ok
    if not cond:
        print("SVG:", what, file=sys.stderr)
        ok = False
while args:
    svg, table, x, ys, runs = args[:5]
    args = args[5:]
    rows = list(csv.DictReader(open(table, newline="")))
    root = ET.parse(svg).getroot()
    check(root.tag == NS + "svg", svg + ": not an SVG document")
    groups = [g for g in root.iter(NS + "g") if g.get("class") == "series"]
    check(len(groups) == len(ys.split(",")), svg + ": one group per series")
    for g, y in zip(groups, ys.split(",")):
        lines = g.findall(NS + "polyline")
        check(len(lines) == int(runs), f"{svg} {y}: {len(lines)} polylines, expected {runs}")
        points = [tuple(map(float, p.split(","))) for line in lines for p in line.get("points").split()]
        data = [(float(r[x]), float(r[y])) for r in rows if r["status"] == "OK"]
        check(len(points) == len(data), f"{svg} {y}: {len(points)} points for {len(data)} solved rows")
        if len(points) != len(data) or len(data) < 2:
            continue
        # Each axis maps linearly: fit it on the extremes, then check every point.
        for axis in (0, 1):
            lo = min(range(len(data)), key=lambda i: data[i][axis])
            hi = max(range(len(data)), key=lambda i: data[i][axis])
            scale = (points[hi][axis] - points[lo][axis]) / (data[hi][axis] - data[lo][axis])
            check((scale > 0) == (axis == 0), f"{svg} {y}: axis {axis} runs the wrong way")
            for (d, p) in zip(data, points):
                want = points[lo][axis] + (d[axis] - data[lo][axis]) * scale
                if abs(want - p[axis]) > 0.011:
                    check(False, f"{svg} {y}: point {p} for {d}, expected {want} on axis {axis}")
                    break
        check(all(0 <= p[0] <= 800 and 0 <= p[1] <= 500 for p in points), f"{svg} {y}: a point outside")
    check(root.find(NS + "title") is not None and root.find(NS + "title").text, svg + ": no title")
sys.exit(0 if ok else 1)
PY
grep -q '<title>Fixed-rate loan repaid in equal monthly payments</title>' "$work/two.svg" ||
  fail "the SVG's title is not the model's first comment line"

# The C locale: the same chart in ASCII.
(cd "$source_dir/samples" && env -u LC_ALL -u LC_CTYPE LANG=C "$zavrin" --solve LOAN.QV --sweep rate=1:12:100 \
  --plot rate:payment --plot-size 60x16 </dev/null >"$work/ascii.txt" 2>"$work/err") || fail "C locale: $(cat "$work/err")"
LC_ALL=C grep -q '[^ -~]' "$work/ascii.txt" && fail "the chart in the C locale is not plain ASCII"
grep -q -- '+-----' "$work/ascii.txt" || fail "the ASCII chart has no x axis"
[ "$(wc -l <"$work/ascii.txt")" -eq 16 ] || fail "the ASCII chart is not 16 lines"

# A terminal: the chart takes stdout at the terminal's size, without --plot-size.
if command -v script >/dev/null; then
  (cd "$source_dir/samples" && TERM=xterm LC_ALL=C.UTF-8 script -qec \
    "stty cols 70 rows 20; '$zavrin' --solve LOAN.QV --sweep rate=1:12:100 --plot rate:payment" /dev/null \
    </dev/null >"$work/tty.txt" 2>&1)
  tr -d '\r' <"$work/tty.txt" | sed 's/\x1b\[[0-9;]*m//g' >"$work/tty.plain"
  [ "$(wc -l <"$work/tty.plain")" -eq 19 ] || fail "on a 70x20 terminal: $(wc -l <"$work/tty.plain") lines, expected 19"
  grep -q 'rate (%/yr)' "$work/tty.plain" || fail "on a terminal: no x title"
  python3 -c 'import sys; sys.exit(any(len(l.rstrip("\n")) > 70 for l in open(sys.argv[1], encoding="utf-8")))' \
    "$work/tty.plain" || fail "on a 70-column terminal: a line is longer"
  grep -q $'\x1b\\[34m' "$work/tty.txt" || fail "on a colour terminal: the curve is not coloured"
fi

[ "$failures" -eq 0 ] && echo "plot_cli: all checks passed"
exit $((failures > 0))
