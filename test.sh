#!/usr/bin/env bash
# Builds Zavrin twice, each in a folder of its own (build-test/:
# RelWithDebInfo; build-asan/: Debug with address and undefined-behaviour
# sanitizers), and runs every test: unit and screen tests in both builds
# (each test stopped and failed after 60 seconds; a build that finds no
# tests, or that warns, fails), then the terminal tests of the real binary
# under tmux, the command-line, install and package checks, and a fresh
# clone of the repository built and started as its README says.
#
# ZAVRIN_TEST_BUILD_ONLY=1 ./test.sh builds both and checks that each finds
# its tests, without running them.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc)
build_only="${ZAVRIN_TEST_BUILD_ONLY:-}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true  # clones of the repository share the cache
fi

# Configures and builds one folder with the tests on, then runs its tests
# (extra environment for ctest first, as NAME=VALUE words).
build_and_test() {
  local dir="$1"; shift
  local settings=() environment=()
  for word in "$@"; do
    case "$word" in -D*) settings+=("$word") ;; *) environment+=("$word") ;; esac
  done
  cmake -S . -B "$dir" -G Ninja -DZAVRIN_TESTS=ON "${launcher[@]}" "${settings[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" 2>&1 | tee "$dir/build.log"
  if grep -q "warning:" "$dir/build.log"; then
    echo "FAIL: the $dir build has compiler warnings (see above)" >&2
    exit 1
  fi
  if [ -n "$build_only" ]; then
    local count
    count=$(cd "$dir" && ctest -N | sed -n 's/^Total Tests: //p')
    echo "$dir: ${count:-0} tests"
    [ "${count:-0}" -gt 0 ] || { echo "FAIL: $dir has no tests" >&2; exit 1; }
    return
  fi
  (cd "$dir" && env "${environment[@]}" ctest --output-on-failure --no-tests=error --timeout 60 -j "$jobs")
}

build_and_test build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DZAVRIN_SANITIZE=ON -DZAVRIN_BENCH=OFF \
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
[ -z "$build_only" ] || { echo "Both builds find their tests."; exit 0; }

# The real binary: terminal tests under tmux, and the scripts that check the
# command line, the installation, the package and a fresh clone.
for t in tests/e2e/*.sh; do
  echo "== $t"
  ZAVRIN_BIN="$PWD/build-test/zavrin" timeout 900 bash "$t"
done

# ---- Fuzzing -------------------------------------------------------------
# Each libFuzzer target (tests/fuzz) runs for a short fixed time in a clang
# build of its own; a crash or sanitizer report fails the run. Without clang
# the script says SKIPPED and fuzzing is left out.
bash tools/run-fuzz.sh
# ---------------------------------------------------------------------------

echo "All tests passed."
