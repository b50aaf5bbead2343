#!/usr/bin/env bash
# Checks that includes run downward only, from the sources under SRC (the
# project's src/ by default):
#   engine/  includes only engine/ headers and no curses;
#   batch/   includes engine/ and batch/ headers, and no curses;
#   screen/  includes engine/ and screen/ headers (never batch/);
#   library/ includes engine/, batch/ and library/ headers (never screen/),
#            and no curses;
#   main.cpp may include anything.
# Every wrong include is printed as FILE:LINE: text; the exit status is 1 if
# there is one, else 0.
set -uo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src" || exit 2
status=0
report() { echo "$src/$1: includes $2, which $3 may not include"; status=1; }

check_part() {
  local part="$1" allowed="$2"
  [ -d "$part" ] || return 0
  while IFS= read -r hit; do
    file="${hit%%:*}"; rest="${hit#*:}"; line="${rest%%:*}"; text="${rest#*:}"
    report "$file:$line" "$(echo "$text" | sed 's/^ *//')" "$part/"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$part" --include='*.h' --include='*.cpp' \
             | grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/")
  if [ "$part" != screen ]; then
    while IFS= read -r hit; do
      file="${hit%%:*}"; rest="${hit#*:}"; line="${rest%%:*}"; text="${rest#*:}"
      report "$file:$line" "$(echo "$text" | sed 's/^ *//')" "$part/"
    done < <(grep -rniE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<n?curses' "$part" --include='*.h' --include='*.cpp')
  fi
}

check_part engine 'engine'
check_part batch 'engine|batch'
check_part screen 'engine|screen'
check_part library 'engine|batch|library'
[ "$status" -eq 0 ] && echo "Includes run downward: engine <- batch <- library, engine <- screen."
exit "$status"
