#!/usr/bin/env bash
# The real binary in unusual surroundings: no terminal, an unknown terminal
# type, no colours, a small window, suspension with Ctrl-Z, and SIGTERM. In
# every case the user's terminal comes back in its ordinary modes.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

# Without a terminal: a message on standard error and exit code 1.
set +e
message="$("$ZAVRIN_BIN" </dev/null 2>&1 >/dev/null)"
code=$?
set -e
if [ "$code" -ne 1 ] || ! grep -q "terminal" <<<"$message"; then
  echo "FAIL: without a terminal: exit $code, message \"$message\"" >&2
  exit 1
fi

e2e_start shell_environment
work="$E2E_DIR"
e2e_send_line "cd '$work' && stty -g > before.stty"

# An unknown terminal type.
e2e_send_line "TERM=no-such-terminal '$ZAVRIN_BIN'; echo EXIT=\$?"
e2e_wait_for "unknown terminal type" "the unknown-terminal message"
e2e_wait_for "EXIT=1" "exit code 1 for an unknown terminal"

# No colours: the program still runs, and quits cleanly.
e2e_send_line "clear; NO_COLOR=1 '$ZAVRIN_BIN'; echo EXIT=\$?"
e2e_wait_for "Press any key" "the notice with NO_COLOR"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "the first screen with NO_COLOR"
if tmux capture-pane -p -e -t "$E2E_SESSION" | head -1 | grep -q $'\e\[3[1-6]m'; then
  echo "FAIL: NO_COLOR still shows colours on the status line" >&2
  e2e_screen >&2
  exit 1
fi
e2e_keys / Q Y
e2e_wait_for "EXIT=0" "quit with NO_COLOR"

# Suspended with Ctrl-Z and brought back with fg: the screen is repainted.
e2e_send_line "clear; '$ZAVRIN_BIN'"
e2e_wait_for "Press any key" "the notice"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "the first screen"
e2e_keys C-z
e2e_wait_for "Stopped" "the shell's report of the suspended job"
e2e_send_line "clear; fg"
e2e_wait_for "VARIABLE SHEET" "the screen repainted after fg"
e2e_keys / Q Y
e2e_send_line "echo EXIT=\$?"
e2e_wait_for "EXIT=0" "quit after resuming"

# A window smaller than 80 x 25 says so; back at full size the screen returns.
e2e_send_line "clear; '$ZAVRIN_BIN'; echo EXIT=\$?"
e2e_wait_for "Press any key" "the notice before resizing"
e2e_keys Space
e2e_wait_for "VARIABLE SHEET" "the screen before resizing"
tmux resize-window -t "$E2E_SESSION" -x 60 -y 20
e2e_wait_for "80 x 25" "the size notice in a small window"
tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_for "F1 Help  F2 Cancel" "the key legend at full size again"
e2e_keys / Q Y
e2e_wait_for "EXIT=0" "quit after resizing"

# SIGTERM ends the program and restores the terminal.
e2e_send_line "clear; '$ZAVRIN_BIN'; echo EXIT=\$?"
e2e_wait_for "Press any key" "the notice of the program to be terminated"
e2e_keys Space
e2e_wait_for "VARIABLE SHEET" "the screen of the program to be terminated"
shell_pid="$(tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')"
program_pid="$(pgrep -P "$shell_pid" -f zavrin)"
kill -TERM "$program_pid"
e2e_wait_for "EXIT=143" "the program ended by SIGTERM"

e2e_send_line "stty -g > after.stty; cmp before.stty after.stty && echo MODES-RESTORED"
e2e_wait_for "MODES-RESTORED" "terminal modes restored"
e2e_finish
