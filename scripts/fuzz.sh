#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer) and runs every fuzz target.
#
#   scripts/fuzz.sh --bounded     each target about 60 s (30 s when there are
#                                 more than four); fails on any finding
#   scripts/fuzz.sh [SECONDS]     each target SECONDS (default 600)
#
# A target fuzz_<name> may keep seeds in a folder fuzz_<name>_seeds next to
# its binary; they are read along with the target's working corpus in
# build/fuzz/corpus/<target>. A file fuzz_<name>.options beside the target's
# source holds extra libFuzzer flags for it, one a line ('#' starts a
# comment line). Findings go to
# build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
bounded=0
if [ "${1:-}" = "--bounded" ]; then
  seconds=60
  bounded=1
  shift
fi
if [ -n "${1:-}" ]; then
  if ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [--bounded] [SECONDS]" >&2
    exit 2
  fi
  seconds=$1
fi

cmake --preset fuzz >/dev/null
# Only the fuzz targets (and what they need): the rest of the tree is built
# and tested by the sanitizer preset.
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_all

out=build/fuzz
mkdir -p "$out/corpus" "$out/artifacts" "$out/logs"
targets=$(find "$out" -path "$out/corpus" -prune -o -type f -name 'fuzz_*' -perm -u+x -print | grep -v '_seeds' | sort)
if [ -z "$targets" ]; then
  echo "fuzz.sh: no fuzz targets built" >&2
  exit 1
fi

if [ "$bounded" = 1 ] && [ -z "${1:-}" ] && [ "$(echo "$targets" | wc -l)" -gt 4 ]; then
  seconds=30
fi

status=0
for target in $targets; do
  name=$(basename "$target")
  corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  if [ -d "$(dirname "$target")/${name}_seeds" ]; then
    dirs+=("$(dirname "$target")/${name}_seeds")
  fi
  flags=()
  options="${target#"$out"/}.options"
  if [ -f "$options" ]; then
    while IFS= read -r flag; do
      case $flag in "" | "#"*) ;; *) flags+=("$flag") ;; esac
    done <"$options"
  fi
  echo "fuzz.sh: $name for ${seconds}s ${flags[*]:-}"
  # The run's chatter goes to its log; the final figures are shown, and the
  # whole log when the run fails.
  log="$out/logs/$name.log"
  if "$target" -max_total_time="$seconds" -print_final_stats=1 "${flags[@]}" \
      -artifact_prefix="$out/artifacts/$name-" "${dirs[@]}" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" | sed "s/^/  /" || true
  else
    tail -n 60 "$log" >&2
    echo "fuzz.sh: $name found a failure (see $out/artifacts and $log)" >&2
    status=1
  fi
done
exit $status
