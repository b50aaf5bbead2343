#!/usr/bin/env bash
# Builds Zavrin and starts it, on the sample model unless a file is given.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAVRIN_TESTS=OFF >/dev/null
cmake --build build --target zavrin
model="${1:-samples/EXAMPLE.QV}"
exec ./build/zavrin "$model"
