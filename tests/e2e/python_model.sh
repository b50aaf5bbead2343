#!/usr/bin/env bash
# A model saved from Python is the full-screen program's own file: Python
# (the module over the library of the build that made ZAVRIN_BIN) loads the
# loan sample, sets a rate, solves and saves; the real program loads that
# file in a real terminal (tmux), solves it and saves it under a new name
# (F4): the two files are the same bytes.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"
build="$(cd "$(dirname "$ZAVRIN_BIN")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

e2e_start python_model
ZAVRIN_LIBRARY="$build/libzavrin.so.1" PYTHONPATH="$repo/python" "$python" - "$repo/samples/LOAN.QV" "$E2E_DIR/PY.QV" <<'PYEOF'
import sys
import zavrin
m = zavrin.Model.load(sys.argv[1])
m.set(rate="7.25")
assert m.solve().success
m.save(sys.argv[2])
PYEOF

e2e_send_line "cd '$E2E_DIR' && '$ZAVRIN_BIN' PY; echo EXIT=\$?"
e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "7.25" "the rate set from Python"
e2e_keys F9
e2e_wait_for "/OK" "solved"
e2e_keys F4
e2e_wait_for "Save; filename: PY" "the save prompt"
e2e_keys -l "COPY"
e2e_keys Enter
end=$((SECONDS + E2E_DEADLINE))
until grep -q "^%O" "$E2E_DIR/COPY.QV" 2>/dev/null; do
  [ "$SECONDS" -le "$end" ] || { echo "FAIL: COPY.QV was not written" >&2; e2e_screen >&2; exit 1; }
  sleep 0.05
done
cmp "$E2E_DIR/PY.QV" "$E2E_DIR/COPY.QV" || { echo "FAIL: the program saves the Python model differently" >&2; exit 1; }
e2e_keys / Q Y
e2e_wait_for "EXIT=0" "exit code 0"
e2e_finish
