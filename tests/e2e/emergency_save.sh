#!/usr/bin/env bash
# The real binary in a real terminal (tmux): ended by SIGHUP or SIGTERM with
# changes not saved, it writes the model to a recovery file in
# $XDG_STATE_HOME/zavrin, restores the terminal and names the file on
# standard error; the file loads back, and the next start-up notice says
# where it is, once. Without changes nothing is written.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

e2e_start emergency_save
work="$E2E_DIR"
state="$work/state"
recovery_dir="$state/zavrin"
e2e_send_line "unset HISTFILE; cd '$work' && export XDG_STATE_HOME='$state' && stty -g > before.stty && clear"
cd "$work"

run=0
# Starts the program (arguments passed on) with its process id in
# zavrin.pid and standard error in err<run>.txt.
start_program() {
  run=$((run + 1))
  rm -f zavrin.pid
  e2e_send_line "bash -c 'echo \$\$ > $work/zavrin.pid; exec \"\$0\" \"\$@\"' '$ZAVRIN_BIN' $* 2>err$run.txt; echo RUN$run-EXIT=\$?"
  e2e_wait_for "Press any key" "the start-up notice (run $run)"
}

end_with() {
  local name="$1"
  kill -s "$name" "$(cat zavrin.pid)"
  e2e_wait_for "RUN$run-EXIT=$((128 + $(kill -l "$name")))" "SIG$name ends the program with its status (run $run)"
  if [ "$(tmux display -p -t "$E2E_SESSION" '#{alternate_on}')" != 0 ]; then
    echo "FAIL: run $run: the alternate screen is still on" >&2
    exit 1
  fi
  e2e_send_line "stty -g > after.stty; cmp -s before.stty after.stty && echo MODES-RESTORED-$run"
  e2e_wait_for "MODES-RESTORED-$run" "terminal modes restored (run $run)"
}

recovery_files() { ls "$recovery_dir"/recovery-*.QV 2>/dev/null | wc -l; }

fail() { echo "FAIL: $*" >&2; exit 1; }

# Run 1: a rule typed, then the terminal hangs up.
start_program
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "the sheets (run 1)"
e2e_keys -l "y = 3*x"
e2e_keys Enter
e2e_wait_for "* y = 3*x" "the rule"
end_with HUP
[ "$(recovery_files)" = 1 ] || fail "run 1: one recovery file expected, found $(recovery_files)"
first="$(ls "$recovery_dir"/recovery-*.QV)"
[[ "$(basename "$first")" =~ ^recovery-[0-9]{8}-[0-9]{6}\.QV$ ]] || fail "run 1: recovery file name $first"
grep -qF "$first" err1.txt || fail "run 1: standard error does not name $first: $(cat err1.txt)"
head -c 4 "$first" | grep -qx "QV!2" || fail "run 1: $first is not a model file"
[ "$(stat -c %a "$recovery_dir")" = 700 ] || fail "run 1: the recovery directory is not private"

# Run 2: the notice names the file; the file loads back with its rule; a
# second rule, then a shutdown.
start_program "'$first'"
e2e_wait_for "Changes not saved were kept last time in" "the notice about the recovery file"
e2e_wait_for "recovery-" "the recovery file's name in the notice"
e2e_keys Space
e2e_wait_for "* y = 3*x" "the rule loaded back from the recovery file"
e2e_keys Down
e2e_keys -l "z = y + 1"
e2e_keys Enter
e2e_wait_for "* z = y + 1" "the second rule"
end_with TERM
[ "$(recovery_files)" = 2 ] || fail "run 2: two recovery files expected, found $(recovery_files)"
second="$(ls -t "$recovery_dir"/recovery-*.QV | head -1)"
[ "$second" != "$first" ] || fail "run 2: the first recovery file was overwritten"
grep -qF "$second" err2.txt || fail "run 2: standard error does not name $second: $(cat err2.txt)"
grep -qF "y = 3*x" "$second" && grep -qF "z = y + 1" "$second" || fail "run 2: $second lacks the rules"

# Run 3: the notice names only the file written since it last named one;
# with no changes a hang-up writes nothing and says nothing.
start_program
e2e_wait_for "Changes not saved were kept last time in" "the notice about the one new recovery file"
e2e_wait_for "$(basename "$second")" "the new file's name in the notice"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "the sheets (run 3)"
end_with HUP
[ "$(recovery_files)" = 2 ] || fail "run 3: a recovery file written without changes"
[ ! -s err3.txt ] || fail "run 3: standard error not empty: $(cat err3.txt)"
e2e_finish
