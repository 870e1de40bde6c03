"""Mira's wardrobe: every garment, accessory and prop of the dress-up bars as slot pieces.

Each item is a small set of parameters (silhouette, neckline, length, hem, pattern, extra layers,
colours) turned into the pieces its slots need, drawn in the figure coordinates of figure.py.
`ITEMS[category][n]` is {slot: svg body} for item n; the numbers and slot lists follow the
dressing tables the game applies (for accessories and props item 1 is "none" and item n shows
picture n - 1).
"""

import math

from characters import BLUSH, BUTTER, CREAM, LAV, MINT, PEACH, PETAL, PLUM, ROSE, SKY, sparkle, heart
from figure import (CX, HAND_L, HAND_R, SLOT_BOX, WAIST_Y, WRIST_L, WRIST_R, mirror_x, path, poly, shade,
                    light, stroke, torso_outline)

WHITE = "#FFFFFF"
LILAC = "#B58BD6"
CORAL = "#F7A08C"
DENIM = "#8DB4E2"
GOLD = "#F6D36B"
LEAF = "#8CCB9B"

_clip_id = [0]


def clipped(shape_d, fill, inner, w=3):
    """The shape filled, `inner` drawn clipped to it, then the outline on top."""
    _clip_id[0] += 1
    cid = "c%d" % _clip_id[0]
    return ('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, shape_d)
            + '<path d="%s" fill="%s"/>' % (shape_d, fill)
            + '<g clip-path="url(#%s)">%s</g>' % (cid, inner)
            + '<path d="%s" fill="none" %s/>' % (shape_d, stroke(w)))


