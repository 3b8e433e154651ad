#!/usr/bin/env bash
# Bootstraps the machine, builds everything under the sanitizers and runs
# every test, builds the release preset with warnings as errors (nothing is
# run there: it catches what only the optimiser warns about), then the
# storage fault runs, a short soak of whole games, then each fuzz target for
# a short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

jobs=$(nproc)
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DTESSARY_WERROR=ON); fi

cmake --preset asan "${extra[@]}" >/dev/null
cmake --build --preset asan -j "$jobs"

# The release preset in a folder of its own, so that the one scripts/play.sh
# builds keeps its settings. Its runner has the crash test's kill switch
# compiled in (inert without TESSARY_KILL_AT), for the short crash run below;
# nothing ships from this folder.
cmake --preset release -B build/release-werror -DTESSARY_WERROR=ON -DTESSARY_FAULT_INJECTION=ON >/dev/null
cmake --build build/release-werror -j "$jobs"

ctest --preset asan -j "$jobs" --timeout 300 -LE bench

# Full disk, read-only folder, pipes and huge files in the game's way.
scripts/faults.sh

# Whole classic games in one process: no leak, no sanitizer error (the long
# run with its memory goal is scripts/soak.sh 1000).
scripts/soak.sh --bounded

# Kills at random moments and save steps; scripts/crashtest.sh 1000 is the
# long run.
TESSARY_RUNNER=build/release-werror/tessary scripts/crashtest.sh 30 --moves 6

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh --bounded
fi
