#!/usr/bin/env bash
# Large models in batch mode (always without the sheets' row limits): the
# generator's three models (a chain, rules over inputs with units, a dense
# Newton system) solve to the values the generator computed on its own,
# save, and load and save back to the same bytes. Small versions first, then
# the full sizes once.
#
#   large_models.sh ZAVRIN SOURCE_DIR
set -uo pipefail
zavrin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_STATE_HOME=$work/state
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check NAME TOLERANCE: every variable of out.json against NAME.json.
check() {
  python3 - "$1" "$2" <<'PY' || fail "$1: values differ from the generator's"
import json, sys
name, tolerance = sys.argv[1], float(sys.argv[2])
expected = json.load(open(name + ".json"))
got = {v["name"]: v for v in json.load(open("out.json"))["variables"]}
bad = []
for key, value in expected.items():
    v = got.get(key)
    if v is None or v["value"] is None or abs(v["value"] - value) > tolerance * max(1.0, abs(value)):
        bad.append((key, value, v and v["value"]))
if bad:
    print("%s: %d of %d differ, first %r" % (name, len(bad), len(expected), bad[:3]), file=sys.stderr)
    sys.exit(1)
PY
}

for scale in 0.1 1; do
  dir=$work/scale$scale
  mkdir -p "$dir" && cd "$dir" || exit 1
  python3 "$source_dir/tools/gen-large-models.py" --scale "$scale" . || fail "the generator failed"
  for model in CHAIN:1e-12 UNITS:1e-12 NEWTON:1e-8; do
    name=${model%%:*}
    tolerance=${model#*:}
    timeout 60 "$zavrin" --solve "$name.QV" --format json >out.json 2>err
    status=$?
    [ "$status" -eq 0 ] || fail "$name at $scale: status $status, $(head -c 300 err)"
    grep -q '"outcome": "solved"' out.json || fail "$name at $scale: not solved"
    check "$name" "$tolerance"
    timeout 60 "$zavrin" --solve "$name.QV" --save saved.QV >/dev/null 2>err || fail "$name at $scale: --save failed"
    # A solved guess becomes an output whose first guess stays: solving the
    # saved Newton model starts over from the first guesses, as for any
    # model, so only the others are solved again from their saved file.
    [ "$name" = NEWTON ] && continue
    timeout 60 "$zavrin" --solve saved.QV --save again.QV >/dev/null 2>err || fail "$name at $scale: second --save failed"
    cmp -s saved.QV again.QV || fail "$name at $scale: saved and loaded back, the file changed"
    timeout 60 "$zavrin" --solve saved.QV --format json >out.json 2>err || fail "$name at $scale: the saved model"
    check "$name" "$tolerance"
  done
  cd "$work" || exit 1
done

# The full chain's rows are all there: 10,000 rules, 10,001 variables.
[ "$(grep -c '^:r' "$work/scale1/CHAIN.QV")" -eq 10000 ] || fail "the generator's chain has not 10,000 rules"

[ "$failures" -eq 0 ] && echo "large models in batch mode: all passed"
exit $((failures > 0))