def pattern(kind, colour, box, step=26):
    x0, y0, x1, y1 = box
    out = []
    if kind == "dots":
        for j, y in enumerate(range(int(y0), int(y1), step)):
            for x in range(int(x0) + (step // 2 if j % 2 else 0), int(x1), step):
                out.append('<circle cx="%d" cy="%d" r="4.5" fill="%s"/>' % (x, y, colour))
    elif kind == "stripes":
        for y in range(int(y0), int(y1), step):
            out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x0, y, x1 - x0, step // 3, colour))
    elif kind == "vstripes":
        for x in range(int(x0), int(x1), step):
            out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x, y0, step // 3, y1 - y0, colour))
    elif kind == "hearts":
        for j, y in enumerate(range(int(y0) + 10, int(y1), step + 8)):
            for x in range(int(x0) + (step // 2 if j % 2 else 0), int(x1), step + 8):
                out.append(heart(x, y, 7, colour, colour, 1))
    elif kind == "flowers":
        for j, y in enumerate(range(int(y0) + 10, int(y1), step + 10)):
            for x in range(int(x0) + (step // 2 if j % 2 else 0), int(x1), step + 10):
                out.append("".join('<circle cx="%g" cy="%g" r="4.5" fill="%s"/>' % (x + 5 * math.cos(a), y + 5 * math.sin(a), colour)
                                   for a in (0, 1.26, 2.51, 3.77, 5.03)))
                out.append('<circle cx="%d" cy="%d" r="3" fill="%s"/>' % (x, y, BUTTER))
    elif kind == "sparkles":
        for j, y in enumerate(range(int(y0) + 10, int(y1), step + 14)):
            for x in range(int(x0) + (step // 2 if j % 2 else 0), int(x1), step + 14):
                out.append(sparkle(x, y, 6, colour))
    elif kind == "plaid":
        for y in range(int(y0), int(y1), step):
            out.append('<rect x="%d" y="%d" width="%d" height="5" fill="%s" opacity="0.6"/>' % (x0, y, x1 - x0, colour))
        for x in range(int(x0), int(x1), step):
            out.append('<rect x="%d" y="%d" width="5" height="%d" fill="%s" opacity="0.6"/>' % (x, y0, y1 - y0, colour))
    elif kind == "tiers":
        for y in range(int(y0) + 60, int(y1), 70):
            out.append('<path d="M%d,%d Q%d,%d %d,%d" fill="none" stroke="%s" stroke-width="3"/>' % (x0, y, CX, y + 14, x1, y, PLUM))
            out.append('<rect x="%d" y="%d" width="%d" height="8" fill="%s" opacity="0.7"/>' % (x0, y + 6, x1 - x0, colour))
    return "".join(out)


def hem_path(style, left, right, y):
    """From (right, y) back to (left, y) along a hem of the given style."""
    width = right - left
    if style == "scallop":
        n = max(4, int(width / 34))
        step = width / n
        return "".join(" Q%g,%g %g,%g" % (right - step * (i + 0.5), y + 16, right - step * (i + 1), y) for i in range(n))
    if style == "zigzag":
        n = max(5, int(width / 24))
        step = width / n
        return "".join(" L%g,%g L%g,%g" % (right - step * (i + 0.5), y + 14, right - step * (i + 1), y) for i in range(n))
    if style == "wave":
        n = max(3, int(width / 50))
        step = width / n
        return "".join(" C%g,%g %g,%g %g,%g" % (right - step * (i + 0.3), y + 16, right - step * (i + 0.7), y - 10, right - step * (i + 1), y)
                       for i in range(n))
    return " Q%g,%g %g,%g" % (CX, y + 12, left, y)


# Necklines: (top-left corner, neckline path from it to the mirrored corner).
def neckline(kind):
    if kind == "v":
        return (178, 282), " L208,282 L240,334 L272,282 L302,282"
    if kind == "square":
        return (178, 282), " L212,282 L212,314 L268,314 L268,282 L302,282"
    if kind == "strapless":
        return (196, 306), " Q218,292 240,306 Q262,292 284,306"
    if kind == "halter":
        return (200, 314), " L226,262 L254,262 L280,314"
    if kind == "boat":
        return (176, 286), " Q240,300 304,286"
    return (178, 282), " L208,282 Q240,316 272,282 L302,282"  # round


def body_shape(neck, waist, hem, half, flare=0.5, hem_style="straight", grow=4, mermaid=False):
    """A dress outline: bodice over the torso, skirt from `waist` to `hem` at half width `half`."""
    (lx, ly), top = neckline(neck)
    g = grow
    rx = 2 * CX - lx
    wl, wr = 204 - g, 276 + g
    if waist < WAIST_Y:
        wl, wr = 208 - g - (waist - WAIST_Y) * 0.1, 272 + g + (waist - WAIST_Y) * 0.1
    d = "M%g,%g%s" % (lx, ly, top)
    d += " C%g,%g %g,%g %g,%g" % (rx + 2, ly + 45, 274 + g, min(waist - 28, 372), wr, waist)
    span = hem - waist
    if mermaid:
        d += " C%g,%g %g,%g %g,%g" % (wr + 20, waist + 80, CX + 52, hem - 180, CX + 50, hem - 150)
        d += " C%g,%g %g,%g %g,%g" % (CX + 56, hem - 80, CX + half, hem - 40, CX + half, hem)
    else:
        d += " C%g,%g %g,%g %g,%g" % (wr + (half - 36) * flare, waist + span * 0.35, CX + half, hem - span * 0.3, CX + half, hem)
    d += hem_path(hem_style, CX - half, CX + half, hem)
    if mermaid:
        d += " C%g,%g %g,%g %g,%g" % (CX - half, hem - 40, CX - 56, hem - 80, CX - 50, hem - 150)
        d += " C%g,%g %g,%g %g,%g" % (CX - 52, hem - 180, wl - 20, waist + 80, wl, waist)
    else:
        d += " C%g,%g %g,%g %g,%g" % (CX - half, hem - span * 0.3, wl - (half - 36) * flare, waist + span * 0.35, wl, waist)
    d += " C%g,%g %g,%g %g,%g Z" % (206 - g, min(waist - 28, 372), lx - 2, ly + 45, lx, ly)
    return d


# Sleeves on the left arm (the right one is its mirror) ------------------------------------------

def sleeve(kind, colour, trim=WHITE):
    sx, sy = 186, 292
    if kind == "puff":
        out = '<ellipse cx="%g" cy="%g" rx="32" ry="34" fill="%s" %s transform="rotate(18 %g %g)"/>' % (sx - 6, sy + 18, colour, stroke(), sx - 6, sy + 18)
        out += '<path d="M%g,%g q-8,22 -2,40 M%g,%g q-2,24 6,40" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % (sx - 20, sy, sx - 2, sy - 6, shade(colour))
        out += '<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (sx - 34, sy + 40, sx - 16, sy + 56, sx + 6, sy + 46, trim)
        return out
    if kind == "cap":
        return path("M%g,%g A22,22 0 0 1 %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (sx - 22, sy + 14, sx + 20, sy - 4, sx + 16, sy + 24, sx - 2, sy + 36, sx - 20, sy + 40, sx - 22, sy + 14), colour)
    if kind == "flutter":
        d = "M%g,%g A22,22 0 0 1 %g,%g L%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (
            sx - 22, sy + 8, sx + 20, sy - 6, sx + 18, sy + 30, sx + 6, sy + 46, sx - 6, sy + 40, sx - 18, sy + 58, sx - 30, sy + 46, sx - 40, sy + 50, sx - 22, sy + 8)
        return path(d, colour)
    if kind == "bell":
        d = "M%g,%g A21,21 0 0 1 %g,%g C%g,%g %g,%g %g,%g L%g,%g Q%g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
            sx - 20, sy + 4, sx + 20, sy - 2, sx + 24, sy + 60, 150, 400, 152, 470, 150, 484, 120, 498, 86, 480,
            104, 440, 150, 340, sx - 20, sy + 4)
        return path(d, colour) + '<path d="M90,476 Q120,492 148,478" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % trim
    # long
    d = "M%g,%g A21,21 0 0 1 %g,%g C%g,%g %g,%g %g,%g L%g,%g C%g,%g %g,%g %g,%g Z" % (
        sx - 20, sy + 4, sx + 20, sy - 2, sx + 24, sy + 52, 140, 410, 141, 468, 105, 466, 104, 420, 152, 340, sx - 20, sy + 4)
    cuff = path("M104,454 L142,458 L141,472 L103,468 Z", trim, 2.5)
    return path(d, colour) + cuff


def right(svg):
    return '<g transform="translate(%d,0) scale(-1,1)">%s</g>' % (2 * CX, svg)


# Dresses ----------------------------------------------------------------------------------------

DRESSES = {
    1: dict(c=BLUSH, neck="round", waist=400, hem=640, half=92, hem_style="straight", pat=None, belt=ROSE),
    2: dict(c="#F59AC0", neck="square", waist=396, hem=620, half=104, hem_style="scallop", pat="dots", patc=WHITE,
            sleeve="puff", overlay="apron", back=WHITE),
    3: dict(c=MINT, neck="v", waist=400, hem=680, half=96, hem_style="straight", pat="dots", patc=WHITE,
            sleeve="flutter", overlay="ruffle", ovc=light(MINT, 0.3)),
    4: dict(c=LAV, neck="halter", waist=404, hem=730, half=72, hem_style="wave", pat=None, belt=WHITE),
    5: dict(c=BUTTER, neck="strapless", waist=398, hem=580, half=104, hem_style="zigzag", pat="flowers", patc=ROSE,
            belt=PEACH),
    6: dict(c=PEACH, neck="strapless", waist=392, hem=640, half=124, hem_style="scallop", pat=None, sleeve="puff",
            overlay="tulle", ovc=WHITE),
    7: dict(c=ROSE, neck="square", waist=400, hem=660, half=98, hem_style="straight", pat="plaid", patc="#D8547F",
            sleeve="long", overlay="sash", ovc=WHITE),
    8: dict(c=SKY, neck="round", waist=392, hem=866, half=146, hem_style="scallop", pat="sparkles", patc=WHITE,
            sleeve="puff", overlay="tulle", ovc=WHITE, back=light(SKY, 0.5)),
    9: dict(c=MINT, neck="strapless", waist=404, hem=866, half=120, hem_style="wave", pat=None, mermaid=True,
            back=light(MINT, 0.45), belt=SKY),
    10: dict(c=LILAC, neck="v", waist=396, hem=700, half=108, hem_style="straight", pat="tiers", patc=light(LILAC, 0.5)),
    11: dict(c=CREAM, neck="boat", waist=400, hem=720, half=112, hem_style="scallop", pat="flowers", patc=BLUSH,
             sleeve="bell", overlay="ruffle", ovc=BLUSH, back=PETAL),
    12: dict(c=CORAL, neck="halter", waist=404, hem=760, half=70, hem_style="straight", pat="flowers", patc=BUTTER,
             back=light(CORAL, 0.4), collar=True),
    13: dict(c=SKY, neck="halter", waist=398, hem=640, half=110, hem_style="scallop", pat="stripes", patc=WHITE,
             overlay="apron", back=WHITE),
    14: dict(c=BLUSH, neck="strapless", waist=392, hem=570, half=90, hem_style="straight", pat="sparkles", patc=WHITE,
             overlay="peplum", ovc=ROSE),
    15: dict(c=CREAM, neck="strapless", waist=390, hem=870, half=152, hem_style="scallop", pat="sparkles", patc=GOLD,
             sleeve="puff", overlay="tulle", ovc=PETAL, back=BLUSH, train=ROSE),
}


def dress(n):
    p = DRESSES[n]
    c = p["c"]
    d = body_shape(p["neck"], p["waist"], p["hem"], p["half"], hem_style=p["hem_style"], mermaid=p.get("mermaid", False))
    inner = pattern(p["pat"], p.get("patc", WHITE), (90, 260, 390, 880)) if p.get("pat") else ""
    inner += '<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="3"/>' % (
        CX - p["half"] + 20, p["hem"] - 40, CX, p["hem"] - 26, CX + p["half"] - 20, p["hem"] - 40, shade(c, 0.12))
    inner += '<ellipse cx="214" cy="330" rx="10" ry="18" fill="#fff" opacity="0.5"/>'
    main = clipped(d, c, inner)
    if p.get("belt"):
        main += path("M%g,%g Q%g,%g %g,%g L%g,%g Q%g,%g %g,%g Z" % (
            200, p["waist"] - 8, CX, p["waist"] - 2, 280, p["waist"] - 8, 281, p["waist"] + 8, CX, p["waist"] + 14, 199, p["waist"] + 8), p["belt"], 2.5)
    if p.get("collar"):
        main += path("M226,262 L254,262 L258,282 L222,282 Z", light(c, 0.5), 2.5)
    pieces = {"t": main}
    if p.get("sleeve"):
        pieces["t01"] = sleeve(p["sleeve"], c)
        pieces["t03"] = right(sleeve(p["sleeve"], c))
    ov = p.get("overlay")
    if ov:
        oc = p.get("ovc", WHITE)
        w, hem = p["waist"], p["hem"]
        if ov == "apron":
            ad = "M208,%g L272,%g C282,%g 290,%g 292,%g Q240,%g 188,%g C190,%g 198,%g 208,%g Z" % (
                w + 4, w + 4, w + 60, hem - 80, hem - 40, hem - 24, hem - 40, hem - 80, w + 60, w + 4)
            pieces["t02"] = path(ad, WHITE) + path("M212,%g Q240,%g 268,%g L262,%g L218,%g Z" % (w + 30, w + 40, w + 30, w + 60, w + 60), PETAL, 2.5)
            pieces["t02"] += '<path d="M196,%g Q240,%g 284,%g" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="8 6"/>' % (hem - 56, hem - 44, hem - 56, ROSE)
        elif ov == "ruffle":
            y = hem - 60
            half = p["half"] + 6
            rd = "M%g,%g Q%g,%g %g,%g L%g,%g%s Z" % (CX - half + 8, y, CX, y + 12, CX + half - 8, y, CX + half + 4, hem + 6,
                                                    hem_path("scallop", CX - half - 4, CX + half + 4, hem + 6))
            pieces["t02"] = path(rd, oc)
        elif ov == "tulle":
            half = p["half"] + 10
            td = "M%g,%g C%g,%g %g,%g %g,%g%s C%g,%g %g,%g %g,%g Z" % (
                214, w + 2, 290, w + 10, CX + half, hem - 140, CX + half, hem - 20, hem_path("wave", CX - half, CX + half, hem - 20),
                CX - half, hem - 140, 190, w + 10, 214, w + 2)
            sp = "".join(sparkle(CX + dx, w + dy, 7, WHITE) for dx, dy in ((-60, 120), (40, 90), (80, 200), (-20, 240), (-90, 300), (60, 330)) if w + dy < hem - 30)
            pieces["t02"] = '<path d="%s" fill="%s" opacity="0.55"/>%s<path d="%s" fill="none" %s opacity="0.8"/>' % (td, oc, sp, td, stroke(2.5))
        elif ov == "sash":
            pieces["t02"] = (path("M202,%g Q240,%g 278,%g L278,%g Q240,%g 202,%g Z" % (w - 10, w - 2, w - 10, w + 12, w + 20, w + 12), oc, 2.5)
                             + path("M280,%g L316,%g L300,%g Z M280,%g L290,%g L268,%g Z" % (w, w + 70, w + 80, w, w + 84, w + 70), oc, 2.5)
                             + '<circle cx="282" cy="%g" r="10" fill="%s" %s/>' % (w + 2, oc, stroke(2.5)))
        elif ov == "peplum":
            pd = "M206,%g L274,%g Q300,%g 304,%g%s Q180,%g 206,%g Z" % (w - 4, w - 4, w + 30, w + 56, hem_path("scallop", 176, 304, w + 56), w + 30, w - 4)
            pieces["t02"] = path(pd, oc)
    if p.get("back"):
        b = p["back"]
        half = p["half"] + 16
        hem = min(p["hem"] + 8, 874)
        bd = "M206,%g L274,%g C%g,%g %g,%g %g,%g%s C%g,%g %g,%g 206,%g Z" % (
            p["waist"], p["waist"], CX + half * 0.6, p["waist"] + 60, CX + half, hem - 160, CX + half, hem,
            hem_path("scallop", CX - half, CX + half, hem), CX - half, hem - 160, CX - half * 0.6, p["waist"] + 60, p["waist"])
        lace = "".join('<circle cx="%g" cy="%g" r="3" fill="%s"/>' % (CX + dx, hem - 8, WHITE) for dx in range(-int(half) + 16, int(half) - 10, 24))
        pieces["t04"] = path(bd, b) + lace
    if p.get("train"):
        tr = p["train"]
        td = "M204,352 L276,352 C340,420 400,700 412,874 L68,874 C80,700 140,420 204,352 Z"
        pieces["t05"] = path(td, tr) + path("M214,372 L240,400 L266,372 L270,420 L240,404 L210,420 Z", light(tr, 0.3), 2.5)
        pieces["t05"] += "".join(sparkle(CX + dx, y, 8, GOLD) for dx, y in ((-130, 800), (140, 780), (-90, 660), (110, 640)))
    return pieces


# Tops -------------------------------------------------------------------------------------------

TOPS = {
    1: dict(c=BLUSH, neck="round", hem=470, kind="tee", pat=None, trim=ROSE),
    2: dict(c=SKY, neck="v", hem=460, kind="tank", pat="stripes", patc=WHITE),
    3: dict(c=LAV, neck="round", hem=500, kind="hoodie", pat=None, back="hood"),
    4: dict(c=WHITE, neck="v", hem=470, kind="tee", pat=None, back="sailor", trim=SKY),
    5: dict(c=BUTTER, neck="square", hem=430, kind="crop", pat="dots", patc=WHITE),
    6: dict(c=MINT, neck="strapless", hem=470, kind="tube", pat="flowers", patc=WHITE),
    7: dict(c=PETAL, neck="round", hem=470, kind="tank", pat="stripes", patc=BLUSH, back="cardigan", front="cardigan", jc=ROSE),
    8: dict(c=WHITE, neck="round", hem=480, kind="tee", pat="hearts", patc=ROSE, back="vest", front="vest", jc=DENIM),
    9: dict(c=CORAL, neck="halter", hem=450, kind="halter", pat=None),
    10: dict(c=ROSE, neck="boat", hem=490, kind="sweater", pat="stripes", patc=PETAL),
    11: dict(c=SKY, neck="round", hem=520, kind="peplum", pat="dots", patc=WHITE),
    12: dict(c=LILAC, neck="v", hem=470, kind="wrap", pat=None),
    13: dict(c=PEACH, neck="square", hem=460, kind="ruffle", pat=None),
    14: dict(c=CREAM, neck="round", hem=480, kind="tee", pat=None, back="cape", front="cape", jc=LAV),
    15: dict(c=BLUSH, neck="strapless", hem=470, kind="tube", pat="sparkles", patc=WHITE, back="bolero", front="bolero", jc=WHITE),
}


def top_shape(neck, hem, flare=0):
    (lx, ly), line = neckline(neck)
    rx = 2 * CX - lx
    g = 5
    d = "M%g,%g%s" % (lx, ly, line)
    d += " C%g,%g %g,%g %g,%g" % (rx + 2, ly + 45, 274 + g, 372, 276 + g, WAIST_Y)
    d += " C%g,%g %g,%g %g,%g" % (282 + g, 430, 290 + g + flare, hem - 20, 290 + g + flare, hem)
    d += " Q%g,%g %g,%g" % (CX, hem + 10, 190 - g - flare, hem)
    d += " C%g,%g %g,%g %g,%g" % (190 - g - flare, hem - 20, 198 - g, 430, 204 - g, WAIST_Y)
    d += " C%g,%g %g,%g %g,%g Z" % (206 - g, 372, lx - 2, ly + 45, lx, ly)
    return d


def top(n, p=None):
    p = p or TOPS[n]
    c = p["c"]
    kind = p["kind"]
    flare = 14 if kind in ("peplum", "sweater") else 0
    d = top_shape(p["neck"], p["hem"], flare)
    inner = pattern(p["pat"], p.get("patc", WHITE), (150, 250, 330, 540)) if p.get("pat") else ""
    inner += '<ellipse cx="214" cy="326" rx="9" ry="16" fill="#fff" opacity="0.5"/>'
    if kind == "sweater":
        inner += '<rect x="150" y="%g" width="180" height="14" fill="%s"/>' % (p["hem"] - 10, shade(c, 0.12))
    if kind == "hoodie":
        inner += '<path d="M214,290 L214,340 M266,290 L266,340" stroke="#fff" stroke-width="4" stroke-linecap="round"/>'
        inner += path("M206,430 L274,430 L266,470 L214,470 Z", shade(c, 0.1), 2.5)
    if kind == "wrap":
        inner += '<path d="M208,282 L276,420" stroke="%s" stroke-width="3"/>' % PLUM
    out = clipped(d, c, inner)
    if kind in ("tee", "sweater", "hoodie"):
        for s in (-1, 1):
            cap = path("M%g,284 A22,22 0 0 %d %g,%g L%g,%g Z" % (CX + s * 52, 1 if s < 0 else 0, CX + s * 70, 332, CX + s * 46, 320), c)
            out += cap
        if p.get("trim"):
            out += '<path d="%s" fill="none" stroke="%s" stroke-width="5"/>' % ("M210,284 Q240,318 270,284" if p["neck"] == "round" else "M210,284 L240,332 L270,284", p["trim"])
    if kind == "tank":
        out += '<path d="M188,284 L206,284 M274,284 L292,284" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % shade(c, 0.1)
    if kind == "ruffle":
        out += path("M196,312 Q240,300 284,312 L290,334%s Z" % hem_path("scallop", 190, 290, 334), light(c, 0.4), 2.5)
    if kind == "peplum":
        out += path("M196,%g L284,%g Q300,%g 306,%g%s Q180,%g 196,%g Z" % (
            WAIST_Y + 10, WAIST_Y + 10, WAIST_Y + 40, p["hem"], hem_path("scallop", 174, 306, p["hem"]), WAIST_Y + 40, WAIST_Y + 10), c)
    if kind == "halter":
        out += '<circle cx="240" cy="266" r="7" fill="%s" %s/>' % (WHITE, stroke(2))
    pieces = {"s": out}
    jc = p.get("jc", c)
    back = p.get("back")
    if back == "hood":
        pieces["s01"] = path("M176,300 C160,250 196,236 240,236 C284,236 320,250 304,300 Z", shade(c, 0.08))
    elif back == "sailor":
        pieces["s01"] = path("M170,276 L310,276 L320,352 L160,352 Z", SKY) + '<path d="M168,338 L312,338" stroke="#fff" stroke-width="4"/>'
    elif back == "cardigan":
        pieces["s01"] = path("M178,276 L302,276 C320,360 318,440 316,500 L164,500 C162,440 160,360 178,276 Z", jc)
    elif back == "vest":
        pieces["s01"] = path("M182,278 L298,278 C314,360 312,430 310,480 L170,480 C168,430 166,360 182,278 Z", jc)
    elif back == "cape":
        pieces["s01"] = path("M180,272 L300,272 C340,340 350,440 346,540 L134,540 C130,440 140,340 180,272 Z", jc)
    elif back == "bolero":
        pieces["s01"] = path("M176,276 L304,276 C316,320 316,350 310,372 L170,372 C164,350 164,320 176,276 Z", jc)
    front = p.get("front")
    if front == "cardigan":
        panel = "M180,280 L208,282 L222,420 L214,500 L172,500 C170,440 168,360 180,280 Z"
        btn = "".join('<circle cx="214" cy="%d" r="4" fill="#fff" %s/>' % (y, stroke(2)) for y in (360, 400, 440))
        pieces["s02"] = path(panel, jc) + btn + right(path(panel, jc))
    elif front == "vest":
        panel = "M182,280 L210,282 L226,410 L222,480 L176,480 C172,430 170,360 182,280 Z"
        pocket = path("M186,390 L210,390 L210,412 L186,412 Z", shade(jc, 0.1), 2.5)
        pieces["s02"] = path(panel, jc) + pocket + right(path(panel, jc) + pocket)
    elif front == "cape":
        panel = "M180,274 L226,282 C216,360 200,430 176,470 C164,420 166,340 180,274 Z"
        pieces["s02"] = path(panel, jc) + right(path(panel, jc)) + '<circle cx="240" cy="292" r="10" fill="%s" %s/>' % (GOLD, stroke(2.5))
    elif front == "bolero":
        panel = "M178,278 L214,286 C214,320 206,344 196,364 L172,366 C166,340 168,310 178,278 Z"
        pieces["s02"] = path(panel, jc) + right(path(panel, jc)) + '<g transform="translate(240,312) scale(0.8)">%s</g>' % (
            path("M0,0 L-24,-14 L-24,14 Z M0,0 L24,-14 L24,14 Z", ROSE) + '<circle r="6" fill="%s" %s/>' % (ROSE, stroke()))
    return pieces


# Bottoms ----------------------------------------------------------------------------------------

BOTTOMS = {
    1: dict(kind="skirt", c="#F59AC0", hem=560, half=74, hem_style="straight", pat="vstripes", patc=shade("#F59AC0", 0.1), extra="belt"),
    2: dict(kind="jeans", c=DENIM, hem=846),
    3: dict(kind="shorts", c=MINT, hem=560),
    4: dict(kind="skirt", c=LAV, hem=700, half=92, hem_style="wave", pat="dots", patc=WHITE),
    5: dict(kind="tutu", c=BLUSH, hem=580, half=104, extra="tulle"),
    6: dict(kind="culottes", c=BUTTER, hem=640),
    7: dict(kind="pencil", c=CORAL, hem=680, half=54, hem_style="straight", pat=None),
    8: dict(kind="leggings", c=LILAC, hem=780),
    9: dict(kind="skirt", c=SKY, hem=640, half=96, hem_style="scallop", pat="tiers", patc=WHITE),
    10: dict(kind="skirt", c=CREAM, hem=760, half=100, hem_style="scallop", pat="flowers", patc=ROSE, extra="apron"),
}


def bottom(n, p=None):
    p = p or BOTTOMS[n]
    c = p["c"]
    kind = p["kind"]
    top_y = 436
    if kind in ("skirt", "tutu", "pencil"):
        half = p["half"]
        hem = p["hem"]
        d = "M196,%g Q240,%g 284,%g C%g,%g %g,%g %g,%g%s C%g,%g %g,%g 196,%g Z" % (
            top_y, top_y - 6, top_y, 290 + (half - 50) * 0.3, top_y + 40, CX + half, hem - 60, CX + half, hem,
            hem_path(p.get("hem_style", "zigzag" if kind == "tutu" else "straight"), CX - half, CX + half, hem),
            CX - half, hem - 60, 190 - (half - 50) * 0.3, top_y + 40, top_y)
        inner = pattern(p.get("pat"), p.get("patc", WHITE), (130, 430, 350, 800)) if p.get("pat") else ""
        if kind == "tutu":
            inner += "".join('<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="2.5"/>' % (CX + dx * 0.4, top_y + 10, CX + dx, hem - 4, WHITE) for dx in range(-90, 100, 30))
        if kind == "pencil":
            inner += '<path d="M258,%g L258,%g" stroke="%s" stroke-width="3"/>' % (hem - 50, hem, PLUM)
        out = clipped(d, c, inner)
    else:
        if kind == "jeans":
            hem, flare = p["hem"], 4
        elif kind == "shorts":
            hem, flare = p["hem"], 6
        elif kind == "culottes":
            hem, flare = p["hem"], 22
        else:
            hem, flare = p["hem"], -6
        leg = "M192,%g L240,%g L240,520 L244,%g L%g,%g Q%g,%g %g,%g L%g,%g Z" % (
            top_y - 4, top_y - 6, hem, 244 + flare * 0.2, hem, 220, hem + 6, 200 - flare, hem, 194 - flare * 0.3, 520)
        legs_d = leg + " " + "M288,%g L240,%g L240,520 L236,%g L%g,%g Q%g,%g %g,%g L%g,%g Z" % (
            top_y - 4, top_y - 6, hem, 236 - flare * 0.2, hem, 260, hem + 6, 280 + flare, hem, 286 + flare * 0.3, 520)
        inner = ""
        if kind == "jeans":
            inner += '<path d="M214,470 Q222,488 236,486 M266,470 Q258,488 244,486" fill="none" stroke="#fff" stroke-width="2.5" stroke-dasharray="6 5"/>'
            inner += '<path d="M200,%g L238,%g M242,%g L282,%g" stroke="%s" stroke-width="8"/>' % (hem - 10, hem - 10, hem - 10, hem - 10, shade(c, 0.12))
        if kind == "leggings":
            inner += pattern("dots", WHITE, (180, 430, 300, 800))
        if kind == "culottes":
            inner += pattern("stripes", WHITE, (170, 430, 310, 700), 22)
        out = clipped(legs_d, c, inner)
        out += path("M192,%g Q240,%g 288,%g L288,%g Q240,%g 192,%g Z" % (top_y - 4, top_y - 10, top_y - 4, top_y + 12, top_y + 6, top_y + 12), shade(c, 0.08), 2.5)
    pieces = {"x": out}
    extra = p.get("extra")
    if extra == "belt":
        pieces["x01"] = path("M188,432 Q240,424 292,432 L292,450 Q240,442 188,450 Z", LILAC, 2.5) + path("M230,430 L250,430 L250,450 L230,450 Z", GOLD, 2.5)
    elif extra == "tulle":
        td = "M196,444 Q240,436 284,444 C318,470 %g,%g %g,%g%s C%g,%g 162,470 196,444 Z" % (
            CX + 120, 560, CX + 120, 600, hem_path("zigzag", CX - 120, CX + 120, 600), CX - 120, 560)
        pieces["x01"] = '<path d="%s" fill="%s" opacity="0.55"/><path d="%s" fill="none" %s opacity="0.8"/>' % (td, WHITE, td, stroke(2.5))
        pieces["x01"] += "".join(sparkle(CX + dx, y, 7, BUTTER) for dx, y in ((-70, 540), (50, 500), (90, 570), (-20, 580)))
    elif extra == "apron":
        pieces["x01"] = (path("M206,446 L274,446 C282,520 286,600 290,660 Q240,676 190,660 C194,600 198,520 206,446 Z", WHITE)
                         + '<path d="M196,640 Q240,654 284,640" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="8 6"/>' % ROSE
                         + path("M268,440 L300,470 L296,486 L262,452 Z", WHITE, 2.5))
    return pieces


# Shoes ------------------------------------------------------------------------------------------

def shoe(n):
    # one foot drawn around (cx, 864); the other is the mirror
    def pair(draw):
        return draw(220, False) + draw(260, True)

    cols = {1: ROSE, 2: WHITE, 3: PEACH, 4: LILAC, 5: BUTTER, 6: BLUSH, 7: LAV, 8: BUTTER, 9: PETAL, 10: SKY}
    c = cols[n]

    def foot(x, flip, h=22, toe=20, c=c):
        s = 1 if flip else -1
        return path("M%g,%g L%g,%g Q%g,%g %g,%g Q%g,%g %g,%g L%g,%g Z" % (
            x - s * 14, 878 - h, x + s * 12, 878 - h, x + s * (toe + 8), 862, x + s * toe, 878, x, 882, x - s * 20, 876, x - s * 16, 862), c)

    if n == 1:  # mary janes
        body = pair(lambda x, f: foot(x, f) + '<path d="M%g,860 L%g,860" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (x - 12, x + 12, shade(c)))
    elif n == 2:  # sneakers
        body = pair(lambda x, f: foot(x, f, 28, 24) + path("M%g,872 L%g,872 L%g,880 L%g,880 Z" % (x - 22, x + 24, x + 24, x - 22) if f else
                                    "M%g,872 L%g,872 L%g,880 L%g,880 Z" % (x - 24, x + 22, x + 22, x - 24), MINT, 2.5)
                    + '<path d="M%g,858 l10,0 M%g,864 l10,0" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % (x - 5, x - 5, PLUM))
    elif n in (3, 4, 8):  # ankle, knee and rain boots
        tall = {3: 800, 4: 724, 8: 770}[n]
        body = pair(lambda x, f: path("M%g,%g L%g,%g L%g,862 Q%g,866 %g,878 L%g,882 L%g,878 L%g,%g Z" % (
            x - 19, tall, x + 19, tall, x + 18, x + (26 if f else -26), x + (24 if f else -24), x, x - (22 if f else -22), x - 18, tall), c)
            + '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="6"/>' % (x - 18, tall + 10, x + 18, tall + 10, shade(c, 0.15)))
        if n == 8:
            body += "".join('<circle cx="%g" cy="800" r="5" fill="#fff"/>' % x for x in (220, 260))
    elif n == 5:  # sandals
        body = pair(lambda x, f: path("M%g,874 L%g,874 L%g,882 L%g,882 Z" % (x - 20, x + 20, x + 20, x - 20), c, 2.5)
                    + '<path d="M%g,874 L%g,856 L%g,874 M%g,850 L%g,850" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (x - 12, x, x + 12, x - 10, x + 10, ROSE))
    elif n == 6:  # ballet flats with ribbons up the leg
        body = pair(lambda x, f: foot(x, f, 18, 20)
                    + '<path d="M%g,860 L%g,820 L%g,790 M%g,860 L%g,830 L%g,800" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (x - 10, x + 14, x - 12, x + 10, x - 14, x + 12, ROSE))
    elif n == 7:  # heels
        body = pair(lambda x, f: foot(x, f, 20, 22) + path("M%g,872 L%g,872 L%g,884 L%g,884 Z" % ((x - 16, x - 10, x - 11, x - 15) if f else (x + 10, x + 16, x + 15, x + 11)), shade(c), 2)
                    + heart(x, 860, 6, ROSE, PLUM, 1.5))
    elif n == 9:  # slippers with pompoms
        body = pair(lambda x, f: foot(x, f, 24, 24) + '<circle cx="%g" cy="858" r="9" fill="#fff" %s/>' % (x + (10 if f else -10), stroke(2.5)))
    else:  # glass slippers
        body = pair(lambda x, f: '<g opacity="0.85">%s</g>' % foot(x, f, 20, 24, light(SKY, 0.3)) + sparkle(x + (8 if f else -8), 866, 6, "#fff"))
    return {"shoe": body}


# Accessories: picture k (1..15) of each slot ------------------------------------------------------

def tiara(k):
    top = 58
    if k == 1:
        return path("M204,%g L212,%g L224,%g L240,%g L256,%g L268,%g L276,%g Z" % (top, top - 28, top - 10, top - 34, top - 10, top - 28, top), GOLD) + '<circle cx="240" cy="%g" r="5" fill="%s"/>' % (top - 14, ROSE)
    if k == 2:
        return (path("M196,%g L200,%g L218,%g L228,%g L240,%g L252,%g L262,%g L280,%g L284,%g Q240,%g 196,%g Z" % (
            top + 4, top - 34, top - 18, top - 46, top - 26, top - 46, top - 18, top - 34, top + 4, top - 4, top + 4), GOLD)
                + "".join('<circle cx="%g" cy="%g" r="5" fill="%s" %s/>' % (x, y, col, stroke(2)) for x, y, col in ((218, top - 6, SKY), (240, top - 12, ROSE), (262, top - 6, MINT))))
    if k == 3:  # flower crown
        out = '<path d="M158,84 Q240,30 322,84" fill="none" stroke="%s" stroke-width="6"/>' % LEAF
        for i, col in enumerate((ROSE, BUTTER, SKY, PEACH, LAV, ROSE, BUTTER)):
            t = i / 6
            x = 158 + 164 * t
            y = 84 - 108 * t * (1 - t)
            out += "".join('<circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (x + 6 * math.cos(a), y + 6 * math.sin(a), col, stroke(1.5)) for a in (0, 1.57, 3.14, 4.71))
            out += '<circle cx="%g" cy="%g" r="4" fill="%s"/>' % (x, y, BUTTER if col != BUTTER else ROSE)
        return out
    if k == 4:  # ribbon headband
        return ('<path d="M150,108 Q240,20 330,108" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % PLUM
                + '<path d="M150,108 Q240,20 330,108" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % ROSE
                + '<g transform="translate(200,52) rotate(-20)">%s<circle r="8" fill="%s" %s/></g>' % (path("M0,0 L-30,-18 L-30,18 Z M0,0 L30,-18 L30,18 Z", ROSE), ROSE, stroke()))
    if k == 5:  # cat ears
        return "".join(path("M%g,70 L%g,12 L%g,60 Z" % (CX + s * 40, CX + s * 66, CX + s * 88), LAV) + path("M%g,62 L%g,28 L%g,56 Z" % (CX + s * 50, CX + s * 65, CX + s * 78), BLUSH, 2) for s in (-1, 1))
    if k == 6:  # bunny ears
        return "".join('<ellipse cx="%g" cy="34" rx="14" ry="36" fill="#fff" %s transform="rotate(%g %g 34)"/>' % (CX + s * 34, stroke(), s * 12, CX + s * 34)
                       + '<ellipse cx="%g" cy="36" rx="6" ry="24" fill="%s" transform="rotate(%g %g 36)"/>' % (CX + s * 34, BLUSH, s * 12, CX + s * 34) for s in (-1, 1))
    if k == 7:  # star clips
        return "".join('<path transform="translate(%g,%g) scale(1.3)" d="M0,-12 L3.5,-4 L12,-4 L5,2 L8,11 L0,5 L-8,11 L-5,2 L-12,-4 L-3.5,-4 Z" fill="%s" %s/>' % (x, y, col, stroke(2))
                       for x, y, col in ((180, 72, BUTTER), (206, 52, SKY), (290, 60, BUTTER)))
    if k == 8:  # heart tiara
        return path("M196,%g Q240,%g 284,%g" % (top + 2, top - 10, top + 2), "none") + heart(240, top - 16, 16, ROSE) + heart(210, top - 4, 9, BLUSH) + heart(270, top - 4, 9, BLUSH)
    if k == 9:  # pearl band
        return "".join('<circle cx="%g" cy="%g" r="6" fill="#fff" %s/>' % (158 + 164 * t, 100 - 130 * t * (1 - t), stroke(2)) for t in [i / 12 for i in range(13)])
    if k == 10:  # daisy clip
        return "".join('<ellipse cx="%g" cy="%g" rx="5" ry="12" fill="#fff" %s transform="rotate(%g 196 66)"/>' % (196, 54, stroke(2), a) for a in range(0, 360, 45)) + '<circle cx="196" cy="66" r="7" fill="%s" %s/>' % (BUTTER, stroke(2))
    if k == 11:  # butterfly
        return ('<g transform="translate(290,62) rotate(15)">' + path("M0,0 C-30,-30 -40,0 -20,10 C-34,20 -20,34 0,8 Z", SKY)
                + path("M0,0 C30,-30 40,0 20,10 C34,20 20,34 0,8 Z", SKY) + '<ellipse rx="3" ry="12" fill="%s"/></g>' % PLUM)
    if k == 12:  # beret
        return path("M156,92 C150,40 210,22 250,24 C310,26 344,60 330,96 Q240,76 156,92 Z", CORAL) + '<circle cx="250" cy="22" r="6" fill="%s" %s/>' % (CORAL, stroke(2))
    if k == 13:  # cherry clips
        return "".join('<path d="M%g,50 Q%g,30 %g,28" fill="none" stroke="%s" stroke-width="3"/><circle cx="%g" cy="60" r="9" fill="%s" %s/>' % (x, x + 8, x + 16, LEAF, x, ROSE, stroke(2.5)) for x in (178, 194))
    if k == 14:  # sparkle tiara
        return path("M200,%g Q240,%g 280,%g L276,%g Q240,%g 204,%g Z" % (top, top - 8, top, top + 6, top - 2, top + 6), LAV, 2.5) + "".join(sparkle(x, y, s, "#fff") + sparkle(x, y, s * 0.6, LAV) for x, y, s in ((240, top - 26, 16), (214, top - 12, 10), (266, top - 12, 10)))
    # 15: leaf wreath
    out = '<path d="M156,88 Q240,28 324,88" fill="none" stroke="%s" stroke-width="4"/>' % shade(LEAF, 0.2)
    for i in range(11):
        t = i / 10
        x = 156 + 168 * t
        y = 88 - 120 * t * (1 - t)
        out += '<ellipse cx="%g" cy="%g" rx="9" ry="5" fill="%s" %s transform="rotate(%g %g %g)"/>' % (x, y - 6, LEAF, stroke(1.5), -30 + 60 * t, x, y - 6)
    return out


def necklace(k):
    chain = '<path d="M216,282 Q240,318 264,282" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
    tip = (240, 304)
    if k == 1:  # pearls
        return "".join('<circle cx="%g" cy="%g" r="5" fill="#fff" %s/>' % (216 + 48 * t, 282 + 88 * t * (1 - t), stroke(1.5)) for t in [i / 8 for i in range(9)])
    if k == 2:
        return chain % (GOLD, 3) + heart(240, 318, 12, ROSE, PLUM, 2.5)
    if k == 3:  # choker ribbon
        return '<path d="M222,270 Q240,276 258,270" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % PLUM + '<path d="M222,270 Q240,276 258,270" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % ROSE + '<circle cx="240" cy="276" r="5" fill="%s" %s/>' % (GOLD, stroke(2))
    if k == 4:
        return chain % (GOLD, 3) + '<path transform="translate(240,318) scale(1.2)" d="M0,-12 L3.5,-4 L12,-4 L5,2 L8,11 L0,5 L-8,11 L-5,2 L-12,-4 L-3.5,-4 Z" fill="%s" %s/>' % (BUTTER, stroke(2))
    if k == 5:  # coloured beads
        cols = (ROSE, BUTTER, SKY, MINT, LAV)
        return "".join('<circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (214 + 52 * t, 282 + 92 * t * (1 - t), cols[i % 5], stroke(1.5)) for i, t in enumerate([i / 7 for i in range(8)]))
    if k == 6:  # bow choker
        return chain % (WHITE, 5) + '<g transform="translate(240,300)">%s<circle r="5" fill="%s" %s/></g>' % (path("M0,0 L-16,-10 L-16,10 Z M0,0 L16,-10 L16,10 Z", SKY, 2.5), SKY, stroke(2))
    if k == 7:  # key
        return chain % (GOLD, 3) + '<circle cx="240" cy="314" r="8" fill="none" stroke="%s" stroke-width="4"/><path d="M240,322 L240,346 M240,336 L248,336 M240,344 L248,344" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (GOLD, GOLD)
    if k == 8:  # moon
        return chain % (GOLD, 3) + path("M246,306 A16,16 0 1 0 246,338 A12,12 0 1 1 246,306 Z", BUTTER, 2.5)
    if k == 9:  # flower
        return chain % (LEAF, 3) + "".join('<circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (240 + 7 * math.cos(a), 316 + 7 * math.sin(a), PEACH, stroke(1.5)) for a in (0, 1.26, 2.51, 3.77, 5.03)) + '<circle cx="240" cy="316" r="4" fill="%s"/>' % BUTTER
    if k == 10:  # double chain
        return chain % (GOLD, 3) + '<path d="M210,282 Q240,340 270,282" fill="none" stroke="%s" stroke-width="3"/>' % GOLD + '<circle cx="240" cy="311" r="5" fill="%s" %s/>' % (MINT, stroke(2))
    if k == 11:  # locket
        return chain % (GOLD, 3) + '<ellipse cx="240" cy="320" rx="12" ry="15" fill="%s" %s/>' % (GOLD, stroke(2.5)) + heart(240, 320, 5, ROSE, ROSE, 1)
    if k == 12:  # gem
        return chain % ("#fff", 3) + path("M240,304 L254,318 L240,342 L226,318 Z", SKY, 2.5) + '<path d="M226,318 L254,318" stroke="#fff" stroke-width="2"/>'
    if k == 13:  # clover
        return chain % (LEAF, 3) + "".join('<circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (240 + dx, 316 + dy, LEAF, stroke(1.5)) for dx, dy in ((-6, -4), (6, -4), (-6, 6), (6, 6)))
    if k == 14:  # bell
        return '<path d="M222,272 Q240,280 258,272" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % ROSE + path("M232,298 Q232,280 240,280 Q248,280 248,298 L252,302 L228,302 Z", GOLD, 2.5)
    # 15: long chain with a drop
    return '<path d="M214,282 Q240,372 266,282" fill="none" stroke="%s" stroke-width="3"/>' % GOLD + path("M240,326 Q252,344 240,356 Q228,344 240,326 Z", LAV, 2.5)


def earring(k):
    def both(draw):
        return draw(146) + draw(334)
    top = 190
    designs = {
        1: lambda x: '<circle cx="%g" cy="%g" r="5" fill="#fff" %s/>' % (x, top, stroke(2)),
        2: lambda x: '<circle cx="%g" cy="%g" r="12" fill="none" stroke="%s" stroke-width="4"/>' % (x, top + 12, GOLD),
        3: lambda x: '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="2.5"/>' % (x, top, x, top + 18, GOLD) + path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (x, top + 18, x + 10, top + 34, x, top + 42, x - 10, top + 34, x, top + 18), SKY, 2.5),
        4: lambda x: heart(x, top + 12, 9, ROSE, PLUM, 2),
        5: lambda x: '<path transform="translate(%g,%g)" d="M0,-10 L3,-3 L10,-3 L4,2 L6,9 L0,4 L-6,9 L-4,2 L-10,-3 L-3,-3 Z" fill="%s" %s/>' % (x, top + 12, BUTTER, stroke(2)),
        6: lambda x: '<path d="M%g,%g Q%g,%g %g,%g M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="2.5"/>' % (x, top, x - 8, top + 14, x - 8, top + 22, x, top, x + 8, top + 14, x + 8, top + 22, LEAF) + '<circle cx="%g" cy="%g" r="6" fill="%s" %s/><circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (x - 8, top + 26, ROSE, stroke(2), x + 8, top + 26, ROSE, stroke(2)),
        7: lambda x: '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="2.5"/><circle cx="%g" cy="%g" r="7" fill="#fff" %s/>' % (x, top, x, top + 16, GOLD, x, top + 22, stroke(2)),
        8: lambda x: path("M%g,%g L%g,%g L%g,%g Z" % (x - 4, top, x + 4, top, x, top + 6), GOLD, 2) + '<path d="M%g,%g L%g,%g M%g,%g L%g,%g M%g,%g L%g,%g" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (x, top + 6, x - 6, top + 40, x, top + 6, x, top + 44, x, top + 6, x + 6, top + 40, ROSE),
        9: lambda x: path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (x, top, x + 12, top + 20, x + 2, top + 46, x - 10, top + 20, x, top), LAV, 2) + '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="1.5"/>' % (x, top + 4, x + 1, top + 42, PLUM),
        10: lambda x: path("M%g,%g A12,12 0 1 0 %g,%g A9,9 0 1 1 %g,%g Z" % (x + 3, top + 4, x + 3, top + 28, x + 3, top + 4), BUTTER, 2),
        11: lambda x: "".join('<circle cx="%g" cy="%g" r="4.5" fill="%s" %s/>' % (x + 5 * math.cos(a), top + 10 + 5 * math.sin(a), PEACH, stroke(1.5)) for a in (0, 1.26, 2.51, 3.77, 5.03)) + '<circle cx="%g" cy="%g" r="3" fill="%s"/>' % (x, top + 10, BUTTER),
        12: lambda x: path("M%g,%g L%g,%g L%g,%g Z" % (x, top + 2, x + 11, top + 26, x - 11, top + 26), MINT, 2.5),
        13: lambda x: '<g transform="translate(%g,%g)">%s<circle r="4" fill="%s" %s/></g>' % (x, top + 8, path("M0,0 L-12,-7 L-12,7 Z M0,0 L12,-7 L12,7 Z", ROSE, 2), ROSE, stroke(2)),
        14: lambda x: '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="2.5"/>' % (x, top, x, top + 40, GOLD) + "".join('<circle cx="%g" cy="%g" r="3.5" fill="%s"/>' % (x, top + y, col) for y, col in ((14, SKY), (26, ROSE), (40, BUTTER))),
        15: lambda x: '<circle cx="%g" cy="%g" r="15" fill="none" stroke="%s" stroke-width="5"/><circle cx="%g" cy="%g" r="15" fill="none" stroke="%s" stroke-width="2"/>' % (x, top + 16, PLUM, x, top + 16, ROSE),
    }
    return both(designs[k])


def bracelet(k, side):
    """Picture k on the left (bracelet01) or right (bracelet02) wrist."""
    x, y = (124, 478)
    a = 18
    if k in (1, 5, 9, 14):
        cols = {1: (GOLD,), 5: (ROSE, BUTTER, SKY, MINT), 9: ("#fff",), 14: (LAV, "#fff")}[k]
        band = "".join('<circle cx="%g" cy="%g" r="5.5" fill="%s" %s/>' % (x - 16 + i * 6.4, y + 4 * math.sin(i * 0.6), cols[i % len(cols)], stroke(1.5)) for i in range(6))
    elif k in (2, 6, 11):
        col = {2: ROSE, 6: MINT, 11: GOLD}[k]
        band = '<ellipse cx="%g" cy="%g" rx="18" ry="7" fill="none" stroke="%s" stroke-width="8"/><ellipse cx="%g" cy="%g" rx="18" ry="7" fill="none" stroke="%s" stroke-width="5"/>' % (x, y, PLUM, x, y, col)
    elif k in (3, 7, 12):  # watches
        col = {3: SKY, 7: BLUSH, 12: LAV}[k]
        band = '<rect x="%g" y="%g" width="38" height="10" rx="5" fill="%s" %s/>' % (x - 19, y - 5, col, stroke(2)) + '<circle cx="%g" cy="%g" r="8" fill="#fff" %s/><path d="M%g,%g l0,-4 M%g,%g l3,0" stroke="%s" stroke-width="1.5"/>' % (x, y, stroke(2), x, y, x, y, PLUM)
    elif k in (4, 8, 13):  # charms
        col = {4: GOLD, 8: SKY, 13: PEACH}[k]
        band = '<ellipse cx="%g" cy="%g" rx="18" ry="6" fill="none" stroke="%s" stroke-width="4"/>' % (x, y, col) + heart(x + 4, y + 12, 6, ROSE, PLUM, 1.5)
    elif k == 10:  # ribbon
        band = '<rect x="%g" y="%g" width="38" height="9" rx="4" fill="%s" %s/>' % (x - 19, y - 4, SKY, stroke(2)) + '<g transform="translate(%g,%g)">%s</g>' % (x + 10, y + 2, path("M0,0 L-10,-6 L-10,6 Z M0,0 L10,-6 L10,6 Z", SKY, 2))
    else:  # 15 flowers
        band = '<ellipse cx="%g" cy="%g" rx="18" ry="6" fill="none" stroke="%s" stroke-width="4"/>' % (x, y, LEAF) + "".join('<circle cx="%g" cy="%g" r="4" fill="%s" %s/>' % (x + dx, y + 2, col, stroke(1.5)) for dx, col in ((-10, ROSE), (2, BUTTER), (13, LAV)))
    out = '<g transform="rotate(%g %g %g)">%s</g>' % (a, x, y, band)
    return right(out) if side == "r" else out


# Props ------------------------------------------------------------------------------------------

def prop_picture(k):
    """{slot: body} of prop picture k (item k + 1)."""
    hx, hy = HAND_L
    rx, ry = HAND_R
    if k in (2, 4, 7, 9, 12):  # left hand, slot prop_01
        if k == 2:  # handbag hanging from the hand
            body = '<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="5"/>' % (hx - 22, hy + 34, hx, hy - 10, hx + 22, hy + 34, PLUM)
            body += path("M%g,%g L%g,%g L%g,%g L%g,%g Z" % (hx - 36, hy + 30, hx + 36, hy + 30, hx + 42, hy + 100, hx - 42, hy + 100), ROSE) + heart(hx, hy + 64, 11, "#fff", PLUM, 2)
        elif k == 4:  # bouquet
            body = path("M%g,%g L%g,%g L%g,%g Z" % (hx - 30, hy - 50, hx + 30, hy - 50, hx, hy + 40), "#fff") + '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="3"/>' % (hx - 10, hy - 20, hx + 10, hy - 20, ROSE)
            for dx, dy, col in ((-22, -70, ROSE), (0, -84, BUTTER), (22, -70, LAV), (-10, -56, PEACH), (12, -58, SKY)):
                body += "".join('<circle cx="%g" cy="%g" r="7" fill="%s" %s/>' % (hx + dx + 7 * math.cos(a), hy + dy + 7 * math.sin(a), col, stroke(1.5)) for a in (0, 1.57, 3.14, 4.71)) + '<circle cx="%g" cy="%g" r="4" fill="%s"/>' % (hx + dx, hy + dy, BUTTER if col != BUTTER else ROSE)
        elif k == 7:  # ice cream
            body = path("M%g,%g L%g,%g L%g,%g Z" % (hx - 18, hy - 36, hx + 18, hy - 36, hx, hy + 20), PEACH) + '<circle cx="%g" cy="%g" r="20" fill="%s" %s/><circle cx="%g" cy="%g" r="16" fill="%s" %s/>' % (hx, hy - 44, BLUSH, stroke(), hx + 2, hy - 70, MINT, stroke())
            body += '<circle cx="%g" cy="%g" r="6" fill="%s" %s/>' % (hx + 4, hy - 90, ROSE, stroke(2))
        elif k == 9:  # lollipop
            body = '<path d="M%g,%g L%g,%g" stroke="#fff" stroke-width="6" stroke-linecap="round"/>' % (hx, hy + 10, hx - 6, hy - 70) + '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="2"/>' % (hx, hy + 10, hx - 6, hy - 70, PLUM)
            body += '<circle cx="%g" cy="%g" r="30" fill="%s" %s/>' % (hx - 8, hy - 100, BUTTER, stroke()) + '<path d="M%g,%g a12,12 0 1 1 12,12 a20,20 0 1 1 -20,-20" fill="none" stroke="%s" stroke-width="6"/>' % (hx - 8, hy - 100, ROSE)
        else:  # 12 teddy
            bx, by = hx + 6, hy + 40
            body = '<circle cx="%g" cy="%g" r="12" fill="%s" %s/><circle cx="%g" cy="%g" r="12" fill="%s" %s/>' % (bx - 22, by - 60, PEACH, stroke(), bx + 22, by - 60, PEACH, stroke())
            body += '<ellipse cx="%g" cy="%g" rx="30" ry="34" fill="%s" %s/>' % (bx, by + 10, PEACH, stroke()) + '<circle cx="%g" cy="%g" r="28" fill="%s" %s/>' % (bx, by - 40, PEACH, stroke())
            body += '<circle cx="%g" cy="%g" r="3.5" fill="%s"/><circle cx="%g" cy="%g" r="3.5" fill="%s"/><ellipse cx="%g" cy="%g" rx="8" ry="6" fill="#fff"/>' % (bx - 10, by - 44, PLUM, bx + 10, by - 44, PLUM, bx, by - 32)
            body += _bow_small(bx, by - 14, ROSE)
        return {"prop_01": body}
    if k in (1, 3, 5):  # right hand, slot prop_02
        if k == 1:  # parasol: handle here, the canopy behind in prop01
            body = '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (rx, ry + 20, rx + 40, 150, PLUM) + '<path d="M%g,%g q-12,10 -2,20" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (rx, ry + 20, PLUM)
            return {"prop_02": body, "prop01": None}
        if k == 3:  # magic wand
            body = '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (rx - 4, ry + 16, rx + 30, ry - 120, LAV) + '<path transform="translate(%g,%g) scale(2.6)" d="M0,-12 L3.5,-4 L12,-4 L5,2 L8,11 L0,5 L-8,11 L-5,2 L-12,-4 L-3.5,-4 Z" fill="%s" %s/>' % (rx + 32, ry - 140, BUTTER, stroke(1.2))
            body += sparkle(rx + 72, ry - 170, 10, "#fff") + sparkle(rx - 6, ry - 180, 8, "#fff")
        else:  # bubble tea
            body = path("M%g,%g L%g,%g L%g,%g L%g,%g Z" % (rx - 22, ry - 50, rx + 22, ry - 50, rx + 17, ry + 24, rx - 17, ry + 24), light(PEACH, 0.3)) + "".join('<circle cx="%g" cy="%g" r="4.5" fill="%s"/>' % (rx + dx, ry + 12, PLUM) for dx in (-9, 0, 9))
            body += path("M%g,%g Q%g,%g %g,%g Z" % (rx - 24, ry - 50, rx, ry - 74, rx + 24, ry - 50), "#fff", 2.5) + '<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (rx + 4, ry - 60, rx + 14, ry - 110, ROSE)
        return {"prop_02": body}
    if k == 11:  # backpack, slot prop_03
        body = path("M166,300 C160,270 320,270 314,300 L318,470 Q240,486 162,470 Z", SKY)
        body += "".join('<ellipse cx="%g" cy="250" rx="16" ry="36" fill="%s" %s transform="rotate(%g %g 250)"/>' % (CX + s * 60, SKY, stroke(), s * 18, CX + s * 60) for s in (-1, 1))
        return {"prop_03": body}
    # 6, 10, 13, 14: shoulder bags (prop_05) on a strap (prop02)
    cols = {6: ROSE, 10: MINT, 13: LAV, 14: BUTTER}
    c = cols[k]
    strap = '<path d="M196,282 L316,470" stroke="%s" stroke-width="9" stroke-linecap="round"/><path d="M196,282 L316,470" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (PLUM, shade(c, 0.1))
    bx, by = 322, 490
    if k == 6:
        bag = heart(bx, by, 30, c)
    elif k == 10:
        bag = '<circle cx="%g" cy="%g" r="30" fill="%s" %s/>' % (bx, by, c, stroke()) + '<circle cx="%g" cy="%g" r="12" fill="#fff" %s/>' % (bx, by, stroke(2))
    elif k == 13:
        bag = '<path transform="translate(%g,%g) scale(3)" d="M0,-12 L3.5,-4 L12,-4 L5,2 L8,11 L0,5 L-8,11 L-5,2 L-12,-4 L-3.5,-4 Z" fill="%s" %s/>' % (bx, by, c, stroke(1))
    else:  # camera
        bag = '<rect x="%g" y="%g" width="60" height="42" rx="8" fill="%s" %s/><circle cx="%g" cy="%g" r="13" fill="#fff" %s/><circle cx="%g" cy="%g" r="6" fill="%s"/>' % (bx - 30, by - 20, c, stroke(), bx, by + 1, stroke(), bx, by + 1, SKY)
    return {"prop_05": bag, "prop02": strap}


def parasol_canopy():
    cx, cy = 400, 130
    d = "M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" % (
        cx - 96, cy + 40, cx - 90, cy - 80, cx, cy - 86, cx + 70, cy - 80, cx + 64, cy + 20, cx + 40, cy + 10, cx + 20, cy + 34,
        cx - 10, cy + 20, cx - 34, cy + 44, cx - 60, cy + 26, cx - 96, cy + 40)
    return clipped(d, BLUSH, pattern("dots", "#fff", (290, 30, 480, 200), 22)) + '<circle cx="%g" cy="%g" r="5" fill="%s" %s/>' % (cx, cy - 86, ROSE, stroke(2))


def _bow_small(x, y, c):
    return '<g transform="translate(%g,%g)">%s<circle r="4" fill="%s" %s/></g>' % (x, y, path("M0,0 L-12,-7 L-12,7 Z M0,0 L12,-7 L12,7 Z", c, 2), c, stroke(2))


# The tables the game dresses with ---------------------------------------------------------------

CLOTHES = "game/04_dressUp/clothes/clothes/"
ACCESSORIES = "game/04_dressUp/clothes/"


def cloth_file(folder, slot, number, double):
    return "%s%s/cloth%03d%s%s.png" % (folder, slot, number, "__" if double else "_", slot)


def prop_file(sub, number):
    return "%sprop/%s/cloth%03d_prop.png" % (ACCESSORIES, sub, number)


def all_pictures():
    """Every slot picture of the wardrobe: {resource path: (slot, svg body)}."""
    out = {}
    for n in DRESSES:
        for slot, body in dress(n).items():
            out[cloth_file(CLOTHES, slot, n, True)] = (slot, body)
    for n in TOPS:
        for slot, body in top(n).items():
            out[cloth_file(CLOTHES, slot, n, True)] = (slot, body)
    for n in BOTTOMS:
        for slot, body in bottom(n).items():
            out[cloth_file(CLOTHES, slot, n, True)] = (slot, body)
    for n in range(1, 11):
        out[cloth_file(CLOTHES, "shoe", n, True)] = ("shoe", shoe(n)["shoe"])
    for k in range(1, 16):
        out[cloth_file(ACCESSORIES, "tiara", k, False)] = ("tiara", tiara(k))
        out[cloth_file(ACCESSORIES, "necklace", k, False)] = ("necklace", necklace(k))
        out[cloth_file(ACCESSORIES, "earings", k, False)] = ("earings", earring(k))
        if k + 1 in (8, 9, 11, 13, 14):
            out[cloth_file(ACCESSORIES, "bracelet02", k, True)] = ("bracelet02", bracelet(k, "r"))
        else:
            out[cloth_file(ACCESSORIES, "bracelet01", k, True)] = ("bracelet01", bracelet(k, "l"))
    for k in (1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14):
        for slot, body in prop_picture(k).items():
            if slot == "prop01":
                out[cloth_file(ACCESSORIES, "prop01", 1, False)] = ("prop01", parasol_canopy())
            elif slot == "prop02":
                out[cloth_file(ACCESSORIES, "prop02", k, False)] = ("prop02", body)
            else:
                sub = {"prop_01": "01", "prop_02": "02", "prop_03": "03", "prop_05": "05"}[slot]
                out[prop_file(sub, k)] = (slot, body)
    return out
