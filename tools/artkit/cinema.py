"""Writes the cinema date's art: the hall with its screen and seats, the snack counter with the
popcorn machine skeleton, the popcorn box designs, desserts and drinks (full and empty), the
thumbnails of the counter's bars, and the two layout descriptions.

    python3 tools/artkit/cinema.py             # (re)writes the sources under assets/
    python3 tools/artkit/cinema.py --out DIR   # writes them under DIR instead (to compare)

Pictures go to assets/art/game/03_show/ (cooked to "game/03_show/..."), the machine to
assets/skeletons/popcorn/, the layouts to assets/layouts/03_show001 and 03_show002. This program
owns those and rewrites them whole. Scene numbers are design points (768 x 1363, y up); SVGs are
y down as usual.
"""

import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from characters import (BLUSH, BUTTER, CREAM, LAV, MINT, PEACH, PETAL, PLUM, ROSE, SKIN, SKIN_SHADE, SKY,  # noqa: E402
                        heart, sparkle)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ART = os.path.join(ASSETS, "art")
SHOW = "game/03_show"

# What this program owns under assets/ (and rewrites whole).
OWNED = ["art/" + SHOW, "skeletons/popcorn", "layouts/03_show001.layout.json", "layouts/03_show002.layout.json"]


def set_assets(folder):
    """Writes into `folder` instead of the repository's assets (for checking the sources)."""
    global ASSETS, ART
    ASSETS = folder
    ART = os.path.join(ASSETS, "art")

ROSE_SHADE = "#C95F86"
WALL_TOP, WALL_LOW = "#5B4470", "#7B5B8C"
SEAT, SEAT_SHADE = "#E26C93", "#B9507A"
POPCORN, POPCORN_SHADE = "#FFF3C4", "#F3D27A"

# The seats of the couple: Mira on the left (seat 001), Kevin on the right (seat 002).
MIRA_ROOT = (220, 40)
KEVIN_ROOT = (548, 232)
FIGURE_SCALE = 0.8
LEDGE_TOP = 380  # design y of the snack ledge's top edge

# Where each seat's snacks stand (design points): box, dessert, drink.
SNACKS = {"001": {"box": (92, 402), "dessert": (190, 372), "drink": (322, 420)},
          "002": {"box": (676, 402), "dessert": (578, 372), "drink": (446, 420)}}
# The mouths (design points), where a fed snack flies to.
MOUTHS = {"001": (220, 580), "002": (548, 572)}

BOX_DESIGNS = 4
DESSERTS = 4
DRINKS = 4


def svg(w, h, body, defs=""):
    d = "<defs>%s</defs>\n" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s%s\n</svg>\n'
            % (w, h, w, h, d, body))


def st(w=3):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (PLUM, w)


def write(rel_png, text):
    path = os.path.join(ART, rel_png[:-4] + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def shine(x, y, rx, ry, angle=-25):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fff" opacity="0.55" transform="rotate(%s %s %s)"/>' % (
        x, y, rx, ry, angle, x, y)


# The hall ---------------------------------------------------------------------------------------

def seat_back(cx, top, w, h, fill=SEAT, shade=SEAT_SHADE):
    x = cx - w / 2
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s/>' % (x, top + 8, w, h, w * 0.28, shade, st())
            + '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s/>' % (x, top, w, h - 8, w * 0.28, fill, st())
            + ''.join('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="4" stroke-linecap="round" opacity="0.7"/>'
                      % (cx + k * w * 0.22, top + h * 0.16, cx + k * w * 0.22, top + h * 0.8, shade) for k in (-1, 0, 1))
            + shine(x + w * 0.25, top + h * 0.14, w * 0.12, h * 0.05))


def movie_picture(x, y, w, h):
    """The film on the screen: a pastel evening over hills, a heart moon and two balloons."""
    out = ['<clipPath id="film"><rect x="%s" y="%s" width="%s" height="%s" rx="14"/></clipPath>' % (x, y, w, h)]
    body = ['<rect x="%s" y="%s" width="%s" height="%s" fill="url(#sky)"/>' % (x, y, w, h),
            heart(x + w * 0.72, y + h * 0.3, 38, BUTTER, "#F6D27A", 2),
            '<path d="M%s,%s C%s,%s %s,%s %s,%s L%s,%s L%s,%s Z" fill="%s"/>' % (
                x, y + h * 0.7, x + w * 0.3, y + h * 0.45, x + w * 0.6, y + h * 0.8, x + w, y + h * 0.62,
                x + w, y + h, x, y + h, MINT),
            '<path d="M%s,%s C%s,%s %s,%s %s,%s L%s,%s L%s,%s Z" fill="#8FD4B8"/>' % (
                x, y + h * 0.86, x + w * 0.4, y + h * 0.7, x + w * 0.7, y + h * 0.95, x + w, y + h * 0.82,
                x + w, y + h, x, y + h)]
    for bx, by, c in ((0.2, 0.3, ROSE), (0.3, 0.22, SKY)):
        body.append('<path d="M%s,%s q-4,30 4,60" fill="none" stroke="#fff" stroke-width="2"/>' % (x + w * bx, y + h * by + 22))
        body.append('<ellipse cx="%s" cy="%s" rx="18" ry="22" fill="%s" stroke="#fff" stroke-width="2"/>' % (x + w * bx, y + h * by, c))
    for sx, sy in ((0.1, 0.12), (0.45, 0.1), (0.58, 0.24), (0.9, 0.14), (0.38, 0.3)):
        body.append(sparkle(x + w * sx, y + h * sy, 7))
    # Two little silhouettes holding hands on the hill.
    body.append('<g fill="#7FC4A6"><circle cx="%s" cy="%s" r="9"/><circle cx="%s" cy="%s" r="9"/>'
                '<rect x="%s" y="%s" width="16" height="30" rx="7"/><rect x="%s" y="%s" width="16" height="30" rx="7"/></g>'
                % (x + w * 0.44, y + h * 0.56, x + w * 0.5, y + h * 0.55, x + w * 0.44 - 8, y + h * 0.59,
                   x + w * 0.5 - 8, y + h * 0.58))
    return out, '<g clip-path="url(#film)">%s</g>' % "".join(body)


