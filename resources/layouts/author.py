#!/usr/bin/env python3
"""Writes every screen layout of Tessary as a JSON document of our layout
format (engine/ui/LayoutLoader.h), one file per layout, into this folder.

    python3 resources/layouts/author.py          # rewrite the .json files
    python3 resources/layouts/author.py --check  # fail if any file is stale

The layouts share one look (panels, buttons, popups, pop-in and leave
animations), so they are written from code instead of by hand. The output is
committed and is what the build installs; the output is the same on every run.

Pictures: a named picture is used only when the art folder draws it (some
manifest under resources/art lists it); otherwise the node gets a flat panel
colour of the same size, so every screen reads before its art lands. Run this
script again when pictures arrive.

Design resolution 1125 x 2436 (height fixed); positions grow right and up.
"""
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "art")

W, H = 1125, 2436
CX, CY = W / 2, H / 2

F0 = "Font/ARIALNB_0.TTF"
F1 = "Font/ARIALNB_1.TTF"

# Palette
STAGE = [54, 54, 54]
BAR = [42, 42, 42]
CREAM = [250, 240, 220]
CREAM_DARK = [232, 216, 188]
RIM = [150, 98, 56]
BROWN = [110, 67, 49]
DARK = [84, 48, 21]
GOLD = [255, 196, 46]
GOLD_RIM = [196, 132, 20]
GREEN = [88, 186, 92]
GREEN_RIM = [52, 130, 58]
RED = [230, 98, 88]
RED_RIM = [170, 60, 52]
GREY = [142, 142, 142]
COIN_TEXT = [254, 245, 225]
WHITE = [255, 255, 255]
CYAN = [0, 255, 210]
TILE = [[208, 65, 249], [167, 219, 42], [255, 127, 208], [255, 156, 156], [33, 228, 147], [199, 126, 255],
        [242, 119, 43], [255, 182, 29], [234, 50, 164], [251, 230, 173], [237, 76, 94], [0, 178, 70]]


# ----------------------------------------------------------------- pictures

def _drawn_pictures():
    """Every picture name some manifest under resources/art lists."""
    names = set()
    pattern = re.compile(r"[A-Za-z0-9_@~./-]+\.png")
    for dirpath, _, files in os.walk(ART):
        for f in files:
            if f.endswith((".txt", ".md")) and f.lower() != "readme.md" and f != "REQUESTS.md":
                with open(os.path.join(dirpath, f), encoding="utf-8") as fh:
                    for line in fh:
                        line = line.split("#", 1)[0]
                        names.update(pattern.findall(line))
    return names


DRAWN = _drawn_pictures()


def drawn(name):
    return name in DRAWN


# ----------------------------------------------------------------- nodes

def rnd(v):
    """Whole numbers where possible, so the files stay readable."""
    if isinstance(v, float) and v.is_integer():
        return int(v)
    if isinstance(v, float):
        return round(v, 2)
    return v


def node(type_, name=None, pos=None, size=None, anchor=None, children=None, **kw):
    n = {"type": type_}
    if name:
        n["name"] = name
    if pos is not None:
        n["position"] = [rnd(pos[0]), rnd(pos[1])]
    if size is not None:
        n["size"] = [rnd(size[0]), rnd(size[1])]
    if anchor is not None:
        n["anchor"] = [rnd(anchor[0]), rnd(anchor[1])]
    for k, v in kw.items():
        if v is not None:
            n[k] = v
    if children:
        n["children"] = [c for c in children if c is not None]
    return n


def panel(name=None, pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), color=None, opacity=255, image=None,
          children=None, **kw):
    bg = None
    if image and drawn(image):
        bg = {"image": image}
    elif color is not None:
        bg = {"color": color}
        if opacity != 255:
            bg["opacity"] = opacity
    return node("Panel", name, pos, size, anchor, children, background=bg, **kw)


def plate(size, fill, rim, name=None, pos=None, anchor=(0, 0), border=10, image=None, **kw):
    """A framed panel: a rim with a fill inset by `border` (or one picture)."""
    if pos is None:
        pos = (0, 0)
    if image and drawn(image):
        return panel(name, pos, size, anchor, image=image, **kw)
    inner = panel(None, (border, border), (size[0] - 2 * border, size[1] - 2 * border), (0, 0), color=fill)
    return panel(name, pos, size, anchor, color=rim, children=[inner], **kw)


def text(name, pos, s, size=60, color=BROWN, anchor=(0.5, 0.5), font=F0, area=None, h=None, v=None, **kw):
    return node("Text", name, pos, area, anchor, text=s, font=font, fontSize=size, textColor=color,
                hAlign=h or ("center" if area else None), vAlign=v or ("center" if area else None), **kw)


def image(name, pos, pic, size, anchor=(0.5, 0.5), fallback=None, children=None, **kw):
    """A picture; before it is drawn, a flat `fallback` colour of its size."""
    if drawn(pic):
        return node("ImageView", name, pos, size, anchor, children, image=pic, **kw)
    if fallback is None:
        return node("ImageView", name, pos, size, anchor, children, **kw)
    return panel(name, pos, size, anchor, color=fallback, children=children, **kw)


BUTTON_STYLES = {
    # fill, rim, title colour
    "green": (GREEN, GREEN_RIM, WHITE),
    "red": (RED, RED_RIM, WHITE),
    "cream": (CREAM, RIM, BROWN),
    "gold": (GOLD, GOLD_RIM, DARK),
    "wood": (RIM, DARK, COIN_TEXT),
    "grey": (CREAM_DARK, GREY, BROWN),
}


# Plain plate pictures (no words) behind buttons whose title the layout writes.
BUTTON_PLATES = {
    "green": "UIWood/BtnGreen.png",
    "red": "UIWood/BtnRed.png",
    "cream": "UIWood/BtnCream.png",
    "gold": "UIWood/BtnGold.png",
    "grey": "UIWood/BtnGrey.png",
}


def button(name, pos, size, title=None, style="cream", pic=None, anchor=(0.5, 0.5), title_size=64, icon=None,
           children=None, **kw):
    """A button: its picture when drawn, else a framed colour plate behind it.

    The plate is a child at z -1, so it draws under the button's own picture
    and title and never changes the button's touch box (its content size).
    """
    fill, rim, tcolor = BUTTON_STYLES[style]
    kids = []
    if not (pic and drawn(pic)) and drawn(BUTTON_PLATES.get(style, "")):
        # A plain plate picture of the style, stretched to the button.
        pic = BUTTON_PLATES[style]
    if not (pic and drawn(pic)):
        kids.append(plate(size, fill, rim, name="plate", z=-1))
    if icon:
        kids.append(icon)
    kids += children or []
    t = None
    if title:
        t = {"text": title, "font": F0, "size": title_size, "color": tcolor}
    return node("Button", name, pos, size, anchor, kids, normal=pic if (pic and drawn(pic)) else None, title=t,
                **kw)


