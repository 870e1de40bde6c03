"""Writes the park date's art: the park, the hot spots, the gift bubble, the big heart, the speech
frames, the flower stall with its kind and colour bars, the bouquet skeletons (five flower kinds
and the wrapping paper, one skin per colour), the floating hearts, and the two layouts.

    python3 tools/artkit/park.py            # (re)writes the sources under assets/
    python3 tools/artkit/park.py --out DIR  # writes them under DIR instead (to compare)

Everything it writes is an ordinary source of the cooker; this program owns the folders and
files listed in OWNED and clears them first, so a colour taken out of the tables disappears from
the game too.
"""

import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from characters import (BLUSH, BUTTER, CREAM, LAV, MINT, PEACH, PETAL, PLUM, ROSE, SKY,  # noqa: E402
                        heart, sparkle)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ART_DIR = "game/07_park"
STALL_DIR = ART_DIR + "/stall"

OWNED = ["art/game/07_park", "skeletons/park_flower001", "skeletons/park_flower002", "skeletons/park_flower003",
         "skeletons/park_flower004", "skeletons/park_flower005", "skeletons/park_paperBack",
         "skeletons/park_paperUp", "skeletons/park_hearts", "layouts/03_show007.layout.json",
         "layouts/03_show008.layout.json"]

GRASS, GRASS_SHADE, GRASS_LIGHT = "#B9E4B0", "#97CF8E", "#D3EFC6"
LEAF, LEAF_SHADE = "#8FD19E", "#6DB382"
BARK = "#B98A6E"
PATH, PATH_SHADE = "#F6E3C8", "#E8CBA6"
WATER = "#BFE3F7"
BLOSSOM, BLOSSOM_SHADE = "#FBCFDF", "#F3A9C4"
WOOD, WOOD_SHADE = "#E9B98F", "#CF9A70"
WHITE = "#FFFFFF"

# The flower kinds of the stall (kind 1 … 5) and the colours every kind comes in: skin "01" … "05".
KINDS = ["rose", "tulip", "daisy", "bell", "forgetmenot"]
COLOURS = [  # (petal, petal shade)
    ("#F7A1C0", "#E07BA0"),  # pink
    ("#F2727F", "#D45563"),  # coral red
    ("#FFE08A", "#EDC25E"),  # butter yellow
    ("#FFFFFF", "#E9DDE6"),  # white
    ("#C9A8F0", "#A784D4"),  # lavender
]
PAPERS = [  # (paper, shade, pattern)
    ("#F3DFC4", "#DCC09C", "#FFFFFF"),  # kraft with white dots
    ("#FBD3E2", "#EAAFC6", "#FFFFFF"),  # petal pink
    ("#CFE8FA", "#A9D0EE", "#FFFFFF"),  # sky
    ("#CFF0DF", "#A8DCC2", "#FFFFFF"),  # mint
    ("#E3D6F7", "#C9B5EC", "#FFFFFF"),  # lavender
]
RIBBONS = ["#EE7FA6", "#C95F86", "#7FB8E6", "#6CC59A", "#A784D4"]

