#!/usr/bin/env bash
# Plays whole classic games headless through the real screens, one process
# per run (the runner's --soak: tray tiles onto free cells until game over,
# the game-over screen's replay, the next game):
#
#   scripts/soak.sh [GAMES]      # default 1000
#   scripts/soak.sh --bounded    # the short run of the test command
#
# First under the address and leak sanitizers (build/asan), which must report
# no error and no leak; SOAK_ASAN_GAMES games (default: GAMES, at most 100:
# the sanitizers play about ten times slower). Then GAMES games in the release
# build, sampling the resident memory after each game: the run fails when its
# p99 over its p50, after the first games, is above 1.05 (the sanitizers' own
# memory would hide a slow growth, so only the release build measures it).
# The bounded run plays 3 games under the sanitizers only.
set -euo pipefail
cd "$(dirname "$0")/.."
games=1000
bounded=false
if [ "${1:-}" = "--bounded" ]; then
  bounded=true
  games=3
elif [ -n "${1:-}" ]; then
  if ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/soak.sh [GAMES | --bounded]" >&2
    exit 2
  fi
  games=$1
fi
asan_games=${SOAK_ASAN_GAMES:-$((games < 100 ? games : 100))}
if $bounded; then asan_games=3; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run of the runner over a fresh data folder; its summary lines are kept.
soak() {
  local runner=$1 n=$2 name=$3
  mkdir -p "$work/$name"
  local rc=0
  "$runner" --soak "$n" --data-dir "$work/$name/data" --seed 11 --clock "2026-06-01 09:00:00" \
    --sdk consent=skip --sdk video=none --set clickRate=true >"$work/$name/out" 2>"$work/$name/err" || rc=$?
  grep '^soak:' "$work/$name/out" | sed "s/^soak:/soak ($name):/" || true
  if [ "$rc" -ne 0 ]; then
    echo "soak ($name): the runner exited with $rc" >&2
    grep -E '^soak:|ERROR|Sanitizer|leak' "$work/$name/err" | head -40 >&2 || true
    return 1
  fi
}

if [ ! -d build/asan ]; then cmake --preset asan >/dev/null; fi
cmake --build --preset asan --target tessary >/dev/null
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  soak build/asan/tessary "$asan_games" asan

if $bounded; then
  echo "soak: passed"
  exit 0
fi
if [ ! -d build/release ]; then cmake --preset release >/dev/null; fi
cmake --build --preset release --target tessary >/dev/null
release=build/release/tessary
soak "$release" "$games" release
ratio=$(sed -n 's/^soak: RSS p99\/p50 after the first [0-9]* games: //p' "$work/release/out")
if [ -z "$ratio" ]; then
  echo "soak (release): no memory summary" >&2
  exit 1
fi
if ! awk -v r="$ratio" 'BEGIN { exit !(r <= 1.05) }'; then
  echo "soak (release): resident memory grows: p99/p50 $ratio is above 1.05" >&2
  exit 1
fi
echo "soak: passed"
