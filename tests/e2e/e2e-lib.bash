# Helpers for the terminal tests: a tmux session of 80 x 25 running bash, keys
# sent to it, and polling of the visible screen with a deadline (no fixed
# sleeps).
E2E_DEADLINE=${E2E_DEADLINE:-10}

e2e_start() {
  E2E_SESSION="zavrin_e2e_$1_$$"
  E2E_DIR="$(mktemp -d)"
  trap 'e2e_cleanup' EXIT
  tmux -u new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    "env -i HOME='$E2E_DIR' HISTFILE= PATH='$PATH' TERM=xterm-256color LANG=C.UTF-8 bash --norc --noprofile"
  tmux set-option -t "$E2E_SESSION" status off >/dev/null
  e2e_send_line "PS1='$ '"
}

e2e_cleanup() {
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null || true
  rm -rf "$E2E_DIR"
}

e2e_screen() { tmux capture-pane -p -t "$E2E_SESSION"; }

e2e_send_line() { tmux send-keys -t "$E2E_SESSION" -l "$1"; tmux send-keys -t "$E2E_SESSION" Enter; }

e2e_keys() { tmux send-keys -t "$E2E_SESSION" "$@"; }

# Waits until the screen shows the text (fixed string), or fails at the deadline.
e2e_wait_for() {
  local text="$1" what="$2" end=$((SECONDS + E2E_DEADLINE))
  while [ "$SECONDS" -le "$end" ]; do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: $what: \"$text\" did not appear. Screen:" >&2
  e2e_screen >&2
  exit 1
}

e2e_finish() { echo "ok: $E2E_SESSION"; }
