#!/usr/bin/env python3
"""Writes the game's skeletons: for each one its skeleton JSON and atlas under
resources/spine/<Folder>/, and the SVG drawing of its atlas page under
resources/art/spine/<Folder>.svg (rendered by the build like every picture;
the script keeps the page's line in resources/art/pictures.txt, with its
size, up to date).

Each skeleton is described below in a few lines: its regions (small SVG
drawings packed onto one page), bones, slots, skins and animations. The
output depends on nothing but this file, so running it twice gives the same
bytes. Run it after changing a skeleton and commit what it writes:

    tools/assets/make_skeletons.py [--check]

--check writes nothing and fails when a written file differs from what the
script would write (the build's test runs it this way).
"""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Palette (ART.md): charcoal stage, cream and wood, gold, green, soft red.
CREAM = "#faf0dc"
WOOD = "#6e4331"
DARK_WOOD = "#54301a"
GOLD = "#ffc83d"
GOLD_DARK = "#d98e04"
GREEN = "#58c96b"
RED = "#f06a5a"
WHITE = "#ffffff"


def hex_points(cx, cy, r, pointy=True):
    pts = []
    for i in range(6):
        a = math.radians(60 * i + (90 if pointy else 0))
        pts.append(f"{cx + r * math.cos(a):.2f},{cy - r * math.sin(a):.2f}")
    return " ".join(pts)


def star_points(cx, cy, outer, inner, n=5, turn=90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + 180 * i / n)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy - r * math.sin(a):.2f}")
    return " ".join(pts)


# ---------------------------------------------------------------- regions
# Each drawing function gets an id prefix (for gradients) and returns SVG
# for a box of its size, origin top-left.

def glow(p, w, h, colour=WHITE):
    return (f'<defs><radialGradient id="{p}g"><stop offset="0" stop-color="{colour}" stop-opacity="1"/>'
            f'<stop offset="0.35" stop-color="{colour}" stop-opacity="0.55"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient></defs>'
            f'<ellipse cx="{w/2}" cy="{h/2}" rx="{w/2}" ry="{h/2}" fill="url(#{p}g)"/>')


def hex_ring(p, w, h, stroke=14, colour=WHITE):
    r = min(w / math.sqrt(3), h / 2) - stroke / 2 - 1
    return (f'<polygon points="{hex_points(w/2, h/2, r)}" fill="none" stroke="{colour}" '
            f'stroke-width="{stroke}" stroke-linejoin="round"/>')


def hex_fill(p, w, h, colour=WHITE, rim=None):
    r = min(w / math.sqrt(3), h / 2) - 2
    out = f'<polygon points="{hex_points(w/2, h/2, r)}" fill="{colour}" stroke-linejoin="round"'
    if rim:
        out += f' stroke="{rim}" stroke-width="8"'
    out += "/>"
    # One highlight across the top.
    out += (f'<polygon points="{hex_points(w/2, h/2, r * 0.72)}" fill="{WHITE}" fill-opacity="0.25" '
            f'transform="translate(0,{-r*0.12:.2f})"/>')
    return out


def spark(p, w, h, colour=WHITE):
    c = w / 2
    return (glow(p, w, h, colour) +
            f'<polygon points="{star_points(c, c, c * 0.95, c * 0.16, 4)}" fill="{colour}"/>')


def dot(p, w, h, colour=WHITE):
    return (f'<defs><radialGradient id="{p}d"><stop offset="0.55" stop-color="{colour}"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{w/2}" cy="{h/2}" r="{w/2}" fill="url(#{p}d)"/>')


def gold_star(p, w, h):
    c = w / 2
    return (f'<defs><linearGradient id="{p}s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff1a8"/>'
            f'<stop offset="0.5" stop-color="{GOLD}"/><stop offset="1" stop-color="{GOLD_DARK}"/></linearGradient></defs>'
            f'<polygon points="{star_points(c, c * 1.04, c * 0.96, c * 0.42)}" fill="url(#{p}s)" '
            f'stroke="#fff6cf" stroke-width="4" stroke-linejoin="round"/>')


def streak(p, w, h):
    # A tail that fades to the right: the head sits at the left end.
    return (f'<defs><linearGradient id="{p}t" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="{WHITE}" stop-opacity="1"/>'
            f'<stop offset="0.25" stop-color="{WHITE}" stop-opacity="0.6"/>'
            f'<stop offset="1" stop-color="{WHITE}" stop-opacity="0"/></linearGradient></defs>'
            f'<path d="M {h/2} 0 L {w} {h*0.42} L {w} {h*0.58} L {h/2} {h} A {h/2} {h/2} 0 0 1 {h/2} 0 Z" '
            f'fill="url(#{p}t)"/>')


def text_box(p, w, h, text, size, fill, stroke=None, italic=False):
    out = (f'<text x="{w/2}" y="{h/2 + size * 0.36:.1f}" font-family="DejaVu Sans" font-weight="bold" '
           f'font-size="{size}" text-anchor="middle"')
    if italic:
        out += ' font-style="oblique"'
    if stroke:
        out += (f' fill="{fill}" stroke="{stroke}" stroke-width="{max(4, size // 8)}" '
                f'stroke-linejoin="round" paint-order="stroke"')
    else:
        out += f' fill="{fill}"'
    return out + f">{text}</text>"


