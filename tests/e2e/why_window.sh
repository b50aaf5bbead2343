#!/usr/bin/env bash
# The real binary in a real terminal (tmux): a rule that fails, the hint on
# the message line, F8 opening the Why window with the failed rule, paging
# keys, and Esc and Q closing it with the screen as it was.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

# Waits until the screen is exactly the text given, or fails at the deadline.
wait_for_screen() {
  local expected="$1" what="$2" end=$((SECONDS + E2E_DEADLINE))
  while [ "$SECONDS" -le "$end" ]; do
    if [ "$(e2e_screen)" == "$expected" ]; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: $what. Expected:" >&2
  printf '%s\n' "$expected" >&2
  echo "Screen:" >&2
  e2e_screen >&2
  exit 1
}

# Waits until the screen no longer shows the text, or fails at the deadline.
wait_for_gone() {
  local text="$1" what="$2" end=$((SECONDS + E2E_DEADLINE))
  while [ "$SECONDS" -le "$end" ]; do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: $what: \"$text\" is still there. Screen:" >&2
  e2e_screen >&2
  exit 1
}

e2e_start why_window
e2e_send_line "cd '$E2E_DIR' && '$ZAVRIN_BIN'; echo EXIT=\$?"
e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "message 63"

# y = 1/x with x = 0 fails with a division by zero.
e2e_keys -l "y = 1/x"
e2e_keys Enter
e2e_wait_for "* y = 1/x" "the rule"
e2e_keys '\;' Down 0 Enter
e2e_wait_for "   0         x" "x's input"
e2e_keys F9
e2e_wait_for "Press F8 for why" "the hint after the failed solve"
e2e_wait_for "/F9" "F9 on the status line"

# The key that dismisses the hint is carried out: F8 opens the window.
e2e_keys F8
e2e_wait_for "─ Why ─" "the window's title"
e2e_wait_for "│ Rule 1 failed: > Division by zero" "the failed rule and its status"
e2e_wait_for "│   y = 1/x" "the rule's text"
e2e_wait_for "PgDn   PgUp   F1   Quit" "the window's legend"
e2e_keys Escape
wait_for_gone "─ Why ─" "the window closed by Esc"
e2e_wait_for "════ RULE SHEET ════════════════" "the rule sheet's title whole again"

# Once more from a settled screen: paging keys on a one-page explanation
# change nothing, and Q gives back every cell.
e2e_keys Home
e2e_wait_for "(1i) Input:" "the cursor on the first row"
before="$(e2e_screen)"
e2e_keys F8
e2e_wait_for "│ Rule 1 failed: > Division by zero" "the window again"
e2e_keys PageDown PageUp Space
e2e_keys q
wait_for_screen "$before" "the screen restored after Q"

e2e_keys / Q Y
e2e_wait_for "EXIT=0" "exit code 0"
e2e_finish
