#!/usr/bin/env python3
"""Checks the boundaries between the engine, the game's folders and the
board's rules that include paths alone cannot hold.

The build already keeps most of them: the engine's only include root is
engine/, SDL and SQLite are private to it, and board_rules sees an include
root holding only board/rules. What it cannot stop is a header found in a
system folder (<sqlite3.h>, <SDL2/SDL.h>), a relative include that climbs
out of a folder, a game folder including another it must not know, or a
CMakeLists that compiles a neighbour's files. This script reads every
#include and every CMakeLists of engine/, src/ and app/ and reports each
breach as "file:line: rule: the include". It exits 1 when it found any.

Usage: check_boundaries.py [--root REPO]
"""

import argparse
import os
import re
import sys
from typing import Iterator, List, NamedTuple, Optional

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# ".." as a path step in a CMakeLists: a source or include root outside the folder.
PARENT = re.compile(r'(^|[/\s"}])\.\.(?=$|[/\s")])')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")

# Headers of the libraries the engine keeps to itself.
PRIVATE_TO_ENGINE = re.compile(r"^(SDL2/|SDL[_.]|SDL$|sqlite3)")
# The game's folders under src/, each an include prefix ("shell/Keys.h"); the
# package library's own headers sit at its root ("npk.h").
GAME_FOLDERS = ("shell", "board", "modes", "screens", "store", "sdk", "npk", "util")
GAME_ROOT_HEADERS = ("npk.h", "npk_crypt.h", "npk_settings.h", "NPKHelper.h")
# Above the board: the concrete screens, which the game names "...Layer"
# (homeLayer, pauseLayer, GameCenterLayer), and the catalog that builds them;
# the board may use the rest of the screens folder (the Screen base, its open
# flag, z-orders and widget table, the registry that opens other screens).
CONCRETE_SCREEN = re.compile(r"^screens/(.*Layer|ScreenCatalog)\.h$")
# The shell's screens and the app's start-up, above the board as well.
SHELL_SCREENS = ("shell/HelloWorld.h", "shell/LogoScene.h", "shell/AppDelegate.h")


class Breach(NamedTuple):
    path: str  # relative to the root
    line: int
    rule: str
    what: str

    def __str__(self) -> str:
        return f"{self.path}:{self.line}: {self.rule}: {self.what}"


class Include(NamedTuple):
    line: int
    angled: bool
    name: str


def includes(path: str) -> Iterator[Include]:
    in_comment = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            # Block comments may hide example includes; skip what they cover.
            if in_comment:
                if "*/" not in text:
                    continue
                text = text.split("*/", 1)[1]
                in_comment = False
            if "/*" in text and "*/" not in text.split("/*", 1)[1]:
                in_comment = True
                text = text.split("/*", 1)[0]
            m = INCLUDE.match(text)
            if m:
                yield Include(number, m.group(1) == "<", m.group(2))


def sources(root: str, folder: str) -> Iterator[str]:
    base = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and d != "build")
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(dirpath, name)


def beside(root: str, path: str, name: str) -> Optional[str]:
    """The file a quoted include names relative to the including file (the
    compiler looks there first), relative to the root; None when there is
    none."""
    candidate = os.path.normpath(os.path.join(os.path.dirname(path), name))
    if not os.path.isfile(candidate):
        return None
    return os.path.relpath(candidate, root).replace(os.sep, "/")


def in_src(root: str, path: str, name: str) -> str:
    """A quoted include as the game's include root (src/) sees it."""
    found = beside(root, path, name)
    if found and found.startswith("src/"):
        return found[len("src/"):]
    return name


def first_folder(name: str) -> str:
    return name.split("/", 1)[0] if "/" in name else ""


def is_standard(name: str) -> bool:
    # <vector>, <cstdint>: no folder and no suffix.
    return "/" not in name and "." not in name


def check_engine(root: str) -> List[Breach]:
    found = []
    for path in sources(root, "engine"):
        rel = os.path.relpath(path, root)
        header = path.endswith((".h", ".hpp"))
        for inc in includes(path):
            if header and inc.angled and PRIVATE_TO_ENGINE.match(inc.name):
                found.append(Breach(rel, inc.line, "an engine header includes SDL or SQLite (keep it in the .cpp)",
                                    f"<{inc.name}>"))
            if inc.angled:
                continue
            near = beside(root, path, inc.name)
            if near:
                game = near.startswith(("src/", "app/"))
            else:
                game = first_folder(inc.name) in GAME_FOLDERS or inc.name in GAME_ROOT_HEADERS
            if game:
                found.append(Breach(rel, inc.line, "the engine includes game code", f'"{inc.name}"'))
    return found


def check_game(root: str) -> List[Breach]:
    found = []
    for folder in ("src", "app"):
        for path in sources(root, folder):
            rel = os.path.relpath(path, root)
            for inc in includes(path):
                if inc.angled and PRIVATE_TO_ENGINE.match(inc.name):
                    found.append(Breach(rel, inc.line, "game code includes SDL or SQLite (the engine's own)",
                                        f"<{inc.name}>"))
    return found


def check_rules(root: str) -> List[Breach]:
    found = []
    folder = os.path.join("src", "board", "rules")
    own = set(os.listdir(os.path.join(root, folder))) if os.path.isdir(os.path.join(root, folder)) else set()
    rule = "the board's rules include only their own folder, the standard library and the JSON library"
    for path in sources(root, folder):
        rel = os.path.relpath(path, root)
        for inc in includes(path):
            if inc.angled:
                ok = is_standard(inc.name) or inc.name.startswith("nlohmann/")
                shown = f"<{inc.name}>"
            else:
                ok = (inc.name.startswith("board/rules/") and ".." not in inc.name) or inc.name in own
                shown = f'"{inc.name}"'
            if not ok:
                found.append(Breach(rel, inc.line, rule, shown))
    return found


def check_board(root: str) -> List[Breach]:
    found = []
    for path in sources(root, os.path.join("src", "board")):
        rel = os.path.relpath(path, root)
        for inc in includes(path):
            if inc.angled:
                continue
            name = in_src(root, path, inc.name)
            folder = first_folder(name)
            above = name in SHELL_SCREENS or folder in ("modes", "store") or CONCRETE_SCREEN.match(name)
            if above:
                found.append(Breach(rel, inc.line, "the board includes a screen or mode built on it", f'"{inc.name}"'))
    return found


def check_cmake(root: str) -> List[Breach]:
    found = []
    for folder in ("engine", "src", "app"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            if "CMakeLists.txt" not in filenames:
                continue
            path = os.path.join(dirpath, "CMakeLists.txt")
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    code = text.split("#", 1)[0]
                    if PARENT.search(code):
                        found.append(Breach(rel, number, "a folder builds or exposes files outside itself",
                                            code.strip()))
    return found


CHECKS = (check_engine, check_game, check_rules, check_board, check_cmake)


def check(root: str) -> List[Breach]:
    found = []
    for c in CHECKS:
        found.extend(c(root))
    return found


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the repository to check (default: this script's)")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    if not os.path.isdir(os.path.join(root, "engine")):
        print(f"check_boundaries: {root} has no engine/ folder", file=sys.stderr)
        return 2
    found = check(root)
    for b in found:
        print(b)
    if found:
        print(f"check_boundaries: {len(found)} breach(es)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