def gift_box(p, w, h):
    return (f'<rect x="6" y="6" width="{w-12}" height="{h-12}" rx="14" fill="#e8584a" stroke="#a7352c" stroke-width="6"/>'
            f'<rect x="{w/2-16}" y="6" width="32" height="{h-12}" fill="{GOLD}"/>'
            f'<rect x="14" y="14" width="{w-28}" height="18" rx="8" fill="{WHITE}" fill-opacity="0.25"/>')


def gift_lid(p, w, h):
    bow = (f'<path d="M {w/2} 44 C {w/2-70} -10 {w/2-90} 50 {w/2} 44 Z" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="5"/>'
           f'<path d="M {w/2} 44 C {w/2+70} -10 {w/2+90} 50 {w/2} 44 Z" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="5"/>')
    return (bow + f'<rect x="4" y="44" width="{w-8}" height="{h-50}" rx="12" fill="#f26b5c" stroke="#a7352c" stroke-width="6"/>'
            f'<rect x="{w/2-18}" y="44" width="36" height="{h-50}" fill="{GOLD}"/>')


def rays(p, w, h):
    c = w / 2
    out = (f'<defs><radialGradient id="{p}r"><stop offset="0.1" stop-color="#fff3b0" stop-opacity="0.95"/>'
           f'<stop offset="1" stop-color="#fff3b0" stop-opacity="0"/></radialGradient></defs>')
    for i in range(12):
        a0 = math.radians(i * 30 - 7)
        a1 = math.radians(i * 30 + 7)
        out += (f'<polygon points="{c},{c} {c + c*math.cos(a0):.1f},{c - c*math.sin(a0):.1f} '
                f'{c + c*math.cos(a1):.1f},{c - c*math.sin(a1):.1f}" fill="url(#{p}r)"/>')
    return out


def coin(p, w, h):
    c = w / 2
    return (f'<circle cx="{c}" cy="{c}" r="{c-3}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="5"/>'
            f'<polygon points="{hex_points(c, c, c*0.52)}" fill="#ffe27a" stroke="{GOLD_DARK}" stroke-width="3"/>')


def bin_body(p, w, h):
    return (f'<path d="M 8 0 L {w-8} 0 L {w-18} {h-4} Q {w-20} {h} {w-26} {h} L 26 {h} Q 20 {h} 18 {h-4} Z" '
            f'fill="{CREAM}" stroke="{WOOD}" stroke-width="7" stroke-linejoin="round"/>'
            + "".join(f'<line x1="{x}" y1="16" x2="{x}" y2="{h-14}" stroke="{WOOD}" stroke-width="7" stroke-linecap="round"/>'
                      for x in (w * 0.32, w * 0.5, w * 0.68)))


def bin_lid(p, w, h):
    return (f'<rect x="4" y="{h-22}" width="{w-8}" height="18" rx="8" fill="{RED}" stroke="{WOOD}" stroke-width="6"/>'
            f'<rect x="{w/2-18}" y="4" width="36" height="{h-22}" rx="7" fill="none" stroke="{WOOD}" stroke-width="6"/>')


def hammer(p, w, h):
    return (f'<rect x="{w/2-9}" y="50" width="18" height="{h-54}" rx="8" fill="#c98a52" stroke="{DARK_WOOD}" stroke-width="5"/>'
            f'<rect x="6" y="6" width="{w-12}" height="56" rx="12" fill="#8d99a6" stroke="#4b5560" stroke-width="6"/>'
            f'<rect x="14" y="14" width="{w-28}" height="12" rx="5" fill="{WHITE}" fill-opacity="0.45"/>')


def arrow(p, w, h):
    # A curved arrow turning back to the left (undo).
    return (f'<path d="M {w-16} {h-20} C {w-16} 30 {w*0.45} 20 {w*0.28} {h*0.42}" fill="none" stroke="{GREEN}" '
            f'stroke-width="22" stroke-linecap="round"/>'
            f'<polygon points="{w*0.05:.1f},{h*0.30:.1f} {w*0.40:.1f},{h*0.34:.1f} {w*0.20:.1f},{h*0.66:.1f}" '
            f'fill="{GREEN}" stroke="{GREEN}" stroke-width="8" stroke-linejoin="round"/>')


def tile(colour, number, size=84, dark=False):
    def draw(p, w, h):
        return hex_fill(p, w, h, colour, rim="#00000022") + text_box(
            p, w, h, str(number), size, "#6e4331" if dark else WHITE)
    return draw


# ---------------------------------------------------------------- skeleton model

