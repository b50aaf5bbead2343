#!/usr/bin/env bash
# The real binary in a real terminal (tmux): type a rule, give an input, solve,
# read the result; then a rule with a parser error, corrected in edit mode.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

e2e_start typical_use
e2e_send_line "cd '$E2E_DIR' && '$ZAVRIN_BIN'; echo EXIT=\$?"
e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "message 63"

# y = 3*x on the rule sheet lists y and x on the variable sheet.
e2e_keys -l "y = 3*x"
e2e_keys Enter
e2e_wait_for "* y = 3*x" "the rule, unsatisfied"
e2e_wait_for "             y" "y listed on the variable sheet"
e2e_wait_for "             x" "x listed on the variable sheet"

# 2 into x's Input column: the status line asks for a solve.
e2e_keys '\;' Down 2 Enter
e2e_wait_for "   2         x" "x's input"
e2e_wait_for "/F9" "F9 on the status line"

e2e_keys F9
e2e_wait_for "             y       6" "y's output after F9"
e2e_wait_for "/OK" "OK on the status line"
e2e_wait_for "  y = 3*x" "the rule without its unsatisfied mark"
e2e_keys '\;' Left
e2e_wait_for "(1s) Status:   Satisfied" "the rule's status on the status line"

# A parser error keeps the text and returns to editing.
e2e_keys Right Down
e2e_keys -l "z = (y"
e2e_keys Enter
e2e_wait_for "(Edit) Unmatched left parenthesis" "the parser's message on the prompt line"
e2e_keys End ")" Enter
e2e_wait_for "* z = (y)" "the corrected rule"
e2e_keys F9
e2e_wait_for "             z       6" "z computed"

e2e_keys / Q Y
e2e_wait_for "EXIT=0" "exit code 0"
e2e_finish