def close_button(name, pos, **kw):
    """The round red close button of a popup's corner (150 x 150 touch box)."""
    return button(name, pos, (150, 150), "X", "red", pic="UIWood/Close.png", title_size=72, **kw)


def coin(pos, size=90, name=None, anchor=(0.5, 0.5)):
    return image(name, pos, "UIWood/Money.png", (size, size), anchor, fallback=GOLD)


def hex_tile(pos, number, scale=0.5, name=None):
    """A small board tile for illustrations: the tinted tile with its number.

    The number is the tile's sibling, not its child: a widget passes its tint
    on to its children, which would dye the number the tile's colour.
    """
    c = TILE[(number - 1) % 12]
    tc = [110, 67, 49] if number % 12 == 10 else WHITE
    return node("Panel", name, pos, (194, 226), (0.5, 0.5), [
        node("ImageView", None, (0, 0), (194, 226), (0, 0), image="UIWood/Itemwood.png", color=c),
        text(None, (97, 113), str(number), 100, tc, font=F1)], scale=scale)


# ----------------------------------------------------------------- timelines

class Timeline:
    def __init__(self):
        self.keys = {}  # (target, property) -> {frame: (value, ease)}
        self.duration = 0

    def key(self, target, prop, frame, value, ease=None):
        track = self.keys.setdefault((target, prop), {})
        track[frame] = (value, ease)
        self.duration = max(self.duration, frame)

    def pop_in(self, target, f0, f1, start=0.3, fade=True):
        """Scale from `start` to 1 with a slight overshoot, fading in."""
        self.key(target, "scale", 0, start)
        self.key(target, "scale", f0, start, "backOut")
        self.key(target, "scale", f1, 1)
        if fade:
            mid = f0 + max(1, (f1 - f0) // 2)
            self.key(target, "opacity", 0, 0)
            self.key(target, "opacity", f0, 0, "sineOut")
            self.key(target, "opacity", mid, 255)

    def slide_in(self, target, f0, f1, pos, offset):
        start = [rnd(pos[0] + offset[0]), rnd(pos[1] + offset[1])]
        self.key(target, "position", 0, start)
        self.key(target, "position", f0, start, "backOut")
        self.key(target, "position", f1, [rnd(pos[0]), rnd(pos[1])])

    def slide_out(self, target, f0, f1, pos, offset):
        self.key(target, "position", f0, [rnd(pos[0]), rnd(pos[1])], "backIn")
        self.key(target, "position", f1, [rnd(pos[0] + offset[0]), rnd(pos[1] + offset[1])])

    def fade_in(self, target, f0, f1):
        self.key(target, "opacity", 0, 0)
        self.key(target, "opacity", f0, 0, "sineOut")
        self.key(target, "opacity", f1, 255)

    def fade_out(self, target, f0, f1):
        self.key(target, "opacity", f0, 255, "sineIn")
        self.key(target, "opacity", f1, 0)

    def leave(self, target, f0, f1, end=0.6):
        """A short shrink and fade."""
        self.key(target, "scale", f0, 1, "backIn")
        self.key(target, "scale", f1, end)
        self.fade_out(target, f0, f1)

    def to_json(self):
        tracks = []
        for (target, prop), keys in self.keys.items():
            ks = []
            for frame in sorted(keys):
                value, ease = keys[frame]
                k = {"frame": frame, "value": value}
                if ease:
                    k["ease"] = ease
                ks.append(k)
            tracks.append({"target": target, "property": prop, "keys": ks})
        return {"duration": self.duration, "tracks": tracks}


def document(root, timeline=None, fit="visible", size=(W, H)):
    d = {"size": [size[0], size[1]], "fit": fit, "root": root}
    if timeline is not None:
        d["timeline"] = timeline.to_json()
    return d


def screen_root(children, touch=False, name=None):
    """The root of a screen: the whole visible area."""
    return node("Panel", name, (0, 0), (W, H), (0, 0), children, touchEnabled=touch or None)


def popup_root(body, extra=None, dim=170):
    """A modal popup: a full-screen root that takes and swallows every touch,
    a dim veil, then the body."""
    veil = panel("img_dim", (0, 0), (W, H), (0, 0), color=[0, 0, 0], opacity=dim, stretch="both")
    return node("Panel", None, (0, 0), (W, H), (0, 0), [veil, body] + (extra or []), touchEnabled=True,
                swallowTouches=True)


def popup_motion(tl, body, open_range, leave_range=None):
    """The body pops in over the opening range, the veil fades in; the leaving
    range fades and shrinks them."""
    o0, o1 = open_range
    pop_end = min(o1, o0 + 24)
    tl.fade_in("img_dim", o0, o0 + min(12, o1 - o0))
    tl.pop_in(body, o0, pop_end)
    tl.duration = max(tl.duration, o1)
    if leave_range:
        l0, l1 = leave_range
        tl.leave(body, l0, l0 + min(18, l1 - l0))
        tl.fade_out("img_dim", l0, l1)
        tl.duration = max(tl.duration, l1)


def stagger(tl, names, first, last, each=12, start=0.0):
    """Pops the named nodes in one after another, the last ending at `last`."""
    n = len(names)
    step = 0 if n < 2 else (last - each - first) / (n - 1)
    for i, nm in enumerate(names):
        f0 = int(round(first + i * step))
        tl.pop_in(nm, f0, f0 + each, start=start, fade=True)


def body_panel(name, size, pos=(CX, CY), title=None, children=None, image="UIWood/PanelBg.png", title_y=None,
               **kw):
    """A popup body: a cream panel with a wood rim, centred, and its title."""
    w, h = size
    kids = [plate(size, CREAM, RIM, name="img_panel", border=14, image=image)]
    if title:
        ty = title_y if title_y is not None else h - 110
        kids.append(text("txt_title", (w / 2, ty), title, 88, DARK))
    kids += children or []
    return panel(name, pos, size, (0.5, 0.5), children=kids, **kw)


# ================================================================= layouts

LAYOUTS = {}


def layout(file_name):
    def wrap(fn):
        LAYOUTS[file_name] = fn
        return fn
    return wrap


# ----------------------------------------------------------------- tile and cell

@layout("hexagon_0.csb")
def hexagon():
    # Authored 10 % of the tile's size up and right: the tile moves the
    # layout back by that much after loading.
    at = (19.4, 22.6)
    return document(node("Node", None, (0, 0), (194, 226), (0, 0), [
        node("ImageView", "img", at, (194, 226), (0, 0), image="UIWood/Itemwood.png"),
        image("img_biankuang", at, "hexagonWood/biankuang.png", (194, 226), (0, 0), visible=False),
    ]), fit="none", size=(194, 226))


@layout("floor_0.csb")
def floor():
    at = (19.4, 22.6)
    base = "hexagonWood/floor.png"
    top = "hexagonWood/floor_0.png"
    kids = []
    if drawn(base):
        kids.append(node("ImageView", "img", at, (194, 226), (0, 0), image=base))
    else:
        # A dark tile until the cell picture is drawn ("img" is tinted white by
        # the cell, so the dark look comes from the stacked "img_0").
        kids.append(node("ImageView", "img", at, (194, 226), (0, 0), image="UIWood/Itemwood.png",
                         color=[70, 70, 70]))
    if drawn(top):
        kids.append(node("ImageView", "img_0", at, (194, 226), (0, 0), image=top))
    else:
        kids.append(node("ImageView", "img_0", (at[0] + 97, at[1] + 113), (194, 226), (0.5, 0.5),
                         image="UIWood/Itemwood.png", color=[40, 40, 40], scale=0.86))
    return document(node("Node", None, (0, 0), (194, 226), (0, 0), kids), fit="none", size=(194, 226))


# ----------------------------------------------------------------- game screens

def tool_button(name, x, pin, icon_pic, icon_fallback, price_name, price, help_key_badge=True, icon=True, y=170):
    """An undo / hammer / delete button with its icon, disabled overlay, help
    badge and price, anchored at its lower-left corner."""
    s = 180
    kids = [
        plate((s, s), CREAM, RIM, name="img_toolbg", z=-1, image="UIWood/ToolBtn.png"),
        image("Image_5", (s / 2, s / 2 + 4), icon_pic, (130, 130), fallback=icon_fallback, visible=icon),
        panel("Image_8", (0, 0), (s, s), (0, 0), color=[0, 0, 0], opacity=130, visible=False,
              image="UIWood/ToolOff.png"),
        node("Panel", "img_price", (s / 2, -36), (170, 64), (0.5, 0.5), [
            plate((170, 64), DARK, DARK, border=0, image="UIWood/PriceBg.png"),
            coin((32, 32), 48),
            text(price_name, (100, 32), str(price), 44, COIN_TEXT),
        ]),
        image("Image_10", (s - 14, s - 14), "UIWood/HelpBadge.png", (76, 76), fallback=RED, children=[
            text(None, (38, 38), "?", 56, WHITE)] if not drawn("UIWood/HelpBadge.png") else None),
    ]
    return node("Button", name, (x, y), (s, s), (0, 0), kids, pin=pin)


def game_layout(mode):
    # Both bars span the whole screen from its lower-left corner, so the
    # positions and boxes of their children are screen positions.
    best_y = 2126
    up = node("Panel", "root_up", (0, 0), (W, H), (0, 0), [
        panel("img_upbar", (CX, H), (W, 300), (0.5, 1), color=BAR, pin="top", stretch="width"),
        button("Button_1", (110, H - 140), (150, 150), None, "cream", pic="UIWood/PauseBtn.png", pin="top-left",
               icon=None if drawn("UIWood/PauseBtn.png") else node("Panel", None, (75, 75), (60, 66), (0.5, 0.5), [
                   panel(None, (0, 0), (20, 66), (0, 0), color=BROWN),
                   panel(None, (40, 0), (20, 66), (0, 0), color=BROWN)])),
        node("Panel", "img_coinbar", (W - 40, H - 140), (380, 110), (1, 0.5), [
            plate((380, 110), BAR, [30, 30, 30], border=0, image="UIWood/CoinBar.png"),
            coin((325, 55), 96),
        ], pin="top-right"),
        text("coin", (W - 140, H - 140), "0", 64, COIN_TEXT, anchor=(1, 0.5), pin="top-right"),
        text("score", (CX, H - 160), "0", 150, WHITE, font=F1, pin="top"),
        text("txt_bestCaption", (CX - 14, best_y), "BEST", 48, GREY, anchor=(1, 0.5), pin="top"),
        text("best", (CX + 14, best_y), "0", 56, GREY, anchor=(0, 0.5), pin="top"),
    ], stretch="both")
    if mode == 0:
        right = tool_button("ZhadanBtn", W - 110 - 180, "bottom-right", "UIWood/Hammer.png", GOLD, "Text_5", 150)
    else:
        # The delete button's look is its skeleton (added by the screen at
        # (90, 85)); the hammer icon and overlay stay hidden. The current
        # tile is dropped on it, and a dragged tile never sinks below the
        # tray line (y 475): so it stands at the tray's height, 50 left of
        # the current tile (x from CX - 97), below the board's drop windows
        # (a tile counts over the lowest row from y 891 up) and away from the
        # next tile and its caption on the right.
        right = tool_button("ZhadanBtn", CX - 97 - 50 - 180, "bottom", "UIWood/Hammer.png", GOLD, "Text_5", 10,
                            icon=False, y=500)
        for c in right["children"]:
            if c.get("name") == "Image_8":
                c["visible"] = False
    down = node("Panel", "root_down", (0, 0), (W, H), (0, 0), [
        tool_button("RollbackBtn", 110, "bottom-left", "UIWood/Undo.png", GREEN, "Text_5_0", 100),
        right,
    ], stretch="both")
    return document(screen_root([up, down]))


@layout("gameLayer_0.csb")
def game_classic():
    return game_layout(0)


@layout("gameLayer_single_0.csb")
def game_single():
    return game_layout(1)


# ----------------------------------------------------------------- tutorial end

@layout("TutorialsLayer_0.csb")
def tutorial_end():
    p3 = body_panel("Panel_3", (920, 760), (CX, CY + 40), "Well done!", [
        text("txt_learned", (460, 500), "You can merge tiles now.\nTime for a real game!", 52, BROWN,
             area=(840, 170)),
        text("Text_1_0_0", (460, 330), "You earned", 56, BROWN),
        coin((330, 190), 110, name="Image_2"),
        text("Text_1_0_0_0", (420, 190), "+300", 100, GOLD_RIM, anchor=(0, 0.5)),
    ])
    p4 = node("Panel", "Panel_4", (CX, CY - 520), (560, 190), (0.5, 0.5), [
        button("Button_1", (280, 95), (560, 190), "PLAY", "green", title_size=90),
    ])
    tl = Timeline()
    popup_motion(tl, "Panel_3", (0, 20))
    tl.pop_in("Panel_3", 0, 16)
    tl.slide_in("Panel_4", 4, 20, (CX, CY - 520), (0, -700))
    tl.duration = 20
    return document(popup_root(p3, [p4], dim=150), tl)


# ----------------------------------------------------------------- home

@layout("homeLayer_0.csb")
def home():
    top_h = 760
    top_y = H - 200
    hexes = [hex_tile((CX - 150, 560), 7, 0.62), hex_tile((CX + 150, 560), 8, 0.62),
             hex_tile((CX, 640), 10, 0.62)]
    score_card = lambda x, caption, name: node("Panel", None, (x, 130), (420, 200), (0.5, 0.5), [
        plate((420, 200), BAR, [34, 34, 34], border=0, image="UIWood/ScoreCard.png"),
        text(None, (210, 150), caption, 44, GREY),
        text(name, (210, 72), "0", 84, WHITE, font=F1),
    ])
    root_top = node("Panel", "root_top", (CX, top_y), (W, top_h), (0.5, 1), [
        *hexes,
        text("txt_logo", (CX, 380), "Tessary", 190, CREAM, font=F1),
        score_card(CX - 230, "CLASSIC BEST", "Classic"),
        score_card(CX + 230, "ONE TILE BEST", "1Block"),
    ], pin="top", stretch="width")
    small = [("btn_store", "UIWood/HomeStore.png", "$"), ("btn_dianzan", "UIWood/HomeLike.png", "+1"),
             ("btn_ins", "UIWood/HomeIns.png", "@"), ("btn_gamecenter", "UIWood/HomeGameCenter.png", "GC"),
             ("btn_rate", "UIWood/HomeRate.png", "*"), ("btn_email", "UIWood/HomeEmail.png", "@")]
    shown = [s for s in small if s[0] != "btn_ins"]
    step = 190
    x0 = W / 2 - step * (len(shown) - 1) / 2
    xs = {}
    for i, s in enumerate(shown):
        xs[s[0]] = x0 + i * step
    xs["btn_ins"] = xs["btn_dianzan"]
    upbanner = node("Panel", "root_upbanner", (CX, H - 130), (W, 170), (0.5, 0.5), [
        button(nm, (xs[nm] - (CX - W / 2), 85), (150, 150), None if drawn(pic) else label, "cream", pic=pic,
               title_size=60, visible=False if nm == "btn_ins" else None)
        for nm, pic, label in small
    ], pin="top", stretch="width")
    play_y = 1000
    root_play = node("Panel", "root_play", (CX, play_y), (700, 900), (0.5, 0.5), [
        button("btn_play_1", (350, 560), (420, 484), None, "green", pic="UIWood/PlayGlow.png", opacity=110,
               touchEnabled=False),
        button("btn_play", (350, 560), (380, 438), "PLAY", "green", pic="UIWood/PlayBtn.png", title_size=96),
        button("btn_play_single", (350, 120), (560, 190), None, "wood", pic="UIWood/SingleMode_2_wood.png",
               title_size=60),
    ])
    if not drawn("UIWood/SingleMode_2_wood.png"):
        root_play["children"][2]["title"] = {"text": "ONE TILE", "font": F0, "size": 64, "color": COIN_TEXT}
    bottom = []
    for nm, bname, x, pic, label in [("root_set", "btn_set", CX - 260, "UIWood/HomeSet.png", "SET"),
                                      ("root_BGM", "btn_BGM", CX, "UIWood/HomeMusicOn_wood.png", "MUSIC"),
                                      ("root_sound", "btn_sound", CX + 260, "UIWood/HomeSoundOn_wood.png", "SOUND")]:
        bottom.append(node("Panel", nm, (x, 220), (180, 180), (0.5, 0.5), [
            button(bname, (90, 90), (170, 170), None if drawn(pic) else label, "cream", pic=pic, title_size=34),
        ], pin="bottom"))
    tl = Timeline()
    # Opening: the title drops in, the play area pops, the small buttons rise.
    tl.slide_in("root_top", 0, 26, (CX, top_y), (0, 700))
    tl.fade_in("root_top", 0, 14)
    tl.slide_in("root_upbanner", 6, 28, (CX, H - 130), (0, 300))
    tl.pop_in("root_play", 10, 36, start=0.2)
    for i, b in enumerate(bottom):
        tl.slide_in(b["name"], 18 + 6 * i, 33 + 6 * i, (b["position"][0], 220), (0, -400))
    tl.duration = 45
    # Leaving: everything goes off its edge and the play area shrinks away.
    tl.slide_out("root_top", 70, 96, (CX, top_y), (0, 800))
    tl.slide_out("root_upbanner", 70, 92, (CX, H - 130), (0, 400))
    tl.leave("root_play", 76, 104, end=0.2)
    for i, b in enumerate(bottom):
        tl.slide_out(b["name"], 72 + 4 * i, 96 + 4 * i, (b["position"][0], 220), (0, -500))
    tl.duration = 110
    return document(screen_root([root_top, upbanner, root_play] + bottom), tl)


# ----------------------------------------------------------------- daily reward

DAILY = [300, 400, 500, 800, 1000, 1500, 2000]


@layout("dailyLayer_0.csb")
def daily():
    bw, bh = 1000, 1720
    cw, ch = 280, 330
    cards = []
    centres = []
    for d in range(1, 8):
        if d <= 6:
            r, c = divmod(d - 1, 3)
            centres.append((190 + 310 * c, 1230 - 380 * r))
        else:
            centres.append((500, 470))
    for d, (x, y) in enumerate(centres, start=1):
        w = cw if d < 7 else 600
        kids = [
            plate((w, ch), CREAM_DARK, RIM, name=f"img_day{d}_show", border=10,
                  image="UIWood/DayCard.png" if d < 7 else "UIWood/DayCardWide.png"),
            plate((w, ch), [214, 200, 176], [170, 150, 120], name=f"img_day{d}_hide", border=10,
                  image="UIWood/DayCardDone.png" if d < 7 else "UIWood/DayCardWideDone.png", visible=False),
            text(f"txt_day{d}_show", (w / 2, ch - 50), f"DAY {d}", 50, DARK),
            text(f"txt_day{d}_hide", (w / 2, ch - 50), f"DAY {d}", 50, GREY, visible=False),
            image(f"txt_day{d}_today", (w / 2, ch - 50), "UIWood/TODAY.png", (210, 70), fallback=GREEN,
                  visible=False),
            coin((w / 2, ch / 2 + 10), 110 if d < 7 else 130),
            text(f"txt_number{d}", (w / 2, 56), str(DAILY[d - 1]), 56, BROWN, font=F1),
        ]
        cards.append(node("Panel", f"Day{d}", (x, y), (w, ch), (0.5, 0.5), kids))
    img_bg = node("Panel", "img_bg", (bw / 2, bh / 2), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 100), "Daily Reward", 88, DARK),
        text("txt_sub", (bw / 2, bh - 190), "Come back daily for more coins!", 46, BROWN),
        *cards,
    ])
    body = node("Panel", "root_bg", (CX, CY + 40), (bw, bh), (0.5, 0.5), [
        img_bg,
        button("btn_DailyContinue", (bw / 2, 150), (600, 170), "CONTINUE", "green", title_size=72),
    ])
    tl = Timeline()
    popup_motion(tl, "root_bg", (0, 40), (50, 85))
    stagger(tl, [f"Day{d}" for d in range(1, 8)], 10, 40, each=12)
    tl.duration = 85
    return document(popup_root(body), tl)


