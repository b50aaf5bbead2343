#!/usr/bin/env bash
# Builds Zavrin (the program and its help file, Release, in build-run/) and
# starts it with the arguments given: a model file, or options such as
# --help. Without arguments it opens the sample model samples/EXAMPLE.QV.
#
# The program runs in the directory run.sh was called from: a model named
# there is found there, and printed pages (LPT1.PRN) and saved models land
# there too.
#
# Everything the build prints goes to stderr, so that the program's own
# output (zavrin --solve ... --format csv, say) is all that reaches stdout.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$repo/tools/install-deps.sh" >&2

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$repo" CCACHE_NOHASHDIR=true  # clones of the repository share the cache
fi
cmake -S "$repo" -B "$repo/build-run" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZAVRIN_TESTS=OFF -DZAVRIN_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$repo/build-run" --target zavrin >&2

if [ $# -eq 0 ]; then
  set -- "$repo/samples/EXAMPLE.QV"
fi
exec "$repo/build-run/zavrin" "$@"