class Skeleton:
    def __init__(self, folder, name, page_folder_name):
        self.folder = folder
        self.name = name
        self.page = page_folder_name
        self.regions = []  # (name, w, h, draw)
        self.bones = [{"name": "root"}]
        self.slots = []
        self.skins = {"default": {}}
        self.animations = {}

    def region(self, name, w, h, draw):
        self.regions.append((name, w, h, draw))

    def bone(self, name, parent="root", **setup):
        b = {"name": name, "parent": parent}
        b.update(setup)
        self.bones.append(b)

    def slot(self, name, bone, attachment=None, skin="default", region=None, color=None, blend=None, **att):
        s = {"name": name, "bone": bone}
        if attachment is not None:
            s["attachment"] = attachment
        if color:
            s["color"] = color
        if blend:
            s["blend"] = blend
        self.slots.append(s)
        if attachment is not None:
            self.attach(skin, name, attachment, region or attachment, **att)

    def attach(self, skin, slot, attachment, region, **att):
        a = {"region": region}
        a.update(att)
        self.skins.setdefault(skin, {}).setdefault(slot, {})[attachment] = a

    def animation(self, name, duration, bones=None, slots=None):
        a = {"duration": duration}
        if bones:
            a["bones"] = bones
        if slots:
            a["slots"] = slots
        self.animations[name] = a

    # --- page
    def pack(self):
        """Shelf packing, tallest first; 2 pixels between regions."""
        order = sorted(self.regions, key=lambda r: (-r[2], -r[1], r[0]))
        limit = 1024
        x = y = shelf = 0
        placed = []
        width = 0
        for name, w, h, draw in order:
            if x + w + 2 > limit:
                x = 0
                y += shelf + 2
                shelf = 0
            placed.append((name, x + 2, y + 2, w, h, draw))
            x += w + 2
            shelf = max(shelf, h)
            width = max(width, x + 2)
        height = y + shelf + 4
        return placed, width, height

    def write(self, out):
        placed, pw, ph = self.pack()
        groups = []
        for name, x, y, w, h, draw in placed:
            groups.append(f'  <g transform="translate({x},{y})">{draw(self.folder + "_" + name + "_", w, h)}</g>')
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{pw}" height="{ph}" viewBox="0 0 {pw} {ph}">\n'
               "<!-- Written by tools/assets/make_skeletons.py: the atlas page of the skeleton "
               f"{self.folder}. -->\n" + "\n".join(groups) + "\n</svg>\n")
        atlas = [f"# Written by tools/assets/make_skeletons.py.", f"page: {self.page}"]
        for name, x, y, w, h, _ in sorted(placed, key=lambda r: r[0]):
            atlas.append(f"region: {name} {x} {y} {w} {h}")
        doc = {"skeleton": {"name": self.name}, "bones": self.bones, "slots": self.slots,
               "skins": self.skins, "animations": self.animations}
        out[f"resources/spine/{self.folder}/{self.name}.json"] = json.dumps(doc, indent=1) + "\n"
        out[f"resources/spine/{self.folder}/{self.name}.atlas"] = "\n".join(atlas) + "\n"
        out[f"resources/art/spine/{self.folder}.svg"] = svg
        self.page_size = (pw, ph)


def keys(kind, *frames):
    """frames: (time, value..., [curve])."""
    out = []
    for f in frames:
        k = {"time": f[0]}
        vals = list(f[1:])
        curve = None
        if vals and isinstance(vals[-1], str) and kind != "color" and kind != "attachment":
            curve = vals.pop()
        if kind == "color" and len(vals) == 2:
            curve = vals.pop()
        if kind == "rotate":
            k["angle"] = vals[0]
        elif kind in ("translate", "scale"):
            k["x"], k["y"] = vals[0], vals[1]
        elif kind == "color":
            k["color"] = vals[0]
        elif kind == "attachment":
            k["name"] = vals[0]
        if curve:
            k["curve"] = curve
        out.append(k)
    return out


def burst_sparks(sk, count, prefix, region, distance, start, end, radius0=10, curve="sineOut", spin=0):
    """Bones flying out from the centre, one spark slot each."""
    bones, slots = {}, {}
    for i in range(count):
        a = math.radians(90 + 360 * i / count)
        b = f"{prefix}{i}"
        sk.bone(b, rotation=round(math.degrees(a) - 90, 2))
        sk.slot(b, b, region, region=region, blend="additive", color="ffffff00")
        bones[b] = {"translate": keys("translate", (start, round(radius0 * math.cos(a), 2), round(radius0 * math.sin(a), 2), curve),
                                      (end, round(distance * math.cos(a), 2), round(distance * math.sin(a), 2))),
                    "scale": keys("scale", (start, 1.2, 1.2), (end, 0.3, 0.3))}
        if spin:
            bones[b]["rotate"] = keys("rotate", (start, 0), (end, spin))
        frames = [(start, "ffffffff"), (end, "ffffff00")]
        if start > 0:
            frames.insert(0, (0, "ffffff00", "stepped"))
        slots[b] = {"color": keys("color", *frames)}
    return bones, slots


def merge(*dicts):
    out = {}
    for d in dicts:
        for k, v in d.items():
            out.setdefault(k, {}).update(v)
    return out


# ---------------------------------------------------------------- the skeletons

