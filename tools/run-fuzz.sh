#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/*_fuzz.cpp) with clang, address
# and undefined-behaviour sanitizers in build-fuzz/, then runs each for a
# fixed time on a fresh working corpus copied from its seeds in
# tests/fuzz/corpus/<target>/ (with the tokens of tests/fuzz/<target>.dict
# where there is one), two at a time. A crash, a leak, a sanitizer
# report or a timeout fails the script; the input that did it is kept in
# build-fuzz/artifacts/<target>/. Prints per target the runs and the edges
# (cov) reached.
#
#   tools/run-fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]
#
# SECONDS defaults to 25 (or $ZAVRIN_FUZZ_SECONDS), JOBS to 2; TARGETs are
# names like rule_parser (default: all). Exits 0 with "SKIPPED" when clang++
# or its libFuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${ZAVRIN_FUZZ_SECONDS:-25}
jobs=2
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-j JOBS] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

cxx=$(command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "run-fuzz: SKIPPED: clang++ is not installed, so no fuzzing was done"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "run-fuzz: SKIPPED: clang++ cannot link libFuzzer (install the libclang-rt-dev package):"
  sed 's/^/  /' "$probe/err" | head -5
  exit 0
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DZAVRIN_FUZZ=ON -DZAVRIN_TESTS=OFF -DZAVRIN_BENCH=OFF "${launcher[@]}" >/dev/null

if [ $# -eq 0 ]; then
  set -- $(cd tests/fuzz && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')
fi
targets=("$@")
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}" 2>&1 | tee build-fuzz/build.log
if grep -q "warning:" build-fuzz/build.log; then
  echo "run-fuzz: FAIL: the fuzz build has compiler warnings (see above)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/zavrin-fuzz-run-XXXXXX)
trap 'rm -rf "$probe" "$work"' EXIT

# Runs one target; its log goes to $work/<target>.log, its status to .rc.
run_one() {
  local target=$1
  local corpus="$work/$target-corpus" artifacts="$root/build-fuzz/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  cp tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  local dict=()
  [ -f "tests/fuzz/$target.dict" ] && dict=(-dict="$root/tests/fuzz/$target.dict")
  local rc=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$root/build-fuzz/${target}_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict[@]}" \
      >"$work/$target.log" 2>&1 || rc=$?
  echo "$rc" > "$work/$target.rc"
}

echo "Fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for target in "${targets[@]}"; do
  log="$work/$target.log"
  rc=$(cat "$work/$target.rc" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ "$rc" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|fuzz check failed' "$log"; then
    failed=1
    printf '%-14s FAILED (exit %s) after %s runs; log follows\n' "$target" "$rc" "${runs:-?}"
    grep -vE '^#[0-9]+\s+(NEW|REDUCE|pulse|INITED)' "$log" | tail -60 | sed 's/^/  /'
    echo "  (inputs kept in build-fuzz/artifacts/$target/)"
  else
    printf '%-14s ok: %s runs, cov %s edges\n' "$target" "${runs:-?}" "${cov:-?}"
  fi
done
exit "$failed"
