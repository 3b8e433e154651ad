#!/usr/bin/env python3
"""Kills scripted classic games at random moments and at every save step,
and checks after each kill that nothing was lost. Run through
scripts/crashtest.sh, which builds the runner first.

The game is played on one data folder in rounds. Each round starts from the
folder as the previous round left it (S0) and first plays its script once
without interruption, with the runner's save trace on: the trace lists every
(board file, score) pair the game had saved at the end of each frame, and
how many save steps the script passes. Then, for each kill of the round, the
folder is put back to S0 and the same script (same seed, clock and input, so
the same game up to the kill) is killed with SIGKILL: at a chosen save step
through the runner's kill switch (TESSARY_KILL_AT, compiled in outside
release builds), or after a random time. After each kill:

  * "data.txt" is absent or a valid saved board;
  * the settings store passes SQLite's integrity check and every key reads
    as a typed value;
  * the board on disk and its score form a pair the uninterrupted run saved
    (or the pair of S0): the score is the one the store ties to the board's
    digest, as the game reads it (see board/SavedGame.h), and no board means
    score 0; the board on disk is never a full one, which could not go on;
  * the game starts again on the folder with that board and that score and
    takes a move, no temporary file is left, nothing is set aside as
    damaged, and the store is still whole.

Exit 0 when every check held; 1 with each failure named.
"""

import argparse
import concurrent.futures
import glob
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

CLOCK = "2026-12-23 10:00:00"
LIFT = 0.8  # a dragged tile's centre rides this many tile heights above the finger
TILE_H = 226.0


def runner_command(runner, data, script, seed):
    return [runner, "--headless", "--start", "classic", "--seed", str(seed), "--clock", CLOCK,
            "--sdk", "consent=skip", "--data-dir", data, "--script", script]


def quiet_env(extra=None):
    env = dict(os.environ)
    # A killed process leaks by nature; the sanitizers must not mistake that
    # (or a restart's normal exit) for a finding of this test.
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
    env.pop("TESSARY_KILL_AT", None)
    env.pop("TESSARY_SAVE_TRACE", None)
    if extra:
        env.update(extra)
    return env


def run(runner, data, script_text, work, seed, env=None, kill_after=None, timeout=300):
    script = os.path.join(work, "script-%d.txt" % os.getpid())
    with open(script, "w") as f:
        f.write(script_text)
    p = subprocess.Popen(runner_command(runner, data, script, seed), stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, env=quiet_env(env))
    killed = False
    if kill_after is not None:
        try:
            p.wait(timeout=kill_after)
        except subprocess.TimeoutExpired:
            p.kill()  # SIGKILL
            killed = True
    try:
        out, _ = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        out, _ = p.communicate()
        return -999, out.decode("utf-8", "replace") + "\n(timed out)", killed
    return p.returncode, out.decode("utf-8", "replace"), killed


def walk(node, found):
    if "game" in node:
        found.append(node)
    for child in node.get("children", []):
        walk(child, found)


def walk_class(node, cls, found):
    if node.get("class") == cls:
        found.append(node)
    for child in node.get("children", []):
        walk_class(child, cls, found)


class Layout:
    """Cell and tray positions, read from a dump of a fresh classic game."""

    def __init__(self, runner, work, seed):
        data = os.path.join(work, "layout-data")
        dump = os.path.join(work, "layout.json")
        rc, out, _ = run(runner, data, "wait 2.5\ndump %s\nquit\n" % dump, work, seed)
        if rc != 0:
            sys.exit("crashtest: the runner does not start:\n" + out)
        with open(dump) as f:
            scene = json.load(f)["scene"]
        nodes = []
        walk(scene, nodes)
        self.cells = {}
        self.tray = {}
        for n in nodes:
            x, y, w, h = n["box"]
            centre = (x + w / 2, y + h / 2)
            g = n["game"]
            if n["class"] == "Floor":
                self.cells[(g["i"], g["j"])] = centre
            elif n["class"] == "Hexagon" and n.get("tag") in (1, 2) and g.get("i", 0) < 0:
                self.tray[n["tag"]] = centre
        if len(self.cells) != 19 or len(self.tray) != 2:
            sys.exit("crashtest: cannot find the 19 cells and 2 tray tiles in a dump")
        shutil.rmtree(data, ignore_errors=True)

    def drag(self, slot, cell):
        fx, fy = self.tray[slot]
        tx, ty = self.cells[cell]
        return "drag %.2f %.2f %.2f %.2f 0.3\n" % (fx, fy, tx, ty - LIFT * TILE_H)