def make_p():
    # Tile effects, white so the game's tint colours them; the tool tile's
    # effects ("6", "7") carry their own gold.
    sk = Skeleton("P", "P", "P/P.png")
    sk.region("ring", 200, 230, lambda p, w, h: hex_ring(p, w, h, 12))
    sk.region("glow", 180, 180, glow)
    sk.region("spark", 56, 56, spark)
    sk.region("star", 120, 120, gold_star)
    sk.region("hexfill", 194, 226, lambda p, w, h: hex_fill(p, w, h))
    for b in ("glowb", "fillb", "ringb", "ring2b", "starb"):
        sk.bone(b)
    sk.slot("glow", "glowb", "glow", blend="additive", color="ffffff00", width=300, height=300)
    sk.slot("fill", "fillb", "hexfill", color="ffffff00")
    sk.slot("ring", "ringb", "ring", color="ffffff00")
    sk.slot("ring2", "ring2b", "ring", color="ffffff00")
    spark_bones, spark_slots = burst_sparks(sk, 6, "p", "spark", 150, 0.0, 0.45)
    far_bones, far_slots = burst_sparks(sk, 6, "q", "spark", 230, 0.05, 0.6, radius0=30, spin=180)
    sk.slot("star", "starb", "star", color="ffffff00")

    def ring(start, end, s0, s1, a0="ffffffff", curve="sineOut"):
        frames = [(start, a0), (end, "ffffff00")]
        if start > 0:
            frames.insert(0, (0, "ffffff00", "stepped"))
        return ({"scale": keys("scale", (start, s0, s0, curve), (end, s1, s1))},
                {"color": keys("color", *frames)})

    # "5": a normal tile appears: a soft hexagon settles in, a ring pops out.
    rb, rs = ring(0.05, 0.45, 0.6, 1.25)
    sk.animation("5", 0.5, bones={
        "fillb": {"scale": keys("scale", (0, 0.3, 0.3, "backOut"), (0.3, 1, 1))},
        "ringb": rb,
        "glowb": {"scale": keys("scale", (0, 0.4, 0.4, "sineOut"), (0.35, 1.1, 1.1))},
        **{k: v for k, v in spark_bones.items()}},
        slots={
        "fill": {"color": keys("color", (0, "ffffffcc"), (0.3, "ffffff99"), (0.5, "ffffff00"))},
        "ring": rs,
        "glow": {"color": keys("color", (0, "ffffff00"), (0.1, "ffffffb0"), (0.4, "ffffff00"))},
        **spark_slots})

    # "2": a merge: a flash, two rings and twelve sparks.
    r1b, r1s = ring(0.0, 0.5, 0.5, 1.7)
    r2b, r2s = ring(0.12, 0.6, 0.4, 1.4, "ffffffb0")
    sk.animation("2", 0.65, bones=merge(
        {"ringb": r1b, "ring2b": r2b,
         "glowb": {"scale": keys("scale", (0, 0.5, 0.5, "sineOut"), (0.3, 1.5, 1.5))},
         "fillb": {"scale": keys("scale", (0, 1.15, 1.15, "sineIn"), (0.25, 0.7, 0.7))}},
        spark_bones, far_bones),
        slots=merge({"ring": r1s, "ring2": r2s,
                     "glow": {"color": keys("color", (0, "ffffffff"), (0.45, "ffffff00"))},
                     "fill": {"color": keys("color", (0, "ffffffff"), (0.25, "ffffff00"))}},
                    spark_slots, far_slots))

    # "4": a tool strikes: the gold star spins out over a burst.
    r1b, r1s = ring(0.0, 0.45, 0.7, 1.9, curve="backOut")
    sk.animation("4", 0.6, bones=merge(
        {"ringb": r1b,
         "starb": {"scale": keys("scale", (0, 0.4, 0.4, "backOut"), (0.25, 1.3, 1.3), (0.6, 0.6, 0.6)),
                   "rotate": keys("rotate", (0, 0), (0.6, -200))},
         "glowb": {"scale": keys("scale", (0, 0.6, 0.6), (0.35, 1.6, 1.6))}},
        far_bones),
        slots=merge({"ring": r1s,
                     "star": {"color": keys("color", (0, "ffffffff"), (0.35, "ffffffff"), (0.6, "ffffff00"))},
                     "glow": {"color": keys("color", (0, "ffffffff"), (0.5, "ffffff00"))}},
                    far_slots))

    # "6" and "7": a tool tile appears (big on the tray, small as the next
    # tile): a golden ring and the star pop.
    def tool_appear(duration, size):
        rb2, _ = ring(0.05, duration - 0.05, 0.5 * size, 1.3 * size)
        return dict(bones=merge({
            "ringb": rb2,
            "starb": {"scale": keys("scale", (0, 0.1, 0.1, "backOut"), (duration * 0.6, size, size), (duration, 0.8 * size, 0.8 * size)),
                      "rotate": keys("rotate", (0, -120, "sineOut"), (duration * 0.6, 0))},
            "glowb": {"scale": keys("scale", (0, 0.5 * size, 0.5 * size), (duration * 0.7, 1.2 * size, 1.2 * size))}},
            {k: v for k, v in spark_bones.items()}),
            slots=merge({
                "ring": {"color": keys("color", (0, "ffd54a00", "stepped"), (0.05, "ffd54aff"), (duration - 0.05, "ffd54a00"))},
                "star": {"color": keys("color", (0, "ffffffff"), (duration * 0.7, "ffffffff"), (duration, "ffffff00"))},
                "glow": {"color": keys("color", (0, "fff0a000"), (duration * 0.25, "fff0a0d0"), (duration, "fff0a000"))}},
                spark_slots))
    sk.animation("6", 0.5, **tool_appear(0.5, 1.0))
    sk.animation("7", 0.45, **tool_appear(0.45, 0.8))
    return sk


def make_m():
    # The flying streak: at angle 0 its head travels from right to left.
    sk = Skeleton("M", "M", "M/M.png")
    sk.region("tail", 240, 48, streak)
    sk.region("head", 96, 96, glow)
    sk.region("spark", 40, 40, spark)
    sk.bone("fly")
    sk.slot("tail", "fly", "tail", blend="additive", color="ffffff00", x=110)
    sk.slot("head", "fly", "head", blend="additive", color="ffffff00")
    sk.bone("twinkle", parent="fly")
    sk.slot("twinkle", "twinkle", "spark", blend="additive", color="ffffff00")
    sk.animation("special", 0.5, bones={
        "fly": {"translate": keys("translate", (0, 160, 0, "sineInOut"), (0.5, -160, 0)),
                "scale": keys("scale", (0, 0.4, 1), (0.2, 1.1, 1), (0.5, 0.6, 0.8))},
        "twinkle": {"rotate": keys("rotate", (0, 0), (0.5, 270)),
                    "scale": keys("scale", (0, 0.5, 0.5), (0.25, 1.4, 1.4), (0.5, 0.7, 0.7))}},
        slots={
        "tail": {"color": keys("color", (0, "ffffff00"), (0.1, "ffffffe0"), (0.4, "ffffffc0"), (0.5, "ffffff00"))},
        "head": {"color": keys("color", (0, "ffffff00"), (0.08, "ffffffff"), (0.42, "ffffffff"), (0.5, "ffffff00"))},
        "twinkle": {"color": keys("color", (0, "ffffff00"), (0.15, "ffffffff"), (0.5, "ffffff00"))}})
    return sk


