#!/usr/bin/env bash
# Bootstraps the machine, builds the release preset and starts the game.
# Extra arguments go to the game (see build/release/tessary --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/tessary "$@"
