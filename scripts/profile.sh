#!/usr/bin/env bash
# Measures a busy classic game headless with the runner's --profile: the
# frame count, the p50, p99 and max of each frame's update plus draw list and
# of its wall time, and the start to the first frame (see the README).
#
#   scripts/profile.sh [RUNNER] [extra runner options]
#
# RUNNER defaults to the release build's (built here when missing). The game
# starts from scripts/profile/busy-classic.board in a fresh data folder on
# the real disk (the saves are part of what is measured).
set -euo pipefail
cd "$(dirname "$0")/.."
runner=build/release/tessary
if [ -n "${1:-}" ] && [ "${1#--}" = "$1" ]; then
  runner=$1
  shift
elif [ ! -x "$runner" ]; then
  if [ ! -d build/release ]; then cmake --preset release >/dev/null; fi
  cmake --build --preset release -j 4 >/dev/null
fi
data=$(mktemp -d "${TMPDIR:-$PWD/build}/tessary-profile-XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$data"' EXIT
cp scripts/profile/busy-classic.board "$data/data.txt"
"$runner" --headless --profile --data-dir "$data" --start classic --seed 5 --clock "2026-06-01 09:00:00" \
  --sdk consent=skip --set jiaocheng=true --set money=5000 --set rollback_help=true --set chuizi_help=true \
  --script scripts/profile/busy-classic.txt "$@"
