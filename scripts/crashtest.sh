#!/usr/bin/env bash
# Plays scripted classic games on one data folder and kills the runner with
# SIGKILL N times (default 1000), at random moments and at save steps, then
# checks after each kill that nothing was lost (see scripts/crashtest.py).
#
#   scripts/crashtest.sh [N] [crashtest.py options]
#
# Uses the sanitizer build's runner (built here when missing), which has the
# kill switch compiled in; TESSARY_RUNNER names another one.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=1000
if [ -n "${1:-}" ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  kills=$1
  shift
fi
runner=${TESSARY_RUNNER:-}
if [ -z "$runner" ]; then
  if [ ! -d build/asan ]; then cmake --preset asan >/dev/null; fi
  cmake --build --preset asan --target tessary >/dev/null
  runner=build/asan/tessary
fi
exec python3 scripts/crashtest.py "$kills" --runner "$runner" "$@"
