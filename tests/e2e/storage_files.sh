#!/usr/bin/env bash
# The real binary in a real terminal (tmux): start on the sample model, solve
# it, save it under a new name (F4) and compare the bytes, save it over its
# own file (which is replaced whole, keeping its permission bits, with no
# temporary file left), then load through the disk index (F3 with "*"),
# choosing a file by number.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"

e2e_start storage_files
cp "$here/../../samples/EXAMPLE.QV" "$E2E_DIR/FALL.QV"
e2e_send_line "cd '$E2E_DIR' && '$ZAVRIN_BIN' FALL; echo EXIT=\$?"
e2e_wait_for "Press any key" "the start-up notice"
e2e_keys Space
e2e_wait_for "   9.80665   g" "g from the model file"
e2e_wait_for "* h = g * t^2 / 2" "the rules from the model file"
e2e_wait_for "/F9" "a loaded model waits to be solved"

e2e_keys F9
e2e_wait_for "/OK" "solved"
e2e_wait_for "  h = g * t^2 / 2" "the rule satisfied"

e2e_keys F4
e2e_wait_for "Save; filename: FALL" "the save prompt offers the name used last"
e2e_keys -l "COPY"
e2e_keys Enter
end=$((SECONDS + E2E_DEADLINE))
until grep -q "^%O" "$E2E_DIR/COPY.QV" 2>/dev/null; do
  [ "$SECONDS" -le "$end" ] || { echo "FAIL: COPY.QV was not written" >&2; e2e_screen >&2; exit 1; }
  sleep 0.05
done
# The sample was saved solved, from the same layout: the copy is the same bytes.
cmp "$E2E_DIR/FALL.QV" "$E2E_DIR/COPY.QV" || { echo "FAIL: COPY.QV differs from the model it was loaded from" >&2; exit 1; }

chmod 640 "$E2E_DIR/FALL.QV"
inode=$(stat -c %i "$E2E_DIR/FALL.QV")
e2e_keys F4
e2e_wait_for "Save; filename: COPY" "the save prompt"
e2e_keys -l "FALL"
e2e_keys Enter
e2e_wait_for "Overwrite filename: FALL.QV ?" "the overwrite question"
e2e_keys y
end=$((SECONDS + E2E_DEADLINE))
until [ "$(stat -c %i "$E2E_DIR/FALL.QV")" != "$inode" ]; do
  [ "$SECONDS" -le "$end" ] || { echo "FAIL: FALL.QV was not replaced" >&2; e2e_screen >&2; exit 1; }
  sleep 0.05
done
cmp "$E2E_DIR/FALL.QV" "$E2E_DIR/COPY.QV" || { echo "FAIL: FALL.QV saved over itself differs" >&2; exit 1; }
[ "$(stat -c %a "$E2E_DIR/FALL.QV")" = 640 ] || { echo "FAIL: FALL.QV lost its permission bits" >&2; exit 1; }
if ls -A "$E2E_DIR" | grep -q zavrin-; then echo "FAIL: a temporary file was left behind" >&2; ls -A "$E2E_DIR" >&2; exit 1; fi

e2e_keys F3
e2e_wait_for "Load; filename: FALL" "the load prompt offers the name used last"
e2e_keys -l "*"
e2e_keys Enter
e2e_wait_for "STORAGE: Load" "the disk index"
e2e_wait_for "  COPY.QV" "the saved file listed"
e2e_wait_for "  FALL.QV" "the sample listed"
e2e_keys Down 1 Enter
e2e_wait_for "* h = g * t^2 / 2" "FALL.QV merged: its rules again"

e2e_keys / Q Y
e2e_wait_for "EXIT=0" "exit code 0"
e2e_finish
