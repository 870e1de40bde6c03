"""Writes the coffee-shop date: the café scene and its three dialogs (choice, juice bar, coffee
machine) as layout descriptions, every picture they show, and the skeletons of the juicer, the
four juice glasses (front and back), the coffee machine with its steam and stream, the coffee cup
and the bean jar.

    python3 tools/artkit/coffee.py            # (re)writes the sources under assets/
    python3 tools/artkit/coffee.py --out DIR  # writes them under DIR instead (for checking)

The outputs are ordinary sources of the cooker; this program owns what it writes (OWNED) and
clears those folders first.
"""

import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure as fig  # noqa: E402
from characters import BLUSH, BUTTER, CREAM, LAV, MINT, PEACH, PETAL, PLUM, ROSE, SKY, heart, sparkle  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

ART_DIR = "game/03_coffee"
SPINE_DIR = "game/spine/coffee"
SKELETONS = ["coffee_juicer", "coffee_machine", "coffee_steam", "coffee_cup", "coffee_beans"] + [
    "coffee_glass%03d" % n for n in range(1, 5)] + ["coffee_glass%03dback" % n for n in range(1, 5)]
OWNED = ["art/" + ART_DIR] + ["skeletons/" + s for s in SKELETONS] + [
    "layouts/03_show%03d.layout.json" % n for n in range(3, 7)]

S = fig.stroke
P = fig.path
ROSE_SHADE = "#C95F86"
WOOD, WOOD_DARK = "#E2B48C", "#C08E66"
COFFEE, COFFEE_DARK, FOAM = "#9A6248", "#7A4A36", "#F6E3CC"
GLASS = "#E8F5FC"

# The fruits of the juice bar (node names as the recipes spell them).
FRUITS = ["apple", "straberry", "pineapple", "kiwifruit", "grape", "orange", "dragonFruit", "carrot"]
# Juice colour of each recipe (1 apple, strawberry, pineapple; 2 kiwi, grape, strawberry;
# 3 orange, dragon fruit, pineapple; 4 carrot, apple, grape).
JUICES = ["#F27D95", "#A883D6", "#FFC24D", "#F58A5B"]
# Juice glasses: height, width, how far below the mouth their centre goes when drinking (the
# phase's numbers), shape. The skeleton origin sits so that the rim ends 8 points under the mouth.
GLASSES = [(176, 92, 70, "tall"), (112, 112, 40, "tumbler"), (160, 104, 55, "jar"), (150, 110, 60, "goblet")]
MUGS = [(ROSE, "hearts"), (MINT, "stripes"), (SKY, "dots"), (BUTTER, "stars")]
SERVE_SCALE = 0.8


def set_assets(folder):
    """Writes into `folder` instead of the repository's assets (for checking the sources)."""
    global ASSETS
    ASSETS = folder


def svg(w, h, body, view=None):
    vb = view or (0, 0, w, h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%g %g %g %g">\n%s\n</svg>\n'
            % (w, h, vb[0], vb[1], vb[2], vb[3], body))


def write(rel, text):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def art(name, w, h, body, view=None):
    write("art/%s/%s.svg" % (ART_DIR, name), svg(w, h, body, view))
    return "%s/%s.png" % (ART_DIR, name)


def highlight(x, y, rx, ry, angle=-30):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" opacity="0.55" transform="rotate(%g %g %g)"/>'
            % (x, y, rx, ry, angle, x, y))


def shadow(cx, cy, rx, ry=None):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.2"/>' % (cx, cy, rx, ry or rx * 0.18, PLUM)


# Fruits (each in a 100 x 100 box) -------------------------------------------------------------

def leaf(x, y, angle, s=1.0):
    return ('<g transform="translate(%g,%g) rotate(%g) scale(%g)">' % (x, y, angle, s)
            + P("M0,0 C8,-10 24,-10 32,0 C24,8 8,8 0,0 Z", "#7CC98F", 2.5)
            + '<path d="M2,0 L26,0" stroke="#5FA872" stroke-width="2" stroke-linecap="round"/></g>')


def fruit(name):
    if name == "apple":
        return (P("M50,28 C30,14 8,26 10,52 C12,78 32,96 50,88 C68,96 88,78 90,52 C92,26 70,14 50,28 Z", "#F26B6B")
                + '<path d="M50,28 C50,20 52,12 56,6" fill="none" %s/>' % S(3) + leaf(56, 14, -20, 0.9)
                + highlight(30, 44, 9, 14, 20))
    if name == "straberry":
        seeds = "".join('<ellipse cx="%g" cy="%g" rx="2" ry="3.2" fill="%s"/>' % (x, y, BUTTER)
                        for x, y in ((36, 46), (50, 42), (64, 46), (42, 60), (58, 60), (50, 74), (30, 58), (70, 58)))
        return (P("M50,94 C28,82 12,58 16,40 C20,26 36,26 50,30 C64,26 80,26 84,40 C88,58 72,82 50,94 Z", "#F25C78")
                + seeds
                + P("M30,32 L40,16 L50,28 L60,16 L70,32 C60,38 40,38 30,32 Z", "#7CC98F", 2.5)
                + highlight(30, 48, 6, 11, 20))
    if name == "pineapple":
        scales = "".join('<path d="M%g,%g l8,8 l-8,8 l-8,-8 Z" fill="none" stroke="#D9A53A" stroke-width="2"/>' % (x, y)
                         for x in (38, 54, 70) for y in (50, 66) ) + "".join(
            '<path d="M%g,%g l8,8 l-8,8 l-8,-8 Z" fill="none" stroke="#D9A53A" stroke-width="2"/>' % (x, y)
            for x in (46, 62) for y in (58, 74))
        crown = "".join(P("M50,40 C%g,%g %g,%g %g,%g C%g,%g %g,%g 50,40 Z" % (50 + dx * 0.3, 30, 50 + dx, 18, 50 + dx * 1.2, 2,
                                                                           50 + dx * 0.6, 18, 50 + dx * 0.2, 30), "#7CC98F", 2.5)
                        for dx in (-16, 16, 0))
        return (crown + P("M50,38 C28,38 22,58 24,72 C26,88 38,96 50,96 C62,96 74,88 76,72 C78,58 72,38 50,38 Z", "#FFD45E")
                + scales + highlight(36, 54, 5, 10, 15))
    if name == "kiwifruit":
        seeds = "".join('<ellipse cx="%g" cy="%g" rx="1.8" ry="3.4" fill="#4A3A30" transform="rotate(%d %g %g)"/>'
                        % (50 + 20 * c, 52 + 20 * s, a, 50 + 20 * c, 52 + 20 * s)
                        for a, c, s in ((0, 0, -1), (45, 0.7, -0.7), (90, 1, 0), (135, 0.7, 0.7), (0, 0, 1),
                                        (45, -0.7, 0.7), (90, -1, 0), (135, -0.7, -0.7)))
        return ('<circle cx="50" cy="52" r="42" fill="#A87E5A" %s/>' % S(3)
                + '<circle cx="50" cy="52" r="35" fill="#9BD36A"/>'
                + '<circle cx="50" cy="52" r="26" fill="#B8E38A"/>' + seeds
                + '<ellipse cx="50" cy="52" rx="9" ry="12" fill="#F3F8D8"/>' + highlight(30, 32, 8, 4))
    if name == "grape":
        out = '<path d="M50,20 C50,12 54,6 60,4" fill="none" %s/>' % S(3) + leaf(54, 12, -30, 0.8)
        for x, y in ((36, 32), (64, 32), (50, 30), (28, 50), (50, 50), (72, 50), (38, 68), (62, 68), (50, 86)):
            out += '<circle cx="%g" cy="%g" r="13" fill="#A77BD4" %s/>' % (x, y, S(2.5))
            out += '<circle cx="%g" cy="%g" r="3.5" fill="#FFFFFF" opacity="0.6"/>' % (x - 4, y - 4)
        return out
    if name == "orange":
        return ('<circle cx="50" cy="54" r="40" fill="#FFA84A" %s/>' % S(3)
                + "".join('<circle cx="%g" cy="%g" r="1.6" fill="#E88A2E"/>' % (x, y)
                          for x, y in ((34, 60), (60, 72), (66, 48), (44, 80), (72, 62), (40, 42)))
                + '<circle cx="50" cy="16" r="3" fill="#7CC98F"/>' + leaf(52, 16, -25, 0.9) + highlight(34, 38, 10, 6))
    if name == "dragonFruit":
        scales = "".join(P("M%g,%g q%g,-14 %g,-22 q2,12 -4,18 Z" % (x, y, d * 6, d * 10), "#9BD36A", 2)
                         for x, y, d in ((26, 50, -1), (74, 50, 1), (30, 76, -1), (70, 76, 1), (50, 36, 1)))
        return (P("M50,14 C24,14 12,40 14,58 C16,80 32,94 50,94 C68,94 84,80 86,58 C88,40 76,14 50,14 Z", "#F06FA8")
                + scales + P("M50,14 q-6,-10 2,-12 q4,6 -2,12 Z", "#9BD36A", 2) + highlight(32, 40, 7, 12, 20))
    if name == "carrot":
        lines = "".join('<path d="M%g,%g l12,-3" stroke="#D9702E" stroke-width="2.5" stroke-linecap="round"/>' % (x, y)
                        for x, y in ((40, 44), (46, 60), (44, 74)))
        tops = "".join(P("M50,28 C%g,%g %g,%g %g,%g C%g,%g %g,%g 50,28 Z" % (50 + dx * 0.2, 18, 50 + dx, 8, 50 + dx * 1.1, -2,
                                                                           50 + dx * 0.5, 10, 50 + dx * 0.1, 20), "#7CC98F", 2.5)
                       for dx in (-14, 14, 0))
        return (tops + P("M34,30 C40,26 60,26 66,30 C66,54 58,80 50,98 C42,80 34,54 34,30 Z", "#FF9A45") + lines
                + highlight(42, 40, 3, 8, 0))
    raise ValueError(name)


