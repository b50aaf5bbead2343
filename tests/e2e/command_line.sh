#!/usr/bin/env bash
# The real binary's command line, without a terminal: help, version and
# usage errors are answered before the terminal is touched. Each case: the
# arguments, the stream that must carry the text (the other stays empty),
# the exit status, and a line the text must hold.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"

failures=0
check() {
  local stream="$1" code="$2" expected="$3"; shift 3
  local out err actual
  out="$(mktemp)"; err="$(mktemp)"
  set +e
  "$ZAVRIN_BIN" "$@" </dev/null >"$out" 2>"$err"
  actual=$?
  set -e
  local carrier="$out" other="$err"
  [ "$stream" = stderr ] && { carrier="$err"; other="$out"; }
  if [ "$actual" -ne "$code" ] || ! grep -qxF -- "$expected" "$carrier" || [ -s "$other" ]; then
    echo "FAIL: zavrin $*: exit $actual (want $code), want \"$expected\" on $stream only" >&2
    echo "  stdout: $(cat "$out")" >&2
    echo "  stderr: $(cat "$err")" >&2
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
}

# The recovery files are looked for in a scratch folder, never the user's.
XDG_STATE_HOME="$(mktemp -d)"
export XDG_STATE_HOME
trap 'rm -rf "$XDG_STATE_HOME"' EXIT

#     stream  exit  a line of the text                                  arguments
check stdout  0     "Usage: zavrin [OPTION]... [MODEL]"                  --help
check stdout  0     "Usage: zavrin [OPTION]... [MODEL]"                  -h
check stdout  0     "Usage: zavrin [OPTION]... [MODEL]"                  model.QV --help
check stdout  0     "Zavrin-12/MSC"                                      --version
check stdout  0     "Zavrin-12/MSC"                                      -V
check stderr  2     "zavrin: unrecognized option '--bogus'"             --bogus
check stderr  2     "Try 'zavrin --help' for more information."         --bogus
check stderr  2     "zavrin: invalid option -- 'q'"                     -q model.QV
check stderr  2     "zavrin: option '--version' doesn't allow an argument" --version=2
check stderr  1     "zavrin: standard input and output must be a terminal"  a.QV b.QV
check stderr  1     "zavrin: standard input and output must be a terminal"  model.QV
check stderr  1     "zavrin: standard input and output must be a terminal"  -- --help
check stderr  2     "zavrin: option '--list' needs '--recover'"         --list
check stderr  2     "zavrin: option '--recover' opens a recovery file, not 'm.QV'" --recover m.QV
check stderr  1     "zavrin: no recovery files in $XDG_STATE_HOME/zavrin"  --recover
check stderr  0     "zavrin: no recovery files in $XDG_STATE_HOME/zavrin"  --recover --list
mkdir -p "$XDG_STATE_HOME/zavrin"
printf 'QV!2\r\n=r\r\n#1\r\n:r\r\ny = 3*x\r\n' > "$XDG_STATE_HOME/zavrin/recovery-20261213-041500.QV"
check stderr  1     "zavrin: standard input and output must be a terminal"  --recover

# A model path longer than the names typed on the screen (80 characters)
# opens from the command line, in batch mode too.
long="$XDG_STATE_HOME/$(printf 'a%.0s' {1..60})/$(printf 'b%.0s' {1..60})"
mkdir -p "$long"
printf 'QV!2\r\n=v\r\n#1\r\n:n\r\nx\r\n:v\r\n2\r\n:s\r\ni\r\n#2\r\n:n\r\ny\r\n=r\r\n#1\r\n:r\r\ny = 3*x\r\n' > "$long/M.QV"
check stdout  0     "             y       6"                              --solve "$long/M"

# A failed write of the help text is a failure, not a silent success.
if [ -w /dev/full ]; then
  set +e
  "$ZAVRIN_BIN" --help >/dev/full 2>/dev/null
  code=$?
  set -e
  [ "$code" -ne 0 ] || { echo "FAIL: --help into a full device exited 0" >&2; failures=$((failures + 1)); }
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok: command_line"
