#!/usr/bin/env bash
# Installation and the Debian package, from the build that made ZAVRIN_BIN:
# an install into a fresh prefix (with a blank in its name) holds the
# stripped program, its help file, the samples and the manual page; the
# installed program opens its help from an empty directory (under tmux);
# the manual page renders without warnings; the package lists the same
# files and declares its dependencies.
set -euo pipefail
: "${ZAVRIN_BIN:?set ZAVRIN_BIN to the zavrin binary}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/e2e-lib.bash"
build="$(cd "$(dirname "$ZAVRIN_BIN")" && pwd)"

fail() { echo "FAIL: $*" >&2; exit 1; }

e2e_start install_package
prefix="$E2E_DIR/installed zavrin"
cmake --install "$build" --prefix "$prefix" >/dev/null

installed_files=(
  bin/zavrin
  share/zavrin/ZAVRIN.HLP
  share/zavrin/EXAMPLE.QV share/zavrin/PROJECTILE.QV share/zavrin/LOAN.QV share/zavrin/PIPE.QV
  share/zavrin/UNITS.QV
  share/man/man1/zavrin.1
)
for f in "${installed_files[@]}"; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
file -b "$prefix/bin/zavrin" | grep -q ", stripped" || fail "the installed program is not stripped: $(file -b "$prefix/bin/zavrin")"
[ "$("$prefix/bin/zavrin" --version)" = "Zavrin-12/MSC" ] || fail "the installed program's --version"

# The installed program finds its help relative to itself, from a directory
# without a help file.
mkdir "$E2E_DIR/elsewhere"
e2e_send_line "cd '$E2E_DIR/elsewhere' && '$prefix/bin/zavrin'; echo EXIT=\$?"
e2e_wait_for "Press any key" "the installed program's notice"
e2e_keys Space
e2e_wait_for "For Help, type ? or press F1" "the installed program's first screen"
e2e_keys F1
e2e_wait_for "PgDn   PgUp   Last topic   Index   F1   Quit" "the help window of the installed program"
e2e_wait_for "The rule: an equation such as" "the help topic of the rule field"
e2e_keys q / Q Y
e2e_wait_for "EXIT=0" "the installed program quits"

# The manual page renders without a warning.
page="$prefix/share/man/man1/zavrin.1"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" || fail "man -l failed: $warnings"
[ -z "$warnings" ] || fail "man -l warns: $warnings"
warnings="$(groff -man -ww -z "$page" 2>&1)" || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"
rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" <<<"$rendered" || fail "the manual page has no $section section"
done

# The Debian package: the same files under /usr, dependencies declared.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_DIR/package" >"$E2E_DIR/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$E2E_DIR/cpack.log")"
deb="$(ls "$E2E_DIR"/package/*.deb)"
listing="$(dpkg-deb -c "$deb")"
for f in "${installed_files[@]}"; do
  grep -q " \./usr/$f\$" <<<"$listing" || fail "the package does not list /usr/$f: $listing"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libncursesw6 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$E2E_DIR/unpacked"
file -b "$E2E_DIR/unpacked/usr/bin/zavrin" | grep -q ", stripped" || fail "the packaged program is not stripped"
e2e_finish
