#!/usr/bin/env python3
"""Writes the SVG sources of the game's interface pictures (buttons, icons,
panels, banners, cells and tool tiles) into this folder, one file per
picture, named like the frame the game asks for: the frame
"UIWood/Close.png" is drawn in UIWood/Close.svg.

    python3 resources/art/draw.py          # rewrite the .svg files
    python3 resources/art/draw.py --check  # fail if any file is stale

The pictures share one look (the cream-and-wood plates, the hexagon badges,
the glyph style), so they are drawn from code; the output is committed and
is what the build renders. The same code always writes the same files.
UIWood/Itemwood.svg, UIWood/Money.svg and logo/splash.svg are drawn by hand
and are not touched here.

Every drawing is made at its picture's size in pixels, which is its size in
design units (1125 x 2436 screen). Style: rounded rectangles (corner radius
about 6 % of the short side) with a darker rim and a raised lower lip; one
soft highlight on the upper half; glyphs are broad filled shapes, never
thin lines; texts in DejaVu Sans Bold.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Palette (see the art direction): cream paper, wood rims, brown ink,
# gold, fresh green, soft red; the charcoal stage behind everything.
CREAM = "#faf0dc"
CREAM_DARK = "#e8d8bc"
CREAM_LINE = "#dcc7a4"
WOOD = "#966238"
WOOD_DARK = "#6e4331"
BROWN = "#6e4331"
DARK = "#543015"
GOLD = "#ffc42e"
GOLD_LIGHT = "#ffe27a"
GOLD_RIM = "#c48414"
GREEN = "#58ba5c"
GREEN_LIGHT = "#7fd27f"
GREEN_RIM = "#34823a"
RED = "#e66258"
RED_LIGHT = "#f08a7e"
RED_RIM = "#aa3c34"
GREY = "#8e8e8e"
GREY_LIGHT = "#c9c4bb"
GREY_RIM = "#77736d"
STAGE = "#363636"
BAR = "#2a2a2a"
COIN_TEXT = "#fef5e1"
WHITE = "#ffffff"
TILE = ["#d041f9", "#a7db2a", "#ff7fd0", "#ff9c9c", "#21e493", "#c77eff",
        "#f2772b", "#ffb61d", "#ea32a4", "#fbe6ad", "#ed4c5e", "#00b246"]

FONT = 'font-family="DejaVu Sans" font-weight="bold"'

PICTURES = {}


def picture(name, w, h):
    """Registers a drawing function for the picture `name` of w x h pixels."""
    def wrap(fn):
        PICTURES[name] = (w, h, fn)
        return fn
    return wrap


# ----------------------------------------------------------------- helpers

def f(v):
    """Numbers as short, stable text."""
    v = round(v, 2)
    return str(int(v)) if float(v).is_integer() else f"{v:.2f}".rstrip("0").rstrip(".")


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def hex_points(cx, cy, r, pointy=True):
    """A regular hexagon of circumradius r; pointy-top by default."""
    out = []
    for k in range(6):
        a = math.radians(60 * k + (-90 if pointy else 0))
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def polygon(points, fill, round_join=0, extra=""):
    """A filled polygon; `round_join` rounds its corners with a stroke of its fill."""
    stroke = f' stroke="{fill}" stroke-width="{f(round_join)}" stroke-linejoin="round"' if round_join else ""
    return f'<polygon points="{pts(points)}" fill="{fill}"{stroke}{extra}/>'


def rect(x, y, w, h, r, fill, extra=""):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" fill="{fill}"{extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{extra}/>'


def text(x, y, s, size, fill, anchor="middle", shadow=None, extra=""):
    """A label; `shadow` adds the same text a little lower in a darker colour."""
    out = ""
    if shadow:
        out += (f'<text x="{f(x)}" y="{f(y + size * 0.06)}" text-anchor="{anchor}" {FONT} '
                f'font-size="{f(size)}" fill="{shadow}"{extra}>{s}</text>')
    out += (f'<text x="{f(x)}" y="{f(y)}" text-anchor="{anchor}" {FONT} font-size="{f(size)}" '
            f'fill="{fill}"{extra}>{s}</text>')
    return out


def centred_text(cx, cy, s, size, fill, shadow=None):
    """A label whose capitals are centred on (cx, cy)."""
    return text(cx, cy + size * 0.36, s, size, fill, shadow=shadow)


def gradient(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def plate(w, h, face, face_light, rim, x=0, y=0, radius=None, lip=None, gid="face"):
    """A raised rounded plate: the rim, a lower lip in the rim colour, the face
    with a vertical gradient and one soft highlight over its upper half."""
    r = radius if radius is not None else max(6.0, 0.065 * min(w, h))
    border = max(5.0, 0.045 * min(w, h))
    lip = lip if lip is not None else max(5.0, 0.05 * h)
    fw, fh = w - 2 * border, h - 2 * border - lip
    defs = gradient(gid, face_light, face)
    body = rect(x, y, w, h, r, rim)
    body += rect(x + border, y + border, fw, fh, max(2.0, r - border), f"url(#{gid})")
    body += rect(x + border * 1.8, y + border * 1.5, fw - border * 1.6, fh * 0.42, max(2.0, r - border * 1.5),
                 WHITE, ' opacity="0.28"')
    return defs, body


def face_centre(w, h):
    """The middle of a plate's face (the lip makes it sit a little high)."""
    lip = max(5.0, 0.05 * h)
    return w / 2, (h - lip) / 2


def svg(w, h, defs, body, about):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<!-- {about} Written by draw.py. -->\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


# ----------------------------------------------------------------- glyphs
# Each glyph is drawn in a box of side s centred at (cx, cy).

def g_note(cx, cy, s, c):
    k = s / 100
    b = circle(cx - 22 * k, cy + 28 * k, 17 * k, c) + circle(cx + 26 * k, cy + 18 * k, 17 * k, c)
    b += polygon([(cx - 8 * k, cy + 28 * k), (cx - 8 * k, cy - 30 * k), (cx + 42 * k, cy - 42 * k),
                  (cx + 42 * k, cy + 18 * k), (cx + 30 * k, cy + 18 * k), (cx + 30 * k, cy - 22 * k),
                  (cx + 4 * k, cy - 16 * k), (cx + 4 * k, cy + 28 * k)], c, 4 * k)
    return b


