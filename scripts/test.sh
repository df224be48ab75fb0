#!/usr/bin/env bash
# Builds NCR Desk with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
export NCR_WERROR=ON
export NCR_BUILD_DIR=${NCR_BUILD_DIR:-build}
./scripts/setup.sh

# A throw-away PostgreSQL cluster for the server's PostgreSQL tests.
if [ -x scripts/pg-test-cluster.sh ] && [ -z "${NCR_TEST_PG_URL:-}" ]; then
  # Absolute: the suite runs from the build directory. Set before starting so
  # a half-started cluster is removed too.
  trap "\"$PWD/scripts/pg-test-cluster.sh\" stop" EXIT
  # Captured first: `eval "$(...)"` would hide a failed start and the
  # PostgreSQL tests would silently skip.
  pg_env=$(scripts/pg-test-cluster.sh start)
  eval "$pg_env"
fi

(cd "$NCR_BUILD_DIR" && ctest --output-on-failure -j"$(nproc)" "$@")

# The Debian packages, built from the same build folder and checked in a
# throw-away root.
./scripts/test-packages.sh "$NCR_BUILD_DIR"

# A short run of every fuzz target (clang, ASan + UBSan) over its seeds and
# regression cases; long runs: scripts/fuzz.sh without arguments.
# The seed is fixed so that what this run finds, it finds again on the same tree.
NCR_FUZZ_SEED=${NCR_FUZZ_SEED:-1} ./scripts/fuzz.sh "${NCR_FUZZ_SECONDS:-15}"