# ----------------------------------------------------------------- timed coin gift

@layout("CoinsLayer_0.csb")
def coins_gift():
    bw, bh = 900, 1100
    body = node("Panel", "root_bg", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "Coin Gift!", 88, DARK),
        text("txt_sub", (bw / 2, bh - 200), "Here are some coins for you", 46, BROWN),
        coin((bw / 2, 650), 240),
        # The gift's coins stay centred; the doubled part stands beside the coin.
        text("txt_getMoney", (bw / 2, 440), "100", 110, BROWN, font=F1),
        text("txt_getMoney_item", (bw / 2 + 150, 650), "+100", 90, GREEN_RIM, anchor=(0, 0.5), font=F1,
             visible=False),
        image("excess", (bw / 2 + 170, 770), "UIWood/Double.png", (150, 110), fallback=GREEN, visible=False,
              children=None if drawn("UIWood/Double.png") else [text(None, (75, 55), "x2", 64, WHITE)]),
        image("excess_0", (bw / 2, 340), "UIWood/DoubleRibbon.png", (420, 70), fallback=GREEN_RIM, visible=False,
              children=None if drawn("UIWood/DoubleRibbon.png") else [text(None, (210, 35), "DOUBLED", 48,
                                                                            WHITE)]),
        button("btn_CoinsDouble", (bw / 2, 170), (640, 190), None if drawn("UIWood/CoinsDouble_wood.png")
               else "DOUBLE IT", "green", pic="UIWood/CoinsDouble_wood.png", title_size=72),
        close_button("btn_close", (bw - 40, bh - 40)),
    ])
    tl = Timeline()
    popup_motion(tl, "root_bg", (0, 30))
    return document(popup_root(body), tl)


