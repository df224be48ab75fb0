#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer + UndefinedBehaviorSanitizer
# (g++, its own build folder) and runs the whole test suite on it. Any finding
# stops the test that made it (halt_on_error), so a green run is a clean run.
#
# Usage: scripts/test-sanitizers.sh [ctest arguments...]
# Env: NCR_SANITIZE_BUILD_DIR (default build-asan); NCR_TEST_PG_URL as for
# scripts/test.sh (a throw-away PostgreSQL cluster is started when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${NCR_SANITIZE_BUILD_DIR:-build-asan}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNCR_SANITIZE=ON -DNCR_WERROR=ON \
  -DNCR_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

if [ -x scripts/pg-test-cluster.sh ] && [ -z "${NCR_TEST_PG_URL:-}" ]; then
  trap "\"$PWD/scripts/pg-test-cluster.sh\" stop" EXIT
  pg_env=$(scripts/pg-test-cluster.sh start)
  eval "$pg_env"
fi

# Leak reports from libraries we do not own (fonts, GL, D-Bus) are listed in
# scripts/lsan.supp; everything else counts.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" --timeout 900 "$@"
