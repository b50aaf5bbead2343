#!/usr/bin/env bash
# Installs the Debian packages Zavrin needs to build, test and benchmark,
# skipping those already present: the compiler and build tools (ccache keeps
# rebuilds and fresh clones quick), ncursesw, GoogleTest and Google
# Benchmark, nlohmann-json for batch mode's JSON output, tmux for the
# terminal tests, strace for counting the terminal's write calls, git for
# the fresh-clone check, libsuitesparse-dev for KLU, the sparse LU
# that factors the Jacobians of large blocks in the solve by blocks, python3 for the Python
# module's tests, man-db, groff-base, dpkg-dev, file and lintian for
# checking the manual page and building and checking the Debian package,
# and clang and libclang-rt-dev (its libFuzzer and sanitizer
# runtimes) for the fuzz targets.
set -euo pipefail
packages=(g++ cmake ninja-build ccache pkg-config libncurses-dev libgtest-dev libbenchmark-dev nlohmann-json3-dev libsuitesparse-dev tmux strace python3 git
          man-db groff-base dpkg-dev file lintian clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
