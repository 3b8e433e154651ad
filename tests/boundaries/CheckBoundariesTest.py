#!/usr/bin/env python3
"""The boundary check on small trees of its own: each case adds one file to
an otherwise clean tree and says which rule, if any, it breaks."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The checker is imported from the source tree; leave no bytecode there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import check_boundaries  # noqa: E402

# A tree that keeps every boundary.
CLEAN = {
    "engine/base/Ref.h": "#pragma once\n#include <vector>\n",
    "engine/render/Image.cpp": '#include "render/Image.h"\n#include <SDL.h>\n#include <SDL_image.h>\n',
    "engine/render/Image.h": '#pragma once\n#include "base/Ref.h"\n',
    "engine/io/SettingsStore.cpp": "#include <sqlite3.h>\n",
    "engine/CMakeLists.txt": "add_library(engine STATIC)\n# ../ in a comment is fine\n",
    "src/shell/HelloWorld.h": '#pragma once\n#include "screens/Screen.h"\n#include "board/gameLayer.h"\n',
    "src/shell/Keys.h": "#pragma once\n",
    "src/screens/Screen.h": "#pragma once\n",
    "src/screens/ScreenRegistry.h": "#pragma once\n",
    "src/screens/homeLayer.h": '#pragma once\n#include "board/gameLayer.h"\n',
    "src/board/gameLayer.h": ('#pragma once\n#include "board/rules/Board.h"\n#include "screens/Screen.h"\n'
                              '#include "screens/ScreenRegistry.h"\n#include "shell/Keys.h"\n'
                              '#include "scene/Node.h"\n'),
    "src/board/rules/Board.h": "#pragma once\n#include <vector>\n#include <nlohmann/json_fwd.hpp>\n",
    "src/board/rules/Merge.cpp": '#include "board/rules/Board.h"\n#include "Board.h"\n#include <algorithm>\n',
    "src/board/CMakeLists.txt": "target_sources(game PRIVATE gameLayer.cpp)\n",
    "app/main.cpp": '#include "Runner.h"\n',
}

CASES = [
    # (what, file, text, the rule's words or None)
    ("an engine header with SDL", "engine/render/Window.h", "#include <SDL.h>\n", "an engine header includes SDL"),
    ("an engine header with SQLite", "engine/io/Store.h", "#include <sqlite3.h>\n", "an engine header includes SDL"),
    ("an engine header with SDL2/", "engine/io/Pic.h", "#include <SDL2/SDL_image.h>\n", "an engine header"),
    ("SDL in an engine source", "engine/render/Text.cpp", "#include <SDL_ttf.h>\n", None),
    ("the engine reaching the shell", "engine/scene/Bad.cpp", '#include "shell/Keys.h"\n', "the engine includes game"),
    ("the engine climbing into src", "engine/scene/Bad2.cpp", '#include "../../src/shell/Keys.h"\n',
     "the engine includes game"),
    ("game code with SQLite", "src/shell/Save.cpp", "#include <sqlite3.h>\n", "game code includes SDL or SQLite"),
    ("the runner with SDL", "app/Window.cpp", "#include <SDL2/SDL.h>\n", "game code includes SDL or SQLite"),
    ("the board including the main scene", "src/board/Tray.cpp", '#include "shell/HelloWorld.h"\n',
     "the board includes a screen"),
    ("the board including the splash", "src/board/Tray2.cpp", '#include "shell/LogoScene.h"\n',
     "the board includes a screen"),
    ("the board including a concrete screen", "src/board/Tray3.cpp", '#include "screens/homeLayer.h"\n',
     "the board includes a screen"),
    ("the board climbing to a concrete screen", "src/board/Tray4.cpp", '#include "../screens/homeLayer.h"\n',
     "the board includes a screen"),
    ("the board including a mode", "src/board/Tray5.cpp", '#include "modes/gameLayer_single.h"\n',
     "the board includes a screen"),
    ("the board including the store", "src/board/Tray6.cpp", '#include "store/storeLayer.h"\n',
     "the board includes a screen"),
    ("the board including the screen catalog", "src/board/Tray7.cpp", '#include "screens/ScreenCatalog.h"\n',
     "the board includes a screen"),
    ("the board using the screen base", "src/board/Tools.cpp", '#include "screens/Screen.h"\n', None),
    ("the board using the screens' shared steps", "src/board/Tools2.cpp", '#include "screens/ScreenSteps.h"\n',
     None),
    ("a commented-out include", "src/board/Old.cpp", '/* old:\n#include "shell/HelloWorld.h"\n*/\n', None),
    ("the rules reaching the shell", "src/board/rules/Bad.cpp", '#include "shell/RuntimeParam.h"\n',
     "the board's rules include only"),
    ("the rules climbing out", "src/board/rules/Bad2.cpp", '#include "../Hexagon.h"\n',
     "the board's rules include only"),
    ("the rules reaching the engine", "src/board/rules/Bad3.cpp", '#include "base/Log.h"\n',
     "the board's rules include only"),
    ("the rules with zlib", "src/board/rules/Bad4.cpp", "#include <zlib.h>\n", "the board's rules include only"),
    ("a folder building its neighbour", "engine/ui/CMakeLists.txt", "target_sources(engine PRIVATE ../scene/Label.cpp)\n",
     "a folder builds or exposes files outside itself"),
    ("an include root above the folder", "engine/CMakeLists.txt",
     "target_include_directories(engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)\n", "outside itself"),
]


def write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckBoundariesTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, CLEAN)
            self.assertEqual(check_boundaries.check(root), [])
            self.assertEqual(check_boundaries.main(["--root", root]), 0)

    def test_each_breach_is_reported_with_its_file_and_line(self):
        for what, rel, text, rule in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write(root, CLEAN)
                write(root, {rel: "// first line\n" + text})
                found = check_boundaries.check(root)
                if rule is None:
                    self.assertEqual(found, [])
                    continue
                self.assertEqual(len(found), 1, [str(b) for b in found])
                self.assertEqual((found[0].path, found[0].line), (rel, 2))
                self.assertIn(rule, found[0].rule)
                self.assertEqual(check_boundaries.main(["--root", root]), 1)


if __name__ == "__main__":
    unittest.main()
