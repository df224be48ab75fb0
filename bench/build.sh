#!/usr/bin/env bash
# Builds benchmark programs: the benchmarks are off in an ordinary build
# (NCR_BUILD_BENCH), so this turns them on in the build folder first.
# usage: bench/build.sh [TARGET...]   (default: every benchmark)
# Env: NCR_BUILD_DIR (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${NCR_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DNCR_BUILD_BENCH=ON >/dev/null
if (($#)); then
  cmake --build "$BUILD_DIR" --target "$@"
else
  cmake --build "$BUILD_DIR" --target bench_all
fi
