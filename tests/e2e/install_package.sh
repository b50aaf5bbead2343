#!/usr/bin/env bash
# Installation and the Debian package, from the build that made ZAVRIN_BIN:
# an install into a fresh prefix (with a blank in its name) holds the
# stripped program, its help file, the samples, the compressed manual page,
# the copyright file, the library with its header and pkg-config file and
# the Python module; the installed program opens its help from an empty
# directory (under tmux); the manual page renders without warnings; a C
# program builds against the installed library through pkg-config, and
# python3 imports the installed module and solves; the package lists the
# same files, declares its dependencies and passes lintian without errors.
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
  share/man/man1/zavrin.1.gz
  share/doc/zavrin/copyright share/doc/zavrin/changelog.gz
  include/zavrin.h
  lib/libzavrin.so.1.0.0 lib/pkgconfig/zavrin.pc
)
python_files=(__init__.py _library.py _model.py _paths.py)
for f in "${installed_files[@]}"; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
file -b "$prefix/bin/zavrin" | grep -q ", stripped" || fail "the installed program is not stripped: $(file -b "$prefix/bin/zavrin")"
[ "$("$prefix/bin/zavrin" --version)" = "Zavrin-12/MSC" ] || fail "the installed program's --version"
[ -L "$prefix/lib/libzavrin.so.1" ] || fail "the install has no soname link lib/libzavrin.so.1"
objdump -p "$prefix/lib/libzavrin.so.1.0.0" | grep -q "SONAME *libzavrin.so.1$" || fail "the library's soname"
if objdump -T "$prefix/lib/libzavrin.so.1.0.0" | grep " DF .text" | grep -v " zavrin_"; then
  fail "the library exports more than its zavrin_ functions"
fi

# Debian's python3 imports the installed module (in its dist-packages
# folder for this prefix) and solves an installed sample with it.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
python_dir="$(ls -d "$prefix"/lib/python3*/dist-packages)"
for f in "${python_files[@]}"; do
  [ -f "$python_dir/zavrin/$f" ] || fail "the install has no Python module file $f"
done
payment="$(cd "$E2E_DIR" && env -u ZAVRIN_LIBRARY PYTHONPATH="$python_dir" "$python" -c "
import zavrin
m = zavrin.Model.load('$prefix/share/zavrin/LOAN.QV')
m.set(rate=6)
print(round(m.solve()['payment'], 2))")" || fail "the installed Python module does not solve"
[ "$payment" = "1199.1" ] || fail "the installed Python module solved the loan to $payment"

# A C program builds against the installed library through pkg-config.
flags="$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs zavrin)" || fail "pkg-config zavrin"
printf '%s\n' '#include <stdio.h>' '#include <zavrin.h>' 'int main(void) {' \
  '    const char* rules[] = {"y = 2 * x", "x = 21"};' '    zavrin_model* m = NULL;' '    double y = 0;' \
  '    if (zavrin_open_rules(rules, 2, &m) != ZAVRIN_OK || zavrin_solve(m) != ZAVRIN_OK) return 1;' \
  '    zavrin_get(m, "y", NULL, &y, NULL, NULL, NULL);' '    printf("%g\n", y);' '    zavrin_free(m);' \
  '    return 0;' '}' >"$E2E_DIR/use.c"
# The flags escape the blank in the prefix as a shell would read them.
eval "cc -std=c11 -Wall -o \"\$E2E_DIR/use\" \"\$E2E_DIR/use.c\" $flags" || fail "a C program does not build against the library"
[ "$(LD_LIBRARY_PATH="$prefix/lib" "$E2E_DIR/use")" = "42" ] || fail "the C program against the installed library"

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
page="$prefix/share/man/man1/zavrin.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" || fail "man -l failed: $warnings"
[ -z "$warnings" ] || fail "man -l warns: $warnings"
warnings="$(gzip -dc "$page" | groff -man -ww -z 2>&1)" || fail "groff failed: $warnings"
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
for f in "${installed_files[@]}" "${python_files[@]/#/lib/python3/dist-packages/zavrin/}"; do
  grep -q " \./usr/$f\$" <<<"$listing" || fail "the package does not list /usr/$f: $listing"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libncursesw6 libstdc++6 python3; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$E2E_DIR/unpacked"
file -b "$E2E_DIR/unpacked/usr/bin/zavrin" | grep -q ", stripped" || fail "the packaged program is not stripped"
shlibs="$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./shlibs)"
[ "$shlibs" = "libzavrin 1 zavrin (= 12)" ] || fail "the package's shlibs file: $shlibs"

# lintian finds no error in the package.
lintian_out="$(lintian "$deb" 2>&1)" || true
if grep -E "^E: " <<<"$lintian_out"; then fail "lintian reports errors: $lintian_out"; fi
e2e_finish
