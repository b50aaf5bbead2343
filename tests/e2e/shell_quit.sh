#!/usr/bin/env bash
# The real binary in a real terminal (tmux): start, skip the notice, open the
# command menu, quit with exit code 0, and find the terminal usable again.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

e2e_start shell_quit
work="$E2E_DIR"
e2e_send_line "cd '$work' && stty -g > before.stty && '$ZAVRIN_BIN'; echo EXIT=\$?"

e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "message 63 after the notice"
e2e_wait_for "VARIABLE SHEET" "the variable sheet title"
e2e_wait_for "RULE SHEET" "the rule sheet title"
e2e_wait_for "F1 Help  F2 Cancel  F5 Edit  F9 Solve  / Commands  = Sheets  ; Window switch" "the key legend"

e2e_keys /
e2e_wait_for "/ Command options" "the command menu"
e2e_keys V
e2e_wait_for "Zavrin-12/MSC" "the version text"
e2e_keys /
e2e_wait_for "/ Command options" "the command menu opened by the key that dismissed the version"
e2e_keys Q
e2e_wait_for "Quit the Zavrin program?" "the quit question"
e2e_keys Y
e2e_wait_for "EXIT=0" "exit code 0"

# The terminal is back in its ordinary modes: typed text echoes and the line
# discipline is the one the shell had before.
e2e_send_line "stty -g > after.stty; cmp before.stty after.stty && echo MODES-RESTORED"
e2e_wait_for "MODES-RESTORED" "terminal modes restored"
e2e_finish