def make_combo():
    # The chain banner: "COMBO" and one number per skin ("1" shows x2, the
    # second step of a chain, up to "9" for x10).
    sk = Skeleton("combo", "combo", "combo/combo.png")
    sk.region("badge", 540, 150, lambda p, w, h: (
        f'<rect x="6" y="6" width="{w-12}" height="{h-12}" rx="{h/2-6}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="8"/>'
        f'<rect x="24" y="16" width="{w-48}" height="26" rx="13" fill="{WHITE}" fill-opacity="0.35"/>'))
    sk.region("word", 300, 100, lambda p, w, h: text_box(p, w, h, "COMBO", 70, WHITE, DARK_WOOD, italic=True))
    sk.region("shine", 160, 160, spark)
    for n in range(1, 10):
        sk.region(f"x{n + 1}", 170, 120, lambda p, w, h, n=n: text_box(p, w, h, f"x{n + 1}", 92, "#fff8e0", RED, italic=True))
    sk.bone("banner")
    sk.bone("wordb", parent="banner", x=-75)
    sk.bone("numb", parent="banner", x=165, y=4)
    sk.bone("shineb", parent="banner", x=-200, y=40)
    sk.slot("badge", "banner", "badge")
    sk.slot("word", "wordb", "word")
    sk.slot("number", "numb")
    sk.slot("shine", "shineb", "shine", blend="additive", color="ffffff00")
    for n in range(1, 10):
        sk.attach(str(n), "number", "number", f"x{n + 1}")
    # The number shows from the start in every skin.
    sk.slots[2]["attachment"] = "number"
    sk.attach("default", "number", "number", "x2")
    sk.animation("3", 1.1, bones={
        "banner": {"scale": keys("scale", (0, 0.2, 0.2, "backOut"), (0.25, 1, 1), (0.85, 1, 1, "sineIn"), (1.1, 0.7, 0.7)),
                   "translate": keys("translate", (0, 0, -30, "sineOut"), (0.25, 0, 0), (0.85, 0, 0, "sineIn"), (1.1, 0, 60))},
        "numb": {"scale": keys("scale", (0, 1, 1), (0.2, 1, 1, "backOut"), (0.4, 1.35, 1.35, "sineOut"), (0.55, 1, 1)),
                 "rotate": keys("rotate", (0.2, 0, "sineOut"), (0.4, 8), (0.55, 0))},
        "shineb": {"translate": keys("translate", (0.25, 0, 0, "sineInOut"), (0.75, 330, -30)),
                   "rotate": keys("rotate", (0.25, 0), (0.75, 180))}},
        slots={
        "badge": {"color": keys("color", (0, "ffffffff"), (0.85, "ffffffff"), (1.1, "ffffff00"))},
        "word": {"color": keys("color", (0, "ffffffff"), (0.85, "ffffffff"), (1.1, "ffffff00"))},
        "number": {"color": keys("color", (0, "ffffffff"), (0.85, "ffffffff"), (1.1, "ffffff00"))},
        "shine": {"color": keys("color", (0.25, "ffffff00"), (0.4, "ffffffff"), (0.75, "ffffff00"))}})
    return sk


