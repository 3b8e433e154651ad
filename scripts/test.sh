#!/usr/bin/env bash
# Bootstraps the machine, builds everything under the sanitizers and runs
# every test, then runs each fuzz target for a short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

jobs=$(nproc)
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DTESSARY_WERROR=ON); fi

cmake --preset asan "${extra[@]}" >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --timeout 300 -LE bench

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh --bounded
fi