# ----------------------------------------------------------------- end of game

@layout("beforeOverLayer_0.csb")
def before_over():
    bw, bh = 950, 1450
    ring_y = bh / 2 + 233.01
    body = node("Panel", "root_bg", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 95), "No more room!", 84, DARK),
        text("txt_Gain", (bw / 2, bh - 195), "Coins you won", 54, BROWN),
        text("txt_Great", (bw / 2, bh - 195), "Great! Coins doubled!", 58, GREEN_RIM, visible=False),
        # The screen draws its ring around this point.
        text("txt_getMoney", (bw / 2, ring_y), "0", 120, BROWN, font=F1),
        text("txt_additional", (bw / 2, 650), "Watch a video to double them:", 46, BROWN),
        # The coin is the text's child, so it goes when the doubling hides the line.
        text("txt_getMoney_item", (bw / 2 - 50, 555), "+0", 80, GREEN_RIM, anchor=(0, 0.5), font=F1,
             children=[coin((-60, 47), 90)]),
        button("btn_CoinsAgree", (bw / 2, 370), (660, 180), "WATCH VIDEO", "green", title_size=70),
        button("btn_CoinsOk", (bw / 2, 370), (660, 180), "OK", "green", title_size=80, visible=False),
        button("btn_CoinsDisagree", (bw / 2, 165), (520, 150), "No, thanks", "grey", title_size=60),
    ])
    tl = Timeline()
    # Scale and fade only: the body's position is where the ring is drawn.
    popup_motion(tl, "root_bg", (0, 20))
    tl.duration = 20
    return document(popup_root(body), tl)