# The scene ------------------------------------------------------------------------------------

def scene_background():
    """The café behind the couple, drawn y down (design y = 1363 - svg y)."""
    w, h = 768, 1363
    out = ['<rect width="%d" height="%d" fill="#FCE9DE"/>' % (w, h)]
    for x in range(0, w, 64):
        out.append('<rect x="%d" y="0" width="32" height="%d" fill="#FBDCD0" opacity="0.7"/>' % (x, h))
    # the arched window onto the street, with trees in bloom
    out.append(P("M164,663 L164,233 C164,113 604,113 604,233 L604,663 Z", "#FFFFFF", 4))
    inner = "M184,647 L184,239 C184,137 584,137 584,239 L584,647 Z"
    out.append('<clipPath id="win"><path d="%s"/></clipPath>' % inner)
    out.append(P(inner, "#CDEBFA", 3))
    view = ['<ellipse cx="290" cy="230" rx="100" ry="34" fill="#FFFFFF" opacity="0.85"/>',
            '<ellipse cx="480" cy="280" rx="80" ry="26" fill="#FFFFFF" opacity="0.85"/>',
            '<rect x="184" y="560" width="400" height="90" fill="#BFE6C8"/>']
    for cx, cy, r in ((240, 500, 96), (520, 480, 88), (390, 540, 64)):
        view.append('<rect x="%d" y="%d" width="16" height="120" fill="%s"/>' % (cx - 8, cy, WOOD_DARK))
        view.append('<circle cx="%d" cy="%d" r="%d" fill="#F9C6D8" %s/>' % (cx, cy, r, S(3)))
        for dx, dy, rr in ((-0.35, -0.3, 0.16), (0.3, -0.1, 0.13), (-0.05, 0.35, 0.12)):
            view.append('<circle cx="%g" cy="%g" r="%g" fill="#FFFFFF" opacity="0.8"/>' % (cx + r * dx, cy + r * dy, r * rr))
    out.append('<g clip-path="url(#win)">%s</g>' % "".join(view))
    out.append(P(inner, "none", 3))
    out.append('<path d="M384,129 L384,647 M184,400 L584,400" stroke="#FFFFFF" stroke-width="10"/>')
    out.append(P("M150,663 L618,663 L606,685 L162,685 Z", WOOD, 3))
    for i in range(9):
        x = 132 + i * 56
        out.append(P("M%d,60 L%d,60 L%d,92 Q%d,112 %d,92 Z" % (x, x + 56, x + 56, x + 28, x), ROSE if i % 2 == 0 else CREAM, 3))
    out.append(P("M120,40 L648,40 L648,62 L120,62 Z", ROSE_SHADE, 3))
    for x in (72, 696):
        out.append('<path d="M%d,0 L%d,150" stroke="%s" stroke-width="3"/>' % (x, x, PLUM))
        out.append(P("M%d,150 C%d,128 %d,128 %d,150 L%d,192 L%d,192 Z" % (x - 10, x - 10, x + 10, x + 10, x + 40, x - 40), BUTTER))
        out.append('<ellipse cx="%d" cy="200" rx="16" ry="10" fill="#FFF6C9" %s/>' % (x, S(2.5)))
    for x0 in (14, 624):
        for y in (483, 663):
            out.append('<rect x="%d" y="%d" width="130" height="16" rx="4" fill="%s" %s/>' % (x0, y, WOOD, S(3)))
        out.append(P("M%d,483 q8,-40 20,-44 l22,0 q12,4 20,44 Z" % (x0 + 22), MINT))
        out.append('<path d="M%d,440 C%d,400 %d,390 %d,370 M%d,440 C%d,404 %d,394 %d,384" fill="none" stroke="#5FA872" '
                   'stroke-width="4" stroke-linecap="round"/>' % (x0 + 53, x0 + 46, x0 + 36, x0 + 30, x0 + 53, x0 + 62, x0 + 76, x0 + 84))
        out.append(leaf(x0 + 30, 372, -130, 0.8) + leaf(x0 + 84, 386, -50, 0.8))
        out.append(P("M%d,483 L%d,452 L%d,452 L%d,483 Z" % (x0 + 92, x0 + 94, x0 + 120, x0 + 122), PETAL))
        for i, c in enumerate((SKY, ROSE, BUTTER)):
            x = x0 + 14 + i * 38
            out.append(P("M%d,663 L%d,625 L%d,625 L%d,663 Z" % (x, x, x + 26, x + 26), c))
            out.append('<path d="M%d,634 q10,0 10,10 q0,10 -10,10" fill="none" %s/>' % (x + 26, S(3)))
    out.append('<rect x="0" y="980" width="%d" height="383" fill="#E9C6A8"/>' % w)
    out.append('<path d="M0,980 L768,980" stroke="%s" stroke-width="4"/>' % PLUM)
    out.append('<rect x="0" y="1290" width="%d" height="73" fill="%s"/>' % (w, WOOD))
    for x in range(0, w, 96):
        out.append('<path d="M%d,1290 L%d,1363" stroke="%s" stroke-width="3"/>' % (x, x - 20, WOOD_DARK))
    for cx in (235, 540):
        out.append(P("M%d,860 L%d,700 C%d,600 %d,600 %d,700 L%d,860 Z" % (cx - 118, cx - 118, cx - 118, cx + 118, cx + 118, cx + 118), PEACH, 4))
        out.append(P("M%d,860 L%d,712 C%d,630 %d,630 %d,712 L%d,860 Z" % (cx - 94, cx - 94, cx - 94, cx + 94, cx + 94, cx + 94), "#FFDCC4", 3))
        for dx in (-44, 0, 44):
            out.append('<circle cx="%d" cy="672" r="7" fill="%s" %s/>' % (cx + dx, ROSE, S(2)))
    return art("bg", w, h, "".join(out))


def flip_y_body(body, h):
    """Scene art is drawn with y up (design space); SVG wants y down."""
    return '<g transform="translate(0,%d) scale(1,-1)">%s</g>' % (h, body)


def table():
    w, h = 768, 470
    top = P("M20,40 Q384,0 748,40 L748,96 Q384,60 20,96 Z", "#FFFFFF", 4)
    cloth = P("M20,70 Q384,34 748,70 L760,440 Q700,470 640,440 Q576,470 512,440 Q448,470 384,440 Q320,470 256,440 "
              "Q192,470 128,440 Q64,470 8,440 Z", PETAL, 4)
    checks = "".join('<path d="M%d,90 L%d,440" stroke="%s" stroke-width="14" opacity="0.35"/>' % (x, x + (x - 384) * 0.04, BLUSH)
                     for x in range(60, 740, 64))
    checks += "".join('<path d="M16,%d Q384,%d 752,%d" fill="none" stroke="%s" stroke-width="14" opacity="0.35"/>'
                      % (y, y - 30, y, BLUSH) for y in (160, 240, 320, 400))
    lace = "".join('<circle cx="%d" cy="100" r="6" fill="#FFFFFF" %s/>' % (x, S(2)) for x in range(40, 740, 36))
    vase = (P("M372,40 C356,20 360,4 372,-14 L396,-14 C408,4 412,20 396,40 Z", SKY, 3)
            + '<path d="M384,-14 C384,-50 378,-70 370,-86 M384,-14 C388,-46 398,-62 408,-72" fill="none" stroke="#5FA872" stroke-width="4" stroke-linecap="round"/>'
            + "".join('<circle cx="%g" cy="%g" r="9" fill="%s" %s/>' % (x, y, c, S(2.5))
                      for x, y, c in ((362, -94, ROSE), (378, -90, ROSE), (370, -106, ROSE), (410, -80, BUTTER), (420, -92, BUTTER), (404, -92, BUTTER)))
            + '<circle cx="370" cy="-96" r="5" fill="%s"/><circle cx="412" cy="-86" r="5" fill="#FFFFFF"/>' % BUTTER)
    body = cloth + checks + top + lace + vase
    return art("table", w, h + 120, '<g transform="translate(0,120)">%s</g>' % body)