def make_gift():
    sk = Skeleton("Gift", "gift", "Gift/gift.png")
    sk.region("rays", 420, 420, rays)
    sk.region("box", 220, 170, gift_box)
    sk.region("lid", 250, 110, gift_lid)
    sk.region("coin", 80, 80, coin)
    sk.region("spark", 56, 56, spark)
    sk.bone("raysb", y=90)
    sk.bone("body")
    sk.bone("lidb", parent="body", y=110)
    sk.bone("coinb", parent="body", y=70)
    sk.slot("rays", "raysb", "rays", blend="additive", color="ffffff00")
    sk.slot("coin", "coinb", "coin", color="ffffff00")
    sk.slot("box", "body", "box", y=10)
    sk.slot("lid", "lidb", "lid")
    sk.bone("sparkb", y=150)
    sk.slot("spark", "sparkb", "spark", blend="additive", color="ffffff00")
    # The box's setup pose sits on its bottom edge at the origin's height - 75.
    for b in sk.bones:
        if b["name"] == "body":
            b["y"] = -75
    # The screens show the gift at 0.15 to 0.4 (the game's button at 0.25
    # over a 130-unit touch area, the boxes to pick at 0.4 over 208-unit
    # ones): the whole gift is drawn twice its pictures' size, so at those
    # scales it fills its touch area and no picture is ever enlarged.
    sk.bones[0].update({"scaleX": 2, "scaleY": 2})
    sk.animation("close", 0.3, bones={
        "body": {"scale": keys("scale", (0, 1.08, 0.92, "backOut"), (0.3, 1, 1))}})
    sk.animation("rock", 1.6, bones={
        "body": {"rotate": keys("rotate", (0, 0, "sineInOut"), (0.15, 9, "sineInOut"), (0.35, -8, "sineInOut"),
                                (0.55, 6, "sineInOut"), (0.75, -3, "sineInOut"), (0.9, 0), (1.6, 0))},
        "lidb": {"translate": keys("translate", (0, 0, 0, "sineOut"), (0.2, 0, 10, "sineIn"), (0.4, 0, 0),
                                   (0.6, 0, 6, "sineIn"), (0.75, 0, 0))}})
    sk.animation("scare", 0.5, bones={
        "body": {"rotate": keys("rotate", (0, 0), (0.0625, -5), (0.125, 5), (0.1875, -5), (0.25, 4),
                                (0.3125, -3), (0.375, 0), (0.5, 0)),
                 "scale": keys("scale", (0, 1, 1, "sineOut"), (0.25, 1.05, 0.95, "sineIn"), (0.5, 1, 1))},
        "lidb": {"translate": keys("translate", (0, 0, 0, "sineOut"), (0.125, 0, 14, "sineIn"), (0.25, 0, 0))}},
        slots={"spark": {"color": keys("color", (0, "ffffff00"), (0.2, "ffffffc0"), (0.5, "ffffff00"))}})
    # Looping: the lid stays open over turning rays and a floating coin.
    sk.animation("open", 1.2, bones={
        "lidb": {"translate": keys("translate", (0, -60, 150)), "rotate": keys("rotate", (0, 24))},
        "raysb": {"rotate": keys("rotate", (0, 0), (1.2, -30)),
                  "scale": keys("scale", (0, 0.9, 0.9, "sineInOut"), (0.6, 1.05, 1.05, "sineInOut"), (1.2, 0.9, 0.9))},
        "coinb": {"translate": keys("translate", (0, 0, 60, "sineInOut"), (0.6, 0, 80, "sineInOut"), (1.2, 0, 60))}},
        slots={"rays": {"color": keys("color", (0, "ffffffd0"))},
               "coin": {"color": keys("color", (0, "ffffffff"))},
               "spark": {"color": keys("color", (0, "ffffff00"), (0.3, "ffffffff"), (0.6, "ffffff00"))}})
    # Once: a small box flips its lid off and keeps it off.
    sk.animation("open1", 0.5, bones={
        "lidb": {"translate": keys("translate", (0, 0, 0, "sineOut"), (0.25, -50, 110, "sineIn"), (0.5, -70, 60)),
                 "rotate": keys("rotate", (0, 0), (0.5, 35))},
        "body": {"scale": keys("scale", (0, 1.1, 0.9, "backOut"), (0.3, 1, 1))}},
        slots={"spark": {"color": keys("color", (0, "ffffffff"), (0.5, "ffffff00"))},
               "rays": {"color": keys("color", (0, "ffffffb0"), (0.5, "ffffff40"))},
               "lid": {"color": keys("color", (0, "ffffffff"), (0.3, "ffffffff"), (0.5, "ffffff00"))}})
    return sk


def make_delete_btn():
    # The delete button's bin (drawn at about 150 units).
    sk = Skeleton("Delete", "DeleteBtn", "Delete/DeleteBtn.png")
    sk.region("bin", 96, 104, bin_body)
    sk.region("lid", 124, 50, bin_lid)
    sk.region("spark", 48, 48, spark)
    sk.bone("binb", y=-50)
    sk.bone("lidb", parent="binb", x=0, y=126)
    sk.slot("bin", "binb", "bin", y=52)
    sk.slot("lid", "lidb", "lid")
    sk.bone("sparkb", y=40)
    sk.slot("spark", "sparkb", "spark", blend="additive", color="ffffff00")
    sk.animation("static", 0.1)
    sk.animation("delete", 0.7, bones={
        "lidb": {"translate": keys("translate", (0, 0, 0, "sineOut"), (0.15, -10, 34, "sineIn"), (0.45, -10, 34, "backOut"), (0.6, 0, 0)),
                 "rotate": keys("rotate", (0, 0, "sineOut"), (0.15, 28), (0.45, 28, "backOut"), (0.6, 0))},
        "binb": {"scale": keys("scale", (0, 1, 1), (0.45, 1, 1, "sineOut"), (0.55, 1.12, 0.88, "backOut"), (0.7, 1, 1))},
        "sparkb": {"scale": keys("scale", (0.1, 0.4, 0.4, "sineOut"), (0.4, 1.6, 1.6)),
                   "rotate": keys("rotate", (0.1, 0), (0.4, 90))}},
        slots={"spark": {"color": keys("color", (0.1, "ffffff00"), (0.2, "ffffffff"), (0.45, "ffffff00"))}})
    sk.animation("rock", 0.8, bones={
        "binb": {"rotate": keys("rotate", (0, 0, "sineInOut"), (0.1, 10, "sineInOut"), (0.25, -9, "sineInOut"),
                                (0.4, 6, "sineInOut"), (0.55, -3, "sineInOut"), (0.7, 0), (0.8, 0))},
        "lidb": {"translate": keys("translate", (0, 0, 0, "sineOut"), (0.12, 0, 10, "sineIn"), (0.28, 0, 0))}})
    return sk


def add_tile_slot(sk, name, bone, colour, number, dark=False):
    sk.region(name, 194, 226, tile(colour, number, dark=dark))
    sk.slot(name, bone, name)


