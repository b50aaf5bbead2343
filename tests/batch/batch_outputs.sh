#!/usr/bin/env bash
# Batch mode's outputs and limits on the real binary: what only a process
# shows (descriptors from the shell, FIFOs, links, signals, ulimit). Every
# run has a short timeout, so that nothing blocks for ever.
#
#   batch_outputs.sh ZAVRIN SOURCE_DIR
set -uo pipefail
zavrin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
models=$source_dir/tests/batch/models
example=$source_dir/samples/EXAMPLE.QV
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_STATE_HOME=$work/state
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run SECONDS COMMAND...: the command under a timeout, stdin empty, its
# status in $status, stdout in out, stderr in err.
run() {
  local seconds=$1
  shift
  timeout -k 2 "$seconds" "$@" </dev/null >out 2>err
  status=$?
}

no_temporary_files() {
  if ls -A | grep -q 'zavrin-'; then fail "$1: a temporary file was left: $(ls -A | grep zavrin-)"; fi
}

# A table of n rows for GUESS.QV.
rows() { awk -v n="$1" 'BEGIN { print "a"; for (i = 0; i < n; ++i) print i % 50 + 1 }'; }

# Help and the version among batch options, empty file names.
run 5 "$zavrin" --solve "$example" --format csv --help
[ "$status" -eq 0 ] && grep -q '^Usage:' out || fail "--help after batch options: status $status, $(head -c 200 err)"
run 5 "$zavrin" --table rows.csv "$example" -V
[ "$status" -eq 0 ] && [ -s out ] || fail "-V with batch options: status $status, $(head -c 200 err)"
run 5 "$zavrin" --solve "$example" --save ''
[ "$status" -eq 2 ] || fail "--save '': status $status"
run 5 "$zavrin" --solve "$example" --output out.csv
[ "$status" -eq 2 ] && [ ! -e out.csv ] || fail "--solve with --output: status $status"

# /dev/stdout, /dev/fd/N and "-" write the shell's descriptor, in its mode.
printf 'a\n16\n' >rows.csv
for target in /dev/stdout - /dev/fd/1; do
  echo "earlier line" >log
  timeout 5 "$zavrin" --table rows.csv "$models/GUESS.QV" --columns x --output "$target" >>log 2>err
  [ "$(head -1 log)" = "earlier line" ] && grep -q '^16,4,OK' log || fail "--output $target >> log: $(cat log)"
  echo "earlier line" >log
  timeout 5 "$zavrin" --solve "$example" --format csv --save "$target" >>log 2>err
  [ "$(head -1 log)" = "earlier line" ] && grep -q '^QV!2' log || fail "--save $target >> log: $(head -3 log)"
done
timeout 5 "$zavrin" --solve "$example" --format csv --save /dev/stderr 2>>log >/dev/null
grep -q '^QV!2' log && [ "$(head -1 log)" = "earlier line" ] || fail "--save /dev/stderr 2>> log"

# A FIFO: refused at once for --save, after a short wait for --output, and
# written when someone reads it.
mkfifo pipe
start=$SECONDS
run 10 "$zavrin" --solve "$example" --save pipe
[ "$status" -eq 2 ] && grep -q 'no one reads' err || fail "--save to a FIFO no one reads: status $status, $(cat err)"
[ $((SECONDS - start)) -le 2 ] || fail "--save to a FIFO no one reads took $((SECONDS - start)) s"
run 10 "$zavrin" --table rows.csv "$models/GUESS.QV" --output pipe
[ "$status" -eq 2 ] && grep -q 'no one reads' err || fail "--output to a FIFO no one reads: status $status, $(cat err)"
timeout 10 cat pipe >from_pipe &
reader=$!
run 10 "$zavrin" --table rows.csv "$models/GUESS.QV" --columns x --output pipe
wait "$reader"
[ "$status" -eq 0 ] && grep -q '^16,4,OK' from_pipe || fail "--output to a FIFO with a reader: status $status"
[ -p pipe ] || fail "the FIFO was replaced"

