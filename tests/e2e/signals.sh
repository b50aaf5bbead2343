#!/usr/bin/env bash
# The real binary in a real terminal (tmux): every signal that ends the
# program leaves the terminal as the shell had it (modes restored, the
# alternate screen left) and the exit status names the signal; SIGPIPE and
# SIGXFSZ are ignored and the program runs on.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

e2e_start signals
work="$E2E_DIR"
e2e_send_line "unset HISTFILE; cd '$work' && stty -g > before.stty && clear"

run=0
# Starts the program with its process id in zavrin.pid and waits for the
# sheets.
start_program() {
  run=$((run + 1))
  rm -f zavrin.pid
  e2e_send_line "bash -c 'echo \$\$ > $work/zavrin.pid; exec \"$ZAVRIN_BIN\"'; echo RUN$run-EXIT=\$?"
  e2e_wait_for "Press any key" "the start-up notice (run $run)"
  e2e_keys Space
  e2e_wait_for "For Help, type ? or press F1" "the sheets (run $run)"
}

terminal_restored() {
  local what="$1"
  if [ "$(tmux display -p -t "$E2E_SESSION" '#{alternate_on}')" != 0 ]; then
    echo "FAIL: $what: the alternate screen is still on" >&2
    exit 1
  fi
  e2e_send_line "stty -g > after.stty; cmp -s before.stty after.stty && echo MODES-RESTORED-$run"
  e2e_wait_for "MODES-RESTORED-$run" "$what: terminal modes restored"
  e2e_send_line "clear"
}

cd "$work"
for name in HUP TERM QUIT ABRT SEGV BUS ILL FPE XCPU SYS TRAP USR1 USR2 ALRM VTALRM PROF; do
  start_program
  kill -s "$name" "$(cat "$work/zavrin.pid")"
  e2e_wait_for "RUN$run-EXIT=$((128 + $(kill -l "$name")))" "SIG$name ends the program with its status"
  terminal_restored "SIG$name"
done

# Ignored: the program runs on and answers keys, then quits normally.
start_program
for name in PIPE XFSZ; do kill -s "$name" "$(cat "$work/zavrin.pid")"; done
e2e_keys /
e2e_wait_for "/ Command options" "the command menu after SIGPIPE and SIGXFSZ"
e2e_keys Q
e2e_wait_for "Quit the Zavrin program?" "the quit question"
e2e_keys Y
e2e_wait_for "RUN$run-EXIT=0" "a normal quit after the ignored signals"
terminal_restored "quit"
e2e_finish
