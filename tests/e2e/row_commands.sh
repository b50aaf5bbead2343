#!/usr/bin/env bash
# The real binary in a real terminal (tmux): rules moved, a row inserted with
# Ins, a range marked and cancelled with F2, rows deleted, and Reset
# everything back to the start-up screen.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

# Waits until screen row n (from 0) reads the text, trailing blanks aside.
wait_row() {
  local row="$1" text="$2" end=$((SECONDS + E2E_DEADLINE))
  while [ "$SECONDS" -le "$end" ]; do
    if [ "$(e2e_screen | sed -n "$((row + 1))p" | sed 's/ *$//')" = "$text" ]; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: row $row is not \"$text\". Screen:" >&2
  e2e_screen >&2
  exit 1
}

e2e_start row_commands
e2e_send_line "cd '$E2E_DIR' && '$ZAVRIN_BIN'; echo EXIT=\$?"
e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "message 63"

# Four rules, one per row, on the rule sheet alone.
e2e_keys F6
for n in 1 2 3 4; do
  e2e_keys -l "a$n = $n"
  e2e_keys Down
done
e2e_wait_for "* a4 = 4" "the fourth rule"

# Rows 3 and 4 to row 1.
e2e_keys Home Down Down / M
e2e_wait_for "Move cursor to last row to be moved (3r)" "the move prompt"
e2e_keys Down Enter
e2e_wait_for "Move; move cursor to destination (3r)" "the destination prompt"
e2e_keys Home Enter
wait_row 4 "* a3 = 3"
wait_row 5 "* a4 = 4"
wait_row 6 "* a1 = 1"
wait_row 7 "* a2 = 2"

# Ins opens a blank row 1; marking cancelled with F2 deletes nothing.
e2e_keys IC
wait_row 4 ""
wait_row 5 "* a3 = 3"
e2e_keys / D Down
e2e_wait_for "Move cursor to last row to be deleted (2r)" "the delete prompt"
e2e_keys F2
wait_row 1 ""
wait_row 5 "* a3 = 3"

# Rows 1 to 3 deleted: the blank row, a3 and a4.
e2e_keys / D Down Down Enter
wait_row 4 "* a1 = 1"
wait_row 5 "* a2 = 2"
e2e_wait_for "(1r) Rule: a1 = 1" "the cursor on a1"

# Reset everything: the start-up screen again.
e2e_keys / R A Y
e2e_wait_for "For Help, type ? or press F1" "message 63 after the reset"
e2e_wait_for "VARIABLE SHEET" "the variable sheet in the upper window"
e2e_wait_for "/OK" "OK on the status line"
if e2e_screen | grep -qF "a1 = 1"; then echo "FAIL: a rule survived the reset" >&2; exit 1; fi

e2e_keys / Q Y
e2e_wait_for "EXIT=0" "exit code 0"
e2e_finish