def sign():
    w, h = 280, 230
    body = ('<path d="M140,6 L60,60 M140,6 L220,60" stroke="%s" stroke-width="3"/>' % PLUM
            + '<circle cx="140" cy="8" r="6" fill="%s" %s/>' % (BUTTER, S(2.5))
            + '<rect x="14" y="56" width="252" height="166" rx="26" fill="%s"/>' % ROSE_SHADE
            + '<rect x="14" y="50" width="252" height="166" rx="26" fill="%s" %s/>' % (ROSE, S(4))
            + '<rect x="32" y="68" width="216" height="130" rx="16" fill="%s" %s/>' % (CREAM, S(3))
            + '<text x="140" y="98" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="22" fill="%s" '
              'stroke="%s" stroke-width="2" paint-order="stroke">MENU</text>' % (ROSE, PLUM)
            + '<g transform="translate(56,112) scale(0.62)">%s</g>' % mug_picture(ROSE, "hearts", True)
            + '<g transform="translate(158,104) scale(0.5)">%s</g>' % glass_picture(0, JUICES[2], full=True)
            + sparkle(130, 150, 9, BUTTER) + highlight(44, 64, 14, 6, -10))
    return art("sign", w, h, body)


# Dialog grounds and buttons ------------------------------------------------------------------------

def panel(w, h, title_colour=MINT, awning=True):
    out = ['<rect x="10" y="22" width="%d" height="%d" rx="44" fill="%s"/>' % (w - 20, h - 30, fig.shade(CREAM, 0.12)),
           '<rect x="10" y="12" width="%d" height="%d" rx="44" fill="%s" %s/>' % (w - 20, h - 30, CREAM, S(5))]
    if awning:
        n = 10
        step = (w - 80) / n
        for i in range(n):
            x = 40 + i * step
            out.append(P("M%g,12 L%g,12 L%g,70 Q%g,92 %g,70 Z" % (x, x + step, x + step, x + step / 2, x),
                         title_colour if i % 2 == 0 else "#FFFFFF", 3))
    return "".join(out)


def round_button(colour, icon, size=100):
    s = size / 100.0
    return ('<g transform="scale(%g)"><circle cx="50" cy="54" r="44" fill="%s"/>' % (s, fig.shade(colour))
            + '<circle cx="50" cy="49" r="44" fill="%s" %s/>' % (colour, S(4)) + highlight(34, 28, 15, 8) + icon + "</g>")


ICON_CLOSE = ''.join('<g transform="rotate(%d 50 50)"><rect x="26" y="44" width="48" height="12" rx="6" fill="#FFFFFF" %s/></g>'
                     % (a, S(3)) for a in (45, -45))
ICON_NEXT = '<path d="M36,30 L68,49 L36,68 Z" fill="#FFFFFF" %s/>' % S(3)


def hand():
    """A pointing hand whose fingertip is the bottom middle of the picture."""
    body = ('<g transform="translate(60,128) rotate(180)">'
            + P("M-12,0 C-14,-10 -14,-40 -12,-62 C-10,-72 10,-72 12,-62 L12,-40 C20,-46 32,-44 34,-34 C42,-40 54,-36 54,-24 "
                "C62,-26 70,-20 68,-8 L64,30 C62,50 48,64 26,66 L-6,66 C-26,64 -40,50 -42,30 L-44,-4 C-44,-16 -30,-20 -22,-10 Z",
                "#FFE3D3", 3)
            + '<path d="M12,-40 L14,-10 M34,-34 L34,-8 M54,-24 L52,-4" fill="none" stroke="#F7C9B1" stroke-width="3" stroke-linecap="round"/>'
            + '<ellipse cx="0" cy="-58" rx="7" ry="6" fill="#FFFFFF" opacity="0.6"/></g>')
    return art("hand", 120, 140, body)


# Cups and glasses ------------------------------------------------------------------------------

def glass_outline(n):
    """Path of glass n (0-based) in a box of its own size, bottom at its height."""
    h, w, _, kind = GLASSES[n]
    if kind == "tall":
        return "M4,4 L%g,4 L%g,%g Q%g,%g %g,%g L%g,%g Q8,%g 10,%g Z" % (w - 4, w - 10, h - 10, w - 10, h - 2, w - 18, h - 2, 18, h - 2, h - 2, h - 10)
    if kind == "tumbler":
        return "M4,4 L%g,4 L%g,%g Q%g,%g %g,%g L18,%g Q10,%g 10,%g Z" % (w - 4, w - 10, h - 8, w - 10, h - 2, w - 18, h - 2, h - 2, h - 2, h - 8)
    if kind == "jar":
        return ("M12,4 L%g,4 L%g,16 Q%g,24 %g,36 L%g,%g Q%g,%g %g,%g L16,%g Q6,%g 6,%g L6,36 Q8,24 12,16 Z"
                % (w - 12, w - 12, w - 4, w - 6, w - 6, h - 12, w - 6, h - 2, w - 16, h - 2, h - 2, h - 2, h - 12))
    # goblet: a bowl on a stem
    return ("M6,4 L%g,4 C%g,60 %g,88 %g,96 L%g,%g L%g,%g L%g,%g L%g,%g L%g,%g L%g,96 C18,88 6,60 6,4 Z"
            % (w - 6, w - 6, w - 30, w / 2 + 6, w / 2 + 6, h - 14, w / 2 + 28, h - 8, w / 2 + 28, h - 2,
               w / 2 - 28, h - 2, w / 2 - 28, h - 8, w / 2 - 6))


def juice_area(n):
    """The part of glass n that juice fills: (top y when full, bottom y, clip path)."""
    h, w, _, kind = GLASSES[n]
    bottom = 96 if kind == "goblet" else h - 6
    return 18, bottom


def glass_picture(n, juice=None, full=False):
    h, w, _, kind = GLASSES[n]
    out = P(glass_outline(n), GLASS, 3, 'fill-opacity="0.9"')
    if juice and full:
        top, bottom = juice_area(n)
        out += '<clipPath id="g%d"><path d="%s"/></clipPath>' % (n, glass_outline(n))
        out += '<rect x="0" y="%g" width="%g" height="%g" fill="%s" clip-path="url(#g%d)"/>' % (top, w, bottom - top, juice, n)
        out += '<ellipse cx="%g" cy="%g" rx="%g" ry="5" fill="#FFFFFF" opacity="0.45" clip-path="url(#g%d)"/>' % (w / 2, top + 2, w / 2 - 10, n)
        out += P(glass_outline(n), "none", 3)
    out += '<path d="M%g,16 L%g,%g" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.8"/>' % (16, 18, min(h - 30, 80))
    if kind == "jar":
        out += '<path d="M10,30 L%g,30" stroke="%s" stroke-width="3"/>' % (w - 10, PLUM)
    return out


def mug_body(colour, pattern, w=120, h=110):
    """A round-bellied mug with a handle on the right, front only (the rim's inside is drawn apart)."""
    out = '<path d="M%g,34 q28,0 28,26 q0,26 -28,28" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>' % (w - 26, PLUM)
    out += '<path d="M%g,34 q28,0 28,26 q0,26 -28,28" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % (w - 26, colour)
    out += P("M6,20 Q%g,34 %g,20 L%g,%g Q%g,%g %g,%g L26,%g Q8,%g 10,%g Z" % ((w - 22) / 2, w - 26, w - 30, h - 22, w - 30, h - 4,
                                                                             w - 48, h - 4, h - 4, h - 4, h - 22), colour, 3)
    cx = (w - 20) / 2
    if pattern == "hearts":
        out += heart(cx, 64, 14, "#FFFFFF", PLUM, 2.5)
    elif pattern == "stripes":
        out += "".join('<path d="M12,%d Q%g,%d %g,%d" fill="none" stroke="#FFFFFF" stroke-width="6"/>' % (y, cx, y + 8, w - 28, y)
                       for y in (50, 72))
    elif pattern == "dots":
        out += "".join('<circle cx="%g" cy="%g" r="5" fill="#FFFFFF"/>' % (x, y) for x, y in ((28, 50), (52, 62), (76, 50), (40, 82), (66, 82)))
    else:
        out += sparkle(cx - 16, 58, 12, "#FFFFFF") + sparkle(cx + 18, 76, 9, "#FFFFFF")
    out += '<path d="M16,34 L18,70" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.6"/>'
    return out


def mug_inside(colour, w=120):
    return '<ellipse cx="%g" cy="20" rx="%g" ry="14" fill="%s" %s/>' % ((w - 20) / 2, (w - 32) / 2, fig.shade(colour, 0.1), S(3)) + \
        '<ellipse cx="%g" cy="23" rx="%g" ry="9" fill="%s"/>' % ((w - 20) / 2, (w - 44) / 2, fig.light(colour, 0.5))


