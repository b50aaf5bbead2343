#!/usr/bin/env bash
# Builds Zavrin twice (plain, and with address and undefined-behaviour
# sanitizers) and runs every test: unit and screen tests in both builds, the
# terminal tests of the real binary under tmux in the plain build.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAVRIN_SANITIZE=ON -DZAVRIN_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

if [ -d tests/e2e ] && ls tests/e2e/*.sh >/dev/null 2>&1; then
  for t in tests/e2e/*.sh; do
    echo "== $t"
    ZAVRIN_BIN="$PWD/build/zavrin" bash "$t"
  done
fi
# ---- Fuzzing -------------------------------------------------------------
# Each libFuzzer target (tests/fuzz) runs for a short fixed time in a clang
# build of its own; a crash or sanitizer report fails the run. Without clang
# the script says SKIPPED and fuzzing is left out.
bash tools/run-fuzz.sh
# ---------------------------------------------------------------------------

echo "All tests passed."
