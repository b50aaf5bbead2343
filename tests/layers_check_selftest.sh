#!/usr/bin/env bash
# The layer check must fail, naming the file and line, on a wrong include in
# each part, and pass on a tree without one.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"; trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine/core" "$tree/batch" "$tree/screen/shell" "$tree/library"
printf '#include "engine/core/a.h"\n#include <vector>\n' > "$tree/engine/core/a.cpp"
printf '#include "engine/core/a.h"\n#include "batch/b.h"\n' > "$tree/batch/b.cpp"
printf '#include "engine/core/a.h"\n#include "screen/shell/s.h"\n#include <curses.h>\n' > "$tree/screen/shell/s.cpp"
printf '#include "engine/core/a.h"\n#include "batch/b.h"\n#include "library/l.h"\n' > "$tree/library/l.cpp"
bash "$check" "$tree" >/dev/null || { echo "FAIL: a clean tree was refused"; exit 1; }

expect_refused() {  # FILE LINE-TEXT: adds the line and expects FILE:N in the report
  local file="$1" text="$2" out
  cp "$tree/$file" "$tree/$file.keep"
  echo "$text" >> "$tree/$file"
  local line; line=$(wc -l < "$tree/$file")
  if out=$(bash "$check" "$tree"); then echo "FAIL: accepted $text in $file"; exit 1; fi
  grep -q "$file:$line: includes" <<<"$out" || { echo "FAIL: report does not name $file:$line: $out"; exit 1; }
  mv "$tree/$file.keep" "$tree/$file"
}
expect_refused engine/core/a.cpp '#include "screen/shell/s.h"'
expect_refused engine/core/a.cpp '#include "batch/b.h"'
expect_refused engine/core/a.cpp '#include <ncursesw/curses.h>'
expect_refused batch/b.cpp '#include "screen/shell/s.h"'
expect_refused batch/b.cpp '#include <curses.h>'
expect_refused screen/shell/s.cpp '#include "batch/b.h"'
expect_refused library/l.cpp '#include "screen/shell/s.h"'
expect_refused library/l.cpp '#include <ncurses.h>'
expect_refused engine/core/a.cpp '#include "library/l.h"'
expect_refused batch/b.cpp '#include "library/l.h"'
echo "The layer check refuses every wrong include."