@layout("overLayer_0.csb")
def game_over():
    def card(name, y, h, caption, kids):
        return node("Panel", name, (CX, y), (820, h), (0.5, 0.5), [
            plate((820, h), BAR, [34, 34, 34], border=0, image="UIWood/ScoreCard.png"),
            text(None, (410, h - 50), caption, 46, GREY),
            *kids,
        ])
    banner = node("Panel", "Panel_6_2", (CX, 1960), (900, 300), (0.5, 0.5), [
        image("Image_5", (450, 150), "UIWood/gameoverWonderful_wood.png", (900, 300), fallback=GOLD,
              children=None if drawn("UIWood/gameoverWonderful_wood.png") else
              [text(None, (450, 150), "WONDERFUL!", 110, DARK)]),
    ], pin="top")
    score = card("root_score", 1540, 360, "SCORE", [text("txt_score", (410, 140), "0", 170, WHITE, font=F1)])
    best = card("root_maxscore", 1240, 190, "BEST", [text("txt_maxscore", (410, 62), "0", 72, CREAM, font=F1)])
    got = card("root_gotcoins", 1020, 190, "COINS WON", [
        coin((330, 62), 80),
        text("txt_gotcoins", (390, 62), "0", 72, GOLD, anchor=(0, 0.5), font=F1)])
    replay = node("Panel", "root_replay", (CX, 690), (620, 210), (0.5, 0.5), [
        button("btn_replay", (310, 105), (600, 200), None if drawn("UIWood/gameoverReplay_wood.png") else "REPLAY",
               "green", pic="UIWood/gameoverReplay_wood.png", title_size=90),
    ])
    row = [("btn_home", "UIWood/OverHome.png", "HOME"), ("btn_share", "UIWood/OverShare.png", "SHARE"),
           ("Button_1", "UIWood/OverStore.png", "STORE"), ("btn_rate", "UIWood/OverRate.png", "RATE")]
    home_row = node("Panel", "root_home", (CX, 330), (940, 200), (0.5, 0.5), [
        button(nm, (117 + 235 * i, 100), (190, 190), None if drawn(pic) else label, "cream", pic=pic,
               title_size=40)
        for i, (nm, pic, label) in enumerate(row)
    ], pin="bottom")
    hidden = node("Panel", "Panel_6_0_1_0", (CX, 860), (820, 100), (0.5, 0.5), [
        text(None, (410, 50), "Tip: merge four or more for extra points", 40, GREY)], visible=False)
    tl = Timeline()
    tl.pop_in("Panel_6_2", 0, 30, start=0.2)
    tl.pop_in("root_score", 24, 48, start=0.5)
    tl.pop_in("root_maxscore", 36, 58, start=0.5)
    tl.pop_in("root_gotcoins", 100, 124, start=0.5)
    tl.pop_in("root_replay", 126, 150, start=0.3)
    tl.slide_in("root_home", 138, 166, (CX, 330), (0, -500))
    tl.duration = 166
    for nm in ("Panel_6_2", "root_score", "root_maxscore", "root_gotcoins", "root_replay", "root_home"):
        tl.leave(nm, 300, 315, end=0.8)
    tl.duration = 315
    return document(screen_root([banner, score, best, got, replay, home_row, hidden]), tl)