def make_bomb():
    # Help page of the hammer: it swings down on a tile, which bursts.
    sk = Skeleton("Bomb", "Bomb", "Bomb/Bomb.png")
    sk.region("cell", 194, 226, lambda p, w, h: hex_fill(p, w, h, "#4a4a4a", rim="#5e5e5e"))
    sk.region("hammer", 150, 230, hammer)
    sk.region("burst", 300, 300, spark)
    sk.region("ring", 200, 230, lambda p, w, h: hex_ring(p, w, h, 12))
    sk.bone("cellb", y=-60)
    sk.slot("cell", "cellb", "cell")
    sk.bone("tileb", y=-60)
    add_tile_slot(sk, "tile", "tileb", "#f5a623", 5)
    sk.bone("ringb", y=-60)
    sk.slot("ring", "ringb", "ring", color="ffd54a00")
    sk.bone("burstb", y=-40)
    sk.slot("burst", "burstb", "burst", blend="additive", color="ffffff00")
    # The hammer turns about its handle's end, to the upper right of the tile.
    sk.bone("arm", x=200, y=-40, rotation=20)
    sk.slot("hammer", "arm", "hammer", y=112)
    sk.animation("Bomb", 2.0, bones={
        "arm": {"rotate": keys("rotate", (0, 0, "sineInOut"), (0.5, -15, "sineIn"), (0.7, 64, "sineOut"),
                               (0.85, 52, "sineInOut"), (1.4, 0))},
        "tileb": {"scale": keys("scale", (0, 0, 0, "backOut"), (0.3, 1, 1), (0.7, 1, 1, "sineOut"), (0.85, 0.2, 0.2),
                                (1.5, 0, 0, "backOut"), (1.9, 1, 1))},
        "burstb": {"scale": keys("scale", (0.7, 0.3, 0.3, "sineOut"), (1.1, 1.3, 1.3)),
                   "rotate": keys("rotate", (0.7, 0), (1.1, 45))},
        "ringb": {"scale": keys("scale", (0.7, 0.6, 0.6, "sineOut"), (1.2, 1.5, 1.5))}},
        slots={"burst": {"color": keys("color", (0.7, "ffffff00", "stepped"), (0.72, "ffffffff"), (1.1, "ffffff00"))},
               "ring": {"color": keys("color", (0.7, "ffd54a00", "stepped"), (0.72, "ffd54aff"), (1.2, "ffd54a00"))},
               "tile": {"color": keys("color", (0, "ffffffff"), (0.75, "ffffffff"), (0.85, "ffffff00"),
                                      (1.5, "ffffff00", "stepped"), (1.52, "ffffffff"))}})
    return sk


def make_return():
    # Help page of undo: the last tile slides back from the board to the tray.
    sk = Skeleton("Return", "Return", "Return/Return.png")
    sk.region("cell", 194, 226, lambda p, w, h: hex_fill(p, w, h, "#4a4a4a", rim="#5e5e5e"))
    sk.region("arrow", 200, 170, arrow)
    sk.bone("cellb", x=90, y=80)
    sk.slot("cell", "cellb", "cell", scaleX=0.8, scaleY=0.8)
    sk.bone("tileb", x=90, y=80)
    add_tile_slot(sk, "tile", "tileb", "#4fc3f7", 3)
    sk.bone("arrowb", x=-40, y=-30)
    sk.slot("arrow", "arrowb", "arrow", color="ffffff00")
    # From the cell (90, 80) back to the tray spot (-110, -170).
    sk.animation("Return", 2.0, bones={
        "tileb": {"translate": keys("translate", (0, 0, 0), (0.5, 0, 0, "sineInOut"), (1.1, -200, -250), (1.6, -200, -250, "sineIn"), (2.0, 0, 0)),
                  "scale": keys("scale", (0, 0.8, 0.8), (0.5, 0.8, 0.8, "sineInOut"), (1.1, 0.65, 0.65), (1.6, 0.65, 0.65), (2.0, 0.8, 0.8))},
        "arrowb": {"scale": keys("scale", (0.2, 0.6, 0.6, "backOut"), (0.5, 1, 1))}},
        slots={"arrow": {"color": keys("color", (0, "ffffff00"), (0.3, "ffffffff"), (1.1, "ffffffff"), (1.4, "ffffff00"))},
               "tile": {"color": keys("color", (0, "ffffffff"), (1.6, "ffffffff"), (1.7, "ffffff00"), (1.9, "ffffff00"), (2.0, "ffffffff"))}})
    return sk


