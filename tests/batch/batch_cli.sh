#!/usr/bin/env bash
# The real binary in batch mode, with stdin, stdout and stderr not a
# terminal (as in a pipe, cron or CI): every sample model solved in each
# output format against its golden output, exit statuses, a table read from
# stdin, and a saved model that loads back.
#
#   batch_cli.sh ZAVRIN SOURCE_DIR       run the checks
#   UPDATE_GOLDEN=1 batch_cli.sh ...     rewrite the golden files instead
set -uo pipefail
zavrin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
golden=$source_dir/tests/batch/golden
models=$source_dir/tests/batch/models
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# compare NAME ACTUAL_FILE: against golden/NAME (or rewrite it).
compare() {
  if [ -n "${UPDATE_GOLDEN:-}" ]; then
    cp "$2" "$golden/$1"
  elif [ ! -f "$golden/$1" ]; then
    fail "no golden output $1 (run with UPDATE_GOLDEN=1 to make it)"
  elif ! cmp -s "$2" "$golden/$1"; then
    fail "$1 differs from its golden output"
    diff "$golden/$1" "$2" | head -20 >&2
  fi
}

# expect STATUS DESCRIPTION COMMAND...: the command's exit status.
expect() {
  local want=$1 what=$2
  shift 2
  "$@" </dev/null >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$what: exit status $got, expected $want; stderr: $(head -c 300 "$work/err")"
}

for model in "$source_dir"/samples/*.QV; do
  name=$(basename "$model" .QV)
  # The sample's own directory, as a user would run it.
  (cd "$(dirname "$model")" && LC_ALL=C.UTF-8 "$zavrin" --solve "$name.QV" </dev/null >"$work/$name.txt" 2>"$work/$name.err")
  status=$?
  [ "$status" -le 1 ] || fail "$name: exit status $status: $(cat "$work/$name.err")"
  compare "$name.txt" "$work/$name.txt"
  (cd "$(dirname "$model")" && LC_ALL=C "$zavrin" --solve "$name.QV" </dev/null >"$work/$name.ascii.txt" 2>/dev/null)
  compare "$name.ascii.txt" "$work/$name.ascii.txt"
  LC_ALL=C grep -q '[^ -~]' "$work/$name.ascii.txt" && fail "$name: text output in the C locale is not plain ASCII"
  for format in csv json; do
    (cd "$(dirname "$model")" && "$zavrin" --solve "$name.QV" --format "$format" </dev/null >"$work/$name.$format" 2>/dev/null)
    compare "$name.$format" "$work/$name.$format"
  done
done

# Exit statuses of the real program.
expect 0 "solved model" "$zavrin" --solve "$source_dir/samples/EXAMPLE.QV"
expect 0 "default extension" "$zavrin" --solve "$source_dir/samples/EXAMPLE"
expect 1 "incomplete model" "$zavrin" --solve "$models/UNDER.QV"
grep -q "give two of rate, i, y values (--set NAME=VALUE), or guesses" "$work/err" || fail "incomplete model: no advice on stderr"
expect 1 "failed rule" "$zavrin" --solve "$models/DIVZERO.QV" --format json
grep -q '"outcome": "failed"' "$work/out" || fail "failed rule: JSON outcome"
# No false success: a rule that cannot be checked at 0/0, a guess no rule
# determines, and --robust solving what plain Newton solves.
expect 1 "loan at rate 0" "$zavrin" --solve "$source_dir/samples/LOAN.QV" --set rate=0 --set payment=1500
grep -q "Rule 4: 0/0 at i = 0; the rule cannot be checked there." "$work/err" || fail "loan at rate 0: no reason on stderr"
expect 1 "kept guess" "$zavrin" --solve "$source_dir/samples/LOAN.QV" --set rate= --set payment= --format csv
grep -q "^rate,.*,kept guess," "$work/out" || fail "kept guess: provenance of rate"
expect 0 "circle and parabola, plain" "$zavrin" --solve "$models/CIRCPARA.QV" --guess x=0.001
expect 0 "circle and parabola, robust" "$zavrin" --solve "$models/CIRCPARA.QV" --guess x=0.001 --robust
expect 2 "missing model" "$zavrin" --solve "$work/none.QV"
expect 2 "unknown name" "$zavrin" --solve "$models/UNDER.QV" --set nope=1
expect 2 "usage" "$zavrin" --solve
grep -q -- "--help" "$work/err" || fail "usage error: no hint to --help"

# An output that cannot be written is an error, not a success.
"$zavrin" --solve "$source_dir/samples/EXAMPLE.QV" </dev/null >/dev/full 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "output to a full disk: exit status $status"
grep -q "cannot write the output" "$work/err" || fail "output to a full disk: no message"

# A table from stdin, its output through a pipe.
printf 'a\n2\n-1\n' | "$zavrin" --table - "$models/GUESS.QV" --columns x >"$work/table.csv" 2>"$work/table.err"
status=$?
[ "$status" -eq 1 ] || fail "table from stdin: exit status $status"
printf 'a,x,status\r\n2,1.414213562373095,OK\r\n-1,,Rule 1 failed: > Exponentiation: Argument error\r\n' >"$work/table.want"
cmp -s "$work/table.csv" "$work/table.want" || fail "table from stdin: $(cat -A "$work/table.csv")"
grep -q '\[' "$work/table.err" && fail "table: a progress bar on a stderr that is not a terminal"

# --save writes a model the program loads again to the same result.
expect 0 "save" "$zavrin" --solve "$source_dir/samples/EXAMPLE.QV" --set t=4 --save "$work/saved.QV" --format csv
cp "$work/out" "$work/first.csv"
expect 0 "saved model" "$zavrin" --solve "$work/saved.QV" --format csv
cmp -s "$work/out" "$work/first.csv" || fail "the saved model solves differently"
ls "$work" | grep -q zavrin- && fail "a temporary file was left behind"

if [ "$failures" -gt 0 ]; then
  echo "$failures batch check(s) failed" >&2
  exit 1
fi
echo "batch mode: all checks passed"