@layout("RateLayer_0.csb")
def rate():
    bw, bh = 900, 1000
    stars = []
    for i in range(5):
        stars.append(image(f"img_star{i + 1}", (bw / 2 + (i - 2) * 150, 620), "UIWood/Star.png", (120, 120),
                           fallback=GOLD))
    body = node("Panel", "root_bg", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "Enjoying Tessary?", 76, DARK),
        text("txt_sub", (bw / 2, bh - 240), "A rating in the store helps us a lot.", 48, BROWN, area=(780, 120)),
        *stars,
        button("btn_rate", (bw / 2, 360), (640, 180), "RATE NOW", "green", title_size=76),
        button("btn_next", (bw / 2, 150), (520, 150), "Later", "grey", title_size=60),
    ])
    tl = Timeline()
    popup_motion(tl, "root_bg", (0, 40), (50, 85))
    stagger(tl, [f"img_star{i}" for i in range(1, 6)], 14, 40, each=12)
    return document(popup_root(body), tl)


# ----------------------------------------------------------------- pause, settings, help, game services

@layout("pauseLayer_0.csb")
def pause():
    bw, bh = 900, 1560
    rows = [("btn_close", "RESUME", "green"), ("btn_replay", "RESTART", "cream"), ("btn_home", "HOME", "cream"),
            ("btn_tutorial", "TUTORIAL", "cream"), ("btn_help", "HELP", "cream"), ("btn_set", "SETTINGS", "cream")]
    buttons = [button(nm, (380, 1070 - 200 * i), (700, 164), t, st, title_size=68)
               for i, (nm, t, st) in enumerate(rows)]
    box = node("Panel", "Button_1", (bw / 2, 730), (760, 1200), (0.5, 0.5), buttons)
    body = node("Panel", "root", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "Paused", 96, DARK),
        box,
    ])
    tl = Timeline()
    popup_motion(tl, "root", (0, 56), (70, 90))
    stagger(tl, [r[0] for r in rows], 12, 56, each=14, start=0.4)
    return document(popup_root(body), tl)


@layout("setLayer_0.csb")
def settings():
    # The restore row and its caption are for platforms that restore
    # purchases by hand; this game always hides them, so the body is laid
    # out without them and they wait under it, never in the way.
    bw, bh = 960, 1640
    def row(container, btn, y, caption, pic=None, label=None, style="cream", wide=False):
        if wide:
            return node("Panel", container, (bw / 2, y), (800, 150), (0.5, 0.5), [
                button(btn, (400, 75), (800, 150), caption, style, title_size=62)])
        return node("Panel", container, (bw / 2, y), (800, 170), (0.5, 0.5), [
            text(None, (40, 85), caption, 62, DARK, anchor=(0, 0.5)),
            button(btn, (700, 85), (200, 150), None if (pic and drawn(pic)) else label, "green", pic=pic,
                   title_size=52),
        ])
    sound = row("root_sound", "btn_sound", bh - 340, "Sound", "UIWood/SetBgmOn_wood.png", "ON")
    music = row("root_message", "btn_message", bh - 530, "Music", "UIWood/SetBgmOn_wood-1.png", "ON")
    social = node("Panel", "img_social", (bw / 2, bh - 740), (800, 170), (0.5, 0.5), [
        node("Panel", "root_fb", (200, 85), (380, 160), (0.5, 0.5), [
            button("btn_fb", (190, 80), (370, 150), "Facebook", "cream", title_size=60)]),
        node("Panel", "root_twitter", (600, 85), (380, 160), (0.5, 0.5), [
            button("btn_twitter", (190, 80), (370, 150), "Twitter", "cream", title_size=60)]),
    ])
    legal = [row("root_T", "btn_T", bh - 940, "Terms of Service", wide=True),
             row("root_P", "btn_P", bh - 1120, "Privacy Policy", wide=True),
             row("root_P_0", "btn_P", bh - 1300, "Privacy Settings", wide=True)]
    contact = panel("Panel_1_1_0", (bw / 2, -120), (800, 70), (0.5, 0.5), children=[
        text(None, (400, 35), "Questions or ideas? Write to us:", 44, BROWN)])
    restore = row("root_restore", "btn_restore", -240, "Send feedback", wide=True)
    body = node("Panel", "img_setbg", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "Settings", 96, DARK),
        node("Panel", "root_close", (bw - 40, bh - 40), (160, 160), (0.5, 0.5), [
            close_button("btn_close", (80, 80))]),
        sound, music, social, *legal, contact, restore,
        text("txt_version", (bw / 2, 110), "Tessary", 40, GREY),
    ])
    tl = Timeline()
    popup_motion(tl, "img_setbg", (0, 95))
    stagger(tl, ["root_sound", "root_message", "img_social", "root_T", "root_P", "root_P_0", "Panel_1_1_0",
                 "root_restore"], 14, 95, each=16, start=0.5)
    return document(popup_root(body), tl)


HELP_PAGES = [
    ("How to play",
     "Drag a tile from the tray onto a free cell. When three or more equal tiles touch, they merge into one tile "
     "with the next number. Merges can chain for combo points. The game ends when the board is full."),
    ("Hammer", "Tap the hammer, then tap a tile on the board to smash it. Every use in a game costs twice as much "
               "as the one before."),
    ("Undo", "Takes back your last move, tile and score. Every use in a game costs twice as much as the one "
             "before."),
    ("Delete", "Throws the current tile away: tap the button, or drop the tile onto it. The next tile moves in."),
]


@layout("helpPageLayer_0.csb")
def help_pages():
    bw, bh = 1000, 1760
    pw, ph = 960, 1300
    pages = []
    for i, (title, body_text) in enumerate(HELP_PAGES):
        kids = [text(f"txt_page{i}_title", (pw / 2, ph - 80), title, 84, DARK)]
        if i == 0:
            # Three equal tiles merging into the next number.
            kids += [hex_tile((pw / 2 - 210, 960), 3, 0.8), hex_tile((pw / 2, 960), 3, 0.8),
                     hex_tile((pw / 2 + 210, 960), 3, 0.8),
                     text(None, (pw / 2, 800), "=", 90, BROWN),
                     hex_tile((pw / 2, 660), 4, 0.8),
                     text(f"txt_page{i}", (pw / 2, 260), body_text, 46, BROWN, area=(880, 460))]
        else:
            # The page's animation is added by the screen around (200, 600).
            kids += [text(f"txt_page{i}", (660, 640), body_text, 48, BROWN, area=(520, 700), h="left")]
        pages.append(node("Panel", "root_page0" if i == 0 else f"root_page{i}", (0, 0), (pw, ph), (0, 0), kids))
    dots = [image(f"img_point_item{i + 1}", (bw / 2 + (i - 1.5) * 90, 250), "UIWood/dot1.png" if i == 0 else
                  "UIWood/dot2.png", (50, 50), fallback=BROWN if i == 0 else CREAM_DARK) for i in range(4)]
    body = node("Panel", "Panel_18", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        node("PageView", "PageView_3", (20, 330), (pw, ph), (0, 0), pages, direction="horizontal"),
        *dots,
        button("btn_ok", (bw / 2, 115), (520, 160), "GOT IT", "green", title_size=72),
    ])
    tl = Timeline()
    popup_motion(tl, "Panel_18", (0, 36), (50, 70))
    return document(popup_root(body), tl)