# A dangling link is followed: its target is made, the link stays.
ln -s made.QV dangling.QV
run 5 "$zavrin" --solve "$example" --save dangling.QV
[ "$status" -eq 0 ] && [ -L dangling.QV ] && [ -f made.QV ] || fail "--save through a dangling link: status $status"
ln -s made.csv dangling.csv
run 5 "$zavrin" --table rows.csv "$models/GUESS.QV" --output dangling.csv
[ "$status" -eq 0 ] && [ -L dangling.csv ] && [ -f made.csv ] || fail "--output through a dangling link: status $status"

# A stop while --output is written: the old file and its bits stay, the
# temporary file goes, the status and a message say which signal.
rows 300000 >big.csv
for signal in INT TERM; do
  echo "old" >table.csv
  chmod 640 table.csv
  timeout -k 2 60 "$zavrin" --table big.csv "$models/GUESS.QV" --output table.csv >/dev/null 2>err &
  pid=$!
  for _ in $(seq 200); do ls -A | grep -q '^\.table\.csv\.zavrin-' && break; sleep 0.05; done
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  want=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$want" ] || fail "SIG$signal during --output: status $status, expected $want"
  grep -q "stopped by SIG$signal; table.csv is left as it was" err || fail "SIG$signal: message $(cat err)"
  [ "$(cat table.csv)" = "old" ] || fail "SIG$signal: the old file changed"
  no_temporary_files "SIG$signal"
done

# A file size limit: a write error with its message, never a kill by SIGXFSZ.
echo "old" >table.csv
(ulimit -f 16; run 30 "$zavrin" --table big.csv "$models/GUESS.QV" --output table.csv; echo "$status" >status)
[ "$(cat status)" -eq 2 ] && grep -q 'file size limit' err || fail "ulimit -f with --output: status $(cat status), $(cat err)"
[ "$(cat table.csv)" = "old" ] || fail "ulimit -f: the old file changed"
no_temporary_files "ulimit -f"
(ulimit -f 16; timeout 30 "$zavrin" --table big.csv "$models/GUESS.QV" >stdout.csv 2>err; echo $? >status)
[ "$(cat status)" -eq 2 ] && grep -q 'File too large' err || fail "ulimit -f on stdout: status $(cat status), $(cat err)"

# Memory: a table streams in a little memory whatever its length; an
# endless line is refused; running short is a message, never an abort. A
# sanitizer build reserves more than these limits: the checks need a
# program that starts under them.
if (ulimit -v 20000; "$zavrin" --version >/dev/null 2>&1); then
  (ulimit -v 20000; run 60 "$zavrin" --table big.csv "$models/GUESS.QV" --output table.csv; echo "$status" >status)
  [ "$(cat status)" -eq 0 ] && [ "$(wc -l <table.csv)" -eq 300001 ] || fail "300000 rows in 20 MB: status $(cat status), $(cat err)"
  for limit in 7000 8000 9000 10000 12000; do
    (ulimit -v $limit; run 60 "$zavrin" --table big.csv "$models/GUESS.QV" --output table.csv; echo "$status" >status)
    case $(cat status) in
      0 | 127) ;;  # solved, or the loader found no room for the program
      2) grep -q 'out of memory' err || fail "ulimit -v $limit: status 2 without 'out of memory': $(cat err)" ;;
      *) fail "ulimit -v $limit: status $(cat status): $(head -c 200 err)" ;;
    esac
  done
else
  echo "memory limits skipped: the program does not start under ulimit -v 20000"
fi
run 10 "$zavrin" --table /dev/zero "$models/GUESS.QV"
[ "$status" -eq 2 ] && grep -q 'line 1: longer than' err || fail "--table /dev/zero: status $status, $(head -c 200 err)"
no_temporary_files "the end"

if [ "$failures" -gt 0 ]; then
  echo "$failures output check(s) failed" >&2
  exit 1
fi
echo "batch outputs: all checks passed"