def g_speaker(cx, cy, s, c, waves=True):
    k = s / 100
    b = polygon([(cx - 40 * k, cy - 14 * k), (cx - 20 * k, cy - 14 * k), (cx + 4 * k, cy - 36 * k),
                 (cx + 4 * k, cy + 36 * k), (cx - 20 * k, cy + 14 * k), (cx - 40 * k, cy + 14 * k)], c, 6 * k)
    if waves:
        for x0, r in ((16, 16), (30, 32)):
            b += (f'<path d="M {f(cx + x0 * k)} {f(cy - r * k * 0.75)} A {f(r * k)} {f(r * k)} 0 0 1 '
                  f'{f(cx + x0 * k)} {f(cy + r * k * 0.75)}" fill="none" stroke="{c}" stroke-width="{f(9 * k)}" '
                  f'stroke-linecap="round"/>')
    return b


def g_gear(cx, cy, s, c, hole):
    k = s / 100
    teeth = []
    for i in range(16):
        a = math.radians(i * 22.5 - 11.25 / 2)
        r = 44 * k if i % 2 == 0 else 33 * k
        for da in (-5.6, 5.6):
            teeth.append((cx + r * math.cos(a + math.radians(da)), cy + r * math.sin(a + math.radians(da))))
    return polygon(teeth, c, 3 * k) + circle(cx, cy, 14 * k, hole)


def g_bars(cx, cy, s, c):
    k = s / 100
    return rect(cx - 30 * k, cy - 34 * k, 22 * k, 68 * k, 6 * k, c) + rect(cx + 8 * k, cy - 34 * k, 22 * k, 68 * k,
                                                                          6 * k, c)


def g_play(cx, cy, s, c):
    k = s / 100
    return polygon([(cx - 26 * k, cy - 38 * k), (cx + 38 * k, cy), (cx - 26 * k, cy + 38 * k)], c, 12 * k)


def g_cart(cx, cy, s, c, hole):
    k = s / 100
    b = polygon([(cx - 46 * k, cy - 34 * k), (cx - 30 * k, cy - 34 * k), (cx - 24 * k, cy - 22 * k),
                 (cx + 44 * k, cy - 22 * k), (cx + 32 * k, cy + 16 * k), (cx - 16 * k, cy + 16 * k)], c, 8 * k)
    b += circle(cx - 12 * k, cy + 34 * k, 10 * k, c) + circle(cx + 26 * k, cy + 34 * k, 10 * k, c)
    b += rect(cx - 14 * k, cy - 12 * k, 40 * k, 8 * k, 3 * k, hole, ' opacity="0.5"')
    return b


def g_heart(cx, cy, s, c):
    k = s / 100
    return (f'<path d="M {f(cx)} {f(cy + 38 * k)} C {f(cx - 60 * k)} {f(cy - 2 * k)} {f(cx - 40 * k)} '
            f'{f(cy - 52 * k)} {f(cx)} {f(cy - 22 * k)} C {f(cx + 40 * k)} {f(cy - 52 * k)} {f(cx + 60 * k)} '
            f'{f(cy - 2 * k)} {f(cx)} {f(cy + 38 * k)} Z" fill="{c}" stroke="{c}" stroke-width="{f(4 * k)}" '
            f'stroke-linejoin="round"/>')


def g_camera(cx, cy, s, c, hole):
    k = s / 100
    return (rect(cx - 42 * k, cy - 36 * k, 84 * k, 74 * k, 22 * k, c) + circle(cx, cy + 2 * k, 22 * k, hole)
            + circle(cx, cy + 2 * k, 12 * k, c) + circle(cx + 24 * k, cy - 20 * k, 6 * k, hole))


def g_trophy(cx, cy, s, c, hole):
    k = s / 100
    b = (f'<path d="M {f(cx - 30 * k)} {f(cy - 40 * k)} L {f(cx + 30 * k)} {f(cy - 40 * k)} L {f(cx + 28 * k)} '
         f'{f(cy - 4 * k)} A {f(28 * k)} {f(28 * k)} 0 0 1 {f(cx - 28 * k)} {f(cy - 4 * k)} Z" fill="{c}"/>')
    for sgn in (-1, 1):
        b += (f'<path d="M {f(cx + sgn * 28 * k)} {f(cy - 32 * k)} L {f(cx + sgn * 44 * k)} {f(cy - 32 * k)} '
              f'L {f(cx + sgn * 40 * k)} {f(cy - 8 * k)} L {f(cx + sgn * 24 * k)} {f(cy + 2 * k)}" fill="none" '
              f'stroke="{c}" stroke-width="{f(9 * k)}" stroke-linejoin="round" stroke-linecap="round"/>')
    b += rect(cx - 8 * k, cy + 18 * k, 16 * k, 16 * k, 2 * k, c) + rect(cx - 26 * k, cy + 30 * k, 52 * k, 14 * k,
                                                                       5 * k, c)
    b += rect(cx - 18 * k, cy - 32 * k, 10 * k, 24 * k, 4 * k, hole, ' opacity="0.45"')
    return b


def star_points(cx, cy, outer, inner, n=5):
    out = []
    for i in range(2 * n):
        a = math.radians(-90 + i * 180 / n)
        r = outer if i % 2 == 0 else inner
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def g_star(cx, cy, s, c):
    k = s / 100
    return polygon(star_points(cx, cy + 3 * k, 48 * k, 22 * k), c, 8 * k)


def g_envelope(cx, cy, s, c, hole):
    k = s / 100
    b = rect(cx - 44 * k, cy - 30 * k, 88 * k, 62 * k, 10 * k, c)
    b += (f'<path d="M {f(cx - 36 * k)} {f(cy - 20 * k)} L {f(cx)} {f(cy + 6 * k)} L {f(cx + 36 * k)} '
          f'{f(cy - 20 * k)}" fill="none" stroke="{hole}" stroke-width="{f(9 * k)}" stroke-linecap="round" '
          f'stroke-linejoin="round"/>')
    return b


def g_house(cx, cy, s, c, hole):
    k = s / 100
    b = polygon([(cx, cy - 44 * k), (cx + 46 * k, cy - 4 * k), (cx + 32 * k, cy - 4 * k), (cx + 32 * k, cy + 40 * k),
                 (cx - 32 * k, cy + 40 * k), (cx - 32 * k, cy - 4 * k), (cx - 46 * k, cy - 4 * k)], c, 8 * k)
    return b + rect(cx - 11 * k, cy + 12 * k, 22 * k, 30 * k, 5 * k, hole)


