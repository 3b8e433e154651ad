#!/usr/bin/env python3
"""Renders an SVG drawing into a PNG picture of a given size with rsvg-convert.

The drawing keeps its aspect ratio: it is scaled to fit the picture and
centred. When a background colour is given it fills the whole picture, so a
square drawing can become a tall splash picture; otherwise the margin stays
transparent. rsvg-convert writes no time stamps, so the same drawing always
gives the same bytes.

    render_svg.py [--rsvg PATH] [--background COLOUR] SVG OUT.png WIDTH HEIGHT
"""

import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


def drawing_size(path):
    """Width and height of the drawing, from its viewBox or its width/height."""
    root = ET.parse(path).getroot()
    if not root.tag.endswith("svg"):
        raise ValueError("the root element is not <svg>")
    box = root.get("viewBox")
    if box:
        parts = [float(v) for v in re.split(r"[ ,]+", box.strip())]
        if len(parts) != 4:
            raise ValueError(f"bad viewBox {box!r}")
        w, h = parts[2], parts[3]
    else:
        try:
            w = float(re.sub(r"px$", "", root.get("width", "")))
            h = float(re.sub(r"px$", "", root.get("height", "")))
        except ValueError:
            raise ValueError("the drawing has no viewBox and no width and height in pixels") from None
    if w <= 0 or h <= 0:
        raise ValueError("the drawing has no size")
    return w, h


def main(argv):
    p = argparse.ArgumentParser(description="Render an SVG drawing into a PNG picture.")
    p.add_argument("--rsvg", default="rsvg-convert")
    p.add_argument("--background", help="colour filling the picture around the drawing")
    p.add_argument("svg")
    p.add_argument("out")
    p.add_argument("width", type=int)
    p.add_argument("height", type=int)
    a = p.parse_args(argv[1:])
    if a.width <= 0 or a.height <= 0:
        print(f"render_svg.py: {a.svg}: picture size must be positive", file=sys.stderr)
        return 2
    try:
        w, h = drawing_size(a.svg)
    except (OSError, ET.ParseError, ValueError) as e:
        print(f"render_svg.py: {a.svg}: {e}", file=sys.stderr)
        return 1
    scale = min(a.width / w, a.height / h)
    dw = max(1, round(w * scale))
    dh = max(1, round(h * scale))
    cmd = [a.rsvg, "--format", "png", "--width", str(dw), "--height", str(dh),
           "--page-width", str(a.width), "--page-height", str(a.height),
           "--left", str((a.width - dw) // 2), "--top", str((a.height - dh) // 2)]
    if a.background:
        # The manifest writes colours as bare hex digits ('#' starts its comments).
        colour = a.background
        if re.fullmatch(r"[0-9a-fA-F]{6}", colour):
            colour = "#" + colour
        cmd += ["--background-color", colour]
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    tmp = a.out + ".tmp"
    cmd += ["--output", tmp, a.svg]
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    except OSError as e:
        print(f"render_svg.py: cannot run {a.rsvg}: {e}", file=sys.stderr)
        return 1
    if r.returncode != 0:
        print(f"render_svg.py: {a.svg}: rsvg-convert failed: {r.stderr.strip()}", file=sys.stderr)
        if os.path.exists(tmp):
            os.remove(tmp)
        return 1
    # Only a complete picture replaces the old one.
    os.replace(tmp, a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