@layout("GameCenterLayer_0.csb")
def game_center():
    bw, bh = 900, 900
    body = node("Panel", "root", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "Rankings", 90, DARK),
        text("txt_sub", (bw / 2, bh - 210), "How do you measure up?", 48, BROWN),
        button("btn_leaderboard", (bw / 2, 460), (700, 170), "LEADERBOARDS", "gold", title_size=66),
        button("btn_achievement", (bw / 2, 230), (700, 170), "ACHIEVEMENTS", "gold", title_size=66),
        close_button("btn_close", (bw - 40, bh - 40)),
    ])
    tl = Timeline()
    popup_motion(tl, "root", (0, 36), (65, 85))
    return document(popup_root(body), tl)


# ----------------------------------------------------------------- store

STORE_ITEMS = [
    ("Button_1", "No ads", "No ad breaks", "txt_price_noads", "$1.99", "noads"),
    ("Button_2", "Double coins", "All coin rewards x2", "txt_price_2coins", "$2.99", "2coins"),
    ("Button_3", "1,000 coins", None, "txt_price_buy1", "$0.99", None),
    ("Button_4", "4,000 coins", None, "txt_price_buy2", "$2.99", None),
    ("Button_5", "8,000 coins", None, "txt_price_buy3", "$4.99", None),
    ("Button_6", "20,000 coins", None, "txt_price_buy4", "$9.99", None),
    ("Button_7", "40,000 coins", None, "txt_price_buy5", "$16.99", None),
]


def free_coins_button(pos):
    """The video offer: the video mark, then its words, the pair centred on the
    plate (a button title is always centred, so the words are a label here)."""
    bw, bh = 840, 180
    words, size = "FREE 100 COINS", 66
    icon, gap = 90, 28
    tw = 0.62 * size * len(words)  # about the width of the bold capitals
    x0 = (bw - (icon + gap + tw)) / 2
    kids = [text("txt_free", (x0 + icon + gap, bh / 2), words, size, DARK, anchor=(0, 0.5))]
    if drawn("UIWood/Video.png"):
        kids.insert(0, image("img_video", (x0 + icon / 2, bh / 2), "UIWood/Video.png", (icon, icon)))
    return button("Button_8", pos, (bw, bh), None, "gold", children=kids)


@layout("StoreLayer_0.csb")
def store():
    bw, bh = 1000, 2000
    iw, ih = 900, 200
    items = []
    for i, (nm, caption, sub, price_name, price, owned) in enumerate(STORE_ITEMS):
        kids = []
        if owned == "noads":
            kids.append(image("Image_1", (110, 100), "UIWood/StoreNoAds.png", (130, 130), fallback=RED,
                              children=None if drawn("UIWood/StoreNoAds.png") else
                              [text(None, (65, 65), "AD", 56, WHITE)]))
        elif owned == "2coins":
            kids.append(image("Image_1_0", (110, 100), "UIWood/StoreDouble.png", (130, 130), fallback=GREEN,
                              children=None if drawn("UIWood/StoreDouble.png") else
                              [text(None, (65, 65), "x2", 60, WHITE)]))
        else:
            kids.append(coin((110, 100), 70 + 12 * (i - 2)))
        kids.append(text(None, (210, 130 if sub else 100), caption, 58, DARK, anchor=(0, 0.5)))
        if sub:
            kids.append(text(None, (210, 62), sub, 36, BROWN, anchor=(0, 0.5)))
        kids.append(node("Panel", None, (760, 100), (230, 120), (0.5, 0.5), [
            plate((230, 120), GREEN, GREEN_RIM, border=8, image="UIWood/PriceBtn.png"),
            text(price_name, (115, 60), price, 52, WHITE),
        ]))
        if owned:
            gou = "img_noads_gou" if owned == "noads" else "img_2coins_gou"
            kids.append(image(gou, (760, 100), "UIWood/DailyGou.png", (120, 120), fallback=GREEN, visible=False))
        items.append(button(nm, (iw / 2, ih / 2), (iw, ih), None, "cream", pic="UIWood/StoreItem.png",
                            children=kids))
    # Coins fly inside img_bg, in screen units, to the balance label.
    img_bg = node("Panel", "img_bg", (0, 0), (W, H), (0, 0), [
        node("Panel", "img_coinbar", (W - 40, H - 140), (400, 110), (1, 0.5), [
            plate((400, 110), BAR, [30, 30, 30], border=0, image="UIWood/CoinBar.png"),
            coin((345, 55), 96),
        ], pin="top-right"),
        text("txt_monye", (W - 150, H - 140), "0", 64, COIN_TEXT, anchor=(1, 0.5), pin="top-right"),
    ], stretch="both", z=10)
    body = node("Panel", "img_storebg", (CX, CY - 40), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "Store", 96, DARK),
        close_button("btn_close", (bw - 40, bh - 40)),
        node("ListView", "ListView_1", (50, 380), (iw, 1400), (0, 0), items, direction="vertical",
             itemsMargin=20, gravity="center", clip=True,
             scrollBar={"enabled": True, "autoHide": False, "color": GREY, "width": 12}),
        free_coins_button((bw / 2, 210)),
        # Top left, across the title from the close button (shown only where a
        # store can restore purchases).
        button("btn_restore", (195, bh - 110), (280, 150), "Restore", "grey", title_size=60, visible=False),
    ])
    root = node("Panel", "root", (0, 0), (W, H), (0, 0), [body, img_bg], stretch="both")
    tl = Timeline()
    popup_motion(tl, "img_storebg", (0, 45), (55, 80))
    tl.fade_in("img_bg", 0, 20)
    tl.fade_out("img_bg", 55, 75)
    return document(popup_root(root), tl)


# ----------------------------------------------------------------- gifts of play

@layout("CoinGift1Layer_0.csb")
def gift_pick():
    band = node("Panel", "img_giftband", (CX, CY), (1060, 760), (0.5, 0.5), [
        plate((1060, 760), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (530, 650), "Pick a gift!", 90, DARK),
        text("txt_sub", (530, 560), "One of these boxes is yours", 46, BROWN),
    ])
    return document(popup_root(band))