def make_jc_delete():
    # Help page of the delete tool: the bin comes over a tile and swallows it.
    sk = Skeleton("jc_Delete", "Delete", "jc_Delete/Delete.png")
    sk.region("cell", 194, 226, lambda p, w, h: hex_fill(p, w, h, "#4a4a4a", rim="#5e5e5e"))
    sk.region("bin", 96, 104, bin_body)
    sk.region("lid", 124, 50, bin_lid)
    sk.region("spark", 64, 64, spark)
    sk.bone("cellb", y=-60)
    sk.slot("cell", "cellb", "cell", scaleX=0.9, scaleY=0.9)
    sk.bone("tileb", y=-60)
    add_tile_slot(sk, "tile", "tileb", "#b388ff", 6)
    sk.bone("binb", x=170, y=80, scaleX=1.6, scaleY=1.6)
    sk.bone("lidb", parent="binb", y=126)
    sk.slot("bin", "binb", "bin", y=52)
    sk.slot("lid", "lidb", "lid")
    sk.bone("sparkb", y=-60)
    sk.slot("spark", "sparkb", "spark", blend="additive", color="ffffff00")
    sk.animation("Delete", 2.0, bones={
        "binb": {"translate": keys("translate", (0, 0, 0, "sineInOut"), (0.5, -170, 50), (1.3, -170, 50, "sineInOut"), (1.8, 0, 0))},
        "lidb": {"translate": keys("translate", (0.5, 0, 0, "sineOut"), (0.65, -8, 30), (1.1, -8, 30, "backOut"), (1.25, 0, 0)),
                 "rotate": keys("rotate", (0.5, 0, "sineOut"), (0.65, 25), (1.1, 25, "backOut"), (1.25, 0))},
        "tileb": {"translate": keys("translate", (0, 0, 0), (0.7, 0, 0, "sineIn"), (1.05, 0, 240)),
                  "scale": keys("scale", (0, 0.9, 0.9), (0.7, 0.9, 0.9, "sineIn"), (1.05, 0.15, 0.15),
                                (1.5, 0, 0, "backOut"), (1.9, 0.9, 0.9))},
        "sparkb": {"translate": keys("translate", (1.05, 0, 260)),
                   "scale": keys("scale", (1.05, 0.5, 0.5, "sineOut"), (1.35, 1.8, 1.8)),
                   "rotate": keys("rotate", (1.05, 0), (1.35, 90))}},
        slots={"tile": {"color": keys("color", (0, "ffffffff"), (1.0, "ffffffff"), (1.05, "ffffff00"),
                                      (1.5, "ffffff00", "stepped"), (1.52, "ffffffff"))},
               "spark": {"color": keys("color", (1.0, "ffffff00", "stepped"), (1.05, "ffffffff"), (1.35, "ffffff00"))}})
    return sk


def make_loading():
    # The waiting cover: six hexagons chasing round, and the wordmark slot
    # "QUILLON!" that the game can hide.
    sk = Skeleton("Loading", "loading", "Loading/loading.png")
    sk.region("hex", 70, 80, lambda p, w, h: hex_fill(p, w, h, CREAM))
    sk.region("word", 520, 110, lambda p, w, h: text_box(p, w, h, "TESSARY", 92, CREAM, DARK_WOOD))
    sk.bone("spin", y=60)
    slots = {}
    bones = {}
    for i in range(6):
        a = math.radians(90 - 60 * i)
        b = f"h{i}"
        sk.bone(b, parent="spin", x=round(110 * math.cos(a), 2), y=round(110 * math.sin(a), 2))
        sk.slot(b, b, "hex", region="hex", color="ffffff55")
        t0 = round(0.2 * i, 2)
        # Each hexagon lights up in turn, then dims.
        frames = [(0, "ffffff55")]
        if t0 > 0:
            frames.append((t0, "ffffff55"))
        frames += [(round(t0 + 0.1, 2), "ffffffff"), (round(t0 + 0.5, 2), "ffffff55")]
        if t0 + 0.5 < 1.2:
            frames.append((1.2, "ffffff55"))
        # Keep the last key within the loop.
        frames = [f for f in frames if f[0] <= 1.2]
        slots[b] = {"color": keys("color", *frames)}
        sc = [(0, 0.8, 0.8)]
        if t0 > 0:
            sc.append((t0, 0.8, 0.8))
        sc += [(round(t0 + 0.1, 2), 1.15, 1.15), (round(t0 + 0.5, 2), 0.8, 0.8)]
        if t0 + 0.5 < 1.2:
            sc.append((1.2, 0.8, 0.8))
        sc = [f for f in sc if f[0] <= 1.2]
        bones[b] = {"scale": keys("scale", *sc)}
    bones["spin"] = {"rotate": keys("rotate", (0, 0), (1.2, -60))}
    sk.bone("wordb", y=-150)
    sk.slot("QUILLON!", "wordb", "word")
    bones["wordb"] = {"scale": keys("scale", (0, 1, 1, "sineInOut"), (0.6, 1.04, 1.04, "sineInOut"), (1.2, 1, 1))}
    sk.animation("animation", 1.2, bones=bones, slots=slots)
    return sk


SKELETONS = [make_p, make_m, make_combo, make_gift, make_delete_btn, make_bomb, make_return, make_jc_delete,
             make_loading]


def main(argv):
    check = "--check" in argv[1:]
    out = {}
    sizes = []
    for make in SKELETONS:
        sk = make()
        sk.write(out)
        sizes.append((sk.folder, sk.page, sk.page_size))
    # Each page's line in the picture list carries its size.
    manifest_rel = "resources/art/pictures.txt"
    with open(os.path.join(ROOT, manifest_rel), encoding="utf-8") as f:
        lines = f.read().split("\n")
    for folder, page, (w, h) in sizes:
        want = f"spine/{folder}.svg".ljust(22) + f"spine/{page}".ljust(27) + f"{w:>5} {h:>5}"
        hits = [i for i, l in enumerate(lines) if l.split()[:1] == [f"spine/{folder}.svg"]]
        if hits:
            lines[hits[0]] = want
        else:
            lines.append(want)
    out[manifest_rel] = "\n".join(lines)
    stale = []
    for rel, text in sorted(out.items()):
        path = os.path.join(ROOT, rel)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        if check:
            stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("make_skeletons.py: out of date (run tools/assets/make_skeletons.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
