#!/usr/bin/env bash
# The real binary in a real terminal (tmux) on a large model: zavrin --large
# opens the generated chain of 10,000 rules, F7 jumps to row 9,000 and to a
# variable by name, F9 solves, and the last variable's output is the one the
# generator computed.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

e2e_start large_model
python3 "$here/../../tools/gen-large-models.py" "$E2E_DIR" >/dev/null
expected="$(python3 -c 'import json, sys; print(repr(json.load(open(sys.argv[1]))["x10000"])[:8])' "$E2E_DIR/CHAIN.json")"

# Without --large the file is more than a sheet holds: nothing of it loads.
e2e_send_line "cd '$E2E_DIR' && '$ZAVRIN_BIN' CHAIN.QV; echo EXIT=\$?"
e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "Incomplete load: VARIABLE SHEET" "the refusal"
e2e_keys Down  # dismisses the message and is carried out
e2e_wait_for "(2r) Rule:  " "an empty rule sheet"
e2e_keys / Q Y
e2e_wait_for "EXIT=0" "exit code 0"

e2e_send_line "clear; '$ZAVRIN_BIN' --large CHAIN.QV; echo EXIT=\$?"
e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "(1r) Rule: x1 = x0 * 1.0001 + 0.5" "the first rule"

# F7 to row 9,000 of the rule sheet, then F9.
e2e_keys F7
e2e_wait_for "Go to row or name:" "the jump prompt"
e2e_keys -l "9000"
e2e_keys Enter
e2e_wait_for "(9000r) Rule: x9000 = x8999 * 1.0001 + 0.5" "row 9,000"
e2e_keys F9
e2e_wait_for "/OK" "the model solved"

# On the variable sheet, F7 and the name of the last variable: its output.
e2e_keys '\;'  # tmux would read a bare ";" as the end of its command
e2e_wait_for "(1i) Input: 1" "the variable sheet current"
e2e_keys F7
e2e_keys -l "x10000"
e2e_keys Enter Right Right
e2e_wait_for "(10001o) Output: $expected" "x10000's output"

e2e_keys / Q Y
e2e_wait_for "EXIT=0" "exit code 0"
e2e_finish
