"""The map's pictures, skeletons and layouts: the town of three screens with its seven places, the
thought bubbles of Mira and Kevin, the gift diary with its gift box and nine gifts, and the photo
album, drawn in the house style (assets/ART.md).

    python3 tools/artkit/town.py

rewrites assets/art/game/map/**, assets/skeletons/{box,reward,town_*}/ and
assets/layouts/{04_mpa001,04_map002,08_photoPrame002}.layout.json. Places, bubbles and signs are
described once in PLACES below; their pictures and their layout positions come from the same rows.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from characters import (PLUM, ROSE, BLUSH, PETAL, MINT, SKY, LAV, BUTTER, PEACH, CREAM,  # noqa: E402
                        heart, sparkle)

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art", "game", "map")
SKELETONS = os.path.join(ROOT, "assets", "skeletons")
LAYOUTS = os.path.join(ROOT, "assets", "layouts")

TOWN_W, TOWN_H = 2304, 1363      # three screens wide
SCREEN_W = 768
ROSE_SHADE = "#C95F86"
MINT_SHADE = "#86C9AE"
SKY_SHADE = "#7FB6DC"
LAV_SHADE = "#A993D6"
PEACH_SHADE = "#E8A47F"
BUTTER_SHADE = "#E9C970"
GRASS = "#BDEBC9"
GRASS_DARK = "#9ED9B2"
PATH = "#FCE8D5"
FONT = "DejaVu Sans"

written = []


def svg(w, h, body, view=None):
    vb = view or (0, 0, w, h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %s %s">\n%s\n</svg>\n'
            % (round(w), round(h), vb[0], vb[1], vb[2], vb[3], body))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    written.append(os.path.relpath(path, ROOT))


def art(rel, w, h, body, view=None):
    write(os.path.join(ART, rel), svg(w, h, body, view))


def shade(x, y, w, h, r, fill):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x, y, w, h, r, fill)


def box(x, y, w, h, r, fill, sw=3):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%g" '
            'stroke-linejoin="round"/>' % (x, y, w, h, r, fill, PLUM, sw))


def shine(cx, cy, rx, ry, rot=-30):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" opacity="0.55" transform="rotate(%g %g %g)"/>'
            % (cx, cy, rx, ry, rot, cx, cy))


def text(x, y, size, words, fill="#FFFFFF", anchor="middle"):
    return ('<text x="%g" y="%g" font-family="%s" font-weight="bold" font-size="%g" text-anchor="%s" '
            'fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke">%s</text>'
            % (x, y, FONT, size, anchor, fill, PLUM, max(2, size / 12 * 2), words))


def path(d, fill, sw=3, extra=""):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"%s/>'
            % (d, fill, PLUM, sw, extra))


def circle(cx, cy, r, fill, sw=3):
    return '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>' % (cx, cy, r, fill, PLUM, sw)


def ellipse(cx, cy, rx, ry, fill, sw=3):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
            % (cx, cy, rx, ry, fill, PLUM, sw))


def ground_shadow(cx, cy, rx, ry=None):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.2"/>' % (cx, cy, rx, ry or rx * 0.16, PLUM)


# Icons: what each activity is about, in a 100 x 100 box centred on (0, 0) -------------------------

def icon_spa():
    # a rolled towel with a drop of water and bubbles
    return (ellipse(-6, 16, 40, 22, SKY) + ellipse(-6, 10, 40, 22, "#FFFFFF")
            + '<path d="M-42,10 Q-6,30 30,10" fill="none" stroke="%s" stroke-width="3"/>' % PLUM
            + path("M22,-44 C34,-26 40,-16 40,-8 C40,4 32,10 22,10 C12,10 4,4 4,-8 C4,-16 10,-26 22,-44 Z", SKY)
            + shine(16, -12, 5, 8, 0) + circle(-30, -22, 9, "#FFFFFF", 2.5) + circle(-14, -36, 6, "#FFFFFF", 2.5))


def icon_makeup():
    # a lipstick beside a compact with a heart
    return (box(-40, -10, 26, 48, 5, LAV) + path("M-38,-10 L-38,-34 Q-27,-48 -16,-34 L-16,-10 Z", ROSE)
            + ellipse(18, 16, 28, 24, BLUSH) + ellipse(18, 10, 24, 18, "#FFFFFF") + heart(18, 10, 11, ROSE, PLUM, 2)
            + sparkle(34, -30, 9, BUTTER))


def icon_dress():
    # a little dress on a hanger
    return (path("M-8,-46 Q0,-54 8,-46", "none") + '<line x1="0" y1="-46" x2="0" y2="-38" stroke="%s" stroke-width="3"/>' % PLUM
            + path("M-14,-38 L14,-38 L20,-14 L40,40 L-40,40 L-20,-14 Z", ROSE)
            + path("M-20,-14 L20,-14", "none") + heart(0, -26, 7, "#FFFFFF", PLUM, 2)
            + '<path d="M-30,26 Q-20,34 -10,26 Q0,34 10,26 Q20,34 30,26" fill="none" stroke="%s" stroke-width="2.5"/>' % PLUM)


def icon_cinema():
    # a striped popcorn box in front of a clapper
    return (box(-44, -40, 60, 40, 5, LAV) + path("M-44,-40 L16,-40 L12,-52 L-48,-52 Z", "#FFFFFF")
            + path("M-8,-6 L44,-6 L36,44 L0,44 Z", "#FFFFFF")
            + path("M8,-6 L12,44 L22,44 L24,-6 Z", ROSE, 0)
            + path("M-8,-6 L44,-6 L36,44 L0,44 Z", "none")
            + circle(4, -12, 9, BUTTER, 2.5) + circle(20, -16, 10, BUTTER, 2.5) + circle(36, -11, 8, BUTTER, 2.5))


def icon_coffee():
    # a cup with a heart of foam and steam
    return (path("M-34,-10 L30,-10 L24,36 Q20,44 -2,44 Q-24,44 -28,36 Z", PEACH)
            + path("M30,0 Q50,0 48,14 Q46,26 26,26", "none") + ellipse(-2, -10, 32, 8, "#B07B5A", 2.5)
            + heart(-2, -10, 8, "#FFFFFF", PLUM, 1.5)
            + '<path d="M-14,-22 Q-22,-32 -14,-42 M6,-24 Q-2,-36 8,-48" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % PLUM)


def icon_park():
    # a round tree and a heart balloon
    return ('<rect x="-28" y="6" width="12" height="38" rx="4" fill="#C69774" stroke="%s" stroke-width="3"/>' % PLUM
            + circle(-22, -14, 28, MINT) + shine(-32, -26, 9, 5)
            + '<path d="M28,2 Q22,24 30,44" fill="none" stroke="%s" stroke-width="2.5"/>' % PLUM
            + heart(28, -18, 20, ROSE, PLUM, 3))


def icon_story():
    # an open book with a heart
    return (path("M-46,-30 Q-24,-40 0,-28 L0,36 Q-24,24 -46,34 Z", "#FFFFFF")
            + path("M46,-30 Q24,-40 0,-28 L0,36 Q24,24 46,34 Z", "#FFFFFF")
            + heart(0, -44, 12, ROSE, PLUM, 2.5)
            + '<path d="M-36,-14 Q-20,-20 -8,-14 M-36,0 Q-20,-6 -8,0 M36,-14 Q20,-20 8,-14 M36,0 Q20,-6 8,0" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % PLUM)


# The places ------------------------------------------------------------------------------------
# name, picture node, go to, centre in the town (y up), wall, roof, sign word, sign colour, icon,
# skeleton node (the building's idle animation) or None.
PLACES = [
    ("dressup001", 4, (300, 840), BLUSH, ROSE, "SHOP", ROSE, icon_dress, "ani_dressup"),
    ("story", 9, (620, 540), CREAM, LAV, "STORY", LAV_SHADE, icon_story, None),
    ("spa001", 2, (960, 860), "#E6F4FC", SKY, "SPA", SKY_SHADE, icon_spa, "ani_spa"),
    ("makeup001", 3, (1250, 540), PETAL, LAV, "SALON", ROSE_SHADE, icon_makeup, "ani_makeup"),
    ("movie001", 5, (1560, 870), LAV, "#8E7CC3", "CINEMA", "#8E7CC3", icon_cinema, "ani_movie"),
    ("coffee001", 6, (1860, 540), "#FFF1E0", PEACH, "CAFE", PEACH_SHADE, icon_coffee, "ani_coffee"),
    ("park001", 7, (2110, 850), None, None, "PARK", MINT_SHADE, icon_park, "ani_park"),
]
PLACE_W, PLACE_H = 300, 320
# Bubble numbers 2 ... 7 are game numbers; picture n is the suggestion of game n + 1.
BUBBLE_ICONS = {1: icon_spa, 2: icon_makeup, 3: icon_dress, 4: icon_cinema, 5: icon_coffee, 6: icon_park}


def building(wall, roof, sign, sign_colour, icon, kind):
    """A place picture of PLACE_W x PLACE_H, standing on its bottom edge."""
    w, h = PLACE_W, PLACE_H
    out = [ground_shadow(w / 2, h - 10, 130, 14)]
    bx, by, bw, bh = 40, 120, 220, 186
    out.append(shade(bx, by + 6, bw, bh, 14, "#E9D4DC"))
    out.append(box(bx, by, bw, bh, 14, wall))
    # roof
    if kind == "story":
        out.append(path("M24,128 L150,36 L276,128 Z", roof))
        out.append('<rect x="138" y="12" width="24" height="34" rx="4" fill="%s" stroke="%s" stroke-width="3"/>' % (BUTTER, PLUM))
        out.append(heart(150, 84, 16, ROSE, PLUM, 2.5))
    elif kind == "movie001":
        out.append(box(28, 84, 244, 50, 12, roof))
        for i in range(7):
            out.append(circle(52 + i * 33, 109, 7, BUTTER, 2))
    elif kind == "coffee001":
        out.append(path("M30,124 Q150,60 270,124 Z", roof))
        for i in range(6):
            x0 = 36 + i * 39
            out.append(path("M%d,124 L%d,148 Q%d,160 %d,148 L%d,124 Z" % (x0, x0, x0 + 19, x0 + 39, x0 + 39),
                            "#FFFFFF" if i % 2 else ROSE, 2.5))
    elif kind == "spa001":
        out.append(path("M28,126 Q150,40 272,126 Z", roof))
        out.append('<path d="M120,40 Q110,24 122,10 M150,36 Q140,18 152,2 M180,40 Q170,24 182,10" fill="none" '
                   'stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>')
        out.append('<path d="M120,40 Q110,24 122,10 M150,36 Q140,18 152,2 M180,40 Q170,24 182,10" fill="none" '
                   'stroke="%s" stroke-width="2" stroke-linecap="round" opacity="0.5"/>' % PLUM)
    elif kind == "makeup001":
        out.append(path("M24,128 L60,60 L240,60 L276,128 Z", roof))
        for i in range(5):
            out.append(heart(84 + i * 33, 96, 9, "#FFFFFF", PLUM, 1.5))
    else:  # the shop
        out.append(path("M24,128 L150,50 L276,128 Z", roof))
        out.append(circle(150, 98, 18, "#FFFFFF", 2.5))
        out.append(heart(150, 98, 10, ROSE, PLUM, 2))
    # windows and door
    out.append(box(62, 196, 58, 56, 10, "#DFF1FC", 2.5))
    out.append(shine(80, 212, 10, 5))
    out.append(box(180, 196, 58, 56, 10, "#DFF1FC", 2.5))
    out.append(shine(198, 212, 10, 5))
    out.append(path("M126,306 L126,232 Q150,210 174,232 L174,306 Z", sign_colour))
    out.append(circle(164, 272, 4, BUTTER, 2))
    # sign board
    out.append(shade(80, 146, 140, 44, 20, sign_colour))
    out.append(box(80, 140, 140, 44, 20, "#FFFFFF"))
    out.append(text(150, 173, 26 if len(sign) <= 5 else 22, sign, sign_colour))
    # the activity's badge on the wall's corner (a swaying sign skeleton stands there on the others)
    if kind == "story":
        out.append(circle(256, 178, 34, "#FFFFFF"))
        out.append('<g transform="translate(256,178) scale(0.5)">%s</g>' % icon())
    return "\n".join(out)


def park_picture(icon):
    w, h = PLACE_W, PLACE_H
    out = [ground_shadow(w / 2, h - 12, 140, 16)]
    # hedge and gate arch
    out.append(ellipse(60, 250, 56, 40, MINT))
    out.append(ellipse(240, 250, 56, 40, MINT))
    out.append(shine(44, 232, 14, 7))
    out.append(shine(224, 232, 14, 7))
    out.append(path("M70,306 L70,150 Q150,60 230,150 L230,306 L206,306 L206,156 Q150,96 94,156 L94,306 Z", "#FFFFFF"))
    for x0, y0 in ((92, 118), (150, 92), (208, 118), (120, 100), (180, 100)):
        out.append(heart(x0, y0, 10, ROSE, PLUM, 2))
    # the sign over the arch
    out.append(shade(90, 52, 120, 42, 20, MINT_SHADE))
    out.append(box(90, 46, 120, 42, 20, "#FFFFFF"))
    out.append(text(150, 78, 26, "PARK", MINT_SHADE))
    # a path through the gate and a tree and fountain beyond
    out.append(path("M112,306 Q130,240 150,200 Q170,240 188,306 Z", PATH, 2.5))
    out.append(ellipse(150, 190, 30, 10, SKY, 2.5))
    out.append('<path d="M150,188 Q140,160 128,180 M150,188 Q160,160 172,180 M150,188 L150,164" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % SKY_SHADE)
    # flowers in the hedge
    for x0, y0, c in ((40, 246, ROSE), (76, 262, BUTTER), (226, 244, LAV), (256, 264, ROSE)):
        out.append(circle(x0, y0, 6, c, 2))
    return "\n".join(out)


def draw_places():
    for name, _, _, wall, roof, sign, colour, icon, _ in PLACES:
        body = park_picture(icon) if name == "park001" else building(wall, roof, sign, colour, icon, name)
        art("place/%s.svg" % name, PLACE_W, PLACE_H, body)


# The town background ---------------------------------------------------------------------------

def town_body():
    w, h = TOWN_W, TOWN_H
    out = ['<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#BFE3F8"/><stop offset="0.7" stop-color="#FDE0EA"/></linearGradient></defs>',
           '<rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>' % (w, 620)]
    # clouds
    for cx, cy, s in ((160, 260, 1.0), (620, 200, 0.8), (1050, 300, 1.1), (1500, 190, 0.9), (1900, 280, 1.0), (2250, 210, 0.7)):
        out.append('<g transform="translate(%g,%g) scale(%g)" opacity="0.95">' % (cx, cy, s)
                   + '<path d="M-70,20 Q-80,-10 -46,-14 Q-40,-44 -6,-38 Q14,-62 42,-36 Q78,-36 74,-4 Q96,8 74,22 Z" '
                   'fill="#FFFFFF" stroke="#C9BCD6" stroke-width="3" stroke-linejoin="round"/></g>')
    out.append(sparkle(420, 330, 14, "#FFFFFF"))
    out.append(sparkle(1290, 240, 12, "#FFFFFF"))
    out.append(sparkle(2060, 360, 14, "#FFFFFF"))
    # far hills
    far = "M0,560 " + " ".join("Q%d,%d %d,560" % (x + 144, 470 if (x // 288) % 2 else 500, x + 288) for x in range(0, w, 288))
    out.append('<path d="%s L%d,700 L0,700 Z" fill="#CDEFD9" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (far, w, MINT_SHADE))
    near = "M0,620 " + " ".join("Q%d,%d %d,620" % (x + 192, 560 if (x // 384) % 2 else 590, x + 384) for x in range(0, w, 384))
    out.append('<path d="%s L%d,%d L0,%d Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (near, w, h, h, GRASS, MINT_SHADE))
    # the lower meadow
    out.append('<path d="M0,1010 Q576,960 1152,1010 Q1728,1060 2304,1000 L2304,1363 L0,1363 Z" fill="%s"/>' % GRASS_DARK)
    # the main road along the town and the paths up to the back-row places
    out.append('<path d="M-10,930 Q576,860 1152,920 Q1728,980 2314,900 L2314,990 Q1728,1070 1152,1010 Q576,950 -10,1020 Z" '
               'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (PATH, PEACH_SHADE))
    out.append('<path d="M-10,975 Q576,905 1152,965 Q1728,1025 2314,945" fill="none" stroke="#FFFFFF" '
               'stroke-width="6" stroke-dasharray="26 22" stroke-linecap="round"/>')
    for name, _, (cx, cy), *_ in PLACES:
        top = TOWN_H - cy + PLACE_H / 2 - 14
        if cy > 700:  # back row: a path down to the road
            out.append('<path d="M%g,%g L%g,%g L%g,%g L%g,%g Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
                       % (cx - 26, top, cx + 26, top, cx + 50, 925, cx - 50, 925, PATH, PEACH_SHADE))
    # trees and bushes between the places
    trees = [(90, 640), (470, 660), (780, 640), (1100, 650), (1400, 660), (1720, 640), (2000, 650), (2260, 640),
             (30, 1180), (700, 1200), (1000, 1130), (1420, 1210), (1700, 1140), (2230, 1190)]
    for tx, ty in trees:
        out.append(ground_shadow(tx, ty + 4, 34, 7))
        out.append('<rect x="%g" y="%g" width="14" height="40" rx="5" fill="#C69774" stroke="%s" stroke-width="3"/>' % (tx - 7, ty - 38, PLUM))
        out.append(circle(tx, ty - 64, 36, MINT))
        out.append(shine(tx - 12, ty - 80, 12, 6))
    # flowers in the grass
    colours = [ROSE, BUTTER, LAV, "#FFFFFF", SKY]
    for i in range(90):
        fx = (i * 263) % w
        fy = 1040 + (i * 97) % 300 if i % 3 else 660 + (i * 53) % 200
        out.append('<circle cx="%d" cy="%d" r="5" fill="%s" stroke="%s" stroke-width="1.5"/>' % (fx, fy, colours[i % 5], PLUM))
    # a small pond by the spa and a bench by the park
    out.append(ellipse(820, 1230, 120, 40, SKY))
    out.append(shine(780, 1220, 40, 8, 0))
    out.append(box(1980, 1060, 110, 18, 8, PEACH))
    out.append('<path d="M1996,1078 L1996,1100 M2074,1078 L2074,1100" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % PLUM)
    return "\n".join(out)


def draw_town():
    body = town_body()
    for i in range(3):
        art("town/town%03d.svg" % (i + 1), SCREEN_W, TOWN_H, body, (i * SCREEN_W, 0, SCREEN_W, TOWN_H))


# Bubbles, buttons and marks ----------------------------------------------------------------------

def draw_bubbles():
    for n, icon in BUBBLE_ICONS.items():
        body = ('<circle cx="34" cy="196" r="9" fill="#FFFFFF" stroke="%s" stroke-width="3"/>'
                '<circle cx="56" cy="172" r="14" fill="#FFFFFF" stroke="%s" stroke-width="3"/>' % (PLUM, PLUM)
                + '<path d="M40,92 Q34,40 86,34 Q104,6 140,18 Q176,2 196,36 Q238,42 230,88 Q244,128 206,146 '
                  'Q190,176 150,164 Q120,182 92,160 Q48,162 52,128 Q28,112 40,92 Z" fill="#FFFFFF" stroke="%s" '
                  'stroke-width="4" stroke-linejoin="round"/>' % PLUM
                + shine(84, 60, 18, 8)
                + '<g transform="translate(138,94) scale(0.9)">%s</g>' % icon())
        art("bubble/bubble%03d.svg" % n, 250, 210, body)


def round_button(fill, fill_shade, icon):
    return ('<circle cx="50" cy="54" r="44" fill="%s"/>' % fill_shade + circle(50, 49, 44, fill, 4)
            + shine(34, 28, 15, 8) + icon)


def draw_buttons():
    diary = ('<path d="M26,28 L70,24 Q78,24 78,32 L78,74 Q78,80 70,80 L26,80 Z" fill="#FFFFFF" stroke="%s" '
             'stroke-width="3" stroke-linejoin="round"/>' % PLUM
             + '<path d="M26,28 L26,80" stroke="%s" stroke-width="3"/>' % PLUM
             + heart(53, 50, 13, ROSE, PLUM, 2.5)
             + '<rect x="20" y="34" width="12" height="8" rx="3" fill="%s" stroke="%s" stroke-width="2"/>' % (BUTTER, PLUM)
             + '<rect x="20" y="62" width="12" height="8" rx="3" fill="%s" stroke="%s" stroke-width="2"/>' % (BUTTER, PLUM))
    art("ui/diary.svg", 100, 104, round_button(PEACH, PEACH_SHADE, diary))
    album = (box(28, 20, 44, 64, 10, "#FFFFFF", 3) + box(34, 28, 32, 42, 4, SKY, 2)
             + heart(50, 48, 9, ROSE, PLUM, 2) + circle(50, 77, 3.5, PLUM, 0))
    art("ui/album.svg", 100, 104, round_button(LAV, LAV_SHADE, album))
    close = ('<path d="M34,34 L66,66 M66,34 L34,66" stroke="%s" stroke-width="16" stroke-linecap="round"/>'
             '<path d="M34,34 L66,66 M66,34 L34,66" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round"/>' % PLUM)
    art("ui/close.svg", 100, 104, round_button(ROSE, ROSE_SHADE, close))
    # the story house's floating heart (the map's looping "story" animation moves it)
    art("ui/storyMark.svg", 90, 90, heart(45, 48, 38, ROSE, PLUM, 3) + shine(30, 32, 10, 5) + sparkle(74, 18, 10, BUTTER))
    # small round buttons of the album
    trash = ('<path d="M30,38 L70,38 L66,80 Q65,84 60,84 L40,84 Q35,84 34,80 Z" fill="#FFFFFF" stroke="%s" '
             'stroke-width="3" stroke-linejoin="round"/>' % PLUM
             + '<rect x="24" y="28" width="52" height="10" rx="4" fill="#FFFFFF" stroke="%s" stroke-width="3"/>' % PLUM
             + '<rect x="42" y="20" width="16" height="8" rx="3" fill="#FFFFFF" stroke="%s" stroke-width="3"/>' % PLUM
             + '<path d="M43,48 L44,74 M57,48 L56,74" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % PLUM)
    art("album/trashCan.svg", 100, 104, round_button(SKY, SKY_SHADE, trash))
    share = (circle(32, 52, 9, "#FFFFFF") + circle(68, 32, 9, "#FFFFFF") + circle(68, 72, 9, "#FFFFFF")
             + '<path d="M40,48 L60,36 M40,56 L60,68" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % PLUM)
    art("album/share.svg", 100, 104, round_button(MINT, MINT_SHADE, share))
    art("album/like.svg", 60, 56, heart(30, 30, 26, ROSE, PLUM, 3) + shine(20, 20, 6, 3))


# The diary -------------------------------------------------------------------------------------

DIARY_W, DIARY_H = 700, 1000
# Gifts 1 ... 9: a picture each (what a boy gives on the way to love), its place on the page (y up,
# in the page layer of 600 x 620 whose origin is the layer's lower left).
GIFT_LAYER = (84, 330, 600, 620)


def gift_pictures():
    g = {}
    g[1] = (140, 140, ellipse(70, 96, 46, 36, "#D9A77E") + circle(70, 50, 32, "#D9A77E") + circle(44, 26, 12, "#D9A77E")
            + circle(96, 26, 12, "#D9A77E") + ellipse(70, 60, 13, 10, "#F3D3B5", 2.5) + circle(60, 44, 4, PLUM, 0)
            + circle(80, 44, 4, PLUM, 0) + heart(70, 100, 14, ROSE, PLUM, 2.5))          # a teddy bear
    g[2] = (140, 150, path("M50,80 L70,140 L90,80 Z", MINT) + circle(46, 56, 22, ROSE) + circle(94, 56, 22, LAV)
            + circle(70, 38, 24, BUTTER) + circle(70, 38, 8, PEACH, 2) + circle(46, 56, 7, "#FFFFFF", 2)
            + circle(94, 56, 7, "#FFFFFF", 2) + path("M58,110 Q70,100 82,110 L78,120 L62,120 Z", ROSE, 2.5))  # flowers
    g[3] = (140, 130, path("M70,64 Q30,24 16,50 Q8,78 70,64 Z", ROSE) + path("M70,64 Q110,24 124,50 Q132,78 70,64 Z", ROSE)
            + path("M66,68 L44,116 L58,110 L64,122 Z", ROSE_SHADE) + path("M74,68 L96,116 L82,110 L76,122 Z", ROSE_SHADE)
            + circle(70, 64, 12, BLUSH))                                                      # a ribbon
    g[4] = (130, 150, path("M26,80 L104,80 L94,136 L36,136 Z", LAV)
            + path("M20,80 Q20,40 65,40 Q110,40 110,80 Z", "#FFFFFF") + circle(65, 30, 10, ROSE)
            + '<path d="M40,92 L44,130 M65,92 L65,130 M90,92 L86,130" stroke="%s" stroke-width="2.5"/>' % PLUM)  # cupcake
    g[5] = (140, 140, '<path d="M22,20 Q70,100 118,20" fill="none" stroke="%s" stroke-width="5"/>' % BUTTER_SHADE
            + '<path d="M22,20 Q70,100 118,20" fill="none" stroke="%s" stroke-width="2" opacity="0.6"/>' % PLUM
            + '<path transform="translate(70,92)" d="M0,-34 L9,-11 L33,-10 L14,5 L21,29 L0,15 L-21,29 L-14,5 L-33,-10 L-9,-11 Z" '
              'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (BUTTER, PLUM))  # a star necklace
    g[6] = (130, 140, '<path d="M65,14 L65,40" stroke="%s" stroke-width="4"/>' % BUTTER_SHADE + circle(65, 12, 8, "none", 3)
            + heart(65, 86, 46, BUTTER, PLUM, 3) + heart(65, 84, 26, ROSE, PLUM, 2.5) + shine(46, 66, 8, 4))  # a locket
    g[7] = (150, 110, box(14, 14, 122, 82, 10, "#FFFFFF") + path("M14,22 L75,62 L136,22", "none")
            + heart(75, 66, 16, ROSE, PLUM, 2.5))                                             # a love letter
    g[8] = (130, 140, ellipse(65, 92, 40, 38, "none", 0)
            + '<circle cx="65" cy="92" r="36" fill="none" stroke="%s" stroke-width="14"/>' % PLUM
            + '<circle cx="65" cy="92" r="36" fill="none" stroke="%s" stroke-width="8"/>' % BUTTER
            + path("M45,50 L65,24 L85,50 L65,64 Z", SKY) + shine(58, 38, 6, 3))              # a ring
    g[9] = (150, 120, path("M20,100 L14,34 L48,64 L75,18 L102,64 L136,34 L130,100 Z", BUTTER)
            + box(20, 94, 110, 18, 6, BUTTER_SHADE) + circle(75, 58, 9, ROSE, 2.5) + circle(40, 76, 6, SKY, 2)
            + circle(110, 76, 6, LAV, 2) + sparkle(136, 14, 10, "#FFFFFF"))                   # a tiara
    return g


# Default places of the gifts on the page layer (y up).
GIFT_PLACES = {1: (100, 520), 2: (300, 520), 3: (500, 520), 4: (100, 330), 5: (300, 330), 6: (500, 330),
               7: (110, 120), 8: (300, 120), 9: (490, 120)}


def draw_diary():
    w, h = DIARY_W, DIARY_H
    page = [shade(10, 24, w - 20, h - 30, 40, ROSE_SHADE), box(10, 14, w - 20, h - 30, 40, ROSE, 4),
            box(36, 40, w - 72, h - 84, 28, CREAM, 3),
            '<path d="M350,44 L350,%d" stroke="%s" stroke-width="2" stroke-dasharray="10 8" opacity="0.5"/>' % (h - 46, PLUM)]
    for y in range(160, h - 60, 64):
        page.append('<path d="M70,%d L630,%d" stroke="#F3C6D6" stroke-width="2"/>' % (y, y))
    page.append(shade(200, -2 + 16, 300, 70, 35, ROSE_SHADE))
    page.append(box(200, 4, 300, 66, 33, "#FFFFFF", 4))
    page.append(text(350, 50, 38, "My Gifts", ROSE))
    for x0, y0 in ((70, 100), (630, 100), (70, 900), (630, 900)):
        page.append(heart(x0, y0, 12, BLUSH, PLUM, 2))
    art("diary/page.svg", w, h, "\n".join(page))
    for n, (gw, gh, body) in gift_pictures().items():
        art("diary/gift%03d.svg" % n, gw, gh, body)
    # the heart that shows the level of the next gift
    art("diary/heart.svg", 150, 140, heart(75, 74, 64, ROSE, PLUM, 4) + shine(48, 46, 14, 7) + sparkle(128, 20, 12, BUTTER))


def draw_album():
    w, h = 700, 1120
    page = [shade(10, 24, w - 20, h - 30, 44, LAV_SHADE), box(10, 14, w - 20, h - 30, 44, LAV, 4),
            box(36, 130, w - 72, h - 176, 28, CREAM, 3),
            shade(190, 26, 320, 74, 37, LAV_SHADE), box(190, 18, 320, 74, 37, "#FFFFFF", 4),
            text(350, 68, 40, "My Album", LAV_SHADE)]
    for x0 in (90, 610):
        page.append(heart(x0, 70, 14, BLUSH, PLUM, 2))
    art("album/page.svg", w, h, "\n".join(page))
    # an item's frame (the photo sits in its window) and the placeholder shown without a photo
    frame = [ground_shadow(170, 534, 150, 10), shade(12, 16, 316, 512, 18, "#E7D9E5"), box(12, 10, 316, 512, 18, "#FFFFFF", 3)]
    art("album/frame.svg", 340, 540, "\n".join(frame))
    placeholder = ['<rect x="0" y="0" width="280" height="460" rx="8" fill="%s"/>' % PETAL,
                   box(90, 170, 100, 76, 16, "#FFFFFF", 3), circle(140, 208, 22, SKY, 3), circle(140, 208, 9, "#FFFFFF", 2),
                   '<rect x="110" y="160" width="30" height="12" rx="4" fill="#FFFFFF" stroke="%s" stroke-width="3"/>' % PLUM,
                   text(140, 300, 24, "No photo yet", ROSE)]
    art("album/picture.svg", 280, 460, "\n".join(placeholder))


# Skeletons -------------------------------------------------------------------------------------

def curve(times):
    return [dict(t, curve=0.25, c2=0, c3=0.75, c4=1) for t in times]


def write_skeleton(folder, desc, parts):
    base = os.path.join(SKELETONS, folder)
    for name, (pw, ph, body) in parts.items():
        write(os.path.join(base, "parts", name + ".svg"), svg(pw, ph, body))
    write(os.path.join(base, "skeleton.json"), json.dumps(desc, indent=1) + "\n")


def gift_box_parts():
    return {
        "shadow": (180, 40, ground_shadow(90, 20, 80, 14)),
        "boxBody": (180, 130, shade(14, 22, 152, 104, 14, ROSE_SHADE) + box(14, 14, 152, 104, 14, ROSE, 4)
                    + '<rect x="76" y="14" width="28" height="104" fill="%s" stroke="%s" stroke-width="3"/>' % (BUTTER, PLUM)
                    + heart(52, 66, 12, "#FFFFFF", PLUM, 2) + heart(130, 66, 12, "#FFFFFF", PLUM, 2)),
        "boxLid": (200, 110, box(8, 44, 184, 50, 14, BLUSH, 4)
                   + '<rect x="84" y="44" width="32" height="50" fill="%s" stroke="%s" stroke-width="3"/>' % (BUTTER, PLUM)
                   + path("M100,46 Q60,0 42,22 Q30,46 100,46 Z", BUTTER) + path("M100,46 Q140,0 158,22 Q170,46 100,46 Z", BUTTER)
                   + circle(100, 44, 10, BUTTER_SHADE, 3) + shine(40, 58, 16, 5, 0)),
        "glow": (220, 220, '<circle cx="110" cy="110" r="100" fill="%s" opacity="0.45"/>' % BUTTER
                 + sparkle(40, 50, 16, "#FFFFFF") + sparkle(180, 70, 12, "#FFFFFF") + sparkle(160, 180, 14, "#FFFFFF")),
    }


def gift_box_skeleton(output):
    bones = [{"name": "root"}, {"name": "body", "parent": "root", "y": 8},
             {"name": "lid", "parent": "body", "y": 100}, {"name": "glow", "parent": "root", "y": 90}]
    slots = [{"name": "glow", "bone": "glow", "attachment": "glow", "color": "ffffff00"},
             {"name": "shadow", "bone": "root", "attachment": "shadow"},
             {"name": "boxBody", "bone": "body", "attachment": "boxBody"},
             {"name": "boxLid", "bone": "lid", "attachment": "boxLid"}]
    attachments = {"shadow": {"slot": "shadow", "svg": "shadow.svg", "x": 0, "y": 0},
                   "boxBody": {"slot": "boxBody", "svg": "boxBody.svg", "x": 0, "y": 58},
                   "boxLid": {"slot": "boxLid", "svg": "boxLid.svg", "x": 0, "y": 6},
                   "glow": {"slot": "glow", "svg": "glow.svg", "x": 0, "y": 0}}
    idle = {"bones": {"body": {"scale": curve([{"time": 0, "x": 1, "y": 1}, {"time": 0.8, "x": 1.03, "y": 0.97},
                                               {"time": 1.6, "x": 1, "y": 1}])}}}
    standby = {"bones": {"body": {"rotate": curve([{"time": 0, "angle": 0}, {"time": 0.1, "angle": 6}, {"time": 0.2, "angle": -6},
                                                   {"time": 0.3, "angle": 5}, {"time": 0.4, "angle": 0}, {"time": 1.2, "angle": 0}]),
                                      "scale": curve([{"time": 0, "x": 1, "y": 1}, {"time": 0.2, "x": 1.08, "y": 0.94},
                                                      {"time": 0.4, "x": 1, "y": 1}, {"time": 1.2, "x": 1, "y": 1}])},
                         "lid": {"translate": curve([{"time": 0, "x": 0, "y": 0}, {"time": 0.15, "x": 0, "y": 12},
                                                     {"time": 0.3, "x": 0, "y": 0}, {"time": 1.2, "x": 0, "y": 0}])}},
               "slots": {"glow": {"color": [{"time": 0, "color": "ffffff40"}, {"time": 0.6, "color": "ffffffa0"},
                                            {"time": 1.2, "color": "ffffff40"}]}}}
    jump = {"bones": {"body": {"scale": curve([{"time": 0, "x": 1, "y": 1}, {"time": 0.15, "x": 1.2, "y": 0.8},
                                               {"time": 0.35, "x": 0.9, "y": 1.15}, {"time": 0.6, "x": 1, "y": 1}])},
                      "lid": {"translate": curve([{"time": 0, "x": 0, "y": 0}, {"time": 0.2, "x": 0, "y": 0},
                                                  {"time": 0.45, "x": 30, "y": 110}, {"time": 0.9, "x": 0, "y": 0}]),
                              "rotate": curve([{"time": 0.2, "angle": 0}, {"time": 0.45, "angle": -35}, {"time": 0.9, "angle": 0}])}},
            "slots": {"glow": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.4, "color": "ffffffff"},
                                         {"time": 0.9, "color": "ffffff00"}]}}}
    return {"output": output, "size": [240, 260], "bones": bones, "slots": slots, "attachments": attachments,
            "animations": {"aniIdle": idle, "aniStandby": standby, "aniJump": jump}}


def draw_skeletons():
    parts = gift_box_parts()
    write_skeleton("box", gift_box_skeleton("game/spine/box/box"), parts)
    reward = gift_box_skeleton("game/skeleton/box/reward")
    reward["animations"] = {"aniIdle": reward["animations"]["aniStandby"]}
    write_skeleton("reward", reward, parts)
    # a sign on each building that sways, and hops when the building is chosen to play
    for name, _, _, _, _, _, colour, icon, node in PLACES:
        if not node:
            continue
        short = node[len("ani_"):]
        sign = (circle(60, 60, 50, "#FFFFFF", 4) + '<circle cx="60" cy="60" r="42" fill="none" stroke="%s" stroke-width="4"/>' % colour
                + '<g transform="translate(60,62) scale(0.7)">%s</g>' % icon())
        spark = (50, 50, sparkle(25, 25, 22, BUTTER) + '<path transform="translate(25,25) scale(2.2)" d="M0,-10 Q1.5,-1.5 10,0 '
                 'Q1.5,1.5 0,10 Q-1.5,1.5 -10,0 Q-1.5,-1.5 0,-10 Z" fill="none" stroke="%s" stroke-width="1.2"/>' % PLUM)
        desc = {"output": "game/spine/town/%s" % short, "size": [160, 170],
                "bones": [{"name": "root"}, {"name": "sign", "parent": "root", "y": 60},
                          {"name": "spark", "parent": "sign", "x": 46, "y": 46}],
                "slots": [{"name": "sign", "bone": "sign", "attachment": "sign"},
                          {"name": "spark", "bone": "spark", "attachment": "spark", "color": "ffffff00"}],
                "attachments": {"sign": {"slot": "sign", "svg": "sign.svg", "x": 0, "y": 0},
                                "spark": {"slot": "spark", "svg": "spark.svg", "x": 0, "y": 0}},
                "animations": {
                    "aniIdle01": {"bones": {"sign": {"rotate": curve([{"time": 0, "angle": -4}, {"time": 1.2, "angle": 4},
                                                                      {"time": 2.4, "angle": -4}])}}},
                    "aniIdle02": {"bones": {"sign": {
                        "translate": curve([{"time": 0, "x": 0, "y": 0}, {"time": 0.25, "x": 0, "y": 40}, {"time": 0.5, "x": 0, "y": 0},
                                            {"time": 0.7, "x": 0, "y": 14}, {"time": 0.9, "x": 0, "y": 0}]),
                        "scale": curve([{"time": 0, "x": 1, "y": 1}, {"time": 0.25, "x": 1.15, "y": 1.15}, {"time": 0.5, "x": 1, "y": 1},
                                        {"time": 0.9, "x": 1, "y": 1}]),
                        "rotate": curve([{"time": 0, "angle": 0}, {"time": 0.12, "angle": 180}, {"time": 0.25, "angle": 360}, {"time": 0.5, "angle": 360}])}},
                        "slots": {"spark": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.3, "color": "ffffffff"},
                                                      {"time": 0.9, "color": "ffffff00"}]}}}}}
        write_skeleton("town_" + short, desc, {"sign": (120, 120, sign), "spark": spark})


# Layouts ---------------------------------------------------------------------------------------

def write_layout(name, desc):
    write(os.path.join(LAYOUTS, name + ".layout.json"), json.dumps(desc, indent=1) + "\n")


GIRL_AT = (150, 40)      # Mira's feet on the screen (she stays in front while the town scrolls)
BOY_AT = (2010, 250)     # Kevin waits in front of the café and the park


def map_layout():
    children = [{"type": "sprite", "name": "town%03d" % (i + 1), "file": "game/map/town/town%03d.png" % (i + 1),
                 "pos": [i * SCREEN_W, 0], "anchor": [0, 0]} for i in range(3)]
    # back row first, so the front row stands before it
    for name, _, (cx, cy), *_rest in sorted(PLACES, key=lambda p: -p[2][1]):
        node = _rest[-1]
        children.append({"type": "sprite", "name": name, "file": "game/map/place/%s.png" % name, "pos": [cx, cy]})
        if node:
            children.append({"type": "spine", "name": node, "skeleton": "game/spine/town/%s.json" % node[4:],
                             "pos": [cx + 106, cy - 54] if name != "park001" else [cx + 122, cy - 66],
                             "scale": 0.6, "animation": "aniIdle01"})
        if name == "story":
            children.append({"type": "sprite", "name": "storyMark", "file": "game/map/ui/storyMark.png",
                             "pos": [cx, cy + PLACE_H / 2 + 40]})
    children.append({"type": "layer", "name": "boyLayer", "size": [320, 560], "pos": [BOY_AT[0] - 160, BOY_AT[1] - 40],
                     "children": [
                         {"type": "spine", "name": "boy", "skeleton": "game/spine/boy/boy.json", "pos": [160, 40],
                          "scale": 0.62, "animation": "aniIdle"},
                         {"type": "sprite", "name": "bubble", "repeat": True, "file": "game/map/bubble/bubble004.png",
                          "pos": [60, 480], "visible": False}]})
    children.append({"type": "layer", "name": "girlLayer", "size": [400, 620], "pos": [GIRL_AT[0] - 150, GIRL_AT[1]],
                     "children": [
                         {"type": "spine", "name": "girl", "skeleton": "game/spine/mira/mira.json", "pos": [150, 0],
                          "scale": 0.5, "animation": "aniIdle"},
                         {"type": "spine", "name": "dog", "skeleton": "game/spine/dog/dog.json", "pos": [250, 0],
                          "scale": 0.5, "animation": "aniIdle"},
                         {"type": "spine", "name": "qiqiu", "skeleton": "game/spine/qiqiu/qiqiu.json", "pos": [250, 300],
                          "scale": 0.5, "animation": "aniIdle"},
                         {"type": "sprite", "name": "bubble", "repeat": True, "file": "game/map/bubble/bubble001.png",
                          "pos": [285, 530], "visible": False}]})
    children += [{"type": "sprite", "name": "diary", "file": "game/map/ui/diary.png", "pos": [703, 110]},
                 {"type": "sprite", "name": "phone", "file": "game/map/ui/album.png", "pos": [708, 1273]},
                 {"type": "sprite", "name": "home", "file": "button/home.png", "pos": [60, 1303]}]
    mark_y = PLACES[1][2][1] + PLACE_H / 2 + 40
    return {"name": "04_mpa001",
            "root": {"type": "layer", "name": "map", "size": [SCREEN_W, TOWN_H], "children": children},
            "animations": [{"name": "story", "start": 0, "end": 90}],
            "timelines": [
                {"node": "storyMark", "property": "Position", "frames": [
                    {"frame": 0, "x": 620, "y": mark_y}, {"frame": 45, "x": 620, "y": mark_y + 22, "ease": 2},
                    {"frame": 90, "x": 620, "y": mark_y}]},
                {"node": "storyMark", "property": "Scale", "frames": [
                    {"frame": 0, "x": 1, "y": 1}, {"frame": 45, "x": 1.12, "y": 1.12}, {"frame": 90, "x": 1, "y": 1}]}]}


def diary_layout():
    lx, ly, lw, lh = GIFT_LAYER
    gifts = [{"type": "sprite", "name": "gift%03d" % n, "file": "game/map/diary/gift%03d.png" % n, "pos": list(p)}
             for n, p in GIFT_PLACES.items()]
    box_at = [250, 190]
    return {"name": "04_map002",
            "root": {"type": "layer", "name": "diaryDialog", "size": [SCREEN_W, TOWN_H], "children": [
                {"type": "sprite", "name": "page", "file": "game/map/diary/page.png", "pos": [384, 660]},
                {"type": "layer", "name": "giftLayer", "size": [lw, lh], "pos": [lx, ly], "children": gifts},
                {"type": "spine", "name": "ani_box", "skeleton": "game/spine/box/box.json", "pos": box_at,
                 "animation": "aniIdle"},
                {"type": "sprite", "name": "heart", "file": "game/map/diary/heart.png", "pos": [500, 250]},
                {"type": "text", "name": "text", "text": "2", "fontSize": 60, "pos": [500, 246], "center": True,
                 "size": [120, 80], "outline": [122, 78, 99], "outlineSize": 4},
                {"type": "sprite", "name": "close", "file": "game/map/ui/close.png", "pos": [680, 1120], "tag": 3103}]},
            # the box comes forward to the middle of the page before it opens
            "animations": [{"name": "box", "start": 0, "end": 30}],
            "timelines": [
                {"node": "ani_box", "property": "Position", "frames": [
                    {"frame": 0, "x": box_at[0], "y": box_at[1]}, {"frame": 30, "x": 384, "y": 520, "ease": 2}]},
                {"node": "ani_box", "property": "Scale", "frames": [
                    {"frame": 0, "x": 1, "y": 1}, {"frame": 30, "x": 1.4, "y": 1.4, "ease": 2}]}]}


ALBUM_ITEMS = 8          # the album holds eight photos at most
ITEM_STEP = 550


def album_layout():
    view_w, view_h = 620, 900
    items = []
    for k in range(1, ALBUM_ITEMS + 1):
        top = view_h - (k - 1) * ITEM_STEP
        items.append({"type": "layer", "name": "photo%03d" % k, "size": [view_w, ITEM_STEP - 10],
                      "pos": [2.5, top - ITEM_STEP + 10], "children": [
                          {"type": "sprite", "name": "frame%03d" % k, "file": "game/map/album/frame.png",
                           "pos": [190, 275]},
                          {"type": "layer", "name": "layer", "repeat": True, "size": [280, 460], "pos": [50, 55],
                           "children": [{"type": "sprite", "name": "picture", "repeat": True,
                                         "file": "game/map/album/picture.png", "pos": [140, 230]}]},
                          {"type": "sprite", "name": "like%03d" % k, "file": "game/map/album/like.png", "pos": [470, 440]},
                          {"type": "text", "name": "text", "repeat": True, "text": "10", "fontSize": 40, "pos": [540, 440],
                           "center": True, "size": [90, 60], "color": [238, 127, 166], "outline": [122, 78, 99],
                           "outlineSize": 3},
                          {"type": "sprite", "name": "share", "repeat": True, "file": "game/map/album/share.png",
                           "pos": [500, 300]},
                          {"type": "sprite", "name": "trashCan", "repeat": True, "file": "game/map/album/trashCan.png",
                           "pos": [500, 160]}]})
    return {"name": "08_photoPrame002",
            "root": {"type": "layer", "name": "albumDialog", "size": [SCREEN_W, TOWN_H], "children": [
                {"type": "sprite", "name": "page", "file": "game/map/album/page.png", "pos": [384, 660]},
                {"type": "scroll", "name": "scrollView", "size": [view_w, view_h], "pos": [74, 160], "clip": True,
                 "direction": "Vertical", "children": items},
                {"type": "sprite", "name": "close", "file": "game/map/ui/close.png", "pos": [690, 1160], "tag": 3103}]}}


def main():
    draw_town()
    draw_places()
    draw_bubbles()
    draw_buttons()
    draw_diary()
    draw_album()
    draw_skeletons()
    write_layout("04_mpa001", map_layout())
    write_layout("04_map002", diary_layout())
    write_layout("08_photoPrame002", album_layout())
    print("\n".join(written))


if __name__ == "__main__":
    main()