def round_script(layout, rng, moves):
    """Drags tray tiles onto cells in a random order: a drop on a taken cell
    is refused, so the game goes on wherever there is room, chains run on
    their timers, and the board fills up towards game over."""
    cells = sorted(layout.cells)
    text = "wait 2.5\n"
    for m in range(moves):
        text += layout.drag(1 + m % 2, rng.choice(cells))
        text += "wait %.2f\n" % rng.choice((0.4, 0.8, 1.6))
        if rng.random() < 0.08:
            text += "background\nwait 0.2\nforeground\n"
    return text + "quit\n"


def read_board(data):
    path = os.path.join(data, "data.txt")
    if not os.path.lexists(path):
        return None
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def board_problem(text):
    """Why a saved board is not one the game writes; None when it is."""
    if text is None:
        return None
    try:
        records = json.loads(text)
    except ValueError as e:
        return "data.txt is not JSON: %s" % e
    if not isinstance(records, list):
        return "data.txt is not an array"
    seen = set()
    for r in records:
        if not isinstance(r, dict):
            return "data.txt holds a record that is not an object"
        for key in ("id", "i", "j", "number", "isTool"):
            if not isinstance(r.get(key), int) or isinstance(r.get(key), bool):
                return "data.txt record without integer %s" % key
        if r["isTool"] not in (0, 1):
            return "data.txt record with isTool %d" % r["isTool"]
        if r["id"] < 1000:
            if (r["i"], r["j"]) in seen:
                return "data.txt has two tiles on one cell"
            seen.add((r["i"], r["j"]))
    return None


def read_store(data, work):
    """(problem or None, {key: value}) of the settings store, read from a copy
    so that opening it cannot change the folder under test."""
    path = os.path.join(data, "settings.sqlite")
    if not os.path.exists(path):
        return None, {}
    copy = tempfile.mkdtemp(dir=work)
    try:
        for f in glob.glob(path + "*"):
            if not (".damaged" in f):
                shutil.copy(f, os.path.join(copy, os.path.basename(f)))
        db = sqlite3.connect(os.path.join(copy, "settings.sqlite"))
        try:
            tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
            if not tables:
                # Killed between creating the file and its table: an empty
                # store, which the game completes when it opens it.
                return None, {}
            check = db.execute("PRAGMA integrity_check").fetchall()
            if check != [("ok",)]:
                return "settings store fails its integrity check: %r" % (check[:3],), {}
            values = {}
            for key, is_bool, value in db.execute("SELECT key, isBool, value FROM settings"):
                if not isinstance(key, str) or is_bool not in (0, 1) or not isinstance(value, int):
                    return "settings key %r does not read as a typed value" % (key,), {}
                values[key] = value
            return None, values
        finally:
            db.close()
    except sqlite3.Error as e:
        return "settings store does not open: %s" % e, {}
    finally:
        shutil.rmtree(copy, ignore_errors=True)


def digest(text):
    """The game's digest of a board file: 32-bit FNV-1a as a signed int,
    never 0 (which stands for no board)."""
    h = 2166136261
    for b in text.encode("utf-8", "surrogateescape"):
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    if h == 0:
        h = 1
    return h - (1 << 32) if h >= (1 << 31) else h


def saved_pair(board, values):
    """(board, score, problem): the board on disk with the score the game
    starts it with."""
    if not board:
        return None, 0, None
    d = digest(board)
    if "score_boardDigest" not in values:
        return board, values.get("score", 0), None
    if d == values["score_boardDigest"]:
        return board, values.get("score", 0), None
    if "score_previousBoardDigest" in values and d == values["score_previousBoardDigest"]:
        return board, values.get("score_previous", 0), None
    return board, values.get("score", 0), "the board on disk matches neither digest of the store"


def full_board(text):
    try:
        return text is not None and sum(1 for r in json.loads(text) if r.get("id", 1000) < 1000) >= 19
    except (ValueError, TypeError, AttributeError):
        return False


def leftovers(data):
    names = os.listdir(data)
    temps = [n for n in names if ".tmp" in n]
    damaged = [n for n in names if ".damaged" in n]
    return temps, damaged


def free_cells(layout, board_text):
    taken = set()
    if board_text:
        try:
            for r in json.loads(board_text):
                if r.get("id", 1000) < 1000:
                    taken.add((r["i"], r["j"]))
        except (ValueError, TypeError, KeyError, AttributeError):
            pass
    return [c for c in sorted(layout.cells) if c not in taken]