@layout("CoinGift2Layer_0.csb")
def gift_open():
    # Panel_1's origin sits on the screen's vertical centre line: the screen
    # puts the three big boxes at x = -230, 0, 230 inside it, standing at
    # y = 320 (the gift's origin is in its middle: a box covers about 230 to
    # 375, its open rays reach 500). The bubbles float just above them, the
    # caption just below, then the bar and its five small gifts (the screen
    # adds them at y = 15 in "Image_4").
    bubbles = []
    for nm, x in (("Image_3", -230), ("Image_3_0_0", 0), ("Image_3_0", 230)):
        bubbles.append(image(nm, (x, 560), "UIWood/GiftBubble.png", (200, 110), fallback=GOLD, children=[
            coin((46, 55), 56),
            text("Text_1", (128, 55), "100", 50, DARK, font=F1)]))
    kids = [
        plate((1000, 1400), CREAM, RIM, name="Image_1", pos=(0, -400), anchor=(0.5, 0), border=14,
              image="UIWood/PanelBg.png"),
        text("txt_title", (0, 880), "Your gift", 90, DARK),
        *bubbles,
        text("Text_2", (0, 165), "Watch a video to open it!", 52, BROWN),
        text("Text_2_0", (0, 165), "Enjoy your coins!", 56, GREEN_RIM, visible=False),
        image("Image_4", (-330, 40), "UIWood/ProgressBarBg.png", (660, 60), anchor=(0, 0), fallback=[214, 200,
                                                                                                      176]),
        text("txt_bonus", (280, -40), "Gifts left to the bonus:", 42, BROWN, anchor=(1, 0.5)),
        text("Text_2_1_0", (300, -40), "5", 50, DARK, anchor=(0, 0.5), font=F1),
        button("Button_2", (0, -230), (640, 180), "OPEN", "green", title_size=80),
        button("Button_2_0", (0, -230), (640, 180), "COLLECT", "gold", title_size=80, visible=False),
        close_button("Button_1", (460, 960)),
    ]
    # The plate spans -400 to 1000: centred on the screen.
    p1 = node("Panel", "Panel_1", (CX, CY - 300), (0, 0), (0, 0), kids)
    return document(popup_root(p1))


# ----------------------------------------------------------------- unlock and waiting

@layout("LockLayer_0.csb")
def lock():
    bw, bh = 920, 1200
    body = node("Panel", "Panel_63", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "One Tile mode", 76, DARK),
        text("txt_sub", (bw / 2, bh - 300), "One tile at a time, a look at the next one, and a delete tool "
                                           "instead of the hammer.", 46, BROWN, area=(800, 200)),
        hex_tile((bw / 2 - 80, 700), 5, 0.6), hex_tile((bw / 2 + 90, 680), 6, 0.4),
        coin((bw / 2 - 110, 500), 90),
        text("Text_39", (bw / 2 - 50, 500), "2000", 80, DARK, anchor=(0, 0.5), font=F1),
        button("btn_leaderboard", (bw / 2, 310), (640, 180), "UNLOCK", "green", title_size=80),
        text("txt_have", (bw / 2 - 10, 150), "You have", 46, BROWN, anchor=(1, 0.5)),
        coin((bw / 2 + 40, 150), 60),
        text("Text_39_0", (bw / 2 + 85, 150), "0", 50, DARK, anchor=(0, 0.5), font=F1),
        close_button("btn_close", (bw - 40, bh - 40)),
    ])
    tl = Timeline()
    popup_motion(tl, "Panel_63", (0, 36), (65, 85))
    return document(popup_root(body), tl)


@layout("waitAdLayer_0.csb")
def wait_ad():
    return document(screen_root([
        text("txt_wait", (CX, CY - 260), "Please wait...", 56, COIN_TEXT),
    ], touch=True))


# ----------------------------------------------------------------- consent

@layout("gdprLayer.csb")
def gdpr():
    bw, bh = 950, 1300
    kids = [
        text("txt_title", (bw / 2, bh - 110), "Your privacy", 88, DARK),
        text("txt_body", (bw / 2, bh - 430), "Tessary and its partners use data to show ads and to make the game "
             "better. Read how in our Terms of Service and Privacy Policy. Tap Continue to agree.", 46, BROWN,
             area=(820, 480)),
        button("btn_up", (bw / 2, 560), (720, 150), "Terms of Service", "cream", title_size=60),
        button("btn_down", (bw / 2, 380), (720, 150), "Privacy Policy", "cream", title_size=60),
        button("btn_continue", (bw / 2, 170), (640, 180), "CONTINUE", "green", title_size=76),
    ]
    pic = "UIWood/PanelBg.png"
    if drawn(pic):
        body = node("ImageView", "Image_3", (CX, CY), (bw, bh), (0.5, 0.5), kids, image=pic)
    else:
        body = panel("Image_3", (CX, CY), (bw, bh), (0.5, 0.5), children=[plate((bw, bh), CREAM, RIM, border=14)] + kids)
    return document(popup_root(body))


@layout("attLayer.csb")
def att():
    bw, bh = 950, 1100
    body = node("Panel", "root", (CX, CY), (bw, bh), (0.5, 0.5), [
        plate((bw, bh), CREAM, RIM, border=14, image="UIWood/PanelBg.png"),
        text("txt_title", (bw / 2, bh - 110), "Better ads for you", 76, DARK),
        text("txt_body", (bw / 2, bh - 380), "Next you will be asked whether Tessary may use data from other apps "
             "to show ads that suit you. Your choice does not change the game.", 46, BROWN, area=(820, 380)),
        button("btn_down", (bw / 2, 380), (720, 150), "Privacy Policy", "cream", title_size=60),
        plate((640, 180), GREEN, GREEN_RIM, name="img_continue", pos=(bw / 2, 170), anchor=(0.5, 0.5),
              image=BUTTON_PLATES["green"]),
        # A text that takes touches, shown as the button over its plate.
        text("Text_5", (bw / 2, 170), "CONTINUE", 76, WHITE, area=(640, 180), touchEnabled=True),
    ])
    return document(popup_root(body))


# ================================================================= output

def render_all():
    out = {}
    for name, fn in LAYOUTS.items():
        out[name] = json.dumps(fn(), indent=1, ensure_ascii=False) + "\n"
    return out


def main(argv):
    check = "--check" in argv
    stale = []
    for name, content in render_all().items():
        path = os.path.join(HERE, name[:-len(".csb")] + ".json")
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as fh:
                old = fh.read()
        if old != content:
            stale.append(name)
            if not check:
                with open(path, "w", encoding="utf-8") as fh:
                    fh.write(content)
    if check and stale:
        print("layouts out of date (run resources/layouts/author.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