def g_share(cx, cy, s, c):
    k = s / 100
    b = circle(cx + 26 * k, cy - 28 * k, 15 * k, c) + circle(cx + 26 * k, cy + 30 * k, 15 * k, c)
    b += circle(cx - 28 * k, cy + 1 * k, 15 * k, c)
    for y2 in (-28, 30):
        b += (f'<path d="M {f(cx - 28 * k)} {f(cy + 1 * k)} L {f(cx + 26 * k)} {f(cy + y2 * k)}" stroke="{c}" '
              f'stroke-width="{f(11 * k)}"/>')
    return b


def g_check(cx, cy, s, c):
    k = s / 100
    return (f'<path d="M {f(cx - 36 * k)} {f(cy + 2 * k)} L {f(cx - 10 * k)} {f(cy + 28 * k)} L {f(cx + 38 * k)} '
            f'{f(cy - 26 * k)}" fill="none" stroke="{c}" stroke-width="{f(20 * k)}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def g_cross(cx, cy, s, c):
    k = s / 100
    return (f'<path d="M {f(cx - 28 * k)} {f(cy - 28 * k)} L {f(cx + 28 * k)} {f(cy + 28 * k)} M {f(cx + 28 * k)} '
            f'{f(cy - 28 * k)} L {f(cx - 28 * k)} {f(cy + 28 * k)}" stroke="{c}" stroke-width="{f(20 * k)}" '
            f'stroke-linecap="round"/>')


def g_slash(cx, cy, s, c, edge):
    """The 'off' bar across a glyph, with an edge so it reads on any colour."""
    k = s / 100
    d = f'M {f(cx - 40 * k)} {f(cy + 40 * k)} L {f(cx + 40 * k)} {f(cy - 40 * k)}'
    return (f'<path d="{d}" stroke="{edge}" stroke-width="{f(22 * k)}" stroke-linecap="round"/>'
            f'<path d="{d}" stroke="{c}" stroke-width="{f(12 * k)}" stroke-linecap="round"/>')


def g_lock(cx, cy, s, c, hole):
    k = s / 100
    b = (f'<path d="M {f(cx - 22 * k)} {f(cy - 2 * k)} L {f(cx - 22 * k)} {f(cy - 20 * k)} A {f(22 * k)} '
         f'{f(22 * k)} 0 0 1 {f(cx + 22 * k)} {f(cy - 20 * k)} L {f(cx + 22 * k)} {f(cy - 2 * k)}" fill="none" '
         f'stroke="{c}" stroke-width="{f(12 * k)}"/>')
    b += rect(cx - 34 * k, cy - 6 * k, 68 * k, 52 * k, 10 * k, c) + circle(cx, cy + 16 * k, 8 * k, hole)
    return b


def g_video(cx, cy, s, c, hole):
    k = s / 100
    b = rect(cx - 44 * k, cy - 28 * k, 62 * k, 56 * k, 12 * k, c)
    b += polygon([(cx + 22 * k, cy - 8 * k), (cx + 44 * k, cy - 24 * k), (cx + 44 * k, cy + 24 * k),
                  (cx + 22 * k, cy + 8 * k)], c, 6 * k)
    b += polygon([(cx - 22 * k, cy - 13 * k), (cx + 2 * k, cy), (cx - 22 * k, cy + 13 * k)], hole, 4 * k)
    return b


def g_hammer(cx, cy, s):
    k = s / 100
    b = (f'<g transform="rotate(-40 {f(cx)} {f(cy)})">'
         + rect(cx - 8 * k, cy - 16 * k, 16 * k, 70 * k, 7 * k, WOOD)
         + rect(cx - 4 * k, cy - 12 * k, 5 * k, 60 * k, 2.5 * k, "#c58a55")
         + rect(cx - 40 * k, cy - 44 * k, 80 * k, 34 * k, 8 * k, "#5d6166")
         + rect(cx - 40 * k, cy - 44 * k, 80 * k, 12 * k, 6 * k, "#9aa0a6")
         + rect(cx - 46 * k, cy - 46 * k, 14 * k, 38 * k, 4 * k, "#4a4d51")
         + '</g>')
    return b


def g_undo(cx, cy, s, c):
    k = s / 100
    b = (f'<path d="M {f(cx - 18 * k)} {f(cy - 16 * k)} L {f(cx + 8 * k)} {f(cy - 16 * k)} A {f(28 * k)} '
         f'{f(28 * k)} 0 0 1 {f(cx + 8 * k)} {f(cy + 40 * k)} L {f(cx - 20 * k)} {f(cy + 40 * k)}" fill="none" '
         f'stroke="{c}" stroke-width="{f(17 * k)}" stroke-linecap="round" stroke-linejoin="round"/>')
    b += polygon([(cx - 46 * k, cy - 16 * k), (cx - 14 * k, cy - 44 * k), (cx - 14 * k, cy + 12 * k)], c, 8 * k)
    return b


def g_replay(cx, cy, s, c):
    k = s / 100
    r = 30 * k
    a0, a1 = math.radians(-60), math.radians(220)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    b = (f'<path d="M {f(x0)} {f(y0)} A {f(r)} {f(r)} 0 1 1 {f(x1)} {f(y1)}" fill="none" stroke="{c}" '
         f'stroke-width="{f(15 * k)}" stroke-linecap="round"/>')
    b += polygon([(x0 - 20 * k, y0 - 16 * k), (x0 + 18 * k, y0 - 14 * k), (x0 + 4 * k, y0 + 20 * k)], c, 6 * k)
    return b


# ----------------------------------------------------------------- shared pictures

def square_button(w, glyph_fn, about, off=False, face=CREAM, face_light=WHITE, rim=WOOD, glyph=BROWN, scale=0.62):
    """A cream square button with one glyph; `off` greys the glyph and bars it."""
    defs, body = plate(w, w, CREAM_DARK if off else face, face_light if not off else CREAM, rim)
    cx, cy = face_centre(w, w)
    body += glyph_fn(cx, cy, w * scale, GREY if off else glyph)
    if off:
        body += g_slash(cx, cy, w * 0.62, RED, CREAM)
    return svg(w, w, defs, body, about)


def wide_button(w, h, label, style, about, glyph_fn=None, size=72):
    fill, light, rim, ink, shade = {
        "green": (GREEN, GREEN_LIGHT, GREEN_RIM, WHITE, GREEN_RIM),
        "grey": (GREY_LIGHT, "#e2ded6", GREY_RIM, "#6b6660", None),
        "gold": (GOLD, GOLD_LIGHT, GOLD_RIM, DARK, None),
        "cream": (CREAM, WHITE, WOOD, DARK, None),
        "wood": (WOOD, "#b47c4c", WOOD_DARK, COIN_TEXT, WOOD_DARK),
        "red": (RED, RED_LIGHT, RED_RIM, WHITE, RED_RIM),
    }[style]
    defs, body = plate(w, h, fill, light, rim)
    cx, cy = face_centre(w, h)
    if glyph_fn is not None and label:
        gs = h * 0.62
        body += glyph_fn(cx - w * 0.5 + h * 0.55, cy, gs, ink)
        tx = cx + h * 0.28
    elif glyph_fn is not None:
        body += glyph_fn(cx, cy, h * 0.62, ink)
        tx = cx
    else:
        tx = cx
    if label:
        body += centred_text(tx, cy, label, size, ink, shadow=shade)
    return svg(w, h, defs, body, about)


def hex_badge(w, h, fill, rim, about, inner=""):
    r = min(w / 2 / math.cos(math.radians(30)), h / 2) * 0.86
    cx, cy = w / 2, h / 2
    body = polygon(hex_points(cx, cy + 3, r - 3), rim, r * 0.14)
    body += polygon(hex_points(cx, cy - 1, r * 0.82), fill, r * 0.12)
    body += polygon([(cx - r * 0.6, cy - r * 0.42), (cx, cy - r * 0.8), (cx + r * 0.6, cy - r * 0.42)], WHITE,
                    r * 0.12, ' opacity="0.3"')
    return svg(w, h, "", body + inner, about)


def banner(w, h, label, fill, light, rim, ink, about, size=120, stars=False):
    """A ribbon with folded ends and a big word."""
    defs = gradient("rib", light, fill)
    t = h * 0.2
    tail = [(0, t + 30), (w * 0.16, t + 30), (w * 0.16, h - t + 10), (0, h - t + 10), (w * 0.06, (t + h - t) / 2 + 20)]
    body = polygon(tail, rim, 10) + polygon([(w - x, y) for x, y in tail], rim, 10)
    body += polygon([(w * 0.1, t), (w * 0.9, t), (w * 0.9, h - t - 10), (w * 0.1, h - t - 10)], rim, 24)
    body += polygon([(w * 0.1 + 8, t + 8), (w * 0.9 - 8, t + 8), (w * 0.9 - 8, h - t - 24),
                     (w * 0.1 + 8, h - t - 24)], "url(#rib)", 16)
    body += rect(w * 0.12, t + 12, w * 0.76, (h - 2 * t) * 0.3, 10, WHITE, ' opacity="0.25"')
    if stars:
        for sx, sy, so in ((w * 0.08, t - 6, 40), (w * 0.92, t - 6, 40), (w * 0.5, t - 20, 30)):
            body += polygon(star_points(sx, sy, so, so * 0.45), GOLD_LIGHT, 6, f' stroke-opacity="1"')
    # DejaVu Sans Bold capitals are about 0.74 em wide: keep the word inside
    # the ribbon's face.
    size = min(size, w * 0.72 / (0.74 * len(label)))
    body += centred_text(w / 2, (h - 14) / 2, label, size, ink, shadow=rim)
    return svg(w, h, defs, body, about)


def toggle(w, h, on, about):
    """A switch: green with the knob right and ON, or grey with the knob left and OFF."""
    fill, light, rim = (GREEN, GREEN_LIGHT, GREEN_RIM) if on else (GREY_LIGHT, "#e2ded6", GREY_RIM)
    # The whole picture is the touch box; the switch itself is a pill across it.
    ph = 108
    top = (h - ph) / 2
    r = ph / 2
    defs = gradient("tg", light, fill)
    body = rect(0, top, w, ph, r, rim) + rect(6, top + 6, w - 12, ph - 14, r - 6, "url(#tg)")
    knob_x = w - r if on else r
    body += circle(knob_x, h / 2 + 2, r - 12, rim) + circle(knob_x, h / 2 - 1, r - 15, WHITE)
    # The word sits in the half the knob leaves free.
    body += centred_text(w * 0.3 if on else w * 0.72, h / 2 - 3, "ON" if on else "OFF", 38,
                         WHITE if on else "#5f5a54")
    return svg(w, h, defs, body, about)


def tile_cluster(cx, cy, r, dist, numbers):
    """Small numbered tiles in a ring around a centre (for the share picture)."""
    body = ""
    for k, n in enumerate(numbers):
        a = math.radians(60 * k - 60)
        x, y = cx + dist * math.cos(a), cy + dist * math.sin(a)
        c = TILE[(n - 1) % 12]
        body += polygon(hex_points(x, y + 5, r), DARK, 10, ' opacity="0.35"')
        body += polygon(hex_points(x, y, r - 4), c, 10)
        body += centred_text(x, y, str(n), r * 0.8, WHITE if n % 12 != 10 else BROWN)
    return body


# ----------------------------------------------------------------- tiles and cells

def tool_tile(grey):
    w, h = 194, 226
    cx, cy = 97, 113
    r = 104
    rim = "#8a8a8a" if grey else GOLD_RIM
    body = polygon(hex_points(cx, cy + 2, r - 7), rim, 12)
    corners = hex_points(cx, cy - 2, r - 16)
    colours = ["#b8b8b8", "#a6a6a6", "#c4c4c4", "#9c9c9c", "#b0b0b0", "#cfcfcf"] if grey else \
        [TILE[0], TILE[6], TILE[7], TILE[1], TILE[4], TILE[5]]
    for k in range(6):
        body += polygon([(cx, cy - 2), corners[k], corners[(k + 1) % 6]], colours[k], 8)
    body += polygon([(cx - 70, cy - 48), (cx, cy - 90), (cx + 70, cy - 48)], WHITE, 10, ' opacity="0.28"')
    body += polygon(hex_points(cx, cy - 2, 50), rim, 10)
    body += polygon(star_points(cx, cy, 40, 18), "#f2f2f2" if grey else WHITE, 8)
    return svg(w, h, "", body, "A tool tile" + (" that cannot act now, greyed." if grey else
                                                 ": the wild card, a hexagon of tile colours around a star."))


@picture("hexagonWood/c.png", 194, 226)
def _c():
    return tool_tile(False)


@picture("hexagonWood/e.png", 194, 226)
def _e():
    return tool_tile(True)


@picture("hexagonWood/floor.png", 194, 226)
def _floor():
    body = polygon(hex_points(97, 115, 98), "#4a4a4a", 14) + polygon(hex_points(97, 113, 90), "#5c5c5c", 12)
    return svg(194, 226, "", body, "A board cell: a grey hexagon a little lighter than the stage.")


@picture("hexagonWood/floor_0.png", 194, 226)
def _floor0():
    defs = ('<radialGradient id="hole" cx="0.5" cy="0.4" r="0.6"><stop offset="0" stop-color="#2e2e2e"/>'
            '<stop offset="1" stop-color="#424242"/></radialGradient>')
    body = polygon(hex_points(97, 113, 74), "url(#hole)", 12)
    return svg(194, 226, defs, body, "The socket stacked over a cell: a darker inner hexagon.")


@picture("hexagonWood/biankuang.png", 194, 226)
def _border():
    body = (f'<polygon points="{pts(hex_points(97, 113, 104))}" fill="none" stroke="{WHITE}" '
            f'stroke-width="10" stroke-linejoin="round"/>')
    return svg(194, 226, "", body, "A white border around a tile.")


@picture("UIWood/Boom.png", 150, 150)
def _boom():
    body = circle(75, 79, 62, RED_RIM) + circle(75, 75, 58, RED) + circle(75, 75, 44, RED_LIGHT, ' opacity="0.35"')
    body += g_hammer(75, 80, 92)
    return svg(150, 150, "", body, "The hammer target shown on every tile while the hammer is chosen.")


# ----------------------------------------------------------------- home

@picture("UIWood/PlayBtn.png", 380, 438)
def _play():
    cx, cy = 190, 219
    defs = gradient("pf", GREEN_LIGHT, GREEN)
    body = polygon(hex_points(cx, cy + 8, 200), GREEN_RIM, 30)
    body += polygon(hex_points(cx, cy - 2, 178), "url(#pf)", 30)
    body += polygon([(cx - 140, cy - 90), (cx, cy - 172), (cx + 140, cy - 90)], WHITE, 20, ' opacity="0.3"')
    body += g_play(cx + 6, cy - 100, 88, WHITE)
    return svg(380, 438, defs, body, "The play button: a big green hexagon; the layout writes PLAY on it.")


@picture("UIWood/PlayGlow.png", 420, 484)
def _glow():
    defs = ('<radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0.55" stop-color="#b8f5b0"/>'
            '<stop offset="1" stop-color="#b8f5b0" stop-opacity="0"/></radialGradient>')
    body = polygon(hex_points(210, 242, 236), "url(#g)", 20)
    return svg(420, 484, defs, body, "A soft glow behind the play button.")


def single_mode(locked):
    w, h = 560, 190
    defs, body = plate(w, h, WOOD, "#b47c4c", WOOD_DARK)
    cx, cy = face_centre(w, h)
    gx = 92
    if locked:
        body += g_lock(gx, cy, 100, COIN_TEXT, WOOD)
    else:
        body += polygon(hex_points(gx, cy, 46), WOOD_DARK, 8) + polygon(hex_points(gx, cy - 3, 40), TILE[7], 8)
        body += centred_text(gx, cy - 3, "1", 48, WHITE)
    # Sized and placed so that the NEW badge on the upper right corner (the
    # home screen puts its centre 50 units in from that corner) leaves the
    # words clear.
    body += centred_text(cx + 25, cy, "ONE TILE", 64, COIN_TEXT, shadow=WOOD_DARK)
    return svg(w, h, defs, body, "The second mode's button, " + ("still locked." if locked else "unlocked."))


@picture("UIWood/SingleMode_1_wood.png", 560, 190)
def _sm1():
    return single_mode(False)


@picture("UIWood/SingleMode_2_wood.png", 560, 190)
def _sm2():
    return single_mode(True)


@picture("UIWood/NewMode_wood.png", 130, 84)
def _new():
    # The pill fills the upper part: centred on a point 50 units inside the
    # button's corner, it then stands over the corner, clear of the words.
    defs, body = plate(130, 64, RED, RED_LIGHT, RED_RIM, radius=24)
    return svg(130, 84, defs, body + centred_text(65, 29, "NEW", 42, WHITE, shadow=RED_RIM),
               "The NEW badge on the second mode's button.")


for _name, _glyph, _off, _about in [
    ("HomeMusicOn_wood", g_note, False, "Music switch, on."),
    ("HomeMusicOff_wood", g_note, True, "Music switch, off."),
    ("HomeSoundOn_wood", g_speaker, False, "Sound switch, on."),
    ("HomeSoundOff_wood", lambda cx, cy, s, c: g_speaker(cx, cy, s, c, waves=False), True, "Sound switch, off."),
    ("HomeSet", lambda cx, cy, s, c: g_gear(cx, cy, s, c, CREAM), False, "Settings."),
]:
    PICTURES[f"UIWood/{_name}.png"] = (170, 170, (lambda g=_glyph, o=_off, a=_about:
                                                  square_button(170, g, a, off=o)))

for _name, _glyph, _about in [
    ("HomeStore", lambda cx, cy, s, c: g_cart(cx, cy, s, c, CREAM), "Store."),
    ("HomeLike", g_heart, "Like us."),
    ("HomeIns", lambda cx, cy, s, c: g_camera(cx, cy, s, c, CREAM), "Photo page."),
    ("HomeGameCenter", lambda cx, cy, s, c: g_trophy(cx, cy, s, c, CREAM), "Leaderboards and achievements."),
    ("HomeRate", g_star, "Rate the game."),
    ("HomeEmail", lambda cx, cy, s, c: g_envelope(cx, cy, s, c, CREAM), "Feedback e-mail."),
    ("PauseBtn", g_bars, "Pause."),
    ("Close", g_cross, "Close."),
]:
    if _name == "Close":
        PICTURES["UIWood/Close.png"] = (150, 150, lambda g=_glyph, a=_about: square_button(
            150, g, a, face=RED, face_light=RED_LIGHT, rim=RED_RIM, glyph=WHITE, scale=0.9))
    else:
        PICTURES[f"UIWood/{_name}.png"] = (150, 150, lambda g=_glyph, a=_about: square_button(150, g, a))

for _name, _glyph, _about in [
    ("OverHome", lambda cx, cy, s, c: g_house(cx, cy, s, c, CREAM), "Home."),
    ("OverShare", g_share, "Share."),
    ("OverStore", lambda cx, cy, s, c: g_cart(cx, cy, s, c, CREAM), "Store."),
    ("OverRate", g_star, "Rate the game."),
]:
    PICTURES[f"UIWood/{_name}.png"] = (190, 190, lambda g=_glyph, a=_about: square_button(190, g, a))


@picture("UIWood/ScoreCard.png", 420, 200)
def _score_card():
    body = rect(0, 0, 420, 200, 24, "#222222") + rect(4, 4, 412, 188, 21, BAR)
    body += rect(10, 8, 400, 70, 18, WHITE, ' opacity="0.04"')
    return svg(420, 200, "", body, "A dark card behind a score on the stage.")


# ----------------------------------------------------------------- game screen

@picture("UIWood/CoinBar.png", 380, 110)
def _coin_bar():
    body = rect(0, 0, 380, 110, 55, "#1e1e1e") + rect(4, 4, 372, 102, 51, BAR)
    return svg(380, 110, "", body, "The dark pill behind a coin count.")


@picture("UIWood/ToolBtn.png", 180, 180)
def _tool_btn():
    defs, body = plate(180, 180, CREAM, WHITE, WOOD)
    return svg(180, 180, defs, body, "The plate of a tool button (undo, hammer, delete).")


@picture("UIWood/ToolOff.png", 180, 180)
def _tool_off():
    return svg(180, 180, "", rect(0, 0, 180, 180, 17, "#000000", ' opacity="0.5"'),
               "The veil over a tool button that cannot be used now.")


@picture("UIWood/PriceBg.png", 170, 64)
def _price_bg():
    return svg(170, 64, "", rect(0, 0, 170, 64, 32, DARK) + rect(4, 4, 162, 24, 12, WHITE, ' opacity="0.1"'),
               "The dark pill under a tool button that holds its price.")


@picture("UIWood/HelpBadge.png", 76, 76)
def _help_badge():
    return hex_badge(76, 76, RED, RED_RIM, "The help badge on a tool button.",
                     centred_text(38, 37, "?", 44, WHITE))


@picture("UIWood/Hammer.png", 130, 130)
def _hammer():
    return svg(130, 130, "", g_hammer(65, 70, 120), "The hammer tool's icon.")


@picture("UIWood/Undo.png", 130, 130)
def _undo():
    return svg(130, 130, "", g_undo(65, 62, 120, GREEN_RIM), "The undo tool's icon.")


@picture("UIWood/DeleteIcon.png", 130, 130)
def _delete():
    body = rect(28, 40, 74, 78, 12, RED_RIM) + rect(18, 24, 94, 18, 8, RED_RIM) + rect(50, 12, 30, 16, 6, RED_RIM)
    for x in (44, 65, 86):
        body += rect(x - 5, 54, 10, 50, 5, RED_LIGHT)
    return svg(130, 130, "", body, "The delete tool's icon, for layouts that show one.")


# ----------------------------------------------------------------- tutorial

@picture("UIWood/HelpTxTBgWood.png", 1000, 400)
def _help_panel():
    defs, body = plate(1000, 400, CREAM, WHITE, WOOD, radius=40, lip=10)
    return svg(1000, 400, defs, body, "The tutorial's instruction panel.")


def instruction(badge, lines, about):
    w, h = 920, 320
    body = ""
    bx, by, r = 110, h / 2, 80
    if badge == "merge":
        for dx, dy in ((-34, -26), (34, -26), (0, 34)):
            body += polygon(hex_points(bx + dx, by + dy, 38), DARK, 6, ' opacity="0.3"')
            body += polygon(hex_points(bx + dx, by + dy - 3, 34), TILE[0], 6)
            body += centred_text(bx + dx, by + dy - 3, "1", 38, WHITE)
    else:
        fill, rim, glyph = (GREEN, GREEN_RIM, g_check) if badge == "check" else (RED, RED_RIM, g_cross)
        body += polygon(hex_points(bx, by + 4, r), rim, 14) + polygon(hex_points(bx, by, r - 8), fill, 12)
        body += glyph(bx, by, 110, WHITE)
    top = h / 2 - (len(lines) - 1) * 40
    for i, line in enumerate(lines):
        body += centred_text(560, top + i * 80, line, 60, DARK)
    return svg(w, h, "", body, about)


@picture("UIWood/jicheng_wood.png", 920, 320)
def _jicheng():
    return instruction("merge", ["Drop the 1 in the", "middle: three equal", "tiles merge!"],
                       "Tutorial, first step: merging three equal tiles.")


@picture("UIWood/correct_wood.png", 920, 320)
def _correct():
    return instruction("check", ["The star tile copies", "the number next to", "it and merges!"],
                       "Tutorial, second step: the tool tile beside two equal tiles.")


@picture("UIWood/wrong_wood.png", 920, 320)
def _wrong():
    return instruction("cross", ["Not the same? The", "star tile finds", "nothing to merge."],
                       "Tutorial, third step: the tool tile beside unequal tiles.")


@picture("UIWood/arrowwood.png", 160, 160)
def _arrow():
    # Points down and to the left: its tip is the lower-left corner, which the
    # tutorial puts just above the cell it means.
    # An arrow pointing straight down (tip at the origin), turned 45 degrees.
    down = [(0, 0), (-58, -62), (-22, -62), (-22, -150), (22, -150), (22, -62), (58, -62)]
    turned = []
    for x, y in down:
        a = math.radians(45)
        turned.append((14 + x * math.cos(a) - y * math.sin(a), 146 + x * math.sin(a) + y * math.cos(a)))
    body = polygon([(x + 2, y + 5) for x, y in turned], WOOD_DARK, 16) + polygon(turned, GOLD, 12)
    body += polygon([turned[3], turned[4], ((turned[4][0] + turned[5][0]) / 2, (turned[4][1] + turned[5][1]) / 2),
                     ((turned[3][0] + turned[2][0]) / 2, (turned[3][1] + turned[2][1]) / 2)], WHITE, 4,
                    ' opacity="0.3"')
    return svg(160, 160, "", body, "The tutorial's arrow, pointing down-left at a cell.")


@picture("UIWood/bluebgwood.png", 376, 812)
def _tutorial_bg():
    # A third of the screen's size: the tutorial stretches it over the whole
    # screen, and its soft pattern needs no more pixels.
    w, h = 376, 812
    defs = ('<radialGradient id="bg" cx="0.5" cy="0.45" r="0.7"><stop offset="0" stop-color="#3f454d"/>'
            '<stop offset="1" stop-color="#32363b"/></radialGradient>')
    body = rect(0, 0, w, h, 0, "url(#bg)")
    r = 32
    for row in range(-1, 19):
        for col in range(-1, 8):
            x = col * r * 1.732 + (r * 0.866 if row % 2 else 0)
            y = row * r * 1.5
            body += f'<polygon points="{pts(hex_points(x, y, r - 4))}" fill="{WHITE}" opacity="0.035"/>'
    return svg(w, h, defs, body, "The tutorial's background, stretched over the screen.")


# ----------------------------------------------------------------- daily reward and gifts

@picture("UIWood/DayCard.png", 280, 330)
def _day():
    defs, body = plate(280, 330, CREAM_DARK, CREAM, WOOD, radius=26)
    return svg(280, 330, defs, body, "A day of the seven-day reward, still to come.")


@picture("UIWood/DayCardWide.png", 600, 330)
def _day_wide():
    defs, body = plate(600, 330, CREAM_DARK, CREAM, WOOD, radius=26)
    for x in (40, 560):
        body += polygon(hex_points(x, 40, 18), GOLD, 4)
    return svg(600, 330, defs, body, "The seventh day's wide card.")


@picture("UIWood/DayCardDone.png", 280, 330)
def _day_done():
    defs, body = plate(280, 330, "#d6c8b0", "#e0d4c0", "#aa9678", radius=26)
    return svg(280, 330, defs, body, "A day of the seven-day reward already taken.")


@picture("UIWood/DayCardWideDone.png", 600, 330)
def _day_wide_done():
    defs, body = plate(600, 330, "#d6c8b0", "#e0d4c0", "#aa9678", radius=26)
    return svg(600, 330, defs, body, "The seventh day's wide card, taken.")


def pill(w, h, label, fill, rim, ink, about, size):
    body = rect(0, 0, w, h, h / 2, rim) + rect(4, 4, w - 8, h - 10, h / 2 - 4, fill)
    return svg(w, h, "", body + centred_text(w / 2, h / 2 - 3, label, size, ink), about)


@picture("UIWood/TODAY.png", 210, 70)
def _today():
    return pill(210, 70, "TODAY", GREEN, GREEN_RIM, WHITE, "The label of today's reward.", 46)


@picture("UIWood/TODAYSHOW.png", 210, 70)
def _today_show():
    return pill(210, 70, "TODAY", GOLD, GOLD_RIM, DARK, "Today's label while its reward is being taken.", 46)


@picture("UIWood/DailyGou.png", 120, 120)
def _gou():
    body = g_check(62, 66, 110, GREEN_RIM) + g_check(60, 60, 110, GREEN)
    body += (f'<path d="M 30 58 L 50 78" stroke="{WHITE}" stroke-width="6" stroke-linecap="round" '
             f'opacity="0.45"/>')
    return svg(120, 120, "", body, "The check mark over a taken daily reward.")


@picture("UIWood/Double.png", 150, 110)
def _double():
    defs, body = plate(150, 110, GREEN, GREEN_LIGHT, GREEN_RIM, radius=24)
    return svg(150, 110, defs, body + centred_text(75, 50, "x2", 64, WHITE, shadow=GREEN_RIM),
               "The doubled badge.")


@picture("UIWood/DoubleRibbon.png", 420, 70)
def _double_ribbon():
    return pill(420, 70, "DOUBLED", GREEN, GREEN_RIM, WHITE, "The doubled ribbon.", 48)


@picture("UIWood/NoCoinsDouble_wood.png", 640, 190)
def _double_ready():
    return wide_button(640, 190, "DOUBLE", "green", "Double the coins: a video is ready.",
                       glyph_fn=lambda cx, cy, s, c: g_video(cx, cy, s, c, GREEN))


@picture("UIWood/CoinsDouble_wood.png", 640, 190)
def _double_waiting():
    return wide_button(640, 190, "DOUBLE", "grey", "Double the coins: no video ready yet.",
                       glyph_fn=lambda cx, cy, s, c: g_video(cx, cy, s, c, GREY_LIGHT))


@picture("UIWood/GiftBubble.png", 200, 110)
def _bubble():
    body = rect(0, 0, 200, 96, 30, GOLD_RIM) + polygon([(84, 90), (116, 90), (100, 108)], GOLD_RIM, 6)
    body += rect(5, 5, 190, 84, 26, GOLD_LIGHT)
    return svg(200, 110, "", body, "The bubble that shows a gift's amount.")


@picture("UIWood/ProgressBar.png", 660, 60)
def _bar_fill():
    defs = gradient("pb", GOLD_LIGHT, GOLD)
    body = rect(0, 0, 660, 60, 30, GOLD_RIM) + rect(5, 5, 650, 46, 24, "url(#pb)")
    body += rect(18, 10, 624, 12, 6, WHITE, ' opacity="0.45"')
    return svg(660, 60, defs, body, "The gift progress bar's fill.")


@picture("UIWood/ProgressBarBg.png", 660, 60)
def _bar_track():
    return svg(660, 60, "", rect(0, 0, 660, 60, 30, WOOD) + rect(5, 7, 650, 48, 24, "#d6c2a0"),
               "The gift progress bar's track.")


# ----------------------------------------------------------------- end of game and rating

for _name, _label, _style, _stars in [
    ("gameoverWonderful_wood", "WONDERFUL!", (GREEN, GREEN_LIGHT, GREEN_RIM, WHITE), False),
    ("gameoverAmazing_wood", "AMAZING!", (TILE[6], "#f9a066", "#ae551e", WHITE), False),
    ("Fantastic", "FANTASTIC!", (TILE[5], "#dcb0ff", "#8a4fc4", WHITE), False),
    ("Genius", "GENIUS!", (TILE[8], "#f57cc6", "#a81f73", WHITE), True),
    ("gameoverNewBest_wood", "NEW BEST!", (GOLD, GOLD_LIGHT, GOLD_RIM, DARK), True),
]:
    PICTURES[f"UIWood/{_name}.png"] = (900, 300, lambda l=_label, s=_style, st=_stars: banner(
        900, 300, l, s[0], s[1], s[2], s[3], f"The end-of-game banner {l}", size=112, stars=st))


@picture("UIWood/gameoverReplay_wood.png", 600, 200)
def _replay():
    return wide_button(600, 200, "REPLAY", "green", "Play again.", glyph_fn=g_replay, size=80)


def ring(colour_out, colour_in, about, track=False):
    s = 460
    c = s / 2
    if track:
        # Open in the middle: the coin count sits inside the ring, under it.
        hole = (f'<mask id="t"><rect width="{s}" height="{s}" fill="black"/>{circle(c, c, 228, WHITE)}'
                f'{circle(c, c, 176, "black")}</mask>')
        body = f'<g mask="url(#t)">' + circle(c, c, 228, WOOD) + circle(c, c, 218, "#d6c2a0") + \
            circle(c, c, 184, WOOD) + '</g>'
        return svg(s, s, hole, body, about)
    defs = gradient("rg", colour_in, colour_out)
    mask = (f'<mask id="m"><rect width="{s}" height="{s}" fill="black"/>{circle(c, c, 218, WHITE)}'
            f'{circle(c, c, 184, "black")}</mask>')
    body = f'<g mask="url(#m)">{rect(0, 0, s, s, 0, "url(#rg)")}</g>'
    return svg(s, s, defs + mask, body, about)


@picture("UIWood/bar.png", 460, 460)
def _ring():
    return ring(GOLD, GOLD_LIGHT, "The coin ring's fill (drawn as a radial progress).")


@picture("UIWood/Progress.png", 460, 460)
def _ring_track():
    return ring(None, None, "The coin ring's track under its fill.", track=True)


@picture("UIWood/Star.png", 120, 120)
def _star():
    body = polygon(star_points(60, 66, 54, 25), GOLD_RIM, 10) + polygon(star_points(60, 62, 50, 23), GOLD, 8)
    body += polygon([(38, 50), (60, 16), (66, 50)], WHITE, 4, ' opacity="0.35"')
    return svg(120, 120, "", body, "A rating star.")


# ----------------------------------------------------------------- popups

@picture("UIWood/PanelBg.png", 475, 700)
def _panel():
    # Drawn at half the size of a typical popup (950 x 1400): every popup
    # stretches it to its own size, about twice this, and the rim and corners
    # come out at their intended thickness.
    body = rect(0, 0, 475, 700, 28, WOOD_DARK) + rect(2, 2, 471, 694, 27, WOOD)
    body += rect(8, 8, 459, 681, 22, CREAM)
    body += rect(15, 15, 445, 667, 17, "none", f' stroke="{CREAM_LINE}" stroke-width="2"')
    return svg(475, 700, "", body, "The cream popup panel with its wood rim (stretched to each popup).")


@picture("UIWood/dot1.png", 50, 50)
def _dot1():
    return svg(50, 50, "", polygon(hex_points(25, 25, 21), BROWN, 6), "The current page's dot.")


@picture("UIWood/dot2.png", 50, 50)
def _dot2():
    return svg(50, 50, "", polygon(hex_points(25, 25, 19), "#cdb792", 6), "Another page's dot.")


for _name, _style in [("BtnGreen", "green"), ("BtnCream", "cream"), ("BtnGold", "gold"), ("BtnGrey", "grey"),
                      ("BtnRed", "red")]:
    PICTURES[f"UIWood/{_name}.png"] = (640, 180, lambda s=_style, n=_name: wide_button(
        640, 180, None, s, f"A plain {s} button plate; the layout writes its title."))


@picture("UIWood/StoreItem.png", 900, 200)
def _store_item():
    defs, body = plate(900, 200, CREAM, WHITE, WOOD, radius=28)
    return svg(900, 200, defs, body, "The plate of one store offer.")


# ----------------------------------------------------------------- store

@picture("UIWood/StoreNoAds.png", 130, 130)
def _no_ads():
    inner = centred_text(65, 62, "AD", 46, WHITE) + g_slash(65, 62, 80, WHITE, RED_RIM)
    return hex_badge(130, 130, RED, RED_RIM, "The no-ads offer's badge.", inner)


@picture("UIWood/StoreDouble.png", 130, 130)
def _store_double():
    return hex_badge(130, 130, GREEN, GREEN_RIM, "The double-coins offer's badge.",
                     centred_text(65, 62, "x2", 54, WHITE))


@picture("UIWood/PriceBtn.png", 230, 120)
def _price_btn():
    defs, body = plate(230, 120, GREEN, GREEN_LIGHT, GREEN_RIM, radius=26)
    return svg(230, 120, defs, body, "The green plate under a store price.")


@picture("UIWood/Video.png", 90, 90)
def _video():
    return svg(90, 90, "", g_video(45, 45, 90, DARK, GOLD), "The video glyph of free-coin buttons.")


# ----------------------------------------------------------------- settings

@picture("UIWood/SetBgmOn_wood.png", 200, 150)
def _sound_on():
    return toggle(200, 150, True, "The sound switch, on.")


@picture("UIWood/SetSoundOff_wood.png", 200, 150)
def _sound_off():
    return toggle(200, 150, False, "The sound switch, off.")


@picture("UIWood/SetBgmOn_wood-1.png", 200, 150)
def _music_on():
    return toggle(200, 150, True, "The music switch, on.")


@picture("UIWood/SetBgmOff_wood.png", 200, 150)
def _music_off():
    return toggle(200, 150, False, "The music switch, off.")


# ----------------------------------------------------------------- share picture

@picture("UIWood/shareImg.png", 975, 975)
def _share():
    # The game draws the best tile's number at (480, 460) from the lower-left
    # (y up), turned 6 degrees, in dark brown: the big light tile waits there.
    s = 975
    defs = gradient("bgs", "#404040", "#2c2c2c")
    body = rect(0, 0, s, s, 58, WOOD) + rect(14, 14, s - 28, s - 28, 46, "url(#bgs)")
    body += text(s / 2, 178, "Tessary", 150, CREAM, shadow="#1c1c1c")
    cx, cy = 480, s - 460
    body += tile_cluster(cx, cy, 66, 238, [3, 5, 7, 8, 11, 12])
    body += (f'<g transform="rotate(-6 {f(cx)} {f(cy)})">' + polygon(hex_points(cx, cy + 10, 150), "#c8a05a", 24)
             + polygon(hex_points(cx, cy, 142), TILE[9], 20)
             + polygon([(cx - 110, cy - 66), (cx, cy - 128), (cx + 110, cy - 66)], WHITE, 14, ' opacity="0.35"')
             + '</g>')
    body += centred_text(s / 2, s - 90, "MY BEST TILE", 64, COIN_TEXT)
    return svg(s, s, defs, body, "The share picture: the name over a tile cluster; the game writes the best "
                                 "tile's number on the big light tile.")


# ----------------------------------------------------------------- output

def path_of(name):
    return os.path.join(HERE, name[:-len(".png")] + ".svg")


def main(argv):
    check = "--check" in argv
    stale = []
    for name in sorted(PICTURES):
        w, h, fn = PICTURES[name]
        content = fn()
        path = path_of(name)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as fh:
                old = fh.read()
        if old != content:
            stale.append(name)
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as fh:
                    fh.write(content)
    if check and stale:
        print("drawings out of date (run resources/art/draw.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
