#!/usr/bin/env bash
# The real binary in real terminals (tmux), with its recovery folder in
# $XDG_STATE_HOME/zavrin under a scratch folder: a quit with changes not
# saved keeps them and says where; zavrin --recover --list lists the file and
# zavrin --recover opens it, the same model byte for byte as F4 writes it;
# two copies hung up together keep two files, each naming its own; SIGHUP
# followed 0.3 s later by SIGTERM still saves.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

e2e_start recovery
work="$E2E_DIR"
state="$work/state"
folder="$state/zavrin"
second="${E2E_SESSION}_2"
trap 'tmux kill-session -t "$second" 2>/dev/null || true; e2e_cleanup' EXIT
tmux -u new-session -d -s "$second" -x 80 -y 25 \
  "env -i HOME='$work' HISTFILE= PATH='$PATH' TERM=xterm-256color LANG=C.UTF-8 bash --norc --noprofile"
cd "$work"
export XDG_STATE_HOME="$state"  # for the program run here too
for session in "$E2E_SESSION" "$second"; do
  tmux send-keys -t "$session" -l "PS1='$ '; unset HISTFILE; cd '$work' && export XDG_STATE_HOME='$state' && clear"
  tmux send-keys -t "$session" Enter
done

fail() { echo "FAIL: $*" >&2; exit 1; }
recovery_files() { ls "$folder"/recovery-*.QV 2>/dev/null | wc -l; }

# Runs the program in a session with its process id in NAME.pid, standard
# error in NAME.err and its exit status shown as NAME-EXIT=status; waits
# for the sheets, then types a rule.
start_and_edit() {
  local session="$1" name="$2" rule="$3"
  tmux send-keys -t "$session" -l "bash -c 'echo \$\$ > $work/$name.pid; exec \"\$0\" \"\$@\"' '$ZAVRIN_BIN' 2>$name.err; echo $name-EXIT=\$?"
  tmux send-keys -t "$session" Enter
  wait_in "$session" "Press any key" "the notice ($name)"
  tmux send-keys -t "$session" Space
  wait_in "$session" "For Help, type ? or press F1" "the sheets ($name)"
  tmux send-keys -t "$session" -l "$rule"
  tmux send-keys -t "$session" Enter
  wait_in "$session" "* $rule" "the rule ($name)"
}

# e2e_wait_for in any session.
wait_in() {
  local session="$1" text="$2" what="$3" end=$((SECONDS + E2E_DEADLINE))
  while [ "$SECONDS" -le "$end" ]; do
    tmux capture-pane -p -t "$session" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "FAIL: $what: \"$text\" did not appear. Screen:" >&2
  tmux capture-pane -p -t "$session" >&2
  exit 1
}

# 1. A quit with changes keeps them, says where, and the list shows the file.
start_and_edit "$E2E_SESSION" quit "y = 3*x"
e2e_keys / Q Y
e2e_wait_for "quit-EXIT=0" "the quit"
[ "$(recovery_files)" = 1 ] || fail "quit: one recovery file expected, found $(recovery_files)"
kept="$(ls "$folder"/recovery-*.QV)"
[ "$(cat quit.err)" = "zavrin: changes not saved were written to $kept" ] || fail "quit: standard error: $(cat quit.err)"
XDG_STATE_HOME="$state" "$ZAVRIN_BIN" --recover --list > list.txt
grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  [0-9]+  $kept  y = 3\*x\$" list.txt || fail "--recover --list: $(cat list.txt)"

# 2. --recover opens it (the notice says where it is); F4 writes the same bytes;
# a quit without changes writes nothing.
e2e_send_line "clear; '$ZAVRIN_BIN' --recover 2>recover.err; echo RECOVER-EXIT=\$?"
e2e_wait_for "Changes not saved were kept last time in" "the notice naming the kept file"
e2e_wait_for "Open it: zavrin --recover, or F3 and its path" "how to open it"
e2e_keys Space
e2e_wait_for "* y = 3*x" "the rule back from the recovery file"
e2e_keys F4
e2e_wait_for "Save; filename:" "the save prompt"
e2e_keys -l "AGAIN"
e2e_keys Enter
for _ in $(seq 100); do [ -s AGAIN.QV ] && break; sleep 0.05; done
e2e_keys / Q Y
e2e_wait_for "RECOVER-EXIT=0" "the quit after --recover"
cmp -s AGAIN.QV "$kept" || fail "--recover: F4 wrote other bytes than the recovery file holds"
[ "$(recovery_files)" = 1 ] || fail "a quit without changes wrote a recovery file"
[ ! -s recover.err ] || fail "--recover: standard error: $(cat recover.err)"

# 3. Two copies hung up together: two files, each message naming its own.
rm -f "$folder"/recovery-*.QV
e2e_send_line "clear"
start_and_edit "$E2E_SESSION" one "a = 1"
start_and_edit "$second" two "b = 2"
kill -HUP "$(cat one.pid)" "$(cat two.pid)"
e2e_wait_for "one-EXIT=129" "the first copy ends by SIGHUP"
wait_in "$second" "two-EXIT=129" "the second copy ends by SIGHUP"
[ "$(recovery_files)" = 2 ] || fail "two copies: two recovery files expected, found $(recovery_files)"
one_file="$(sed -n 's/^zavrin: changes not saved were written to //p' one.err)"
two_file="$(sed -n 's/^zavrin: changes not saved were written to //p' two.err)"
[ -n "$one_file" ] && [ -n "$two_file" ] && [ "$one_file" != "$two_file" ] || fail "two copies: $(cat one.err two.err)"
grep -qF "a = 1" "$one_file" && grep -qF "b = 2" "$two_file" || fail "two copies: each file holds its own model"

# 4. SIGHUP, then SIGTERM 0.3 s later while the first still waits: saved.
rm -f "$folder"/recovery-*.QV
e2e_send_line "set +m; clear"  # no job control: the shell leaves a stopped program alone
start_and_edit "$E2E_SESSION" late "c = 3"
pid="$(cat late.pid)"
kill -STOP "$pid"  # the program cannot get to its save before the second signal
kill -HUP "$pid"
sleep 0.3
kill -TERM "$pid"
kill -CONT "$pid"
e2e_wait_for "late-EXIT=129" "SIGHUP ends the program"
[ "$(recovery_files)" = 1 ] || fail "SIGHUP then SIGTERM: one recovery file expected, found $(recovery_files)"
late_file="$(ls "$folder"/recovery-*.QV)"
[ "$(cat late.err)" = "zavrin: changes not saved were written to $late_file" ] || fail "SIGHUP then SIGTERM: $(cat late.err)"
grep -qF "c = 3" "$late_file" || fail "SIGHUP then SIGTERM: the file lacks the rule"
e2e_finish