EASE = {"curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1}


def set_assets(folder):
    """Writes into `folder` instead of the repository's assets (for checking the sources)."""
    global ASSETS
    ASSETS = folder


def st(w=3):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (PLUM, w)


def svg(w, h, body, vb=None):
    vb = vb or "0 0 %d %d" % (w, h)
    return '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">\n%s\n</svg>\n' % (w, h, vb, body)


def write_art(rel_png, text):
    path = os.path.join(ASSETS, "art", rel_png[:-4] + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def keys(kind, frames):
    out = []
    for f in frames:
        k = {"time": f[0]}
        if kind == "rotate":
            k["angle"] = f[1]
        else:
            k["x"], k["y"] = f[1], f[2]
        k.update(EASE)
        out.append(k)
    return out


# The park ----------------------------------------------------------------------------------------

def blossom_tree(x, y, s, flip=1):
    """A cherry tree with its trunk foot at (x, y), `s` its scale."""
    out = ['<g transform="translate(%g,%g) scale(%g,%g)">' % (x, y, s * flip, s)]
    out.append('<ellipse cx="0" cy="6" rx="90" ry="14" fill="%s" opacity="0.2"/>' % PLUM)
    out.append('<path d="M-18,0 C-14,-60 -10,-120 -30,-190 L-12,-196 C4,-150 10,-120 12,-170 L30,-164 C22,-110 16,-60 20,0 Z" fill="%s" %s/>' % (BARK, st()))
    for cx, cy, r, c in ((-70, -230, 70, BLOSSOM_SHADE), (70, -240, 72, BLOSSOM_SHADE), (0, -290, 86, BLOSSOM),
                         (-80, -280, 60, BLOSSOM), (80, -290, 62, BLOSSOM), (0, -210, 64, BLOSSOM)):
        out.append('<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (cx, cy, r, c, st()))
    for cx, cy in ((-60, -300), (40, -320), (-20, -240), (90, -250), (-100, -230), (20, -270), (60, -200)):
        out.append(flower5(cx, cy, 9, WHITE, "#F7A1C0"))
    out.append('<ellipse cx="-30" cy="-330" rx="26" ry="12" fill="#fff" opacity="0.55"/>')
    out.append("</g>")
    return "".join(out)


def flower5(cx, cy, r, petal, centre, stroke=False):
    s = ' %s' % st(1.5) if stroke else ""
    petals = "".join('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"%s/>'
                     % (cx + r * 0.9 * math.cos(a), cy + r * 0.9 * math.sin(a), r * 0.62, petal, s)
                     for a in (math.radians(-90 + 72 * i) for i in range(5)))
    return petals + '<circle cx="%g" cy="%g" r="%.1f" fill="%s"/>' % (cx, cy, r * 0.42, centre)


def bush(x, y, s):
    return ('<g transform="translate(%g,%g) scale(%g)">' % (x, y, s)
            + '<ellipse cx="0" cy="4" rx="70" ry="10" fill="%s" opacity="0.2"/>' % PLUM
            + '<path d="M-64,0 C-80,-40 -40,-70 -16,-52 C-4,-84 44,-80 46,-46 C76,-50 82,-10 64,0 Z" fill="%s" %s/>' % (LEAF, st())
            + '<path d="M-40,-30 Q-20,-40 -4,-30 M16,-44 Q30,-52 44,-40" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % LEAF_SHADE
            + flower5(-30, -20, 8, "#FFFFFF", BUTTER) + flower5(24, -30, 8, BLUSH, BUTTER) + flower5(46, -10, 7, "#FFFFFF", BUTTER)
            + "</g>")


def lamp(x, y):
    return ('<g transform="translate(%g,%g)">' % (x, y)
            + '<ellipse cx="0" cy="4" rx="30" ry="7" fill="%s" opacity="0.2"/>' % PLUM
            + '<rect x="-6" y="-250" width="12" height="250" rx="5" fill="#9C8CB5" %s/>' % st()
            + '<rect x="-16" y="-18" width="32" height="18" rx="6" fill="#9C8CB5" %s/>' % st()
            + '<path d="M-24,-250 L24,-250 L16,-296 L-16,-296 Z" fill="%s" %s/>' % (BUTTER, st())
            + '<path d="M-30,-296 L30,-296 L0,-320 Z" fill="#9C8CB5" %s/>' % st()
            + '<circle cx="0" cy="-273" r="9" fill="#fff" opacity="0.7"/>'
            + "</g>")


def bench(x, y):
    slats = "".join('<rect x="-110" y="%d" width="220" height="16" rx="7" fill="%s" %s/>' % (yy, WOOD, st()) for yy in (-96, -74))
    return ('<g transform="translate(%g,%g)">' % (x, y)
            + '<ellipse cx="0" cy="6" rx="120" ry="12" fill="%s" opacity="0.2"/>' % PLUM
            + '<rect x="-96" y="-52" width="12" height="56" rx="4" fill="#9C8CB5" %s/>' % st()
            + '<rect x="84" y="-52" width="12" height="56" rx="4" fill="#9C8CB5" %s/>' % st()
            + slats
            + '<rect x="-118" y="-52" width="236" height="18" rx="8" fill="%s" %s/>' % (WOOD_SHADE, st())
            + '<rect x="-118" y="-60" width="236" height="16" rx="8" fill="%s" %s/>' % (WOOD, st())
            + "</g>")


def cloud(x, y, s):
    return ('<g transform="translate(%g,%g) scale(%g)" opacity="0.95">' % (x, y, s)
            + '<path d="M-70,20 C-90,20 -92,-8 -68,-10 C-64,-40 -20,-46 -8,-22 C4,-48 52,-44 54,-14 C82,-16 86,20 62,20 Z" fill="#fff" %s/>' % st(2.5)
            + "</g>")


def park_background():
    W, H = 768, 1363
    b = ['<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0" stop-color="#CFE8FA"/><stop offset="0.7" stop-color="#FDE7EF"/><stop offset="1" stop-color="#FFF3E6"/>'
         '</linearGradient></defs>',
         '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H)]
    b.append('<circle cx="640" cy="180" r="60" fill="%s" opacity="0.9"/>' % BUTTER)
    b.append('<circle cx="640" cy="180" r="84" fill="%s" opacity="0.25"/>' % BUTTER)
    b += [cloud(150, 170, 1.0), cloud(470, 110, 0.8), cloud(330, 300, 0.6)]
    # Far hills and the town's trees.
    b.append('<path d="M0,560 C120,470 260,500 360,540 C470,470 620,480 768,540 L768,700 L0,700 Z" fill="#D8EFD0" %s/>' % st(2.5))
    for i, x in enumerate(range(20, 768, 70)):
        h = 40 + (i * 37) % 30
        b.append('<ellipse cx="%d" cy="%d" rx="36" ry="%d" fill="%s" %s/>' % (x, 600 - h // 3, h, "#C3E6BA" if i % 2 else "#B2DDA9", st(2.5)))
    # The lawn.
    b.append('<path d="M0,640 C200,600 560,600 768,640 L768,1363 L0,1363 Z" fill="%s" %s/>' % (GRASS, st()))
    b.append('<path d="M0,760 C240,720 520,730 768,770 L768,1363 L0,1363 Z" fill="%s"/>' % GRASS_LIGHT)
    # The pond on the left, behind the path.
    b.append('<ellipse cx="150" cy="760" rx="150" ry="46" fill="%s" %s/>' % (WATER, st()))
    b.append('<path d="M60,756 Q90,748 120,756 M170,770 Q200,762 230,770" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    b.append('<g transform="translate(210,748)"><ellipse cx="0" cy="0" rx="18" ry="8" fill="%s" %s/>' % (LEAF, st(2)) + flower5(0, -6, 6, BLUSH, BUTTER) + "</g>")
    # The path, winding in from the bottom to the hills.
    b.append('<path d="M300,1363 C330,1200 250,1080 300,960 C340,860 460,820 420,700 C410,660 400,640 396,620 '
             'L420,620 C440,660 470,700 480,740 C520,860 420,930 470,1020 C520,1120 600,1220 640,1363 Z" fill="%s" %s/>' % (PATH, st()))
    # The round plaza where the two stand.
    b.append('<ellipse cx="384" cy="1140" rx="360" ry="120" fill="%s" %s/>' % (PATH, st()))
    b.append('<ellipse cx="384" cy="1140" rx="300" ry="92" fill="none" stroke="%s" stroke-width="4" stroke-dasharray="2 22" stroke-linecap="round"/>' % PATH_SHADE)
    # Trees, bench, lamp and bushes.
    b.append(blossom_tree(90, 700, 1.15))
    b.append(blossom_tree(690, 690, 1.1, -1))
    b.append(bench(600, 880))
    b.append(lamp(150, 940))
    b.append(bush(700, 960, 0.9))
    b.append(bush(50, 1020, 0.8))
    # Flower beds at the front corners.
    for x, y, c in ((60, 1290, "#F7A1C0"), (120, 1320, "#FFE08A"), (30, 1340, "#C9A8F0"), (700, 1300, "#F2727F"),
                    (650, 1330, "#FFFFFF"), (740, 1345, "#F7A1C0"), (90, 1250, "#FFFFFF"), (720, 1250, "#FFE08A")):
        b.append('<path d="M%d,%d l0,30" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (x, y, LEAF_SHADE))
        b.append(flower5(x, y, 14, c, BUTTER if c != "#FFE08A" else PEACH, stroke=True))
    # Petals drifting.
    for i in range(18):
        x = (i * 137) % 740 + 14
        y = 240 + (i * 211) % 700
        b.append('<ellipse cx="%d" cy="%d" rx="7" ry="4" fill="%s" transform="rotate(%d %d %d)"/>' % (x, y, BLOSSOM_SHADE, (i * 47) % 180, x, y))
    for x, y, s in ((250, 420, 9), (560, 330, 7), (700, 460, 6), (80, 380, 7)):
        b.append(sparkle(x, y, s))
    return svg(W, H, "".join(b))


def hot_spot(kind):
    """The small shining hot spots: 1 a heart, 2 a sparkle burst, 3 a petal."""
    inner = {
        1: heart(45, 48, 20, ROSE, PLUM, 2.5),
        2: sparkle(45, 45, 22, BUTTER) + sparkle(45, 45, 12, WHITE),
        3: flower5(45, 45, 16, BLUSH, BUTTER, stroke=True),
    }[kind]
    return svg(90, 90, '<circle cx="45" cy="45" r="43" fill="%s" opacity="0.35"/>' % BUTTER
               + '<circle cx="45" cy="45" r="34" fill="#fff" opacity="0.9" stroke="%s" stroke-width="3.5"/>' % ROSE + inner
               + sparkle(16, 18, 6, WHITE) + sparkle(76, 70, 5, WHITE))


def gift_bubble():
    bouquet = ('<g transform="translate(80,92) scale(0.55)">'
               + '<path d="M-46,-20 L46,-20 L14,70 L-14,70 Z" fill="%s" %s/>' % (PAPERS[1][0], st(4))
               + flower5(-26, -34, 22, COLOURS[0][0], BUTTER, True) + flower5(24, -40, 22, COLOURS[2][0], PEACH, True)
               + flower5(0, -62, 22, COLOURS[4][0], BUTTER, True)
               + '<path d="M-16,30 Q0,20 16,30 Q0,44 -16,30 Z" fill="%s" %s/>' % (ROSE, st(3)) + "</g>")
    return svg(160, 170, '<circle cx="80" cy="84" r="74" fill="%s" opacity="0.55" %s/>' % (SKY, st(3))
               + '<circle cx="80" cy="84" r="74" fill="none" stroke="#fff" stroke-width="6" opacity="0.7"/>'
               + bouquet
               + '<ellipse cx="48" cy="46" rx="20" ry="11" fill="#fff" opacity="0.7" transform="rotate(-35 48 46)"/>'
               + '<circle cx="120" cy="124" r="6" fill="#fff" opacity="0.7"/>'
               + sparkle(140, 30, 9, WHITE))


def love_heart():
    return svg(200, 190, heart(100, 100, 80, ROSE, PLUM, 4)
               + '<ellipse cx="62" cy="64" rx="20" ry="12" fill="#fff" opacity="0.6" transform="rotate(-30 62 64)"/>'
               + sparkle(30, 30, 12, BUTTER) + sparkle(178, 40, 10, BUTTER) + sparkle(170, 160, 8, WHITE))


def speech_frame(tail_right):
    w, h = 340, 176
    tx = 250 if tail_right else 90
    d = ("M40,8 L300,8 Q332,8 332,40 L332,110 Q332,142 300,142 L%d,142 L%d,170 L%d,142 L40,142 Q8,142 8,110 L8,40 Q8,8 40,8 Z"
         % (tx + 22, tx + (12 if tail_right else -4), tx - 6))
    return svg(w, h, '<path d="%s" transform="translate(0,6)" fill="#E3D6F2"/>' % d
               + '<path d="%s" fill="#fff" %s/>' % (d, st(4))
               + heart(30 if tail_right else 310, 24, 11, ROSE, PLUM, 2))


# The stall ---------------------------------------------------------------------------------------

STALL_W, STALL_H = 660, 1040


def stall_background():
    w, h = STALL_W, STALL_H
    stripes = "".join('<path d="M%d,58 L%d,58 L%d,150 Q%d,178 %d,150 Z" fill="%s" %s/>'
                      % (x, x + 66, x + 66, x + 33, x, ROSE if i % 2 == 0 else WHITE, st())
                      for i, x in enumerate(range(0, w, 66)))
    return svg(w, h, '<rect x="14" y="30" width="%d" height="%d" rx="40" fill="#E3D6F2"/>' % (w - 28, h - 40)
               + '<rect x="14" y="20" width="%d" height="%d" rx="40" fill="%s" %s/>' % (w - 28, h - 40, CREAM, st(4))
               + '<rect x="4" y="34" width="%d" height="40" rx="20" fill="%s" %s/>' % (w - 8, "#C95F86", st(4))
               + stripes
               + '<rect x="180" y="8" width="300" height="62" rx="31" fill="%s" %s/>' % (BUTTER, st(4))
               + '<text x="330" y="52" font-family="DejaVu Sans" font-weight="bold" font-size="34" text-anchor="middle" '
                 'fill="#fff" stroke="%s" stroke-width="3" paint-order="stroke">Flowers</text>' % PLUM
               + heart(200, 40, 12, ROSE, PLUM, 2) + heart(460, 40, 12, ROSE, PLUM, 2)
               # the table the bouquet is made on
               + '<ellipse cx="330" cy="600" rx="250" ry="40" fill="%s" %s/>' % (PETAL, st(3))
               + '<ellipse cx="330" cy="590" rx="210" ry="26" fill="#fff" opacity="0.7"/>'
               + "".join(sparkle(x, y, s, BUTTER) for x, y, s in ((90, 240, 12), (570, 260, 10), (120, 520, 8), (540, 500, 9))))


def bar(w, h, fill):
    return svg(w, h, '<rect x="4" y="10" width="%d" height="%d" rx="%d" fill="%s"/>' % (w - 8, h - 14, (h - 14) // 2, "#E3D6F2")
               + '<rect x="4" y="4" width="%d" height="%d" rx="%d" fill="%s" %s/>' % (w - 8, h - 14, (h - 14) // 2, fill, st(4)))


def icon_card(inner, label):
    return svg(240, 150, '<rect x="10" y="14" width="220" height="128" rx="36" fill="%s"/>' % "#E8C9D6"
               + '<rect x="10" y="6" width="220" height="128" rx="36" fill="#fff" %s/>' % st(4)
               + inner
               + '<text x="120" y="124" font-family="DejaVu Sans" font-weight="bold" font-size="22" text-anchor="middle" '
                 'fill="%s" stroke="#fff" stroke-width="2" paint-order="stroke">%s</text>' % (PLUM, label))


def arrow(flip):
    d = "M26,10 L10,30 L26,50" if not flip else "M14,10 L30,30 L14,50"
    return svg(40, 60, '<path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>' % (d, PLUM)
               + '<path d="%s" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>' % (d, ROSE))


def yes_button():
    return svg(120, 124, '<circle cx="60" cy="65" r="54" fill="#6CC59A"/>'
               + '<circle cx="60" cy="60" r="54" fill="%s" %s/>' % (MINT, st(4))
               + '<ellipse cx="40" cy="36" rx="16" ry="9" fill="#fff" opacity="0.6"/>'
               + '<path d="M34,62 L52,80 L86,42" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>' % PLUM
               + '<path d="M34,62 L52,80 L86,42" fill="none" stroke="#fff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')


def close_button():
    return svg(80, 84, '<circle cx="40" cy="44" r="34" fill="#C95F86"/>'
               + '<circle cx="40" cy="40" r="34" fill="%s" %s/>' % (ROSE, st(4))
               + '<path d="M28,28 L52,52 M52,28 L28,52" stroke="%s" stroke-width="13" stroke-linecap="round"/>' % PLUM
               + '<path d="M28,28 L52,52 M52,28 L28,52" stroke="#fff" stroke-width="7" stroke-linecap="round"/>')


# Flowers: one bloom drawn per kind and colour; (0, 0) is the bloom's centre.

def bloom(kind, petal, shade, r=34):
    if kind == "rose":
        return ('<circle cx="0" cy="0" r="%g" fill="%s" %s/>' % (r, petal, st())
                + '<path d="M-22,-6 C-20,-26 8,-30 18,-14 C26,0 12,16 -2,14 C-14,12 -16,-2 -6,-6 C2,-8 6,0 0,4" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % shade
                + '<path d="M-30,10 Q-14,30 12,28" fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round"/>' % shade
                + '<ellipse cx="-12" cy="-18" rx="9" ry="5" fill="#fff" opacity="0.55"/>')
    if kind == "tulip":
        return ('<path d="M-26,-16 L-14,-34 L0,-18 L14,-34 L26,-16 C30,12 18,30 0,30 C-18,30 -30,12 -26,-16 Z" fill="%s" %s/>' % (petal, st())
                + '<path d="M0,-18 C-8,0 -8,18 0,30 M0,-18 C8,0 8,18 0,30" fill="none" stroke="%s" stroke-width="3.5"/>' % shade
                + '<ellipse cx="-12" cy="-4" rx="5" ry="9" fill="#fff" opacity="0.5"/>')
    if kind == "daisy":
        petals = "".join('<ellipse cx="0" cy="-20" rx="9" ry="17" fill="%s" %s transform="rotate(%d)"/>' % (petal, st(2.5), a)
                         for a in range(0, 360, 30))
        return petals + '<circle cx="0" cy="0" r="13" fill="%s" %s/>' % ("#FFC35C" if petal != "#FFE08A" else "#F29A5A", st(2.5)) \
            + '<circle cx="-4" cy="-4" r="4" fill="#fff" opacity="0.6"/>'
    if kind == "bell":
        out = []
        for dx, dy, s in ((-14, -12, 0.8), (16, -4, 0.9), (-2, 16, 1.0)):
            out.append('<g transform="translate(%g,%g) scale(%g)">' % (dx, dy, s)
                       + '<path d="M-16,-14 C-16,-26 16,-26 16,-14 L18,8 L24,16 L12,12 L6,18 L0,12 L-6,18 L-12,12 L-24,16 L-18,8 Z" fill="%s" %s/>' % (petal, st(2.5))
                       + '<path d="M-6,-14 Q-8,0 -6,10" fill="none" stroke="%s" stroke-width="3"/>' % shade
                       + "</g>")
        return "".join(out)
    # forget-me-not: a cluster of small five-petal flowers
    out = []
    for dx, dy in ((-16, -12), (14, -16), (0, 6), (-20, 16), (20, 14), (2, -30)):
        out.append(flower5(dx, dy, 10, petal, "#FFD36B", stroke=True))
    return "".join(out)


def stem_svg(kind, length):
    leaf = ('<path d="M20,%g C4,%g 0,%g 2,%g C14,%g 22,%g 20,%g Z" fill="%s" %s/>'
            % (length * 0.45, length * 0.4, length * 0.3, length * 0.22, length * 0.26, length * 0.36, length * 0.45, LEAF, st(2.5)))
    return svg(44, int(length) + 4, '<path d="M22,2 L22,%g" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % (length, PLUM)
               + '<path d="M22,2 L22,%g" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (length, LEAF_SHADE) + leaf)


def bloom_svg(kind, colour):
    petal, shade = COLOURS[colour]
    return svg(96, 96, '<g transform="translate(48,48)">%s</g>' % bloom(kind, petal, shade), "0 0 96 96")


def swatch_svg(kind, colour):
    """A colour of a kind on the stall's colour bar."""
    petal, shade = COLOURS[colour]
    return svg(108, 108, '<circle cx="54" cy="58" r="48" fill="#E8C9D6"/>'
               + '<circle cx="54" cy="54" r="48" fill="#fff" %s/>' % st(3.5)
               + '<g transform="translate(54,54) scale(1.05)">%s</g>' % bloom(kind, petal, shade))


def paper_back_svg(colour):
    paper, shade, dots = PAPERS[colour]
    pattern = "".join('<circle cx="%d" cy="%d" r="5" fill="%s" opacity="0.8"/>' % (x, y, dots)
                      for x, y in ((70, 60), (130, 40), (190, 60), (100, 110), (160, 100), (60, 150), (210, 140)))
    return svg(280, 260, '<path d="M10,30 Q140,-10 270,30 L170,250 L110,250 Z" fill="%s" %s/>' % (shade, st())
               + '<path d="M40,40 Q140,14 240,40 L160,240 L120,240 Z" fill="%s"/>' % paper + pattern)


def paper_up_svg(colour):
    paper, shade, dots = PAPERS[colour]
    ribbon = RIBBONS[colour]
    return svg(240, 220, '<path d="M10,10 Q120,54 230,10 L150,200 L90,200 Z" fill="%s" %s/>' % (paper, st())
               + '<path d="M120,40 L96,196" stroke="%s" stroke-width="3" opacity="0.8"/>' % shade
               + '<path d="M120,40 L146,196" stroke="%s" stroke-width="3" opacity="0.8"/>' % shade
               + "".join('<circle cx="%d" cy="%d" r="5" fill="%s" opacity="0.9"/>' % (x, y, dots) for x, y in ((60, 40), (170, 44), (110, 90), (140, 140), (100, 170)))
               + '<path d="M86,120 C60,96 56,140 84,132 Z M154,120 C180,96 184,140 156,132 Z" fill="%s" %s/>' % (ribbon, st(2.5))
               + '<path d="M112,130 L96,180 L108,176 L114,186 Z M128,130 L144,180 L132,176 L126,186 Z" fill="%s" %s/>' % (ribbon, st(2.5))
               + '<rect x="86" y="116" width="68" height="22" rx="11" fill="%s" %s/>' % (ribbon, st(2.5))
               + '<circle cx="120" cy="127" r="10" fill="%s" %s/>' % (ribbon, st(2.5)))


def paper_swatch_svg(colour):
    paper, shade, dots = PAPERS[colour]
    return svg(108, 108, '<circle cx="54" cy="58" r="48" fill="#E8C9D6"/>'
               + '<circle cx="54" cy="54" r="48" fill="#fff" %s/>' % st(3.5)
               + '<path d="M22,30 Q54,18 86,30 L64,88 L44,88 Z" fill="%s" %s/>' % (paper, st(3))
               + "".join('<circle cx="%d" cy="%d" r="3.5" fill="%s"/>' % (x, y, dots) for x, y in ((40, 36), (62, 34), (52, 56), (56, 76)))
               + '<path d="M40,62 C28,52 28,72 40,68 Z M68,62 C80,52 80,72 68,68 Z" fill="%s" %s/>' % (RIBBONS[colour], st(2))
               + '<circle cx="54" cy="65" r="6" fill="%s" %s/>' % (RIBBONS[colour], st(2)))


# Skeletons ---------------------------------------------------------------------------------------

def skeleton_folder(name):
    folder = os.path.join(ASSETS, "skeletons", name)
    parts = os.path.join(folder, "parts")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(parts)
    return folder, parts


def write_skeleton(folder, desc):
    with open(os.path.join(folder, "skeleton.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


STEMS = {"rose": 104, "tulip": 100, "daisy": 108, "bell": 104, "forgetmenot": 100}


def flower_skeleton(n):
    """One flower of kind n: a stem and a bloom whose colour is the skin ("01" … "05")."""
    kind = KINDS[n - 1]
    name = "park_flower%03d" % n
    folder, parts = skeleton_folder(name)
    length = STEMS[kind]
    with open(os.path.join(parts, "stem.svg"), "w") as f:
        f.write(stem_svg(kind, length))
    attachments = {"stem": {"slot": "stem", "svg": "stem.svg", "y": length / 2 + 2}}
    skins = {}
    for c in range(len(COLOURS)):
        region = "bloom" if c == 0 else "bloom_%02d" % (c + 1)
        with open(os.path.join(parts, region + ".svg"), "w") as f:
            f.write(bloom_svg(kind, c))
        attachments[region] = {"slot": "bloom", "svg": region + ".svg", "y": 0}
        if c:
            attachments[region]["skinOnly"] = True
        skins["%02d" % (c + 1)] = {"bloom": {"bloom": region}}
    desc = {"output": "game/spine/%s/%s" % (name, name), "size": [100, length + 50],
            "bones": [{"name": "root"}, {"name": "stem", "parent": "root"}, {"name": "bloom", "parent": "stem", "y": length}],
            "slots": [{"name": "stem", "bone": "stem", "attachment": "stem"}, {"name": "bloom", "bone": "bloom", "attachment": "bloom"}],
            "attachments": attachments, "skins": skins,
            "animations": {"aniIdle": {"bones": {
                "stem": {"rotate": keys("rotate", [(0, 0), (1.2, 2.5 + n * 0.3), (2.4, 0), (3.6, -2.5), (4.8, 0)])},
                "bloom": {"rotate": keys("rotate", [(0, 0), (1.2, -4), (2.4, 0), (3.6, 4), (4.8, 0)])}}}}}
    write_skeleton(folder, desc)


def paper_skeleton(name, draw, size, y):
    folder, parts = skeleton_folder(name)
    attachments, skins = {}, {}
    for c in range(len(PAPERS)):
        region = "paper" if c == 0 else "paper_%02d" % (c + 1)
        with open(os.path.join(parts, region + ".svg"), "w") as f:
            f.write(draw(c))
        attachments[region] = {"slot": "paper", "svg": region + ".svg", "y": y}
        if c:
            attachments[region]["skinOnly"] = True
        skins["%02d" % (c + 1)] = {"paper": {"paper": region}}
    desc = {"output": "game/spine/%s/%s" % (name, name), "size": list(size),
            "bones": [{"name": "root"}, {"name": "paper", "parent": "root"}],
            "slots": [{"name": "paper", "bone": "paper", "attachment": "paper"}],
            "attachments": attachments, "skins": skins,
            "animations": {"aniIdle": {"bones": {"paper": {"scale": [
                dict({"time": 0}, **EASE), dict({"time": 1.2, "x": 1.015, "y": 0.99}, **EASE), dict({"time": 2.4}, **EASE)]}}}}}
    write_skeleton(folder, desc)


def hearts_skeleton():
    """Hearts rising around the two of them ("aniidle1", once)."""
    name = "park_hearts"
    folder, parts = skeleton_folder(name)
    spots = [(-220, 40, 34, ROSE), (-120, 120, 26, BLUSH), (0, 20, 40, ROSE), (120, 100, 28, "#F7A1C0"), (220, 30, 32, ROSE),
             (-60, 220, 22, BLUSH), (70, 240, 24, ROSE)]
    bones, slots, attachments, anim = [{"name": "root"}], [], {}, {"bones": {}, "slots": {}}
    for i, (x, y, s, c) in enumerate(spots):
        b = "h%d" % i
        with open(os.path.join(parts, b + ".svg"), "w") as f:
            f.write(svg(2 * s + 12, 2 * s + 12, heart(s + 6, s + 8, s, c, PLUM, 3)
                        + '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#fff" opacity="0.6"/>' % (s * 0.6 + 6, s * 0.55 + 6, s * 0.25, s * 0.14)))
        bones.append({"name": b, "parent": "root", "x": x, "y": y})
        slots.append({"name": b, "bone": b, "attachment": b})
        attachments[b] = {"slot": b, "svg": b + ".svg"}
        t0 = 0.12 * i
        anim["bones"][b] = {
            "translate": keys("translate", [(0, 0, 0), (t0, 0, 0), (t0 + 1.6, (i % 3 - 1) * 24, 260 + 20 * (i % 2))]),
            "scale": [dict({"time": 0, "x": 0.2, "y": 0.2}, **EASE), dict({"time": t0, "x": 0.2, "y": 0.2}, **EASE),
                      dict({"time": t0 + 0.35, "x": 1.15, "y": 1.15}, **EASE), dict({"time": t0 + 0.6}, **EASE)],
            "rotate": keys("rotate", [(0, 0), (t0 + 0.8, 10 if i % 2 else -10), (t0 + 1.6, 0)])}
        anim["slots"][b] = {"color": [{"time": 0, "color": "ffffff00"}, {"time": t0, "color": "ffffff00"},
                                      {"time": t0 + 0.25, "color": "ffffffff"}, {"time": t0 + 1.2, "color": "ffffffff"},
                                      {"time": t0 + 1.6, "color": "ffffff00"}]}
    desc = {"output": "game/spine/%s/%s" % (name, name), "size": [560, 560], "bones": bones, "slots": slots,
            "attachments": attachments, "animations": {"aniidle1": anim}}
    write_skeleton(folder, desc)


# Layouts -----------------------------------------------------------------------------------------

GIRL_AT = (220, 200)
BOY_AT = (530, 200)
GIRL_SCALE = 0.62
BOY_SCALE = 0.8


def scene_layout():
    a = ART_DIR
    hot_spots = [(1, 110, 1070), (2, 660, 1060), (3, 384, 1160)]
    children = [{"type": "sprite", "name": "bg", "file": a + "/bg.png", "pos": [384, 681.5]}]
    for n, x, y in hot_spots:
        children.append({"type": "sprite", "name": "effects%03d" % n, "file": a + "/effects%03d.png" % n, "pos": [x, y],
                         "visible": False})
    children.append({"type": "sprite", "name": "bubble", "file": a + "/bubble.png", "pos": [384, 1150], "visible": False})
    children.append({"type": "layer", "name": "girlLayer", "size": [300, 600], "anchor": [0.5, 0], "pos": list(GIRL_AT),
                     "children": [
                         {"type": "sprite", "name": "girlShadow", "file": a + "/shadow.png", "pos": [150, 4]},
                         {"type": "spine", "name": "qiqiu", "skeleton": "game/spine/qiqiu/qiqiu.json", "pos": [250, 300],
                          "scale": 0.8, "animation": "aniIdle", "visible": False},
                         {"type": "spine", "name": "girl", "skeleton": "game/spine/mira/mira.json", "pos": [150, 0],
                          "scale": GIRL_SCALE, "animation": "aniIdle"},
                         {"type": "spine", "name": "dog", "skeleton": "game/spine/dog/dog.json", "pos": [268, 0],
                          "scale": 0.75, "animation": "aniIdle", "visible": False}]})
    children.append({"type": "layer", "name": "boyLayer", "size": [300, 620], "anchor": [0.5, 0], "pos": list(BOY_AT),
                     "children": [
                         {"type": "sprite", "name": "boyShadow", "file": a + "/shadow.png", "pos": [150, 4]},
                         {"type": "spine", "name": "boy", "skeleton": "game/spine/boy/boy.json", "pos": [150, 0],
                          "scale": BOY_SCALE, "animation": "aniIdle"}]})
    children.append({"type": "spine", "name": "ani_effects002", "skeleton": "game/spine/park_hearts/park_hearts.json",
                     "pos": [384, 560], "animation": "aniidle1", "loop": False, "autoPlay": False})
    children.append({"type": "sprite", "name": "love", "file": a + "/love.png", "pos": [380, 860], "visible": False})
    children.append({"type": "sprite", "name": "camera", "file": "button/camera.png", "pos": [698, 1290]})
    children.append({"type": "sprite", "name": "map", "file": "button/map.png", "pos": [70, 1290]})
    for name, picture, pos in (("frame001", "frame001.png", [232, 880]), ("frame002", "frame002.png", [520, 930])):
        children.append({"type": "sprite", "name": name, "file": a + "/" + picture, "pos": pos, "visible": False,
                         "children": [{"type": "sprite", "name": "text", "file": "game/11_ui/flower/mira005.png",
                                       "pos": [170, 92], "repeat": True}]})
    timelines = []
    for n, _, _ in hot_spots:
        node = "effects%03d" % n
        timelines.append({"node": node, "property": "Scale", "frames": [
            {"frame": 0, "x": 0.1, "y": 0.1}, {"frame": 12, "x": 1.25, "y": 1.25}, {"frame": 20, "x": 0.95, "y": 0.95},
            {"frame": 26, "x": 1, "y": 1}]})
    timelines.append({"node": "love", "property": "Scale", "frames": [
        {"frame": 30, "x": 0.2, "y": 0.2}, {"frame": 50, "x": 1.1, "y": 1.1}, {"frame": 62, "x": 0.95, "y": 0.95},
        {"frame": 74, "x": 1.08, "y": 1.08}, {"frame": 86, "x": 1, "y": 1}, {"frame": 150, "x": 1.15, "y": 1.15}]})
    timelines.append({"node": "love", "property": "Position", "frames": [
        {"frame": 30, "x": 380, "y": 820}, {"frame": 150, "x": 380, "y": 900}]})
    timelines.append({"node": "love", "property": "Alpha", "frames": [
        {"frame": 30, "value": 0}, {"frame": 44, "value": 255}, {"frame": 120, "value": 255}, {"frame": 150, "value": 0}]})
    return {"name": "03_show007",
            "root": {"type": "layer", "name": "park", "size": [768, 1363], "children": children},
            "animations": [{"name": "effect", "start": 0, "end": 26}, {"name": "love", "start": 30, "end": 150}],
            "timelines": timelines}


# Where each flower of the bouquet stands on the stall's table (skeleton name, x, y, rotation), back
# row first; the paper's back is drawn behind them all and its front over their stems.
BOUQUET = [("ani_flower005_001", -8, 120, -36), ("ani_flower004_001", 8, 120, 36), ("ani_flower003_001", -4, 122, -12),
           ("ani_flower002_001", 4, 122, 12), ("ani_flower001_001", 0, 110, 0),
           ("ani_flower004", -6, 95, -50), ("ani_flower005", 6, 95, 50), ("ani_flower002", -4, 95, -22),
           ("ani_flower003", 4, 95, 22), ("ani_flower001", 0, 92, 2)]


def stall_layout():
    s = STALL_DIR
    w, h = STALL_W, STALL_H
    flower_children = [{"type": "spine", "name": "ani_paperBack", "skeleton": "game/spine/park_paperBack/park_paperBack.json",
                        "pos": [0, 20], "skin": "01", "animation": "aniIdle"}]
    for name, x, y, rot in BOUQUET:
        kind = int(name[len("ani_flower"):len("ani_flower") + 3])
        flower_children.append({"type": "spine", "name": name, "skeleton": "game/spine/park_flower%03d/park_flower%03d.json" % (kind, kind),
                                "pos": [x, y], "rotation": rot, "skin": "01", "animation": "aniIdle"})
    flower_children.append({"type": "spine", "name": "ani_paperUp", "skeleton": "game/spine/park_paperUp/park_paperUp.json",
                            "pos": [0, 10], "skin": "01", "animation": "aniIdle"})
    tray_w, tray_h = 620, 150
    colour_layers = []
    for n in range(1, 7):
        is_paper = n == 6
        layer_name = ("paperItem%03d" if is_paper else "flowerItem%03d") % n
        sprites = []
        for c in range(len(COLOURS)):
            sprite = ("paper0%02d" if is_paper else "chrysanthemum0%02d") % (c + 1)
            picture = "%s/paper/%02d.png" % (s, c + 1) if is_paper else "%s/flower%03d/%02d.png" % (s, n, c + 1)
            sprites.append({"type": "sprite", "name": sprite, "file": picture, "pos": [70 + c * 120, 75], "repeat": True})
        colour_layers.append({"type": "layer", "name": layer_name, "size": [tray_w, tray_h], "pos": [0, 0], "children": sprites})
    items = []
    labels = ["Rose", "Tulip", "Daisy", "Bellflower", "Forget-me-not", "Paper"]
    for n in range(1, 7):
        items.append({"type": "sprite", "name": "%03d" % n, "file": "%s/kind%03d.png" % (s, n), "pos": [120 + (n - 1) * 240, 75],
                      "repeat": True})
    children = [
        {"type": "sprite", "name": "stallBg", "file": s + "/bg.png", "pos": [w / 2, h / 2]},
        {"type": "layer", "name": "flowerLayer", "size": [0, 0], "pos": [w / 2, 500], "scale": 1.2, "children": flower_children},
        {"type": "sprite", "name": "bottomBar001", "file": s + "/bottomBar001.png", "pos": [w / 2, 300],
         "children": [{"type": "layer", "name": "colourTray", "size": [tray_w, tray_h], "pos": [10, 8],
                       "children": colour_layers}]},
        {"type": "sprite", "name": "bottomBar002", "file": s + "/bottomBar002.png", "pos": [w / 2, 120],
         "children": [
             {"type": "sprite", "name": "arrowLeft", "file": s + "/arrowLeft.png", "pos": [120, 84]},
             {"type": "sprite", "name": "arrowRight", "file": s + "/arrowRight.png", "pos": [500, 84]},
             {"type": "scroll", "name": "iocnScrollView", "size": [240, 150], "pos": [190, 9], "direction": "Horizontal",
              "clip": True, "children": items}]},
        {"type": "sprite", "name": "yes", "file": s + "/yes.png", "pos": [560, 520], "visible": False},
        {"type": "sprite", "name": "close", "file": s + "/close.png", "pos": [620, 1000], "tag": 3103},
    ]
    timelines = [
        {"node": "yes", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": True, "tween": False}]},
        {"node": "yes", "property": "Scale", "frames": [{"frame": 0, "x": 0.1, "y": 0.1}, {"frame": 10, "x": 1.2, "y": 1.2},
                                                        {"frame": 16, "x": 0.92, "y": 0.92}, {"frame": 22, "x": 1, "y": 1}]},
    ]
    return {"name": "03_show008",
            "root": {"type": "layer", "name": "stall", "size": [w, h], "children": children},
            "animations": [{"name": "aniShowYes", "start": 0, "end": 22}],
            "timelines": timelines, "labels": labels}


def write_layout(name, desc):
    desc.pop("labels", None)
    with open(os.path.join(ASSETS, "layouts", name + ".layout.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


# Writing -----------------------------------------------------------------------------------------

def main():
    for owned in OWNED:
        path = os.path.join(ASSETS, owned)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)
    a, s = ART_DIR, STALL_DIR
    write_art(a + "/bg.png", park_background())
    for n in (1, 2, 3):
        write_art(a + "/effects%03d.png" % n, hot_spot(n))
    write_art(a + "/bubble.png", gift_bubble())
    write_art(a + "/love.png", love_heart())
    write_art(a + "/shadow.png", svg(220, 40, '<ellipse cx="110" cy="20" rx="104" ry="16" fill="%s" opacity="0.2"/>' % PLUM))
    write_art(a + "/frame001.png", speech_frame(True))
    write_art(a + "/frame002.png", speech_frame(False))
    write_art(s + "/bg.png", stall_background())
    write_art(s + "/bottomBar001.png", bar(640, 180, PETAL))
    write_art(s + "/bottomBar002.png", bar(620, 180, "#FFFFFF"))
    write_art(s + "/arrowLeft.png", arrow(False))
    write_art(s + "/arrowRight.png", arrow(True))
    write_art(s + "/yes.png", yes_button())
    write_art(s + "/close.png", close_button())
    labels = ["Rose", "Tulip", "Daisy", "Bellflower", "Forget-me-not", "Paper"]
    for n, kind in enumerate(KINDS, 1):
        inner = ('<g transform="translate(76,64) scale(0.8)">%s</g><g transform="translate(120,56) scale(0.95)">%s</g>'
                 '<g transform="translate(164,64) scale(0.8)">%s</g>'
                 % (bloom(kind, *COLOURS[1]), bloom(kind, *COLOURS[0]), bloom(kind, *COLOURS[4])))
        write_art(s + "/kind%03d.png" % n, icon_card(inner, labels[n - 1]))
        for c in range(len(COLOURS)):
            write_art(s + "/flower%03d/%02d.png" % (n, c + 1), swatch_svg(kind, c))
        flower_skeleton(n)
    paper_inner = ('<g transform="translate(26,12) scale(0.42)">%s</g>' % paper_up_svg(1).split("\n")[1]
                   + '<g transform="translate(114,12) scale(0.42)">%s</g>' % paper_up_svg(2).split("\n")[1])
    write_art(s + "/kind006.png", icon_card(paper_inner, labels[5]))
    for c in range(len(PAPERS)):
        write_art(s + "/paper/%02d.png" % (c + 1), paper_swatch_svg(c))
    paper_skeleton("park_paperBack", paper_back_svg, (280, 260), 130)
    paper_skeleton("park_paperUp", paper_up_svg, (240, 220), 0)
    hearts_skeleton()
    write_layout("03_show007", scene_layout())
    write_layout("03_show008", stall_layout())


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        set_assets(sys.argv[2])
        os.makedirs(os.path.join(ASSETS, "layouts"), exist_ok=True)
    elif len(sys.argv) != 1:
        print("usage: park.py [--out DIR]", file=sys.stderr)
        sys.exit(2)
    main()
