#!/usr/bin/env python3
"""Writes small layout documents cut from the game's layouts into a folder:

    layout_pieces.py OUT_DIR PATTERN...

(each PATTERN a file or a glob, expanded here because the layouts are made
by the build)

Each node of each layout that has children becomes the root of one small
document, with its children (their own children dropped) and the timeline
tracks that key them. The whole layouts are several kilobytes each, which
makes every run of the layout fuzz target slow; the pieces carry every widget
type and property of them at a few hundred bytes, and the target's length
limit keeps the fuzzer's inputs that small.
"""
import glob
import hashlib
import json
import os
import sys

LIMIT = 3000  # bytes; the target runs with -max_len=4096


def pieces(doc):
    tracks = (doc.get("timeline") or {}).get("tracks", [])

    def walk(node):
        if not isinstance(node, dict):
            return
        kids = [k for k in node.get("children", []) if isinstance(k, dict)]
        if kids:
            root = dict(node)
            root["children"] = [{key: v for key, v in k.items() if key != "children"} for k in kids]
            names = {n.get("name") for n in [root] + root["children"] if n.get("name")}
            piece = {"size": doc.get("size", [1125, 2436]), "fit": doc.get("fit", "visible"), "root": root}
            keep = [t for t in tracks if isinstance(t, dict) and t.get("target") in names]
            if keep:
                last = max(k.get("frame", 0) for t in keep for k in t.get("keys", []) if isinstance(k, dict))
                piece["timeline"] = {"duration": last, "tracks": keep}
            yield piece
        for k in kids:
            yield from walk(k)

    yield from walk(doc.get("root"))


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    written = 0
    paths = sorted(p for pattern in argv[2:] for p in glob.glob(pattern))
    for path in paths:
        with open(path, "rb") as f:
            raw = f.read()
        if len(raw) <= LIMIT:
            texts = [raw]
        else:
            texts = []
        doc = json.loads(raw)
        for piece in pieces(doc):
            text = json.dumps(piece, separators=(",", ":")).encode()
            if len(text) <= LIMIT:
                texts.append(text)
        for text in texts:
            name = os.path.basename(path) + "-" + hashlib.sha1(text).hexdigest()[:10]
            with open(os.path.join(out, name), "wb") as f:
                f.write(text)
            written += 1
    if written == 0:
        print("layout_pieces.py: no piece written", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