class Crashtest:
    def __init__(self, args):
        self.args = args
        self.runner = args.runner
        self.work = tempfile.mkdtemp(prefix="tessary-crash-")
        self.data = os.path.join(self.work, "data")
        self.rng = random.Random(args.seed)
        self.lock = threading.Lock()
        self.failures = []
        self.kills = 0
        self.boundary_kills = 0
        self.random_kills = 0
        self.rounds = 0
        self.steps_seen = set()

    def fail(self, what):
        with self.lock:
            self.failures.append(what)
            print("crashtest: FAIL: " + what, flush=True)

    def reference(self, script, seed):
        ref = os.path.join(self.work, "ref")
        shutil.rmtree(ref, ignore_errors=True)
        shutil.copytree(self.data, ref, symlinks=True)
        trace = os.path.join(self.work, "trace.jsonl")
        if os.path.exists(trace):
            os.unlink(trace)
        start = time.monotonic()
        rc, out, _ = run(self.runner, ref, script, self.work, seed, env={"TESSARY_SAVE_TRACE": trace})
        seconds = time.monotonic() - start
        if rc != 0:
            self.fail("the uninterrupted run exited with %d:\n%s" % (rc, out[-2000:]))
        pairs, boundaries = set(), 0
        if os.path.exists(trace):
            with open(trace) as f:
                for line in f:
                    entry = json.loads(line)
                    if "boundaries" in entry:
                        boundaries = entry["boundaries"]
                    else:
                        board = entry["board"] or None
                        pairs.add((board, entry["score"] or 0 if board else 0))
        if boundaries == 0:
            sys.exit("crashtest: the runner passed no save step; is it built with its kill switch "
                     "(a build that is not a release build)?")
        shutil.rmtree(ref, ignore_errors=True)
        return pairs, boundaries, seconds

    def check_after_kill(self, label, data, side, pairs, start_pair):
        """The pair the restart must start with, or None after a failure."""
        board = read_board(data)
        problem = board_problem(board)
        if problem:
            self.fail("%s: %s" % (label, problem))
        if full_board(board):
            self.fail("%s: a full board is on disk: %s" % (label, board[:160]))
        problem, values = read_store(data, side)
        if problem:
            self.fail("%s: %s" % (label, problem))
            return None
        board, score, problem = saved_pair(board, values)
        if problem:
            self.fail("%s: %s (board %s)" % (label, problem, board[:160]))
        pair = (board, score)
        if pair not in pairs and pair != start_pair:
            self.fail("%s: the board on disk and score %r were never saved together by the uninterrupted "
                      "run (board %s)" % (label, pair[1], (board or "absent")[:160]))
        return pair

    def restart_and_move(self, label, layout, seed, pair, data, side):
        """Starts the game on the folder and plays a move; it must take it.
        With a board on disk, the game must start with it and its score."""
        before = read_board(data)
        cell = (free_cells(layout, before) or sorted(layout.cells))[0]
        d1 = os.path.join(side, "restart1.json")
        d2 = os.path.join(side, "restart2.json")
        # Every drop changes the tray, so a move taken always changes the file.
        script = "wait 1.8\ndump %s\n%swait 1.0\ndump %s\nquit\n" % (d1, layout.drag(1, cell), d2)
        rc, out, _ = run(self.runner, data, script, side, seed)
        if rc != 0:
            self.fail("%s: the restart exited with %d:\n%s" % (label, rc, out[-2000:]))
            return
        try:
            with open(d1) as f:
                first = json.load(f)
            with open(d2) as f:
                second = json.load(f)
        except (OSError, ValueError) as e:
            self.fail("%s: the restart wrote no dump: %s" % (label, e))
            return
        if pair and pair[0] is not None:
            games = []
            walk_class(first["scene"], "gameLayer", games)
            started = games[0]["game"]["score"] if games else None
            if first["files"].get("data.txt") != pair[0] or started != pair[1]:
                self.fail("%s: the restart started with score %r and board %s, not with the pair on disk "
                          "(score %r)" % (label, started, str(first["files"].get("data.txt"))[:160], pair[1]))
        if first["files"].get("data.txt") == second["files"].get("data.txt"):
            self.fail("%s: the restarted game took no move (board %s)" %
                      (label, str(first["files"].get("data.txt"))[:160]))
        temps, damaged = leftovers(data)
        if temps:
            self.fail("%s: temporary files left after the restart: %s" % (label, temps))
        if damaged:
            self.fail("%s: files set aside as damaged after the kill: %s" % (label, damaged))
            for name in damaged:
                path = os.path.join(data, name)
                if os.path.isdir(path):
                    shutil.rmtree(path)
                else:
                    os.unlink(path)
        problem, _ = read_store(data, side)
        if problem:
            self.fail("%s: after the restart: %s" % (label, problem))

    def one_kill(self, plan, snapshot, script, seed, pairs, start_pair, layout):
        """One kill from the round's start state, in a folder of its own."""
        index, label, step, after = plan
        data = os.path.join(self.work, "kill-%d" % index, "data")
        side = os.path.join(self.work, "kill-%d" % index, "side")
        shutil.rmtree(os.path.dirname(data), ignore_errors=True)
        os.makedirs(side)
        shutil.copytree(snapshot, data, symlinks=True)
        if step is not None:
            rc, out, _ = run(self.runner, data, script, side, seed, env={"TESSARY_KILL_AT": str(step)})
            for line in out.splitlines():
                if line.startswith("tessary: killed at save boundary: "):
                    with self.lock:
                        self.steps_seen.add(line.split(": ", 2)[2])
            if rc != -9:
                self.fail("%s: the runner was not killed (exit %d)" % (label, rc))
        else:
            run(self.runner, data, script, side, seed, kill_after=after)
        pair = self.check_after_kill(label, data, side, pairs, start_pair)
        self.restart_and_move(label, layout, seed, pair, data, side)
        if self.args.verbose:
            print("crashtest: " + label + " checked", flush=True)
        return data

    def play(self):
        layout = Layout(self.runner, self.work, self.args.seed)
        os.makedirs(self.data, exist_ok=True)
        total = self.args.kills
        snapshot = os.path.join(self.work, "s0")
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=self.args.jobs)
        while self.kills < total and len(self.failures) < self.args.max_failures:
            self.rounds += 1
            seed = self.rng.randrange(1, 1 << 30)
            script = round_script(layout, self.rng, self.args.moves)
            shutil.rmtree(snapshot, ignore_errors=True)
            shutil.copytree(self.data, snapshot, symlinks=True)
            start_pair = saved_pair(read_board(snapshot), read_store(snapshot, self.work)[1])[:2]
            pairs, boundaries, seconds = self.reference(script, seed)
            # Half the kills at save steps, half at random moments of the run.
            # A round with the budget for it kills at every one of its save
            # steps in turn; a shorter one spreads its kills over them from a
            # random start.
            per_round = self.args.per_round or 2 * boundaries
            this_round = min(total - self.kills, per_round)
            at_steps = (this_round + 1) // 2
            if at_steps >= boundaries:
                steps = list(range(1, boundaries + 1))
            else:
                offset = self.rng.randrange(boundaries)
                steps = [1 + (offset + i * boundaries // at_steps) % boundaries for i in range(at_steps)]
            plans = []
            for k in range(this_round):
                if k % 2 == 0 and k // 2 < len(steps):
                    step = steps[k // 2]
                    plans.append((k, "round %d, kill at save step %d of %d" % (self.rounds, step, boundaries),
                                  step, None))
                    self.boundary_kills += 1
                else:
                    after = self.rng.uniform(0.2, max(0.3, seconds))
                    plans.append((k, "round %d, kill after %.2f s" % (self.rounds, after), None, after))
                    self.random_kills += 1
            folders = list(pool.map(
                lambda plan: self.one_kill(plan, snapshot, script, seed, pairs, start_pair, layout), plans))
            self.kills += this_round
            # The next round goes on from what the last restart left.
            shutil.rmtree(self.data, ignore_errors=True)
            shutil.copytree(folders[-1], self.data, symlinks=True)
            for folder in folders:
                shutil.rmtree(os.path.dirname(folder), ignore_errors=True)
            print("crashtest: round %d: %d kills (%d save steps in the script); %d of %d done" %
                  (self.rounds, this_round, boundaries, self.kills, total), flush=True)
        pool.shutdown()
        self.finish()

    def finish(self):
        print("crashtest: %d kills (%d at save steps, %d at random moments) over %d rounds; "
              "kinds of save step hit: %s" %
              (self.kills, self.boundary_kills, self.random_kills, self.rounds,
               ", ".join(sorted(self.steps_seen)) or "none"))
        if self.failures:
            print("crashtest: %d failure(s); data kept in %s" % (len(self.failures), self.work))
            sys.exit(1)
        shutil.rmtree(self.work, ignore_errors=True)
        print("crashtest: every check held")
        sys.exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("kills", nargs="?", type=int, default=1000)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--seed", type=int, default=20261223)
    parser.add_argument("--moves", type=int, default=14, help="moves in each round's script")
    parser.add_argument("--per-round", type=int, default=0,
                        help="kills from one start state (default: twice the round's save steps)")
    parser.add_argument("--max-failures", type=int, default=20,
                        help="stop after the round in which this many checks failed")
    parser.add_argument("--jobs", type=int, default=max(1, min(4, (os.cpu_count() or 2) // 2)),
                        help="kills checked at the same time (default: half the cores, at most 4)")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if args.kills < 1:
        parser.error("the number of kills must be at least 1")
    Crashtest(args).play()


if __name__ == "__main__":
    main()