def hall():
    W, H = 768, 1363
    defs = ['<linearGradient id="wall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (WALL_TOP, WALL_LOW),
            '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#F6B7D0"/>'
            '<stop offset="0.6" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>' % (PETAL, BUTTER),
            '<radialGradient id="glow" cx="0.5" cy="0.2" r="0.7"><stop offset="0" stop-color="%s" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (PETAL, PETAL)]
    b = ['<rect width="%d" height="%d" fill="url(#wall)"/>' % (W, H),
         '<rect width="%d" height="820" fill="url(#glow)"/>' % W]
    # Wall lamps in a row, soft butter glows.
    for x in (40, 728):
        for y in (560, 760):
            b.append('<circle cx="%d" cy="%d" r="26" fill="%s" opacity="0.25"/><circle cx="%d" cy="%d" r="9" fill="%s" %s/>'
                     % (x, y, BUTTER, x, y, BUTTER, st(2)))
    # The screen (design y 893 .. 1233) in a cream frame between rose curtains.
    sx, sy, sw, sh = 84, 130, 600, 340
    film_defs, film = movie_picture(sx, sy, sw, sh)
    defs += film_defs
    b.append('<rect x="%d" y="%d" width="%d" height="%d" rx="22" fill="%s" %s/>' % (sx - 14, sy - 14, sw + 28, sh + 28, CREAM, st(4)))
    b.append(film)
    b.append('<rect x="%d" y="%d" width="%d" height="%d" rx="14" fill="none" %s/>' % (sx, sy, sw, sh, st(3)))
    for side in (-1, 1):
        x0 = 0 if side < 0 else W
        edge = 120 if side < 0 else W - 120
        folds = "".join('<path d="M%s,90 Q%s,300 %s,520" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round" opacity="0.8"/>'
                        % (x0 - side * k, x0 - side * (k + 14), x0 - side * (k - 6), ROSE_SHADE) for k in (26, 58, 90))
        b.append('<path d="M%d,70 L%d,70 Q%d,260 %d,540 Q%d,560 %d,540 Z" fill="%s" %s/>'
                 % (x0, edge, edge - side * 34, edge - side * 6, x0 - side * 10, x0, ROSE, st(4)) + folds)
        b.append('<path d="M%d,540 q%d,-40 %d,-10" fill="%s" %s/>' % (edge - side * 6, -side * 20, -side * 40, BUTTER, st(2.5)))
    # Valance over the screen.
    b.append('<path d="M0,40 L768,40 L768,92 %s Z" fill="%s" %s/>' % (
        " ".join("Q%d,%d %d,92" % (768 - 48 * k - 24, 122, 768 - 48 * (k + 1)) for k in range(16)), ROSE, st(4)))
    b.append('<rect x="-4" y="0" width="776" height="46" fill="%s" %s/>' % (ROSE_SHADE, st(4)))
    # Rows behind the couple, small and lilac under the screen.
    for row, (y, w, h, c, cs) in enumerate(((520, 84, 70, "#A78BB8", "#8E749F"), (566, 104, 86, "#B996C6", "#9C7CAB"))):
        n = 8 if row == 0 else 7
        step = 768 / n
        for k in range(n):
            cx = step * (k + 0.5)
            b.append(seat_back(cx, y, w, h, c, cs))
    # The couple's two big seats (design y 380 .. 800).
    for cx in (MIRA_ROOT[0], KEVIN_ROOT[0]):
        b.append(seat_back(cx, 563, 300, 440))
    # Side seats of their row, cut by the screen edge.
    for cx in (-84, 852):
        b.append(seat_back(cx, 600, 220, 400))
    return svg(W, H, "".join(b), "".join(defs))


def ledge():
    """The snack ledge in front of the couple: a peach top with two cup holders at the shared
    armrest, a tufted plush front with a butter trim, and the aisle's carpet with its lights."""
    W, H = 768, LEDGE_TOP + 10
    top = 10
    front = top + 46
    carpet = H - 96
    b = ['<path d="M0,%d L768,%d L768,%d L0,%d Z" fill="%s" %s/>' % (top, top, front, front, PEACH, st(4)),
         '<path d="M0,%d L768,%d" stroke="#fff" stroke-width="6" opacity="0.35"/>' % (top + 20, top + 20),
         '<rect x="-4" y="%d" width="776" height="%d" fill="%s" %s/>' % (front, carpet - front, "#D9668D", st(4))]
    # Tufting: a diamond grid of seams with a button at every crossing.
    seams = []
    for k in range(-4, 12):
        x = k * 96
        seams.append('M%d,%d L%d,%d' % (x, front + 10, x + 196, carpet - 10))
        seams.append('M%d,%d L%d,%d' % (x + 196, front + 10, x, carpet - 10))
    b.append('<clipPath id="tuft"><rect x="0" y="%d" width="768" height="%d"/></clipPath>' % (front + 10, carpet - front - 20))
    b.append('<g clip-path="url(#tuft)"><path d="%s" stroke="%s" stroke-width="3" opacity="0.55" fill="none"/></g>'
             % (" ".join(seams), ROSE_SHADE))
    rows = (front + 10, front + 10 + (carpet - front - 20) / 2, carpet - 10)
    for r, y in enumerate(rows[1:2]):
        for k in range(-1, 9):
            x = k * 96 + 98
            b.append('<circle cx="%d" cy="%d" r="6" fill="%s" %s/>' % (x, y, "#F29AB8", st(2)))
    b.append('<rect x="-4" y="%d" width="776" height="12" fill="%s" %s/>' % (front, BUTTER, st(2.5)))
    b.append('<rect x="-4" y="%d" width="776" height="12" fill="%s" %s/>' % (carpet - 12, BUTTER, st(2.5)))
    # The aisle's carpet with a row of little floor lights.
    b.append('<rect x="-4" y="%d" width="776" height="%d" fill="%s" %s/>' % (carpet, H - carpet + 4, "#6B4E7A", st(4)))
    b.append('<path d="M0,%d L768,%d" stroke="%s" stroke-width="4" stroke-dasharray="18 14" opacity="0.7"/>'
             % (carpet + 30, carpet + 30, "#8E749F"))
    for k in range(7):
        x = 54 + k * 110
        b.append('<ellipse cx="%d" cy="%d" rx="22" ry="9" fill="%s" opacity="0.35"/>' % (x, carpet + 58, BUTTER))
        b.append('<ellipse cx="%d" cy="%d" rx="8" ry="4" fill="%s" %s/>' % (x, carpet + 58, BUTTER, st(2)))
    # Cup holders at the shared armrest, under the two drinks.
    for x in (SNACKS["001"]["drink"][0], SNACKS["002"]["drink"][0]):
        b.append('<ellipse cx="%d" cy="%d" rx="54" ry="16" fill="%s" %s/>' % (x, top + 22, "#B9507A", st(3)))
    # A seat plate with a heart in the middle of the row.
    b.append('<rect x="344" y="%d" width="80" height="44" rx="14" fill="%s" %s/>' % (front + 40, CREAM, st(3)))
    b.append(heart(384, front + 63, 13, ROSE, PLUM, 2.5))
    return svg(W, H, "".join(b))


def hand_picture(sleeve):
    """A reaching hand with its sleeve, pointing up, for the feeding hint."""
    return svg(90, 130, '<path d="M26,128 L30,78 L62,78 L66,128 Z" fill="%s" %s/>' % (sleeve, st())
               + '<path d="M30,82 C22,60 24,40 34,36 L34,14 C34,4 46,4 46,14 L46,36 C56,32 66,38 64,52 '
                 'C70,54 72,66 64,82 Z" fill="%s" %s/>' % (SKIN, st())
               + '<path d="M46,40 L46,50 M54,44 L54,54" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % SKIN_SHADE
               + shine(40, 16, 3, 6, 0))


# Snacks -----------------------------------------------------------------------------------------

BOX_LOOKS = [  # (main colour, stripe / pattern colour, pattern)
    ("#FFFFFF", ROSE, "stripes"),
    (PETAL, "#E86A8E", "dots"),
    (MINT, "#FFFFFF", "hearts"),
    (LAV, BUTTER, "stars"),
]


def box_body(n, full, w=120, h=140):
    main, accent, pattern = BOX_LOOKS[n - 1]
    top = 34
    body = []
    if full:
        for k, (x, y, r) in enumerate(((28, 36, 18), (52, 24, 20), (78, 28, 19), (98, 40, 15), (40, 16, 14),
                                       (66, 10, 15), (88, 18, 13), (20, 44, 12), (60, 40, 16))):
            body.append('<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (x, y + 4, r, POPCORN if k % 3 else "#FFFBEA", st(2.5)))
            body.append('<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.6"/>' % (x + r * 0.3, y + 4 + r * 0.3, r * 0.35, POPCORN_SHADE))
    else:
        body.append('<ellipse cx="60" cy="%d" rx="50" ry="9" fill="%s" %s/>' % (top + 2, "#E8D9C8", st(2.5)))
        body.append('<circle cx="46" cy="%d" r="5" fill="%s" %s/>' % (top + 4, POPCORN, st(1.5)))
    outline = "M10,%d L110,%d L98,%d Q60,%d 22,%d Z" % (top, top, h - 4, h + 2, h - 4)
    body.append('<clipPath id="b%d%d"><path d="%s"/></clipPath>' % (n, int(full), outline))
    body.append('<path d="%s" fill="%s"/>' % (outline, main))
    pat = []
    if pattern == "stripes":
        pat = ['<path d="M%d,%d L%d,%d L%d,%d L%d,%d Z" fill="%s"/>' % (x, top, x + 14, top, x + 12, h, x + 2, h, accent)
               for x in (16, 48, 80)]
    elif pattern == "dots":
        pat = ['<circle cx="%d" cy="%d" r="7" fill="%s"/>' % (x, y, accent)
               for y in (58, 88, 118) for x in ((30, 60, 90) if y != 88 else (45, 75))]
    elif pattern == "hearts":
        pat = [heart(x, y, 10, ROSE, "none", 0.01) for x, y in ((36, 66), (84, 66), (60, 100), (34, 124), (86, 124))]
    else:
        pat = [sparkle(x, y, 12, accent) for x, y in ((34, 64), (84, 70), (58, 100), (30, 122), (88, 120))]
    body.append('<g clip-path="url(#b%d%d)">%s</g>' % (n, int(full), "".join(pat)))
    body.append('<path d="%s" fill="none" %s/>' % (outline, st(3)))
    body.append('<path d="M10,%d L110,%d" %s/>' % (top, top, st(3)))
    body.append(shine(24, top + 30, 5, 16, 10))
    return "".join(body)


def box_picture(n, full):
    return svg(120, 150, '<g transform="translate(0,6)">%s</g>' % box_body(n, full))


def plain_box():
    """The empty box each of them holds before the first order: plain cream with a rose band."""
    outline = "M10,40 L110,40 L98,142 Q60,148 22,142 Z"
    return svg(120, 150, '<ellipse cx="60" cy="42" rx="50" ry="9" fill="#E8D9C8" %s/>' % st(2.5)
               + '<path d="%s" fill="%s" %s/>' % (outline, CREAM, st())
               + '<path d="M14,76 L106,76 L104,96 L16,96 Z" fill="%s"/>' % ROSE
               + '<path d="%s" fill="none" %s/>' % (outline, st()) + heart(60, 86, 9, "#fff", "none", 0.01)
               + shine(26, 66, 5, 14, 10))


DRINK_LOOKS = [  # (cup colour, liquid colour, lid colour, straw colour, kind)
    (ROSE, "#8A4B3A", "#FFFFFF", "#FFFFFF", "cola"),
    (SKY, "#F6A6C8", "#FFFFFF", ROSE, "lemonade"),
    (BUTTER, "#FFB36B", "#FFFFFF", MINT, "orange"),
    (LAV, "#F3E3D0", PETAL, "#8A5A7A", "milkshake"),
]


def drink_picture(n, full):
    cup, liquid, lid, straw, kind = DRINK_LOOKS[n - 1]
    w, h = 96, 180
    b = []
    # Straw, lid and cup.
    if full:
        b.append('<path d="M56,64 L66,6 L80,8" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>' % PLUM)
        b.append('<path d="M56,64 L66,6 L80,8" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % straw)
    else:
        b.append('<path d="M56,64 L60,30 L40,14" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>' % PLUM)
        b.append('<path d="M56,64 L60,30 L40,14" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % straw)
    if kind == "milkshake" and full:
        b.append('<path d="M20,64 C14,44 34,36 40,44 C44,30 62,30 64,44 C74,38 86,50 76,64 Z" fill="#FFFFFF" %s/>' % st(2.5))
        b.append('<circle cx="50" cy="36" r="7" fill="%s" %s/>' % (ROSE, st(2)))
    b.append('<path d="M12,60 L84,60 L80,74 L16,74 Z" fill="%s" %s/>' % (lid, st(3)))
    outline = "M16,74 L80,74 L72,172 L24,172 Z"
    b.append('<path d="%s" fill="%s" %s/>' % (outline, cup, st(3)))
    # The window shows how much is left: full to the brim, or just a trace at the bottom.
    b.append('<path d="M30,88 L66,88 L62,150 L34,150 Z" fill="#FFFFFF" %s/>' % st(2.5))
    if full:
        b.append('<path d="M31,96 L65,96 L62,150 L34,150 Z" fill="%s"/>' % liquid)
        if kind == "cola" or kind == "lemonade":
            b.append("".join('<circle cx="%d" cy="%d" r="3" fill="#fff" opacity="0.8"/>' % (x, y)
                             for x, y in ((40, 110), (52, 124), (46, 138), (56, 104))))
    else:
        b.append('<path d="M34,144 L62,144 L62,150 L34,150 Z" fill="%s" opacity="0.6"/>' % liquid)
    b.append('<path d="M30,88 L66,88 L62,150 L34,150 Z" fill="none" %s/>' % st(2.5))
    b.append('<path d="M20,160 L76,160" stroke="#fff" stroke-width="4" opacity="0.7"/>')
    b.append(heart(48, 166, 5, "#fff", "none", 0.01) if kind != "orange" else sparkle(48, 166, 5))
    b.append(shine(22, 96, 3, 12, 8))
    return svg(w, h, "".join(b))


def dessert_picture(n):
    w, h = 110, 96
    if n == 1:  # a pink-glazed doughnut with sprinkles
        b = ('<ellipse cx="55" cy="56" rx="46" ry="32" fill="#E8B27A" %s/>' % st()
             + '<path d="M14,52 C14,26 96,26 96,52 C96,64 84,60 78,68 C70,58 40,58 32,68 C24,60 14,64 14,52 Z" fill="#F6A6C8" %s/>' % st(2.5)
             + '<ellipse cx="55" cy="50" rx="14" ry="8" fill="#7B5B8C" %s/>' % st(2.5)
             + "".join('<rect x="%d" y="%d" width="9" height="3.5" rx="1.7" fill="%s" transform="rotate(%d %d %d)"/>'
                       % (x, y, c, a, x, y) for x, y, c, a in ((28, 40, SKY, 30), (44, 32, BUTTER, -20), (70, 34, MINT, 40),
                                                               (80, 46, "#fff", -30), (34, 56, BUTTER, 60), (66, 58, SKY, 10))))
    elif n == 2:  # a cupcake with a cherry
        b = ('<path d="M24,54 L86,54 L76,92 L34,92 Z" fill="%s" %s/>' % (SKY, st())
             + "".join('<path d="M%d,56 L%d,90" stroke="#fff" stroke-width="3" opacity="0.7"/>' % (x, x + 2) for x in (38, 50, 62, 72))
             + '<path d="M18,56 C10,40 30,30 36,36 C38,16 72,16 74,36 C82,28 100,40 92,56 Z" fill="%s" %s/>' % (PETAL, st())
             + '<circle cx="56" cy="18" r="9" fill="%s" %s/><path d="M56,10 q4,-8 12,-8" fill="none" %s/>' % (ROSE, st(2.5), st(2.5))
             + shine(38, 38, 4, 8))
    elif n == 3:  # a chocolate bar, half unwrapped
        b = ('<rect x="22" y="18" width="66" height="70" rx="6" fill="#8A5A4A" %s/>' % st()
             + "".join('<rect x="%d" y="%d" width="24" height="16" rx="3" fill="#A06A58" %s/>' % (x, y, st(1.5))
                       for x in (28, 58) for y in (24, 44))
             + '<path d="M18,60 L92,56 L92,92 L18,92 Z" fill="%s" %s/>' % (ROSE, st())
             + '<path d="M18,72 L92,70" stroke="%s" stroke-width="6"/>' % BUTTER + heart(55, 82, 7, "#fff", "none", 0.01))
    else:  # cotton candy on a stick
        b = ('<path d="M55,94 L55,56" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % PLUM
             + '<path d="M55,94 L55,56" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % CREAM
             + "".join('<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (x, y, r, c, st(2.5))
                       for x, y, r, c in ((36, 40, 20, LAV), (72, 38, 22, "#F6A6C8"), (54, 24, 22, PETAL), (54, 48, 18, "#F6A6C8")))
             + sparkle(70, 24, 6) + shine(42, 20, 5, 8))
    return svg(w, h, b)


def card(inner_svg_body, w=112, h=112, fill="#FFFFFF"):
    return svg(w, h, '<rect x="3" y="7" width="%d" height="%d" rx="22" fill="%s"/>' % (w - 6, h - 10, "#E4CBD6")
               + '<rect x="3" y="3" width="%d" height="%d" rx="22" fill="%s" %s/>' % (w - 6, h - 10, fill, st(3))
               + inner_svg_body)


def inner(svg_text, x, y, s):
    """The body of a stand-alone picture placed at (x, y) with scale s."""
    body = svg_text.split(">", 1)[1].rsplit("</svg>", 1)[0]
    return '<g transform="translate(%s,%s) scale(%s)">%s</g>' % (x, y, s, body)


# The counter ------------------------------------------------------------------------------------

CW, CH = 700, 1080  # the counter dialog


def counter_panel():
    b = ['<rect x="6" y="116" width="688" height="958" rx="40" fill="#E3BFD0" />',
         '<rect x="6" y="108" width="688" height="958" rx="40" fill="%s" %s/>' % (CREAM, st(5))]
    # Striped awning with a scalloped edge.
    stripes = "".join('<rect x="%d" y="60" width="44" height="110" fill="%s"/>' % (20 + 88 * k, ROSE) for k in range(8))
    b.append('<clipPath id="aw"><path d="M20,60 L680,60 L680,170 %s Z"/></clipPath>' % " ".join(
        "Q%d,205 %d,170" % (680 - 44 * k - 22, 680 - 44 * (k + 1)) for k in range(15)))
    b.append('<g clip-path="url(#aw)"><rect x="20" y="60" width="660" height="150" fill="#fff"/>%s</g>' % stripes)
    b.append('<path d="M20,60 L680,60 L680,170 %s Z" fill="none" %s/>' % (" ".join(
        "Q%d,205 %d,170" % (680 - 44 * k - 22, 680 - 44 * (k + 1)) for k in range(15)), st(4)))
    # The sign.
    b.append('<rect x="190" y="8" width="320" height="78" rx="39" fill="#C95F86"/>')
    b.append('<rect x="190" y="2" width="320" height="76" rx="38" fill="%s" %s/>' % (ROSE, st(4)))
    b.append('<text x="350" y="54" font-family="DejaVu Sans" font-weight="bold" font-size="38" text-anchor="middle" '
             'fill="#fff" stroke="%s" stroke-width="3" paint-order="stroke">SNACK BAR</text>' % PLUM)
    b.append(sparkle(214, 40, 10, BUTTER) + sparkle(486, 40, 10, BUTTER))
    # Counter top and front (design y 0 .. 380 of the dialog is the lower part).
    b.append('<rect x="6" y="640" width="688" height="40" fill="%s" %s/>' % (PEACH, st(4)))
    b.append('<rect x="20" y="680" width="660" height="370" rx="24" fill="%s" %s/>' % (PETAL, st(3)))
    b.append('<path d="M20,700 L680,700" stroke="#fff" stroke-width="6" opacity="0.6"/>')
    # Menu board on the right wall.
    b.append('<rect x="420" y="236" width="240" height="150" rx="18" fill="%s" %s/>' % ("#6B4E7A", st(4)))
    for k, (t, c) in enumerate((("POPCORN", BUTTER), ("SWEETS", PETAL), ("DRINKS", SKY))):
        b.append('<text x="540" y="%d" font-family="DejaVu Sans" font-weight="bold" font-size="26" text-anchor="middle" fill="%s">%s</text>'
                 % (284 + k * 38, c, t))
    return svg(CW, CH, "".join(b))


def machine_parts():
    """The popcorn machine in a 300 x 440 space (y down, root at the bottom centre)."""
    parts = {}
    parts["cart"] = svg(300, 170, '<rect x="30" y="8" width="240" height="120" rx="16" fill="%s" %s/>' % (ROSE, st(4))
                        + '<rect x="50" y="28" width="200" height="80" rx="12" fill="%s" %s/>' % ("#E86A8E", st(3))
                        + '<text x="150" y="80" font-family="DejaVu Sans" font-weight="bold" font-size="30" text-anchor="middle" '
                          'fill="#fff" stroke="%s" stroke-width="3" paint-order="stroke">POP!</text>' % PLUM
                        + "".join('<circle cx="%d" cy="146" r="18" fill="%s" %s/><circle cx="%d" cy="146" r="6" fill="%s"/>'
                                  % (x, LAV, st(3), x, PLUM) for x in (70, 230))
                        + shine(60, 30, 6, 12))
    parts["roof"] = svg(300, 90, '<path d="M20,80 L50,16 L250,16 L280,80 Z" fill="#fff" %s/>' % st(4)
                        + "".join('<path d="M%d,16 L%d,16 L%d,80 L%d,80 Z" fill="%s"/>' % (50 + 40 * k, 70 + 40 * k, 68 + 53 * k, 42 + 53 * k, ROSE)
                                  for k in range(5))
                        + '<path d="M20,80 L50,16 L250,16 L280,80 Z" fill="none" %s/>' % st(4)
                        + '<circle cx="150" cy="12" r="10" fill="%s" %s/>' % (BUTTER, st(3)))

    def cabinet(running):
        b = ['<rect x="40" y="4" width="220" height="196" rx="10" fill="%s" %s/>' % ("#FFF7E6" if running else "#EAF4FA", st(4))]
        if running:
            b.append('<rect x="44" y="8" width="212" height="188" rx="8" fill="%s" opacity="0.6"/>' % BUTTER)
            for k, (x, y) in enumerate(((70, 180), (100, 172), (130, 182), (160, 176), (190, 182), (220, 174), (84, 156),
                                        (114, 150), (146, 158), (178, 150), (208, 158), (96, 128), (132, 132), (170, 126),
                                        (200, 136), (120, 96), (184, 92), (226, 110), (74, 100), (150, 70), (98, 60))):
                b.append('<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (x, y, 13 if k < 15 else 9, POPCORN, st(2)))
            b.append(sparkle(70, 40, 10, "#fff") + sparkle(236, 60, 8, "#fff"))
        else:
            for x, y in ((80, 184), (112, 188), (200, 186), (226, 182)):
                b.append('<circle cx="%d" cy="%d" r="9" fill="%s" %s/>' % (x, y, POPCORN, st(2)))
            b.append('<path d="M60,30 L90,30 M60,44 L76,44" stroke="#fff" stroke-width="6" stroke-linecap="round"/>')
        b.append('<path d="M150,4 L150,200" %s opacity="0.5"/>' % st(2))
        return svg(300, 204, "".join(b))

    parts["04"] = cabinet(False)
    parts["03"] = cabinet(True)
    parts["kettle"] = svg(110, 70, '<path d="M14,10 L96,10 Q94,56 55,60 Q16,56 14,10 Z" fill="#C9BCD6" %s/>' % st(3)
                          + '<path d="M10,10 L100,10" %s/>' % st(4) + '<path d="M55,60 L55,68" %s/>' % st(3)
                          + shine(30, 24, 4, 10))
    parts["lever"] = svg(40, 110, '<path d="M20,104 L20,20" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % PLUM
                         + '<path d="M20,104 L20,20" stroke="#C9BCD6" stroke-width="5" stroke-linecap="round"/>'
                         + '<circle cx="20" cy="18" r="15" fill="%s" %s/>' % (ROSE, st(3)) + shine(15, 12, 3, 5))
    parts["chute"] = svg(70, 50, '<path d="M6,4 L64,4 L50,44 L20,44 Z" fill="%s" %s/>' % (LAV, st(3)))
    return parts


def machine():
    parts = machine_parts()
    folder = os.path.join(ASSETS, "skeletons", "popcorn")
    pf = os.path.join(folder, "parts")
    shutil.rmtree(pf, ignore_errors=True)
    os.makedirs(pf)

    bones = [{"name": "root"}, {"name": "body", "parent": "root", "y": 100},
             {"name": "kettle", "parent": "body", "y": 300},
             {"name": "lever", "parent": "body", "x": 128, "y": 60}]
    # Bone pivots in machine space (y down): root at the bottom centre, the lever at its hinge.
    pivots = {"root": (150, 440), "body": (150, 340), "kettle": (150, 40), "lever": (278, 280)}
    layout = [("cart", "root", 150, 355), ("chute", "body", 150, 260), ("04", "body", 150, 175), ("03", "body", 150, 175),
              ("kettle", "kettle", 150, 110), ("roof", "body", 150, 40), ("lever", "lever", 278, 228)]
    slots, attachments = [], {}
    for slot, bone, cx, cy in layout:
        with open(os.path.join(pf, slot + ".svg"), "w") as f:
            f.write(parts[slot])
        px, py = pivots[bone]
        slots.append({"name": slot, "bone": bone, "attachment": slot})
        attachments[slot] = {"slot": slot, "svg": slot + ".svg", "x": round(cx - px, 2), "y": round(py - cy, 2)}

    def keys(kind, frames):
        out = []
        for f in frames:
            k = {"time": f[0]}
            if kind == "rotate":
                k["angle"] = f[1]
            else:
                k["x"], k["y"] = f[1], f[2]
            k.update({"curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1})
            out.append(k)
        return out

    anims = {
        "aniIdle": {"bones": {"body": {"translate": keys("translate", [(0, 0, 0), (1.0, 0, 2), (2.0, 0, 0)])}}},
        # The lever is pulled down and springs back; the machine warms up with a shiver.
        "aniPopcorn01_2": {"bones": {
            "lever": {"rotate": keys("rotate", [(0, 0), (0.25, -70), (0.9, -70), (1.2, 0)])},
            "body": {"translate": keys("translate", [(0, 0, 0), (0.3, 0, -4), (0.45, 2, 0), (0.6, -2, 0), (0.75, 2, 0),
                                                     (0.9, -2, 0), (1.2, 0, 0)])}}},
        # Popping: the kettle rocks and the machine bounces.
        "aniPopcorn02_2": {"bones": {
            "kettle": {"rotate": keys("rotate", [(0, 0), (0.15, 12), (0.3, 0), (0.45, -12), (0.6, 0)])},
            "body": {"translate": keys("translate", [(0, 0, 0), (0.15, 0, 5), (0.3, 0, 0), (0.45, 0, 5), (0.6, 0, 0)])}}},
    }
    desc = {"output": "game/spine/popcorn/machine", "size": [300, 440], "bones": bones, "slots": slots,
            "attachments": attachments, "animations": anims}
    with open(os.path.join(folder, "skeleton.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


def counter_pictures():
    write(SHOW + "/counter/bg.png", counter_panel())
    write(SHOW + "/counter/frame002.png", svg(660, 210, '<rect x="4" y="12" width="652" height="194" rx="40" fill="#E4CBD6"/>'
                                             + '<rect x="4" y="4" width="652" height="194" rx="40" fill="#FFFFFF" %s/>' % st(4)
                                             + '<rect x="20" y="20" width="620" height="162" rx="30" fill="%s"/>' % PETAL))
    write(SHOW + "/counter/on.png", svg(44, 44, '<circle cx="22" cy="22" r="18" fill="%s" %s/>' % ("#9BE27A", st(3)) + shine(16, 15, 4, 6)))
    write(SHOW + "/counter/off.png", svg(44, 44, '<circle cx="22" cy="22" r="18" fill="%s" %s/>' % ("#C9BCD6", st(3))))
    write(SHOW + "/counter/button.png", svg(70, 70, '<circle cx="35" cy="39" r="28" fill="%s"/>' % "#C95F86"
                                           + '<circle cx="35" cy="34" r="28" fill="%s" %s/>' % ("#FF8A7A", st(4))
                                           + shine(26, 24, 6, 9)))
    write(SHOW + "/counter/hand.png", svg(90, 110, '<path d="M30,106 L28,62 C18,56 14,40 22,36 L34,40 L34,10 C34,0 48,0 48,10 '
                                                   'L48,44 C58,40 70,44 70,54 C80,54 84,64 80,74 L74,106 Z" fill="#fff" %s/>' % st(4)
                                                   + '<path d="M48,44 L48,60 M60,50 L60,62" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % PLUM))
    write(SHOW + "/counter/close.png", svg(110, 114, '<circle cx="55" cy="60" r="50" fill="#6FC7A0"/>'
                                           + '<circle cx="55" cy="54" r="50" fill="%s" %s/>' % (MINT, st(4))
                                           + '<path d="M34,56 L70,56 M56,38 L74,56 L56,74" fill="none" stroke="#fff" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>'
                                           + '<path d="M34,56 L70,56 M56,38 L74,56 L56,74" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>' % PLUM
                                           + shine(34, 28, 8, 12)))
    write(SHOW + "/counter/kernels.png", svg(60, 90, "".join('<circle cx="%d" cy="%d" r="7" fill="%s" %s/>' % (x, y, POPCORN, st(2))
                                                             for x, y in ((20, 14), (38, 34), (24, 56), (40, 78)))))
    for n in range(1, BOX_DESIGNS + 1):
        write(SHOW + "/counter/thumbCup/%03d.png" % n, card(inner(box_picture(n, True), 22, 12, 0.58)))
    for n in range(1, DESSERTS + 1):
        write(SHOW + "/counter/thumbDessert/%03d.png" % n, card(inner(dessert_picture(n), 12, 18, 0.8)))
    write(SHOW + "/counter/thumbDessert/000.png", card('<circle cx="56" cy="52" r="28" fill="none" stroke="%s" stroke-width="8"/>'
                                                      '<path d="M36,72 L76,32" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
                                                      % ("#C9BCD6", "#C9BCD6")))
    for n in range(1, DRINKS + 1):
        write(SHOW + "/counter/thumbDrink/%03d.png" % n, card(inner(drink_picture(n, True), 30, 6, 0.53)))


def scene_pictures():
    write(SHOW + "/scene/bg.png", hall())
    write(SHOW + "/scene/ledge.png", ledge())
    write(SHOW + "/scene/popcornBox.png", plain_box())
    write(SHOW + "/scene/hand_girl.png", hand_picture(BLUSH))
    write(SHOW + "/scene/hand_boy.png", hand_picture(MINT))
    write(SHOW + "/scene/love.png", svg(60, 60, heart(30, 32, 24, ROSE, PLUM, 3) + shine(20, 22, 4, 6)))
    for n in range(1, BOX_DESIGNS + 1):
        write(SHOW + "/box/full%03d.png" % n, box_picture(n, True))
        write(SHOW + "/box/empty%03d.png" % n, box_picture(n, False))
    for n in range(1, DRINKS + 1):
        write(SHOW + "/drink/full%03d.png" % n, drink_picture(n, True))
        write(SHOW + "/drink/empty%03d.png" % n, drink_picture(n, False))
    for n in range(1, DESSERTS + 1):
        write(SHOW + "/dessert/%03d.png" % n, dessert_picture(n))


# Layouts ----------------------------------------------------------------------------------------

def sprite(name, file, pos, **extra):
    d = {"type": "sprite", "name": name, "file": file, "pos": list(pos)}
    d.update(extra)
    return d


def scene_layout():
    kids = [sprite("bg", SHOW + "/scene/bg.png", (384, 681.5)),
            {"type": "layer", "name": "adsLayer", "pos": [84, 893], "size": [600, 340]},
            {"type": "spine", "name": "ani_girl", "skeleton": "game/spine/mira/mira.json", "pos": list(MIRA_ROOT),
             "scale": FIGURE_SCALE, "animation": "aniSit"},
            {"type": "spine", "name": "ani_boy", "skeleton": "game/spine/boy/boy.json", "pos": list(KEVIN_ROOT),
             "scale": FIGURE_SCALE, "animation": "aniSit"},
            sprite("ledge", SHOW + "/scene/ledge.png", (384, (LEDGE_TOP + 10) / 2.0))]
    for seat in ("001", "002"):
        s = SNACKS[seat]
        kids += [sprite("popcorn_" + seat, SHOW + "/scene/popcornBox.png", s["box"]),
                 sprite("emptycup" + seat, SHOW + "/box/empty001.png", s["box"], visible=False),
                 sprite("cup" + seat, SHOW + "/box/full001.png", s["box"], visible=False),
                 sprite("dessert" + seat, SHOW + "/dessert/001.png", s["dessert"], visible=False),
                 sprite("emptydrink" + seat, SHOW + "/drink/empty001.png", s["drink"], visible=False),
                 sprite("drink" + seat, SHOW + "/drink/full001.png", s["drink"], visible=False)]
    for seat, name in (("001", "eatArea"), ("002", "eatArea002")):
        mx, my = MOUTHS[seat]
        # The mouth and chin: a fed snack comes to rest just under the lips (its centre 55 lower),
        # so the popcorn and the straw reach the mouth without hiding the face.
        kids.append({"type": "layer", "name": name, "pos": [mx - 70, my - 130], "size": [140, 150]})
    g0 = (SNACKS["001"]["box"][0] + 40, 470)
    b0 = (SNACKS["002"]["box"][0] - 40, 470)
    kids += [sprite("hand_girl", SHOW + "/scene/hand_girl.png", g0, visible=False),
             sprite("hand_boy", SHOW + "/scene/hand_boy.png", b0, visible=False),
             sprite("love", SHOW + "/scene/love.png", (384, 720)),
             sprite("map", "button/map.png", (70, 72)),
             sprite("camera", "button/camera.png", (698, 72))]
    # The feeding hint: both hands rise from the snacks toward the mouths and drop back.
    timelines = []
    for name, start, mouth in (("hand_girl", g0, MOUTHS["001"]), ("hand_boy", b0, MOUTHS["002"])):
        tip = (start[0] + (mouth[0] - start[0]) * 0.5, start[1] + 70)
        timelines.append({"node": name, "property": "Position", "frames": [
            {"frame": 0, "x": start[0], "y": start[1]}, {"frame": 40, "x": tip[0], "y": tip[1]},
            {"frame": 60, "x": tip[0], "y": tip[1]}, {"frame": 80, "x": start[0], "y": start[1]}]})
        timelines.append({"node": name, "property": "Alpha", "frames": [
            {"frame": 0, "value": 120}, {"frame": 20, "value": 255}, {"frame": 60, "value": 255}, {"frame": 80, "value": 120}]})
    desc = {"name": "03_show001", "root": {"type": "layer", "name": "show001", "size": [768, 1363], "children": kids},
            "animations": [{"name": "hand_boy", "start": 0, "end": 80}], "timelines": timelines}
    return desc


def counter_layout():
    kids = [sprite("counterBg", SHOW + "/counter/bg.png", (CW / 2, CH / 2)),
            {"type": "spine", "name": "ani_machine", "skeleton": "game/spine/popcorn/machine.json", "pos": [210, 440],
             "animation": "aniIdle"},
            sprite("on", SHOW + "/counter/on.png", (110, 810), visible=False),
            sprite("off", SHOW + "/counter/off.png", (110, 810), visible=False),
            {"type": "layer", "name": "touch01", "pos": [300, 600], "size": [80, 140]},
            sprite("button", SHOW + "/counter/button.png", (296, 505)),
            {"type": "layer", "name": "touch02", "pos": [250, 460], "size": [92, 92]},
            sprite("kernels", SHOW + "/counter/kernels.png", (495, 660), visible=False)]
    cup1 = sprite("cup001", SHOW + "/box/empty001.png", (900, 495),
                  children=[sprite("corn001", SHOW + "/box/full001.png", (60, 75), visible=False)])
    cup2 = sprite("cup002", SHOW + "/box/empty001.png", (990, 495),
                  children=[sprite("corn002", SHOW + "/box/full001.png", (60, 75), visible=False)])
    kids += [cup2, cup1,
             sprite("popcorn", SHOW + "/box/full001.png", (470, 575), visible=False),
             sprite("drink", SHOW + "/drink/full001.png", (628, 585), visible=False),
             sprite("dessert", SHOW + "/dessert/001.png", (556, 488), visible=False),
             sprite("frame002", SHOW + "/counter/frame002.png", (350, 170), visible=False)]
    bars = []
    for word, folder, numbers in (("cup", "thumbCup", range(1, BOX_DESIGNS + 1)),
                                  ("dessert", "thumbDessert", [0] + list(range(1, DESSERTS + 1))),
                                  ("drink", "thumbDrink", range(1, DRINKS + 1))):
        numbers = list(numbers)
        gap = 124
        first = (620 - gap * (len(numbers) - 1)) / 2
        items = [sprite("%03d" % n, SHOW + "/counter/%s/%03d.png" % (folder, n), (first + i * gap, 80), repeat=True)
                 for i, n in enumerate(numbers)]
        bars.append({"type": "scroll", "name": word + "ScrollView", "pos": [40, 90], "size": [620, 162],
                     "direction": "Horizontal", "clip": True, "visible": False, "children": items})
    kids += bars
    kids += [sprite("close", SHOW + "/counter/close.png", (610, 330), visible=False),
             sprite("hand", SHOW + "/counter/hand.png", (380, 560))]
    # Animation ranges in the order they come up (60 frames a second).
    lever, button = (338, 700), (296, 505)
    tl = [
        {"node": "hand", "property": "Position", "frames": [
            {"frame": 0, "x": lever[0] + 30, "y": lever[1] - 80}, {"frame": 20, "x": lever[0], "y": lever[1] - 50},
            {"frame": 30, "x": lever[0], "y": lever[1] - 70}, {"frame": 40, "x": lever[0], "y": lever[1] - 50},
            {"frame": 60, "x": lever[0] + 30, "y": lever[1] - 80},
            {"frame": 200, "x": button[0] + 40, "y": button[1] - 90}, {"frame": 220, "x": button[0] + 10, "y": button[1] - 60},
            {"frame": 230, "x": button[0] + 10, "y": button[1] - 80}, {"frame": 240, "x": button[0] + 10, "y": button[1] - 60},
            {"frame": 260, "x": button[0] + 40, "y": button[1] - 90}]},
        {"node": "hand", "property": "VisibleForFrame", "frames": [
            {"frame": 0, "value": True, "tween": False}, {"frame": 200, "value": True, "tween": False}]},
        # aniCupIn: the two empty boxes slide in under the chute.
        {"node": "cup001", "property": "Position", "frames": [
            {"frame": 100, "x": 900, "y": 495}, {"frame": 150, "x": 450, "y": 495, "ease": 2},
            # aniCornMoveIn: the filled boxes go off to the right as the chosen design comes in.
            {"frame": 400, "x": 450, "y": 495}, {"frame": 430, "x": 900, "y": 495}]},
        # aniCornIn: kernels fall and the boxes fill up.
        {"node": "kernels", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": False, "tween": False},
            {"frame": 300, "value": True, "tween": False}, {"frame": 350, "value": False, "tween": False}]},
        {"node": "kernels", "property": "Position", "frames": [
            {"frame": 300, "x": 495, "y": 680}, {"frame": 350, "x": 495, "y": 590}]},
        {"node": "corn001", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": False, "tween": False},
                                                                    {"frame": 300, "value": True, "tween": False}]},
        {"node": "corn002", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": False, "tween": False},
                                                                    {"frame": 300, "value": True, "tween": False}]},
        {"node": "corn001", "property": "Scale", "frames": [{"frame": 300, "x": 1, "y": 0.1}, {"frame": 350, "x": 1, "y": 1}]},
        {"node": "corn002", "property": "Scale", "frames": [{"frame": 300, "x": 1, "y": 0.1}, {"frame": 350, "x": 1, "y": 1}]},
        {"node": "corn001", "property": "AnchorPoint", "frames": [{"frame": 300, "x": 0.5, "y": 0.1}]},
        {"node": "corn002", "property": "AnchorPoint", "frames": [{"frame": 300, "x": 0.5, "y": 0.1}]},
        {"node": "popcorn", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": False, "tween": False},
                                                                    {"frame": 400, "value": True, "tween": False}]},
        {"node": "popcorn", "property": "Scale", "frames": [
            {"frame": 400, "x": 0.2, "y": 0.2}, {"frame": 430, "x": 1.15, "y": 1.15}, {"frame": 440, "x": 1, "y": 1}]},
        # aniDrinkMoveIn: the drink slides in beside the popcorn.
        {"node": "drink", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": False, "tween": False},
                                                                  {"frame": 500, "value": True, "tween": False}]},
        {"node": "drink", "property": "Position", "frames": [
            {"frame": 500, "x": 800, "y": 585}, {"frame": 530, "x": 628, "y": 585, "ease": 2}]},
        # aniShowNext: the next button pops up.
        {"node": "close", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": False, "tween": False},
                                                                  {"frame": 600, "value": True, "tween": False}]},
        {"node": "close", "property": "Scale", "frames": [
            {"frame": 600, "x": 0.2, "y": 0.2}, {"frame": 615, "x": 1.2, "y": 1.2}, {"frame": 625, "x": 1, "y": 1}]},
    ]
    anims = [{"name": "aniTip001", "start": 0, "end": 60}, {"name": "aniCupIn", "start": 100, "end": 150},
             {"name": "aniTip002", "start": 200, "end": 260}, {"name": "aniCornIn", "start": 300, "end": 350},
             {"name": "aniCornMoveIn", "start": 400, "end": 440}, {"name": "aniDrinkMoveIn", "start": 500, "end": 530},
             {"name": "aniShowNext", "start": 600, "end": 625}]
    return {"name": "03_show002", "root": {"type": "layer", "name": "show002", "size": [CW, CH], "children": kids},
            "animations": anims, "timelines": tl}


def write_layout(name, desc):
    os.makedirs(os.path.join(ASSETS, "layouts"), exist_ok=True)
    with open(os.path.join(ASSETS, "layouts", name + ".layout.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


def main():
    shutil.rmtree(os.path.join(ART, SHOW), ignore_errors=True)
    scene_pictures()
    counter_pictures()
    machine()
    write_layout("03_show001", scene_layout())
    write_layout("03_show002", counter_layout())
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        set_assets(sys.argv[2])
    elif len(sys.argv) != 1:
        print("usage: cinema.py [--out DIR]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main())