def mug_picture(colour, pattern, full=False):
    out = mug_inside(colour)
    if full:
        out += coffee_surface()
    return out + mug_body(colour, pattern)


def coffee_surface(w=120):
    cx = (w - 20) / 2
    return ('<ellipse cx="%g" cy="22" rx="%g" ry="10" fill="%s"/>' % (cx, (w - 44) / 2, COFFEE)
            + '<ellipse cx="%g" cy="22" rx="%g" ry="6" fill="%s"/>' % (cx, (w - 70) / 2, FOAM)
            + '<g transform="translate(%g,22) scale(1,0.45)">%s</g>' % (cx, heart(0, 0, 9, "#E9C4A4", "#E9C4A4", 0.5)))


# Skeleton writing ------------------------------------------------------------------------------

EASE = {"curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1}


def keys(kind, frames, stepped=False):
    out = []
    for f in frames:
        k = {"time": f[0]}
        if kind == "rotate":
            k["angle"] = f[1]
        else:
            k["x"], k["y"] = f[1], f[2]
        if not stepped:
            k.update(EASE)
        out.append(k)
    return out


def attach(frames):
    return {"attachment": [{"time": t, "name": n} for t, n in frames]}


def skeleton(name, size, bones, parts, animations, skins=None):
    """parts: [(slot, bone, {region: (svg, x, y)}, setup attachment or None)]; skins:
    {skin: {slot: {attachment name: region}}} (regions in them are skin-only)."""
    folder = os.path.join(ASSETS, "skeletons", name)
    pf = os.path.join(folder, "parts")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(pf)
    skin_regions = {r for s in (skins or {}).values() for m in s.values() for r in m.values()}
    slots, attachments = [], {}
    for slot, bone, regions, shown in parts:
        for region, (text, x, y) in regions.items():
            with open(os.path.join(pf, region + ".svg"), "w") as f:
                f.write(text)
            attachments[region] = {"slot": slot, "svg": region + ".svg", "x": x, "y": y}
            if region in skin_regions:
                attachments[region]["skinOnly"] = True
        entry = {"name": slot, "bone": bone}
        if shown:
            entry["attachment"] = shown
        slots.append(entry)
    desc = {"output": "%s/%s/%s" % (SPINE_DIR, name, name), "size": list(size), "bones": bones, "slots": slots,
            "attachments": attachments, "animations": animations}
    if skins:
        desc["skins"] = skins
    with open(os.path.join(folder, "skeleton.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")
    return "%s/%s/%s.json" % (SPINE_DIR, name, name)


# The juicer: a blender jar on a stand with a tap on the right. Origin: the middle of its foot.
JUICER_TAP = (109, 213)    # where the tap pours, from the origin
LID_OPEN = (-196, 14)      # the lid lies on the counter to the left
LID_SHUT = (0, 470)


def juicer():
    base = svg(200, 262, P("M20,258 L180,258 L166,150 Q160,120 136,116 L64,116 Q40,120 34,150 Z", LAV, 4)
               + P("M56,116 L144,116 L136,4 L64,4 Z", fig.light(LAV, 0.3), 4)
               + '<circle cx="100" cy="196" r="24" fill="%s" %s/>' % (ROSE, S(3))
               + '<circle cx="100" cy="196" r="9" fill="#FFFFFF" %s/>' % S(2.5)
               + highlight(50, 170, 8, 20, 10) + '<rect x="30" y="250" width="140" height="10" rx="5" fill="%s"/>' % PLUM)
    tap = svg(90, 50, P("M4,10 L56,10 Q80,10 82,32 L82,44 L66,44 L66,34 Q64,26 56,26 L4,26 Z", "#DCD4EA", 3))
    jar_back = svg(190, 230, P("M10,6 L180,6 L164,216 Q160,226 148,226 L42,226 Q30,226 26,216 Z", GLASS, 3, 'fill-opacity="0.75"'))
    jar_front = svg(190, 230, P("M10,6 L180,6 L164,216 Q160,226 148,226 L42,226 Q30,226 26,216 Z", "none", 4)
                    + '<path d="M34,24 L46,196" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round" opacity="0.85"/>'
                    + "".join('<path d="M150,%d L168,%d" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (y, y, PLUM) for y in (60, 110, 160)))
    blend = svg(160, 200, '<path d="M10,10 L150,10 L136,196 L24,196 Z" fill="#FFF3E0" opacity="0.95"/>'
                + "".join('<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x, y, r, c) for x, y, r, c in
                          ((40, 60, 10, "#F27D95"), (90, 40, 8, "#FFC24D"), (120, 90, 11, "#9BD36A"), (60, 130, 9, "#A883D6"),
                           (110, 150, 8, "#F58A5B"), (80, 100, 7, "#F06FA8"), (50, 170, 7, "#FFD45E"))))
    chunks = svg(140, 120, "".join('<g transform="translate(%d,%d) scale(0.42)">%s</g>' % (x, y, fruit(f))
                                   for x, y, f in ((0, 60, "orange"), (50, 64, "apple"), (90, 56, "kiwifruit"), (30, 16, "straberry"), (76, 10, "grape"))))
    lid = svg(200, 56, P("M16,30 L184,30 L176,50 L24,50 Z", "#DCD4EA", 3) + P("M70,30 Q70,6 100,6 Q130,6 130,30 Z", ROSE, 3)
              + highlight(88, 14, 8, 4))
    blades = svg(80, 30, P("M40,15 L4,6 L4,24 Z M40,15 L76,6 L76,24 Z", "#DCD4EA", 2.5) + '<circle cx="40" cy="15" r="6" fill="%s"/>' % PLUM)
    juice_jar = {"jarJuice%02d" % (i + 1): (svg(160, 200, '<path d="M10,10 L150,10 L136,196 L24,196 Z" fill="%s"/>' % c
                                               + '<ellipse cx="80" cy="14" rx="64" ry="6" fill="#FFFFFF" opacity="0.4"/>'), 0, 100)
                 for i, c in enumerate(JUICES)}
    stream = {"stream%02d" % (i + 1): (svg(20, 140, '<rect x="3" y="0" width="14" height="140" rx="7" fill="%s" %s/>' % (c, S(2))), 0, -70)
              for i, c in enumerate(JUICES)}
    bones = [{"name": "root"}, {"name": "base", "parent": "root"}, {"name": "jar", "parent": "base", "y": 262},
             {"name": "blend", "parent": "jar", "y": 14, "scaleY": 1}, {"name": "juice", "parent": "jar", "y": 18},
             {"name": "blades", "parent": "jar", "y": 24}, {"name": "chunks", "parent": "jar", "y": 20},
             {"name": "lid", "parent": "root", "x": LID_OPEN[0], "y": LID_OPEN[1]},
             {"name": "tap", "parent": "base", "x": 40, "y": 232},
             {"name": "stream", "parent": "root", "x": JUICER_TAP[0], "y": JUICER_TAP[1]}]
    parts = [("base", "base", {"base": (base, 0, 131)}, "base"),
             ("tap", "tap", {"tap": (tap, 40, 0)}, "tap"),
             ("stream", "stream", stream, None),
             ("jarBack", "jar", {"jarBack": (jar_back, 0, 115)}, "jarBack"),
             ("juice", "juice", juice_jar, None),
             ("blend", "blend", {"blend": (blend, 0, 100)}, None),
             ("chunks", "chunks", {"chunks": (chunks, 0, 60)}, None),
             ("blades", "blades", {"blades": (blades, 0, 0)}, "blades"),
             ("jarFront", "jar", {"jarFront": (jar_front, 0, 115)}, "jarFront"),
             ("lid", "lid", {"lid": (lid, 0, 28)}, "lid")]
    dx, dy = LID_SHUT[0] - LID_OPEN[0], LID_SHUT[1] - LID_OPEN[1]
    shut = [(0, dx, dy)]
    aniJuicer02 = {"bones": {
        "lid": {"translate": keys("translate", [(0, 0, 0), (0.25, dx * 0.5, dy + 80), (0.45, dx, dy), (2.0, dx, dy)])},
        "base": {"translate": keys("translate", [(0.5, 0, 0), (0.6, -3, 0), (0.7, 3, 0), (0.8, -3, 0), (0.9, 3, 0), (1.0, -3, 0),
                                                 (1.1, 3, 0), (1.2, -3, 0), (1.3, 3, 0), (1.4, -3, 0), (1.5, 3, 0), (1.6, 0, 0)])},
        "blades": {"scale": keys("scale", [(0.5, 1, 1), (0.6, -1, 1), (0.7, 1, 1), (0.8, -1, 1), (0.9, 1, 1), (1.0, -1, 1),
                                           (1.1, 1, 1), (1.2, -1, 1), (1.3, 1, 1), (1.4, -1, 1), (1.5, 1, 1)])},
        "chunks": {"scale": keys("scale", [(0.5, 1, 1), (1.5, 0.2, 0.2)]),
                   "rotate": keys("rotate", [(0.5, 0), (1.0, 180), (1.5, 360)])},
        "blend": {"scale": keys("scale", [(0.6, 1, 0.05), (1.6, 1, 1)])}},
        "slots": {"blend": attach([(0, None), (0.6, "blend")]), "chunks": attach([(0, "chunks"), (1.5, None)])}}

    def pour(length):
        s = length / 140.0
        return {"bones": {
            "lid": {"translate": keys("translate", shut)},
            "juice": {"scale": keys("scale", [(0, 1, 1), (0.3, 1, 1), (2.0, 1, 0.06)])},
            "stream": {"scale": keys("scale", [(0, 1, 0.01), (0.3, 1, s), (1.8, 1, s), (2.1, 1, 0.01)])}},
            "slots": {"juice": attach([(0, "juice")]), "stream": attach([(0, "stream"), (2.1, None)]),
                      "chunks": attach([(0, None)])}}
    skins = {"juice%02d" % (i + 1): {"juice": {"juice": "jarJuice%02d" % (i + 1)}, "stream": {"stream": "stream%02d" % (i + 1)}}
             for i in range(4)}
    anims = {"aniJuicer02": aniJuicer02, "aniFruitJuice": pour(150), "aniFruitJuice2": pour(82),
             "aniIdle": {"bones": {"lid": {"translate": keys("translate", [(0, 0, 0)])}}}}
    return skeleton("coffee_juicer", (420, 540), bones, parts, anims, skins)


def glass_rim_local(n):
    """How far above the skeleton origin glass n's rim is (in its own units)."""
    return (GLASSES[n][2] - 8) / SERVE_SCALE


def juice_glass(n):
    """The front skeleton of glass n (its juice and the glass) and the back one (the glass's back wall)."""
    h, w, _, kind = GLASSES[n]
    rim = glass_rim_local(n)
    bottom_y = rim - h            # the glass's bottom, from the origin (y up)
    top, bottom = juice_area(n)
    clip = '<clipPath id="c"><path d="%s"/></clipPath>' % glass_outline(n)
    juice = {}
    for i, c in enumerate(JUICES):
        body = (clip + '<g clip-path="url(#c)"><rect x="0" y="%g" width="%g" height="%g" fill="%s"/>' % (top, w, bottom - top, c)
                + '<ellipse cx="%g" cy="%g" rx="%g" ry="5" fill="#FFFFFF" opacity="0.45"/>' % (w / 2, top + 3, w / 2 - 8)
                + "".join('<circle cx="%g" cy="%g" r="%g" fill="#FFFFFF" opacity="0.5"/>' % (w * fx, top + (bottom - top) * fy, r)
                          for fx, fy, r in ((0.3, 0.5, 4), (0.6, 0.7, 3), (0.7, 0.35, 3.5)))
                + "</g>")
        # Drawn as the whole glass box; the juice bone sits on the juice's bottom so it grows up.
        juice["juice%02d" % (i + 1)] = (svg(w, h, body), 0, h / 2 - (h - bottom))
    front = svg(w, h, P(glass_outline(n), "none", 3)
                + '<path d="M16,16 L18,%g" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.8"/>' % min(h - 30, 80)
                + ('<path d="M10,30 L%g,30" stroke="%s" stroke-width="3"/>' % (w - 10, PLUM) if kind == "jar" else ""))
    straw = svg(40, 90, P("M6,86 L14,20 L30,4 L36,10 L22,24 L16,86 Z", ROSE, 2.5)
                + '<path d="M10,60 L14,62 M11,44 L15,46" stroke="#FFFFFF" stroke-width="3"/>')
    juice_bottom = bottom_y + (h - bottom)
    bones = [{"name": "root"}, {"name": "glass", "parent": "root", "y": round(bottom_y + h / 2, 2)},
             {"name": "juice", "parent": "root", "y": round(juice_bottom, 2)},
             {"name": "straw", "parent": "root", "x": round(w * 0.2, 2), "y": round(rim - 10, 2)}]
    parts = [("juice", "juice", juice, None),
             ("glass", "glass", {"glass": (front, 0, 0)}, "glass"),
             ("straw", "straw", {"straw": (straw, 0, 30)}, None)]
    fill = {"bones": {"juice": {"scale": keys("scale", [(0, 1, 0.02), (1.9, 1, 1)])}},
            "slots": {"juice": attach([(0, "juice")]), "straw": attach([(0, None), (1.9, "straw")])}}
    drink = {"bones": {"juice": {"scale": keys("scale", [(0, 1, 1), (1.6, 1, 0.03)])},
                       "straw": {"rotate": keys("rotate", [(0, 0), (0.4, -8), (1.2, -8), (1.6, 0)])}},
             "slots": {"juice": attach([(0, "juice"), (1.6, None)]), "straw": attach([(0, "straw")])}}
    skins = {"%02d" % (i + 1): {"juice": {"juice": "juice%02d" % (i + 1)}} for i in range(4)}
    front_file = skeleton("coffee_glass%03d" % (n + 1), (w + 40, h + 40), bones, parts,
                          {"aniJuice02": fill, "aniJuice03": drink, "aniIdle": {"bones": {}}}, skins)
    back = svg(w, h, '<path d="%s" fill="%s" fill-opacity="0.85"/>' % (glass_outline(n), GLASS))
    back_file = skeleton("coffee_glass%03dback" % (n + 1), (w, h),
                         [{"name": "root"}, {"name": "glass", "parent": "root", "y": round(bottom_y + h / 2, 2)}],
                         [("back", "glass", {"back": (back, 0, 0)}, "back")], {"aniIdle": {"bones": {}}})
    return front_file, back_file, bottom_y


# The coffee machine: origin at the middle of its drip tray's top.
MACHINE_SPOUT = (0, 211)
MACHINE_SWITCHES = ((-60, 345), (60, 345))
MACHINE_LAMP = (0, 345)
MACHINE_SCALE = 0.85
MACHINE_TRAY_TOP = 28


def coffee_machine():
    body = svg(320, 420, P("M20,410 L300,410 L300,370 L268,370 L268,140 Q268,110 240,110 L80,110 Q52,110 52,140 L52,370 L20,370 Z", ROSE, 4)
               + '<rect x="20" y="396" width="280" height="16" rx="6" fill="%s"/>' % ROSE_SHADE
               + P("M36,4 L284,4 Q300,4 300,20 L300,110 L20,110 L20,20 Q20,4 36,4 Z", fig.light(ROSE, 0.25), 4)
               + '<rect x="56" y="30" width="208" height="60" rx="18" fill="%s" %s/>' % (CREAM, S(3))
               + "".join('<circle cx="%d" cy="60" r="16" fill="%s" %s/>' % (x, c, S(3)) for x, c in ((100, MINT), (220, SKY)))
               + heart(160, 64, 16, ROSE) + highlight(50, 24, 14, 6, -10)
               + P("M120,150 L200,150 L196,176 L124,176 Z", "#DCD4EA", 3)
               + P("M150,176 L170,176 L168,194 L152,194 Z", "#DCD4EA", 3), )
    tray = svg(220, 40, P("M6,6 L214,6 L206,34 L14,34 Z", "#DCD4EA", 3)
               + "".join('<path d="M%d,14 L%d,28" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % (x, x, PLUM) for x in range(30, 200, 22)))
    hopper = svg(150, 150, P("M20,140 L130,140 L140,40 Q75,-10 10,40 Z", GLASS, 4, 'fill-opacity="0.35"')
                 + '<path d="M30,50 Q40,30 60,24" fill="none" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"/>'
                 + P("M40,140 L110,140 L104,150 L46,150 Z", fig.light(ROSE, 0.25), 3))
    beans = svg(120, 90, "".join('<g transform="translate(%g,%g) rotate(%d)">%s</g>' % (x, y, a, bean_path())
                                  for x, y, a in ((20, 70, 20), (44, 74, -30), (68, 70, 40), (92, 74, -10), (32, 52, 60), (56, 50, -45),
                                                  (80, 52, 15), (100, 56, 70), (44, 30, 10), (70, 30, -60), (58, 12, 30))))
    lid = svg(100, 30, P("M6,26 Q50,-4 94,26 Z", ROSE, 3) + '<circle cx="50" cy="8" r="6" fill="%s" %s/>' % (BUTTER, S(2)))
    bones = [{"name": "root"}, {"name": "body", "parent": "root"}, {"name": "hopper", "parent": "body", "y": 410},
             {"name": "beans", "parent": "hopper", "y": 20}]
    parts = [("body", "body", {"body": (body, 0, 200)}, "body"),
             ("tray", "body", {"tray": (tray, 0, 12)}, "tray"),
             ("kafeiji03", "beans", {"beans": (beans, 0, 44)}, "beans"),
             ("hopper", "hopper", {"hopper": (hopper, 0, 66)}, "hopper"),
             ("hopperLid", "hopper", {"hopperLid": (lid, 0, 150)}, "hopperLid")]
    shake = [(t / 10.0, (3 if i % 2 else -3), 0) for i, t in enumerate(range(0, 15))] + [(1.5, 0, 0)]
    anims = {"aniIdle": {"bones": {}},
             "aniIdle02": {"bones": {"body": {"translate": keys("translate", shake)},
                                     "beans": {"scale": keys("scale", [(0, 1, 1), (1.5, 0.9, 0.25)]),
                                               "translate": keys("translate", [(0, 0, 0), (1.5, 0, -10)])}}},
             "aniIdle03": {"bones": {"body": {"translate": keys("translate", [(0, 0, 0), (0.2, 0, -3), (0.4, 0, 0), (2.0, 0, 0)])},
                                     "beans": {"scale": keys("scale", [(0, 0.9, 0.25)]), "translate": keys("translate", [(0, 0, -10)])}}}}
    return skeleton("coffee_machine", (340, 600), bones, parts, anims)


def bean_path(colour=COFFEE):
    return ('<ellipse rx="11" ry="8" fill="%s" %s/>' % (colour, S(2))
            + '<path d="M-8,0 Q0,-5 8,0" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % PLUM)


def coffee_steam():
    """What runs over the machine: the grinding swirl in the hopper, the coffee stream, steam."""
    swirl = svg(110, 60, '<path d="M10,40 Q30,10 55,30 Q80,50 100,20" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.9"/>'
                + "".join('<g transform="translate(%d,%d) scale(0.6)">%s</g>' % (x, y, bean_path()) for x, y in ((20, 20), (60, 44), (92, 34))))
    stream = svg(24, 120, '<rect x="6" y="0" width="12" height="120" rx="6" fill="%s" %s/>' % (COFFEE, S(2)))
    puff = svg(70, 90, '<path d="M35,86 C10,66 58,50 34,30 C18,16 40,6 46,2" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" opacity="0.85"/>')
    bones = [{"name": "root"}, {"name": "swirl", "parent": "root", "y": 450},
             {"name": "stream", "parent": "root", "x": MACHINE_SPOUT[0], "y": MACHINE_SPOUT[1]},
             {"name": "steam1", "parent": "root", "x": -40, "y": 160}, {"name": "steam2", "parent": "root", "x": 44, "y": 170}]
    parts = [("stream", "stream", {"stream": (stream, 0, -60)}, None),
             ("swirl", "swirl", {"swirl": (swirl, 0, 0)}, None),
             ("steam1", "steam1", {"steam1": (puff, 0, 45)}, None),
             ("steam2", "steam2", {"steam2": (puff, 0, 45)}, None)]
    grind = {"bones": {"swirl": {"rotate": keys("rotate", [(0, 0), (0.5, 20), (1.0, -20), (1.5, 0)]),
                                 "scale": keys("scale", [(0, 0.6, 0.6), (0.75, 1.1, 1.1), (1.5, 0.6, 0.6)])}},
             "slots": {"swirl": attach([(0, "swirl"), (1.5, None)])}}
    rise = lambda t0: keys("translate", [(t0, 0, 0), (t0 + 1.2, 0, 60)])
    brew = {"bones": {"stream": {"scale": keys("scale", [(0, 1, 0.02), (0.3, 1, 0.62), (1.7, 1, 0.62), (2.0, 1, 0.02)])},
                      "steam1": {"translate": rise(0.2), "scale": keys("scale", [(0.2, 0.6, 0.6), (1.4, 1.1, 1.1)])},
                      "steam2": {"translate": rise(0.8), "scale": keys("scale", [(0.8, 0.6, 0.6), (2.0, 1.1, 1.1)])}},
            "slots": {"stream": attach([(0, "stream"), (2.0, None)]), "steam1": attach([(0.2, "steam1"), (1.4, None)]),
                      "steam2": attach([(0.8, "steam2"), (2.0, None)])}}
    return skeleton("coffee_steam", (200, 520), bones, parts, {"aniIdle": {"bones": {}}, "aniIdle02": grind, "aniIdle03": brew})


def coffee_cup():
    """The cup under the spout ("cupAni"): four mugs as skins; slot "d03" is the coffee."""
    w, h = 120, 110
    cx = (w - 20) / 2
    backs, fronts = {}, {}
    for i, (c, pat) in enumerate(MUGS):
        backs["mugBack%02d" % (i + 1)] = (svg(w, h, mug_inside(c)), w / 2 - cx, 0)
        fronts["mugFront%02d" % (i + 1)] = (svg(w, h, mug_body(c, pat)), w / 2 - cx, 0)
    coffee = svg(w, 40, coffee_surface(), (0, 2, w, 40))
    # Origin at the mug's middle; the coffee bone under the rim so the coffee can sink into the mug.
    bones = [{"name": "root"}, {"name": "mug", "parent": "root"}, {"name": "coffee", "parent": "root", "y": h / 2 - 22}]
    parts = [("back", "mug", backs, "back"), ("d03", "coffee", {"coffee": (coffee, w / 2 - cx, 0)}, "coffee"),
             ("front", "mug", fronts, "front")]
    skins = {"skin%02d" % (i + 1): {"back": {"back": "mugBack%02d" % (i + 1)}, "front": {"front": "mugFront%02d" % (i + 1)}}
             for i in range(4)}
    # The default skin shows the first mug under the names every skin uses.
    skins["default"] = {"back": {"back": "mugBack01"}, "front": {"front": "mugFront01"}}
    fill = {"bones": {"coffee": {"translate": keys("translate", [(0, 0, -40), (1.8, 0, 0)]),
                                 "scale": keys("scale", [(0, 0.7, 0.7), (1.8, 1, 1)])}},
            "slots": {"d03": attach([(0, "coffee")])}}
    drink = {"bones": {"coffee": {"translate": keys("translate", [(0, 0, 0), (1.6, 0, -44)]),
                                  "scale": keys("scale", [(0, 1, 1), (1.6, 0.7, 0.7)])}},
             "slots": {"d03": attach([(0, "coffee"), (1.6, None)])}}
    return skeleton("coffee_cup", (w, h + 20), bones, parts, {"aniIdle": {"bones": {}}, "aniIdle02": fill, "aniIdle03": drink},
                    skins)


def bean_jar():
    jar = svg(120, 150, P("M20,30 L100,30 L108,130 Q108,146 92,146 L28,146 Q12,146 12,130 Z", GLASS, 4, 'fill-opacity="0.85"')
              + "".join('<g transform="translate(%g,%g) rotate(%d)">%s</g>' % (x, y, a, bean_path())
                        for x, y, a in ((34, 130, 20), (58, 134, -30), (84, 130, 40), (30, 108, 60), (54, 110, -45), (80, 108, 15),
                                        (42, 88, 10), (68, 86, -60), (92, 90, 30), (36, 66, -20), (62, 64, 50), (86, 68, -10)))
              + P("M16,8 L104,8 L104,30 L16,30 Z", WOOD, 3) + '<path d="M30,44 L34,120" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round" opacity="0.8"/>'
              + '<rect x="36" y="76" width="48" height="30" rx="8" fill="%s" %s/>' % (CREAM, S(2.5)) + heart(60, 92, 9, ROSE))
    fall = svg(60, 140, "".join('<g transform="translate(%g,%g) rotate(%d)">%s</g>' % (x, y, a, bean_path())
                               for x, y, a in ((30, 12, 10), (22, 42, 60), (38, 70, -30), (26, 100, 40), (36, 128, 0))))
    bones = [{"name": "root"}, {"name": "jar", "parent": "root"}, {"name": "fall", "parent": "root", "x": -90, "y": 10}]
    parts = [("fall", "fall", {"fall": (fall, 0, -70)}, None), ("jar", "jar", {"jar": (jar, 0, 0)}, "jar")]
    pour = {"bones": {"jar": {"rotate": keys("rotate", [(0, 0), (0.35, 118), (1.1, 118), (1.4, 0)]),
                              "translate": keys("translate", [(0, 0, 0), (0.35, -20, 10), (1.1, -20, 10), (1.4, 0, 0)])},
                      "fall": {"translate": keys("translate", [(0.35, 0, 0), (0.7, 0, -30), (1.05, 0, -60)])}},
            "slots": {"fall": attach([(0, None), (0.35, "fall"), (1.1, None)])}}
    return skeleton("coffee_beans", (140, 160), bones, parts, {"aniIdle": {"bones": {}}, "aniIdle02": pour})
# Layouts ----------------------------------------------------------------------------------------

def node(kind, name, pos, **kw):
    out = {"type": kind, "name": name, "pos": list(pos)}
    out.update(kw)
    return out


def write_layout(name, desc):
    desc["name"] = name
    write("layouts/%s.layout.json" % name, json.dumps(desc, indent=1) + "\n")


# Where the couple sits in the scene (design points).
GIRL, GIRL_SCALE = (235, 205), 0.72
BOY, BOY_SCALE = (540, 360), 0.8
MOUTH_GIRL = (235, round(205 + (fig.GROUND - (fig.HEAD[1] + 60)) * GIRL_SCALE))
MOUTH_BOY = (540, round(360 + 417 * BOY_SCALE))
PLACE_Y = 560
PLACE_SIZE = (140, 160)


def scene_layout(pictures):
    pw, ph = PLACE_SIZE
    # Centred layers, so a place's position is where its drink stands and scaling keeps it there.
    place = lambda name, c: node("layer", name, c, size=[pw, ph], anchor=[0.5, 0.5])
    root = node("layer", "show003", (0, 0), size=[768, 1363], children=[
        node("sprite", "bg", (384, 681.5), file=pictures["bg"]),
        node("sprite", "sign", (384, 1090), file=pictures["sign"]),
        node("spine", "ani_girl", GIRL, skeleton="game/spine/mira/mira.json", scale=GIRL_SCALE, animation="aniIdle"),
        node("spine", "ani_boy", BOY, skeleton="game/spine/boy/boy.json", scale=BOY_SCALE, animation="aniIdle"),
        node("sprite", "table", (384, 80), file=pictures["table"], anchor=[0.5, 0]),
        place("mouth001", MOUTH_GIRL), place("mouth002", MOUTH_BOY),
        place("pos001", (GIRL[0], PLACE_Y)), place("pos002", (BOY[0], PLACE_Y)),
        node("sprite", "camera", (70, 70), file="button/camera.png"),
        node("sprite", "map", (698, 70), file="button/map.png"),
        node("sprite", "hand", (384, 700), file=pictures["hand"], anchor=[0.5, 0], visible=False),
    ])
    write_layout("03_show003", {"root": root})


def choice_layout(pictures):
    root = node("layer", "show004", (0, 0), size=[560, 560], children=[
        node("sprite", "bg", (280, 280), file=pictures["choiceBg"]),
        node("sprite", "coffe", (150, 250), file=pictures["choiceCoffee"]),
        node("sprite", "juice", (410, 250), file=pictures["choiceJuice"]),
        node("sprite", "close", (500, 500), file=pictures["close"], tag=3103),
    ])
    write_layout("03_show004", {"root": root})


JUICER_AT = (300, 380)
GLASS_AT_X = JUICER_AT[0] + JUICER_TAP[0]


def hand_frames(points):
    return [{"frame": f, "x": x, "y": y, "ease": 0} for f, x, y in points]


def juice_layout(pictures, glass_bottoms):
    fruits = []
    for i, f in enumerate(FRUITS):
        col, row = i % 4, i // 4
        fruits.append(node("sprite", f, (100 + col * 160, 205 - row * 125), file=pictures["fruit_" + f]))
    card = node("sprite", "tipsCard", (360, 950), file=pictures["tipsCard"])
    tips = node("node", "tips", (360, 950), children=[node("sprite", "plus%d" % i, (-70 + 140 * i, 0), file=pictures["plus"])
                                                      for i in range(2)] + [
        node("sprite", "tips%03d" % (i + 1), (-140 + i * 140, 0), file="%s/tips/%s.png" % (ART_DIR, f))
        for i, f in enumerate(("apple", "straberry", "pineapple"))])
    cups = node("scroll", "cupScrollView", (60, 875), size=[600, 150], direction="Horizontal", children=[
        # Smaller on the card; a chosen one grows to its full size on the way to the tap.
        node("sprite", "cup%03d" % (n + 1), (75 + n * 150, 75), file=pictures["glass%03d" % (n + 1)], scale=0.7)
        for n in range(4)])
    pairs = []
    for n in range(4):
        at = (GLASS_AT_X, round(JUICER_AT[1] - glass_bottoms[n], 2))
        pairs.append(node("spine", "juice%03dBackAni" % (n + 1), at, skeleton="%s/coffee_glass%03dback/coffee_glass%03dback.json"
                          % (SPINE_DIR, n + 1, n + 1), visible=False, autoPlay=False))
        pairs.append(node("spine", "juice%03dAni" % (n + 1), at, skeleton="%s/coffee_glass%03d/coffee_glass%03d.json"
                          % (SPINE_DIR, n + 1, n + 1), visible=False, autoPlay=False))
    jx, jy = JUICER_AT
    lid = (jx + LID_OPEN[0], jy + LID_OPEN[1] + 28)
    root = node("layer", "show005", (0, 0), size=[720, 1100], children=[
        node("sprite", "bg", (360, 550), file=pictures["juiceBg"]),
        card, tips, cups,
        node("spine", "juicerAni", JUICER_AT, skeleton="%s/coffee_juicer/coffee_juicer.json" % SPINE_DIR, autoPlay=False),
        *pairs,
        node("layer", "lidArea", (lid[0] - 100, lid[1] - 38), size=[200, 76]),
        node("layer", "juicerArea", (jx - 95, jy + 262), size=[190, 232]),
        node("sprite", "frame002", (360, 190), file=pictures["shelf"], children=fruits),
        node("sprite", "close", (630, 470), file=pictures["next"]),
        node("sprite", "hand", (300, 700), file=pictures["hand"], anchor=[0.5, 0], visible=False),
    ])
    top = (jx, jy + 520)
    anims = [{"name": "aniHand", "start": 0, "end": 90}, {"name": "anihand002", "start": 100, "end": 190}]
    timelines = [
        {"node": "hand", "property": "VisibleForFrame", "frames": [{"frame": 0, "value": True, "tween": False},
                                                                   {"frame": 100, "value": True, "tween": False}]},
        {"node": "hand", "property": "Position", "frames": hand_frames(
            [(0, lid[0], lid[1]), (15, lid[0], lid[1]), (60, top[0], top[1]), (90, top[0], top[1]),
             (100, jx, jy + 380), (115, jx, jy + 380), (160, GLASS_AT_X + 40, jy + 300), (190, GLASS_AT_X + 40, jy + 300)])},
        {"node": "hand", "property": "Alpha", "frames": [{"frame": 0, "value": 0}, {"frame": 12, "value": 255},
                                                         {"frame": 78, "value": 255}, {"frame": 90, "value": 0},
                                                         {"frame": 100, "value": 0}, {"frame": 112, "value": 255},
                                                         {"frame": 178, "value": 255}, {"frame": 190, "value": 0}]},
    ]
    write_layout("03_show005", {"root": root, "animations": anims, "timelines": timelines})


MACHINE_AT = (330, 360)
BOTTLE_AT = (610, 450)


def coffee_layout(pictures):
    mx, my = MACHINE_AT
    k = MACHINE_SCALE
    cups = [node("sprite", "cup%03d" % (n + 1), (110 + n * 140, 76), file=pictures["mug%03d" % (n + 1)]) for n in range(4)]
    sw = lambda name, p: node("layer", name, (mx + p[0] * k - 40, my + p[1] * k - 40), size=[80, 80])
    root = node("layer", "show006", (0, 0), size=[720, 1100], children=[
        node("sprite", "bg", (360, 550), file=pictures["coffeeBg"]),
        node("sprite", "frame002", (360, 955), file=pictures["mugShelf"], children=cups),
        node("spine", "coffeMachine001Ani", MACHINE_AT, skeleton="%s/coffee_machine/coffee_machine.json" % SPINE_DIR, scale=k,
             autoPlay=False),
        node("spine", "cupAni", (mx, my + MACHINE_TRAY_TOP * k + 55), skeleton="%s/coffee_cup/coffee_cup.json" % SPINE_DIR,
             autoPlay=False),
        node("spine", "coffeMachine002Ani", MACHINE_AT, skeleton="%s/coffee_steam/coffee_steam.json" % SPINE_DIR, scale=k,
             autoPlay=False),
        node("sprite", "off", (mx + MACHINE_LAMP[0] * k, my + MACHINE_LAMP[1] * k), file=pictures["off"]),
        node("sprite", "on", (mx + MACHINE_LAMP[0] * k, my + MACHINE_LAMP[1] * k), file=pictures["on"]),
        sw("switch001", MACHINE_SWITCHES[0]), sw("switch002", MACHINE_SWITCHES[1]),
        node("spine", "bottleAni", BOTTLE_AT, skeleton="%s/coffee_beans/coffee_beans.json" % SPINE_DIR, autoPlay=False),
        node("layer", "bottleTouch", (BOTTLE_AT[0] - 70, BOTTLE_AT[1] - 80), size=[140, 160]),
        node("sprite", "close", (640, 660), file=pictures["next"]),
        node("sprite", "hand", (BOTTLE_AT[0], BOTTLE_AT[1] + 60), file=pictures["hand"], anchor=[0.5, 0], visible=False),
    ])
    hopper = (mx + 80, my + 600 * k)
    anims = [{"name": "aniHand", "start": 0, "end": 90}, {"name": "aniBottle", "start": 100, "end": 130}]
    timelines = [
        {"node": "hand", "property": "Position", "frames": hand_frames(
            [(0, BOTTLE_AT[0], BOTTLE_AT[1] + 40), (15, BOTTLE_AT[0], BOTTLE_AT[1] + 40), (60, hopper[0], hopper[1] - 40),
             (90, hopper[0], hopper[1] - 40)])},
        {"node": "hand", "property": "Alpha", "frames": [{"frame": 0, "value": 0}, {"frame": 12, "value": 255},
                                                         {"frame": 78, "value": 255}, {"frame": 90, "value": 0}]},
        {"node": "bottleAni", "property": "Position", "frames": hand_frames(
            [(100, BOTTLE_AT[0], BOTTLE_AT[1]), (130, hopper[0], hopper[1])])},
    ]
    write_layout("03_show006", {"root": root, "animations": anims, "timelines": timelines})


# Flat pictures -------------------------------------------------------------------------------------

def pictures():
    out = {"bg": scene_background(), "table": table(), "sign": sign(), "hand": hand()}
    out["close"] = art("close", 72, 76, round_button(ROSE, ICON_CLOSE, 72))
    out["next"] = art("next", 100, 104, round_button(MINT, ICON_NEXT))
    for f in FRUITS:
        out["fruit_" + f] = art("fruit/" + f, 110, 110, '<g transform="translate(5,5)">%s%s</g>' % (shadow(50, 96, 30, 5), fruit(f)))
        art("tips/" + f, 84, 84, fruit(f), (0, 0, 100, 100))
    # The counter's card: the recipe first, the glasses on it afterwards.
    card = ('<rect x="6" y="14" width="628" height="134" rx="42" fill="%s"/>' % fig.shade(BUTTER)
            + '<rect x="6" y="6" width="628" height="134" rx="42" fill="%s" %s/>' % (BUTTER, S(4)) + highlight(52, 24, 22, 7, -8)
            + "".join(heart(x, 73, 9, fig.light(ROSE, 0.3), fig.light(ROSE, 0.3), 1) for x in (34, 606)))
    out["tipsCard"] = art("tipsCard", 640, 152, card)
    out["plus"] = art("plus", 30, 30, '<rect x="2" y="11" width="26" height="8" rx="4" fill="%s"/>'
                      '<rect x="11" y="2" width="8" height="26" rx="4" fill="%s"/>' % (PLUM, PLUM))
    counter = ('<rect x="20" y="720" width="680" height="44" rx="10" fill="%s" %s/>' % (WOOD, S(4))
               + '<rect x="20" y="764" width="680" height="290" rx="20" fill="%s" %s/>' % (fig.light(PEACH, 0.4), S(3)))
    out["juiceBg"] = art("juiceBg", 720, 1100, panel(720, 1100, MINT) + counter
                         + "".join(heart(x, 220, 12, BLUSH, BLUSH, 1) for x in (560, 620, 680)))
    out["coffeeBg"] = art("coffeeBg", 720, 1100, panel(720, 1100, "#C9A27E") + counter.replace(fig.light(PEACH, 0.4), fig.light(SKY, 0.5))
                          + pastry_case())
    shelf = ('<rect x="10" y="22" width="660" height="262" rx="36" fill="%s"/>' % fig.shade(PETAL, 0.1)
             + '<rect x="10" y="14" width="660" height="262" rx="36" fill="%s" %s/>' % (PETAL, S(4))
             + '<path d="M40,150 L640,150" stroke="%s" stroke-width="6" stroke-linecap="round" opacity="0.5"/>' % BLUSH
             + highlight(60, 36, 22, 7, -6))
    out["shelf"] = art("shelf", 680, 290, shelf)
    mug_shelf = ('<rect x="10" y="18" width="620" height="130" rx="36" fill="%s"/>' % fig.shade(PETAL, 0.1)
                 + '<rect x="10" y="10" width="620" height="130" rx="36" fill="%s" %s/>' % (PETAL, S(4)) + highlight(56, 26, 20, 6, -6))
    out["mugShelf"] = art("mugShelf", 640, 150, mug_shelf)
    for n in range(4):
        h, w, _, _ = GLASSES[n]
        out["glass%03d" % (n + 1)] = art("glass%03d" % (n + 1), w + 8, h + 8, '<g transform="translate(4,4)">%s</g>' % glass_picture(n))
        c, pat = MUGS[n]
        out["mug%03d" % (n + 1)] = art("mug%03d" % (n + 1), 124, 114, '<g transform="translate(2,2)">%s</g>' % mug_picture(c, pat))
    out["on"] = art("on", 40, 40, '<circle cx="20" cy="20" r="15" fill="#9BE37A" %s/>' % S(3) + '<circle cx="15" cy="15" r="5" fill="#FFFFFF" opacity="0.8"/>'
                    + '<circle cx="20" cy="20" r="19" fill="none" stroke="#D8F7C8" stroke-width="2"/>')
    out["off"] = art("off", 40, 40, '<circle cx="20" cy="20" r="15" fill="#C9BCD6" %s/>' % S(3) + '<circle cx="15" cy="15" r="4" fill="#FFFFFF" opacity="0.5"/>')
    # The choice: a card each for coffee and juice.
    out["choiceBg"] = art("choiceBg", 560, 560, panel(560, 560, ROSE)
                          + '<text x="280" y="150" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="40" '
                            'fill="#FFFFFF" stroke="%s" stroke-width="7" paint-order="stroke">What shall we have?</text>' % PLUM)
    def card_pic(colour, inner):
        return ('<rect x="8" y="16" width="204" height="244" rx="40" fill="%s"/>' % fig.shade(colour)
                + '<rect x="8" y="8" width="204" height="244" rx="40" fill="%s" %s/>' % (colour, S(4)) + highlight(44, 30, 18, 7, -10) + inner)
    out["choiceCoffee"] = art("choiceCoffee", 220, 264, card_pic(fig.light(COFFEE, 0.55), '<g transform="translate(50,70)">%s</g>'
                                                                  % mug_picture(ROSE, "hearts", True)
                                                                  + '<path d="M80,60 C70,40 96,30 86,10 M110,60 C100,40 126,30 116,10" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>'))
    out["choiceJuice"] = art("choiceJuice", 220, 264, card_pic(fig.light(JUICES[0], 0.45), '<g transform="translate(64,46)">%s</g>'
                                                                 % glass_picture(0, JUICES[2], True) + fruit_small("orange", 140, 160)
                                                                 + fruit_small("straberry", 30, 170)))
    return out


def pastry_case():
    """Cupcakes and macarons in the glass case under the coffee counter."""
    out = ['<rect x="50" y="800" width="620" height="220" rx="24" fill="#FFFFFF" opacity="0.55" %s/>' % S(3),
           '<path d="M70,930 L650,930" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % PLUM]
    for i, c in enumerate((ROSE, MINT, LAV, BUTTER)):
        x = 130 + i * 150
        out.append(P("M%d,926 L%d,880 L%d,880 L%d,926 Z" % (x - 30, x - 36, x + 36, x + 30), PEACH, 3))
        out.append(P("M%d,882 C%d,840 %d,836 %d,850 C%d,830 %d,836 %d,882 Z" % (x - 40, x - 40, x - 10, x, x + 10, x + 40, x + 40), c, 3))
        out.append('<circle cx="%d" cy="836" r="9" fill="#F25C78" %s/>' % (x, S(2.5)))
    for i, c in enumerate((BLUSH, MINT, SKY, BUTTER, LAV, PEACH)):
        x = 110 + i * 100
        out.append('<ellipse cx="%d" cy="990" rx="34" ry="14" fill="%s" %s/>' % (x, c, S(3)))
        out.append('<rect x="%d" y="972" width="56" height="10" rx="5" fill="%s" %s/>' % (x - 28, CREAM, S(2)))
        out.append('<ellipse cx="%d" cy="966" rx="34" ry="14" fill="%s" %s/>' % (x, c, S(3)))
    return "".join(out)


def fruit_small(name, x, y):
    return '<g transform="translate(%d,%d) scale(0.5)">%s</g>' % (x, y, fruit(name))


def main():
    for rel in OWNED:
        path = os.path.join(ASSETS, rel)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)
    pics = pictures()
    juicer()
    bottoms = []
    for n in range(4):
        _, _, bottom = juice_glass(n)
        bottoms.append(bottom)
    coffee_machine()
    coffee_steam()
    coffee_cup()
    bean_jar()
    scene_layout(pics)
    choice_layout(pics)
    juice_layout(pics, bottoms)
    coffee_layout(pics)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        set_assets(sys.argv[2])
    elif len(sys.argv) != 1:
        print("usage: coffee.py [--out ASSETS_DIR]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main())
