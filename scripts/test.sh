#!/usr/bin/env bash
# Builds NCR Desk with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
export NCR_WERROR=ON
export NCR_BUILD_DIR=${NCR_BUILD_DIR:-build}
./scripts/setup.sh

# A throw-away PostgreSQL cluster for the server's PostgreSQL tests.
if [ -x scripts/pg-test-cluster.sh ] && [ -z "${NCR_TEST_PG_URL:-}" ]; then
  eval "$(scripts/pg-test-cluster.sh start)"
  # Absolute: the suite runs from the build directory.
  trap "\"$PWD/scripts/pg-test-cluster.sh\" stop" EXIT
fi

cd "$NCR_BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" "$@"
