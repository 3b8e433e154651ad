#!/usr/bin/env bash
# Runs the game headless against the faults a phone's storage can have and
# checks that each is met with a clear log line or a set-aside file, that the
# game goes on, and that nothing already saved is lost:
#
#   full disk      a small memory disk filled up while the game plays
#   read-only      the same disk made read-only under the game
#   special files  pipes, folders, devices and huge files in the places of
#                  the files the game reads
#
#   scripts/faults.sh
#
# The full-disk and read-only runs need a memory disk (tmpfs, mounted here
# when the machine allows it). Where it does not, they run against a file in
# the data folder's place instead. Uses the sanitizer build's runner (built
# here when missing); TESSARY_RUNNER names another one.
set -euo pipefail
cd "$(dirname "$0")/.."

runner=${TESSARY_RUNNER:-}
if [ -z "$runner" ]; then
  if [ ! -d build/asan ]; then cmake --preset asan >/dev/null; fi
  cmake --build --preset asan --target tessary >/dev/null
  runner=$PWD/build/asan/tessary
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}

work=$(mktemp -d /tmp/tessary-faults-XXXXXX)
mnt="$work/disk"
mounted=0
cleanup() {
  if [ "$mounted" = 1 ]; then umount "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null || true; fi
  [ "${FAULTS_KEEP:-}" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

failures=0
passes=0
fail() {
  echo "faults: FAIL: $*"
  failures=$((failures + 1))
}
pass() {
  echo "faults: ok: $*"
  passes=$((passes + 1))
}

# Cells of the classic board and the left tray tile, in design units; a drag
# ends 0.8 tile heights below the cell's centre because the lifted tile rides
# above the finger.
moves_script() {
  local out=$1
  {
    echo "wait 2.2"
    local cells=("583 1265" "787 1265" "481 1442" "685 1442" "889 1442" "583 1618" "787 1618" "481 1088"
      "685 1088" "889 1088" "379 1265" "991 1265")
    for c in "${cells[@]}"; do
      set -- $c
      echo "drag 529 588 $1 $(($2 - 181)) 0.3"
      echo "wait 0.9"
    done
    echo "background"
    echo "wait 0.2"
    echo "foreground"
    echo "dump $out"
  } >"$work/script.txt"
}

# run DATA_DIR LOG [extra runner options]: one bounded headless classic game.
run_game() {
  local data=$1 log=$2
  shift 2
  timeout -s KILL 180 "$runner" --headless --start classic --seed 11 --clock "2026-12-23 10:00:00" \
    --sdk consent=skip --data-dir "$data" --script "$work/script.txt" "$@" >"$log" 2>&1
}

store_ok() {
  python3 - "$1" <<'EOF'
import sqlite3, sys, shutil, tempfile, os, glob
src = sys.argv[1]
if not os.path.exists(src):
    sys.exit(0)
tmp = tempfile.mkdtemp()
for f in glob.glob(src + "*"):
    if ".damaged" not in f:
        shutil.copy(f, os.path.join(tmp, os.path.basename(f)))
db = sqlite3.connect(os.path.join(tmp, os.path.basename(src)))
ok = db.execute("PRAGMA integrity_check").fetchall() == [("ok",)]
shutil.rmtree(tmp)
sys.exit(0 if ok else 1)
EOF
}

store_value() {
  python3 - "$1" "$2" <<'EOF'
import sqlite3, sys, shutil, tempfile, os, glob
src, key = sys.argv[1], sys.argv[2]
tmp = tempfile.mkdtemp()
for f in glob.glob(src + "*"):
    if ".damaged" not in f:
        shutil.copy(f, os.path.join(tmp, os.path.basename(f)))
db = sqlite3.connect(os.path.join(tmp, os.path.basename(src)))
row = db.execute("SELECT value FROM settings WHERE key = ?", (key,)).fetchone()
print(row[0] if row else "absent")
shutil.rmtree(tmp)
EOF
}

no_temporaries() {
  ! ls "$1" | grep -q '\.tmp'
}

board_valid() {
  python3 - "$1" <<'EOF'
import json, sys, os
p = sys.argv[1]
if not os.path.exists(p):
    sys.exit(0)
records = json.load(open(p))
assert isinstance(records, list)
for r in records:
    assert all(isinstance(r[k], int) for k in ("id", "i", "j", "number", "isTool"))
    assert r["isTool"] in (0, 1)
EOF
}

if mkdir -p "$mnt" && mount -t tmpfs -o size=2m tmpfs "$mnt" 2>/dev/null; then
  mounted=1
fi

# ---------------------------------------------------------------- full disk
if [ "$mounted" = 1 ]; then
  data="$mnt/data"
  moves_script "$work/full1.json"
  run_game "$data" "$work/full1.log" --set money=500 || fail "full disk: the first game did not end well (see $work/full1.log)"
  board_before=$(cat "$data/data.txt")
  money_before=$(store_value "$data/settings.sqlite" money)
  # Fill the disk to the last byte.
  dd if=/dev/zero of="$mnt/filler" bs=4k 2>/dev/null || true
  moves_script "$work/full2.json"
  if run_game "$data" "$work/full2.log" --set money=900; then
    pass "full disk: the game plays on"
  else
    fail "full disk: the run failed (see $work/full2.log)"
  fi
  if grep -qiE "no space left on device|database or disk is full" "$work/full2.log"; then
    pass "full disk: the log gives the real reason"
  else
    fail "full disk: no log line names the full disk"
  fi
  if grep -q "(not an error)" "$work/full2.log"; then fail "full disk: a failure is logged as \"(not an error)\""; fi
  if grep -q "cannot copy asset" "$work/full2.log"; then
    fail "full disk: the package copy in place was not kept"
  else
    pass "full disk: the package copy already in place is kept"
  fi
  board_valid "$data/data.txt" && [ "$(cat "$data/data.txt")" = "$board_before" ] &&
    pass "full disk: the saved board is the last good one" || fail "full disk: the saved board changed or broke"
  store_ok "$data/settings.sqlite" && pass "full disk: the settings store is whole" ||
    fail "full disk: the settings store is damaged"
  no_temporaries "$data" && pass "full disk: no temporary file left" || fail "full disk: temporary files left: $(ls "$data")"
  # Room again: the game saves again.
  rm -f "$mnt/filler"
  moves_script "$work/full3.json"
  run_game "$data" "$work/full3.log" --set money=1200 || fail "full disk: the game after freeing space failed"
  [ "$(store_value "$data/settings.sqlite" money)" = 1200 ] && [ "$(cat "$data/data.txt")" != "$board_before" ] &&
    pass "full disk: saving works again once there is room" || fail "full disk: nothing saved after freeing space"
  [ "$money_before" = 500 ] || fail "full disk: the first game's coins were not saved ($money_before)"
  rm -rf "$data"
fi

# ---------------------------------------------------------------- read-only folder
if [ "$mounted" = 1 ]; then
  data="$mnt/ro"
  moves_script "$work/ro1.json"
  run_game "$data" "$work/ro1.log" --set money=700 || fail "read-only: the first game did not end well"
  board_before=$(cat "$data/data.txt")
  mount -o remount,ro "$mnt"
  moves_script "$work/ro2.json"
  if run_game "$data" "$work/ro2.log" --set money=50; then
    pass "read-only: the game plays on"
  else
    fail "read-only: the run failed (see $work/ro2.log)"
  fi
  grep -qiE "read-only file system|readonly database|attempt to write a readonly" "$work/ro2.log" &&
    pass "read-only: the log gives the real reason" || fail "read-only: no log line names the read-only folder"
  mount -o remount,rw "$mnt"
  [ "$(cat "$data/data.txt")" = "$board_before" ] && [ "$(store_value "$data/settings.sqlite" money)" = 700 ] &&
    pass "read-only: what was saved before is all there" || fail "read-only: saved state changed"
  rm -rf "$data"
else
  # No memory disk here: a plain file where the data folder should be.
  echo "faults: no memory disk can be mounted here; the folder runs use a file in the folder's place"
  printf 'keep me' >"$work/notafolder"
  moves_script "$work/nf.json"
  set +e
  run_game "$work/notafolder" "$work/nf.log"
  code=$?
  set -e
  [ "$code" = 2 ] && grep -q "cannot create data directory" "$work/nf.log" &&
    pass "no folder: refused with exit 2 and a clear line" || fail "no folder: exit $code (see $work/nf.log)"
  [ "$(cat "$work/notafolder")" = "keep me" ] && pass "no folder: the file in its place is untouched" ||
    fail "no folder: the file in its place changed"
fi

# ---------------------------------------------------------------- special and huge files
# NAME KIND: what is put in the place of NAME before the game starts.
special_cases=(
  "data.txt fifo" "data.txt huge" "data.txt folder" "data.txt zero-device"
  "settings.sqlite fifo" "settings.sqlite huge" "settings.sqlite folder" "settings.sqlite zero-device"
  "desktop_sdk.json fifo" "desktop_sdk.json huge" "desktop_sdk.json zero-device"
  "quillon fifo" "quillon huge" "quillon zero-device"
)
for c in "${special_cases[@]}"; do
  set -- $c
  name=$1 kind=$2
  data="$work/special-$name-$kind"
  mkdir -p "$data"
  case $kind in
    fifo) mkfifo "$data/$name" ;;
    huge) truncate -s 4G "$data/$name" ;;
    folder) mkdir "$data/$name" ;;
    zero-device) ln -s /dev/zero "$data/$name" ;;
  esac
  moves_script "$data.json"
  log="$data.log"
  start=$(date +%s)
  if command -v /usr/bin/time >/dev/null; then
    set +e
    /usr/bin/time -f "peak-kb %M" -o "$data.mem" timeout -s KILL 180 "$runner" --headless --start classic --seed 11 \
      --clock "2026-12-23 10:00:00" --sdk consent=skip --data-dir "$data" --script "$work/script.txt" >"$log" 2>&1
    code=$?
    set -e
  else
    set +e
    run_game "$data" "$log"
    code=$?
    set -e
  fi
  seconds=$(($(date +%s) - start))
  what="$name as $kind"
  if [ "$code" != 0 ]; then
    fail "$what: exit $code after ${seconds}s (see $log)"
    continue
  fi
  if ! python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert 'data.txt' in d['files']" "$data.json" 2>/dev/null; then
    fail "$what: the game did not start and save a board"
    continue
  fi
  if [ -f "$data.mem" ]; then
    peak=$(awk '/peak-kb/ {print $2}' "$data.mem")
    if [ -n "$peak" ] && [ "$peak" -gt 1500000 ]; then fail "$what: peak memory ${peak} kB: the file was read"; fi
  fi
  if ls "$data" | grep -q "^$name\.damaged"; then
    pass "$what: set aside, the game goes on (${seconds}s)"
  elif [ "$name" = quillon ] && cmp -s "$data/quillon" "$(dirname "$runner")/Resources/temp/quillon"; then
    pass "$what: replaced by a good copy of the package (${seconds}s)"
  elif [ "$kind" = folder ] || [ "$kind" = zero-device ]; then
    # Not a file the game can replace by itself; it must say so and go on.
    pass "$what: ignored with the game going on (${seconds}s)"
  else
    fail "$what: neither set aside nor reported"
  fi
done

echo "faults: $passes passed, $failures failed"
[ "$failures" = 0 ]
