"""The beauty salon's pictures and layouts: Mira's makeup bust ready for paint, the nine pages of
makeup tools with their shadows and boxes, the six colour bars and the colour pictures the paint
layers use, drawn in the house style (assets/ART.md).

    python3 tools/artkit/makeup.py             # rewrites the sources under assets/
    python3 tools/artkit/makeup.py --out DIR   # writes them under DIR instead (to compare)

rewrites assets/art/game/03_makeup/**, assets/layouts/02_makeup*.layout.json and the headless play
assets/scripts/makeup.txt. Mira is the spa's
Mira: the same bust units, scale and hair drawing as spa.py, taken apart so her face, eyes, brows
and hair can change one by one. Every paint picture is drawn in the same bust units and cropped to
its own box, so paint lands exactly on her face whatever the box.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from characters import (PLUM, SKIN, SKIN_SHADE, ROSE, BLUSH, PETAL, MINT, SKY, LAV, BUTTER, PEACH,  # noqa: E402
                        CREAM, eyes, heart, sparkle)
import spa  # noqa: E402  (Mira's hair and body, and the tool helpers of the house style)
from spa import S, SW, HAIR, HAIR_DARK, FACE_ELLIPSE, face_hole, o, hl, shadow, svg  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ART = os.path.join(ASSETS, "art", "game", "03_makeup")
LAYOUTS = os.path.join(ASSETS, "layouts")
# What this generator writes, relative to the assets folder.
OWNED = (["art/game/03_makeup", "layouts/02_makeup.layout.json", "layouts/02_makeup_girl.layout.json",
          "scripts/makeup.txt"] + ["layouts/02_makeup_page%02d.layout.json" % n for n in range(1, 10)])


def set_assets(folder):
    global ASSETS, ART, LAYOUTS
    ASSETS = folder
    ART = os.path.join(folder, "art", "game", "03_makeup")
    LAYOUTS = os.path.join(folder, "layouts")
A = "game/03_makeup/"

FACE_AT = (345, 680)    # the face centre in the girl layout (y up)
GIRL_W, GIRL_H = 768, 1363
IRIS = "#8A5A7A"        # her own eye colour (characters.eyes)
PUPIL = "#5A3450"
ROSE_SHADE = "#C95F86"

written = []


def save(rel, text):
    path = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    written.append(rel)


def save_variants(rel, mapping):
    path = os.path.join(ART, rel)
    with open(path, "w") as f:
        json.dump(mapping, f, indent=1, sort_keys=True)
        f.write("\n")


def png(rel):
    return A + rel[:-4] + ".png"


def variants(rel, base_colours, colours, digits=3):
    """NAME_<n>.png pictures of rel (whose name ends in the first number) with base_colours
    swapped for each entry of colours (a list of tuples as long as base_colours)."""
    stem = rel[:-4]
    width = digits
    head = stem[:-width]
    mapping = {}
    for i, cols in enumerate(colours, start=1):
        out = A + head + ("%0*d" % (width, i)) + ".png"
        if out == png(rel):
            continue   # the drawing itself
        mapping[out] = {b: c for b, c in zip(base_colours, cols) if b != c}
    save_variants(stem + ".variants.json", mapping)


# Colours of the bars -------------------------------------------------------------------------

EYE_COLOURS = ["#6FA8DC", "#6DBF8A", "#9B7FD1", "#C9954F", "#E07FA6", "#7E8FB0"]
HAIR_COLOURS = [("#7A4E3A", "#5E3A2A"), ("#E8C170", "#C9A050"), ("#F29CB5", "#D67896"),
                ("#B9A2E8", "#9580CC"), ("#D9774A", "#B85A32"), ("#4A3A58", "#33283F")]
BROW_COLOURS = ["#8A5A3C", "#5E3A2A", "#C9A060", "#3F3550", "#A04E34"]
LINER_COLOURS = ["#3F2A3A", "#6B4030", "#2F4A8A", "#2A8A8A", "#7A3FA0"]
SHADOW_COLOURS = ["#F2A0C0", "#C7A2E8", "#F5B58A", "#9CCBF0", "#9EDDB8", "#E8C56A"]
MASCARA_COLOURS = ["#3A2636", "#6B4030", "#3F5FB0", "#7A3FA0", "#D95F93"]
BLUSH_MATTE = ["#F59AB0", "#F7A98B", "#E8839A", "#F4B6C8", "#D98C8C"]
BLUSH_SHIMMER = ["#F7A6C4", "#FFB89A", "#D9A6F0", "#F5C38A", "#F08FA8"]
LIP_MATTE = ["#E8506E", "#C93A4A", "#F08FA0", "#D9707A", "#B84A7A", "#F59A7A", "#9E3A5A"]
LIP_GLOSS = ["#FF7FA0", "#E84A5F", "#FFA0B8", "#F5A08A", "#D77FD0", "#FF9A6A", "#C96A9A"]
MASCARA_BOXES = ["#F9B8CF", "#A9D6F5", "#CDB8F0", "#A8E6CF"]   # the four tubes' colours


def ow(width):
    """The house outline at another width."""
    return f'stroke="{PLUM}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"'


def darker(colour, amount=0.2):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(int(c * (1 - amount)) for c in (r, g, b))


def lighter(colour, amount=0.45):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(int(c + (255 - c) * amount) for c in (r, g, b))


# The girl --------------------------------------------------------------------------------------

def girl_point(bx, by):
    """A bust point in the girl layout (y up)."""
    return FACE_AT[0] + (bx - 150) * S, FACE_AT[1] - (by - 170) * S


PIECES = {}   # name -> (file, layout centre)
BOXES = {}    # name -> bust box


def piece(name, rel, box, body, defs=""):
    x, y, w, h = box
    save(rel, svg(w * S, h * S, (("<defs>%s</defs>" % defs) if defs else "") + body, view=(x, y, w, h)))
    cx, cy = girl_point(x + w / 2, y + h / 2)
    PIECES[name] = (png(rel), (round(cx, 1), round(cy, 1)))
    BOXES[name] = box


# Her features, in the spa's bust units (face ellipse 150, 170, 92 x 88).
EYE_Y = 170
EYE_X = (110, 190)
MOUTH = "M138,214 Q150,228 162,214"
FACE_BOX = (52, 76, 196, 192)   # the face picture: the same share of it as the skeleton's face slot
HAIR_BOX = (36, 8, 228, 346)
CHEEKS = (f'<ellipse cx="98" cy="198" rx="16" ry="9" fill="{ROSE}" opacity="0.35"/>'
          f'<ellipse cx="202" cy="198" rx="16" ry="9" fill="{ROSE}" opacity="0.35"/>')


def bare_face():
    """Skin, cheeks, nose and mouth: what is under the makeup."""
    return (f'<ellipse cx="150" cy="170" rx="92" ry="88" fill="{SKIN}" stroke="{PLUM}" stroke-width="{SW}"/>'
            + CHEEKS +
            f'<circle cx="150" cy="192" r="2.5" fill="{SKIN_SHADE}"/>'
            f'<path d="{MOUTH}" fill="#E86A8E" stroke="{PLUM}" stroke-width="{SW}" stroke-linecap="round" stroke-linejoin="round"/>')


def lip_shape():
    # Fuller than the mouth line, so paint shows as a real lip.
    return "M134,213 Q142,206 150,210 Q158,206 166,213 Q160,229 150,230 Q140,229 134,213 Z"


def draw_girl():
    shine = (f'<g mask="url(#hole)"><path d="M84,110 C96,90 118,80 134,78" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.6"/>'
             f'<path d="M70,230 C66,260 70,290 80,310" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.5"/>'
             f'<path d="M228,230 C232,260 228,290 218,310" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.5"/></g>')
    # Her own clean hair from the spa, and the same drawing to colour.
    piece("modelHair", "00_girl/modelHair.svg", HAIR_BOX, spa.hair(HAIR, HAIR_DARK, shine), face_hole())
    piece("hair", "00_girl/hair_001.svg", HAIR_BOX, spa.hair(HAIR_COLOURS[0][0], HAIR_COLOURS[0][1], shine), face_hole())
    variants("00_girl/hair_001.svg", [HAIR_COLOURS[0][0], HAIR_COLOURS[0][1]], HAIR_COLOURS)

    # The body: ears, neck, robe and her head as she sits in the chair.
    e = FACE_ELLIPSE
    body = (f'<path d="M122,240 L122,300 L178,300 L178,240 Z" fill="{SKIN_SHADE}" stroke="{PLUM}" stroke-width="{SW}"/>'
            f'<path d="M60,362 C64,306 100,288 150,288 C200,288 236,306 240,362 Z" fill="#FFFFFF" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<path d="M118,290 L150,350 L182,290" fill="{SKIN_SHADE}" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<path d="M106,294 L150,362 M194,294 L150,362" stroke="{BLUSH}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M84,320 q8,6 16,0 M200,320 q8,6 16,0" fill="none" stroke="{PETAL}" stroke-width="4" stroke-linecap="round"/>'
            f'<ellipse cx="{e["cx"] - 92}" cy="180" rx="12" ry="18" fill="{SKIN}" stroke="{PLUM}" stroke-width="{SW}"/>'
            f'<ellipse cx="{e["cx"] + 92}" cy="180" rx="12" ry="18" fill="{SKIN}" stroke="{PLUM}" stroke-width="{SW}"/>'
            + bare_face())
    piece("model", "00_girl/model.svg", (44, 80, 212, 286), body)
    piece("face", "00_girl/face.svg", FACE_BOX, bare_face())

    piece("eye", "00_girl/eye.svg", (84, 140, 132, 54), eyes(150, EYE_Y, 40))
    piece("eye_01", "00_girl/eye_001.svg", (84, 140, 132, 54), eyes(150, EYE_Y, 40, iris=EYE_COLOURS[0]))
    variants("00_girl/eye_001.svg", [EYE_COLOURS[0]], [(c,) for c in EYE_COLOURS])

    natural = (f'<path d="M94,134 Q110,124 128,130" fill="none" stroke="{HAIR_DARK}" stroke-width="4.5" stroke-linecap="round"/>'
               f'<path d="M172,130 Q190,124 206,134" fill="none" stroke="{HAIR_DARK}" stroke-width="4.5" stroke-linecap="round"/>')
    piece("eyebrow", "00_girl/eyebrow.svg", (86, 116, 128, 24), natural)

    # Paint pictures: each shows where its paint goes, in the colour it paints.
    foundation = (f'<mask id="mouth"><rect x="0" y="0" width="300" height="400" fill="#fff"/>'
                  f'<path d="{lip_shape()}" fill="#000"/></mask>')
    glow = (f'<g mask="url(#mouth)"><ellipse cx="150" cy="170" rx="90.5" ry="86.5" fill="#FFE9DD"/>'
            f'<ellipse cx="150" cy="120" rx="40" ry="14" fill="#fff" opacity="0.25"/>'
            f'<ellipse cx="104" cy="196" rx="20" ry="12" fill="#fff" opacity="0.2"/>'
            f'<ellipse cx="196" cy="196" rx="20" ry="12" fill="#fff" opacity="0.2"/>'
            f'<circle cx="150" cy="192" r="2.5" fill="{SKIN_SHADE}"/></g>')
    piece("facial", "00_girl/foundation_001.svg", (58, 82, 184, 176), glow, foundation)

    def brows(colour):
        return "".join(
            f'<path d="M{a},{b} Q{c},{d} {e2},{f} Q{c},{d + 7} {a},{b + 3} Z" fill="{colour}" stroke="{colour}" stroke-width="2" stroke-linejoin="round"/>'
            for a, b, c, d, e2, f in [(92, 136, 108, 121, 130, 130), (208, 136, 192, 121, 170, 130)])
    piece("eyeBrow_01", "00_girl/eyeBrow_001.svg", (86, 116, 128, 26), brows(BROW_COLOURS[0]))
    variants("00_girl/eyeBrow_001.svg", [BROW_COLOURS[0]], [(c,) for c in BROW_COLOURS])

    def liner(colour):
        out = ""
        for s, x in ((-1, EYE_X[0]), (1, EYE_X[1])):
            out += (f'<path d="M{x - 17},{EYE_Y - 11} Q{x},{EYE_Y - 27} {x + 17},{EYE_Y - 11}" fill="none" stroke="{colour}" stroke-width="5" stroke-linecap="round"/>'
                    f'<path d="M{x + s * 16},{EYE_Y - 12} L{x + s * 26},{EYE_Y - 20} L{x + s * 14},{EYE_Y - 16} Z" fill="{colour}" stroke="{colour}" stroke-width="2" stroke-linejoin="round"/>')
        return out
    piece("eyeLiner_01", "00_girl/eyeLiner_001.svg", (82, 142, 136, 22), liner(LINER_COLOURS[0]))
    variants("00_girl/eyeLiner_001.svg", [LINER_COLOURS[0]], [(c,) for c in LINER_COLOURS])

    def lids(colour):
        grad = (f'<linearGradient id="lid" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="{colour}" stop-opacity="0.95"/>'
                f'<stop offset="1" stop-color="{colour}" stop-opacity="0.15"/></linearGradient>')
        body = "".join(f'<path d="M{x - 21},{EYE_Y - 10} Q{x - 20},{EYE_Y - 36} {x},{EYE_Y - 37} Q{x + 20},{EYE_Y - 36} {x + 22},{EYE_Y - 10} Q{x},{EYE_Y - 26} {x - 21},{EYE_Y - 10} Z" fill="url(#lid)"/>'
                       for x in EYE_X)
        return body, grad
    body, grad = lids(SHADOW_COLOURS[0])
    piece("eyeShadow", "00_girl/eyeShadow_001.svg", (84, 130, 132, 32), body, grad)
    variants("00_girl/eyeShadow_001.svg", [SHADOW_COLOURS[0]], [(c,) for c in SHADOW_COLOURS])

    # Mascara: four lash styles (one per tube), each in every mascara colour.
    def lashes(style, colour):
        out = ""
        for s, x in ((-1, EYE_X[0]), (1, EYE_X[1])):
            n, length, width, curl = {1: (5, 8, 2.6, 2), 2: (6, 9, 4.2, 2), 3: (5, 14, 2.8, 3), 4: (7, 10, 3, 6)}[style]
            for i in range(n):
                t = (i + 0.5) / n
                bx = x - 16 + 32 * t
                by = EYE_Y - 13 - 12 * (1 - (2 * t - 1) ** 2)
                dx = (t - 0.5) * 10 + s * 2
                out += (f'<path d="M{bx:.1f},{by:.1f} q{dx * 0.4:.1f},{-length * 0.6:.1f} {dx + s * curl * 0.5:.1f},{-length:.1f}" '
                        f'fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round"/>')
            out += f'<path d="M{x - 17},{EYE_Y - 12} Q{x},{EYE_Y - 27} {x + 17},{EYE_Y - 12}" fill="none" stroke="{colour}" stroke-width="4.5" stroke-linecap="round"/>'
            if style == 4:
                out += "".join(f'<path d="M{x + d},{EYE_Y + 18} l{d * 0.15:.1f},5" stroke="{colour}" stroke-width="2" stroke-linecap="round"/>' for d in (-9, -3, 3, 9))
        return out
    for box in range(1, 5):
        rel = f"00_girl/{box:02d}facail_001.svg"
        if box == 1:
            piece("mascara", rel, (80, 126, 140, 72), lashes(1, MASCARA_COLOURS[0]))
        else:
            save(rel, svg(140 * S, 72 * S, lashes(box, MASCARA_COLOURS[0]), view=(80, 126, 140, 72)))
        variants(rel, [MASCARA_COLOURS[0]], [(c,) for c in MASCARA_COLOURS])

    def cheeks(colour, shimmer):
        grad = (f'<radialGradient id="cheek"><stop offset="0" stop-color="{colour}" stop-opacity="0.85"/>'
                f'<stop offset="0.7" stop-color="{colour}" stop-opacity="0.5"/><stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>')
        body = "".join(f'<ellipse cx="{x}" cy="200" rx="28" ry="17" fill="url(#cheek)"/>' for x in (98, 202))
        if shimmer:
            body += "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" opacity="0.85"/>'
                            for x, y, r in [(88, 194, 1.6), (100, 204, 1.2), (108, 195, 1.8), (94, 206, 1), (192, 196, 1.6), (206, 205, 1.2),
                                            (212, 194, 1.8), (198, 190, 1)])
            body += sparkle(90, 192, 5) + sparkle(210, 192, 5)
        return body, grad
    for name, rel, colours, shim in (("blusherMatte", "00_girl/blusherMatte_001.svg", BLUSH_MATTE, False),
                                     ("blusherBlink", "00_girl/blusherBlink_001.svg", BLUSH_SHIMMER, True)):
        body, grad = cheeks(colours[0], shim)
        piece(name, rel, (66, 180, 168, 40), body, grad)
        variants(rel, [colours[0]], [(c,) for c in colours])

    lips = lip_shape()
    matte = f'<path d="{lips}" fill="{LIP_MATTE[0]}"/><path d="M136,214 Q150,221 164,214" fill="none" stroke="{darker(LIP_MATTE[0], 0.25)}" stroke-width="1.6" stroke-linecap="round"/>'
    piece("lipMatte", "00_girl/lipMatte_001.svg", (130, 202, 40, 32), matte)
    variants("00_girl/lipMatte_001.svg", [LIP_MATTE[0], darker(LIP_MATTE[0], 0.25)],
             [(c, darker(c, 0.25)) for c in LIP_MATTE])
    gloss = (f'<path d="{lips}" fill="{LIP_GLOSS[0]}" opacity="0.9"/>'
             f'<path d="M136,214 Q150,221 164,214" fill="none" stroke="{darker(LIP_GLOSS[0], 0.25)}" stroke-width="1.6" stroke-linecap="round"/>'
             f'<ellipse cx="145" cy="223" rx="6" ry="2.2" fill="#fff" opacity="0.8"/><ellipse cx="156" cy="211" rx="3" ry="1.3" fill="#fff" opacity="0.7"/>'
             f'<circle cx="160" cy="223" r="1.1" fill="#fff"/>')
    piece("lipBlik", "00_girl/lipBlink_001.svg", (130, 202, 40, 32), gloss)
    variants("00_girl/lipBlink_001.svg", [LIP_GLOSS[0], darker(LIP_GLOSS[0], 0.25)],
             [(c, darker(c, 0.25)) for c in LIP_GLOSS])


def girl_layout():
    P = PIECES
    order = ["modelHair", "hair", "model", "face", "facial", "blusherMatte", "blusherBlink", "lipMatte", "lipBlik",
             "eyeShadow", "eye", "eye_01", "eyeLiner_01", "mascara", "eyebrow", "eyeBrow_01"]
    hidden = {"hair", "face", "eye_01", "facial", "blusherMatte", "blusherBlink", "lipMatte", "lipBlik", "eyeShadow",
              "eyeLiner_01", "mascara", "eyeBrow_01"}
    children = [spa.sprite(n, P[n][0], P[n][1], **({"visible": False} if n in hidden else {})) for n in order]
    # The paint area: the face picture's box.
    x, y, w, h = FACE_BOX
    left, top = girl_point(x, y)
    right, bottom = girl_point(x + w, y + h)
    children.append({"type": "layer", "name": "faceRect", "pos": [round(left), round(bottom)],
                     "size": [round(right - left), round(top - bottom)]})
    return {"name": "02_makeup_girl", "root": {"type": "layer", "name": "girlRoot", "size": [GIRL_W, GIRL_H],
                                                "children": children}}


# Tools -----------------------------------------------------------------------------------------

def compact(fill, pan, closed, shimmer=False, r=44):
    """A round compact seen from above at a slant: closed lid, or open with its mirror."""
    w, h = 2 * r + 12, 2 * r + 16
    cx = w / 2
    if closed:
        body = (f'<ellipse cx="{cx}" cy="{r + 12}" rx="{r}" ry="{r * 0.78}" fill="{darker(fill)}" {o()}/>'
                f'<ellipse cx="{cx}" cy="{r + 4}" rx="{r}" ry="{r * 0.78}" fill="{fill}" {o()}/>'
                f'<ellipse cx="{cx}" cy="{r + 4}" rx="{r * 0.55}" ry="{r * 0.42}" fill="none" stroke="#fff" stroke-width="3" opacity="0.8"/>'
                + heart(cx, r + 4, r * 0.28, fill="#fff") + hl(cx - r * 0.45, r * 0.55, r * 0.25, r * 0.1))
        return svg(w, h, body)
    # Open: the mirror lid above, the pan below.
    body = (f'<ellipse cx="{cx}" cy="{r * 0.7}" rx="{r * 0.9}" ry="{r * 0.62}" fill="{fill}" {o()}/>'
            f'<ellipse cx="{cx}" cy="{r * 0.7}" rx="{r * 0.7}" ry="{r * 0.46}" fill="#EAF3FA" {o()}/>'
            + hl(cx - r * 0.3, r * 0.55, r * 0.2, r * 0.08) +
            f'<ellipse cx="{cx}" cy="{r * 1.55 + 8}" rx="{r}" ry="{r * 0.55}" fill="{darker(fill)}" {o()}/>'
            f'<ellipse cx="{cx}" cy="{r * 1.5}" rx="{r}" ry="{r * 0.55}" fill="{fill}" {o()}/>'
            f'<ellipse cx="{cx}" cy="{r * 1.5}" rx="{r * 0.75}" ry="{r * 0.38}" fill="{pan}" {o()}/>')
    if shimmer:
        body += sparkle(cx - 8, r * 1.45, 7) + sparkle(cx + 14, r * 1.55, 5)
    return svg(w, h + 10, body)


def pan_compact(pan, shimmer, r=40):
    """A blusher compact standing open: pan of colour, the brush's home."""
    w, h = 2 * r + 12, 2 * r * 0.7 + 30
    cx = w / 2
    body = (f'<ellipse cx="{cx}" cy="{r * 0.7 + 14}" rx="{r}" ry="{r * 0.7}" fill="#fff" {o()}/>'
            f'<ellipse cx="{cx}" cy="{r * 0.7 + 6}" rx="{r}" ry="{r * 0.7}" fill="#FFF8F0" {o()}/>'
            f'<ellipse cx="{cx}" cy="{r * 0.7 + 6}" rx="{r * 0.78}" ry="{r * 0.52}" fill="{pan}" {ow(2.5)}/>'
            f'<path d="M{cx - r * 0.5},{r * 0.7 + 2} q{r * 0.5},-{r * 0.25} {r},0" fill="none" stroke="{lighter(pan, 0.5)}" stroke-width="4" stroke-linecap="round"/>')
    if shimmer:
        body += sparkle(cx - 12, r * 0.6 + 6, 7) + sparkle(cx + 14, r * 0.8 + 6, 5) + "".join(
            f'<circle cx="{cx + dx}" cy="{r * 0.7 + 6 + dy}" r="1.6" fill="#fff"/>' for dx, dy in [(-20, 6), (4, -8), (20, 4), (-4, 10)])
    return svg(w, h, body)


def brush(tip, handle, w=60, h=190, kind="fluffy"):
    """A makeup brush standing up, tip at the top."""
    cx = w / 2
    body = f'<rect x="{cx - 6}" y="{h * 0.45}" width="12" height="{h * 0.53}" rx="6" fill="{handle}" {o()}/>'
    body += f'<rect x="{cx - 8}" y="{h * 0.34}" width="16" height="{h * 0.13}" rx="3" fill="#E6E0EE" {o()}/>'
    if kind == "fluffy":
        body += (f'<path d="M{cx - 8},{h * 0.35} C{cx - 26},{h * 0.26} {cx - 22},{h * 0.03} {cx},{h * 0.02} '
                 f'C{cx + 22},{h * 0.03} {cx + 26},{h * 0.26} {cx + 8},{h * 0.35} Z" fill="#FFF3E6" {o()}/>'
                 f'<path d="M{cx - 18},{h * 0.12} C{cx - 10},{h * 0.03} {cx + 10},{h * 0.03} {cx + 18},{h * 0.12} '
                 f'C{cx + 10},{h * 0.08} {cx - 10},{h * 0.08} {cx - 18},{h * 0.12} Z" fill="{tip}"/>'
                 f'<path d="M{cx - 22},{h * 0.16} C{cx - 12},{h * 0.02} {cx + 12},{h * 0.02} {cx + 22},{h * 0.16}" fill="none" {o()}/>')
    elif kind == "angled":
        body += (f'<path d="M{cx - 7},{h * 0.35} L{cx - 9},{h * 0.2} L{cx + 9},{h * 0.12} L{cx + 7},{h * 0.35} Z" fill="#5E4A58" {o()}/>'
                 f'<path d="M{cx - 9},{h * 0.2} L{cx + 9},{h * 0.12} L{cx + 9},{h * 0.18} L{cx - 9},{h * 0.25} Z" fill="{tip}"/>')
    elif kind == "fine":
        body += (f'<path d="M{cx - 5},{h * 0.35} Q{cx - 5},{h * 0.18} {cx},{h * 0.06} Q{cx + 5},{h * 0.18} {cx + 5},{h * 0.35} Z" fill="#5E4A58" {ow(2.5)}/>'
                 f'<path d="M{cx - 3},{h * 0.2} Q{cx},{h * 0.1} {cx},{h * 0.06} Q{cx},{h * 0.1} {cx + 3},{h * 0.2} Z" fill="{tip}" {ow(1.5)}/>')
    elif kind == "dome":
        body += (f'<path d="M{cx - 9},{h * 0.35} Q{cx - 12},{h * 0.14} {cx},{h * 0.1} Q{cx + 12},{h * 0.14} {cx + 9},{h * 0.35} Z" fill="#FFF3E6" {o()}/>'
                 f'<path d="M{cx - 10},{h * 0.2} Q{cx},{h * 0.09} {cx + 10},{h * 0.2} Q{cx},{h * 0.16} {cx - 10},{h * 0.2} Z" fill="{tip}"/>')
    body += hl(cx - 2, h * 0.6, 2, 10, 0)
    return svg(w, h, body)


def wand(cap, colour):
    """A mascara wand: cap as handle, a long stem and the lash brush at the top."""
    w, h = 44, 200
    cx = w / 2
    body = (f'<rect x="{cx - 11}" y="110" width="22" height="86" rx="8" fill="{cap}" {o()}/>'
            f'<rect x="{cx - 11}" y="176" width="22" height="20" rx="6" fill="{darker(cap)}" {o()}/>'
            f'<rect x="{cx - 2.5}" y="44" width="5" height="70" fill="#D9D2E2" {ow(2)}/>'
            f'<rect x="{cx - 8}" y="6" width="16" height="44" rx="8" fill="{colour}" {o()}/>')
    body += "".join(f'<path d="M{cx - 10},{y} L{cx + 10},{y}" stroke="{darker(colour, 0.3)}" stroke-width="2" stroke-linecap="round"/>' for y in range(12, 48, 6))
    body += hl(cx - 5, 130, 2.5, 12, 0)
    return svg(w, h, body)


def tube(cap, label):
    """A mascara tube without its wand."""
    w, h = 56, 150
    cx = w / 2
    body = (f'<rect x="{cx - 18}" y="30" width="36" height="114" rx="14" fill="{cap}" {o()}/>'
            f'<rect x="{cx - 18}" y="110" width="36" height="34" rx="14" fill="{darker(cap)}" opacity="0.6"/>'
            f'<rect x="{cx - 9}" y="16" width="18" height="18" rx="4" fill="#E6E0EE" {o()}/>'
            f'<ellipse cx="{cx}" cy="16" rx="6" ry="3" fill="#5E4A58"/>'
            f'<rect x="{cx - 12}" y="58" width="24" height="40" rx="8" fill="#fff" {ow(2.5)}/>'
            + label + hl(cx - 9, 48, 3, 10, 0))
    return svg(w, h, body)


def lipstick(colour, gloss):
    w, h = 64, 170
    cx = w / 2
    body = (f'<rect x="{cx - 22}" y="96" width="44" height="70" rx="8" fill="#E6E0EE" {o()}/>'
            f'<rect x="{cx - 22}" y="140" width="44" height="26" rx="8" fill="{colour}" {o()}/>'
            f'<rect x="{cx - 17}" y="66" width="34" height="34" rx="4" fill="#F4E9C8" {o()}/>'
            f'<path d="M{cx - 13},68 L{cx - 13},28 Q{cx - 10},10 {cx + 13},4 L{cx + 13},68 Z" fill="{colour}" {o()}/>'
            f'<path d="M{cx - 7},60 L{cx - 7},30" stroke="{lighter(colour, 0.55)}" stroke-width="4" stroke-linecap="round"/>')
    if gloss:
        body += (f'<path d="M{cx - 7},60 L{cx - 7},26" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.85"/>'
                 + sparkle(cx + 5, 26, 6) + sparkle(cx - 10, 150, 5))
    body += hl(cx - 12, 110, 3, 10, 0)
    return svg(w, h, body)


def clean_bottle():
    w, h = 84, 170
    body = (f'<rect x="12" y="50" width="60" height="114" rx="18" fill="#EAF3FA" {o()}/>'
            f'<rect x="12" y="120" width="60" height="44" rx="18" fill="{SKY}" opacity="0.6"/>'
            f'<rect x="28" y="24" width="28" height="30" rx="6" fill="{ROSE}" {o()}/>'
            f'<rect x="22" y="80" width="40" height="34" rx="10" fill="#fff" {ow(2.5)}/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{SKY}" {ow(2)}/>' for x, y, r in [(36, 94, 5), (48, 102, 4), (50, 90, 3)])
            + hl(26, 66, 5, 10, 0))
    return svg(w, h, body)


def cotton():
    w, h = 90, 80
    body = (f'<ellipse cx="45" cy="44" rx="38" ry="30" fill="#fff" {o()}/>'
            f'<ellipse cx="45" cy="40" rx="30" ry="22" fill="none" stroke="{PETAL}" stroke-width="4" stroke-dasharray="3 5" stroke-linecap="round"/>'
            + hl(32, 30, 10, 4, -10))
    return svg(w, h, body)


def sponge():
    w, h = 90, 120
    body = (f'<path d="M45,8 C62,8 80,52 80,78 C80,100 64,114 45,114 C26,114 10,100 10,78 C10,52 28,8 45,8 Z" fill="#F9B8CF" {o()}/>'
            f'<path d="M14,88 C24,98 66,98 76,88 C76,104 62,114 45,114 C28,114 14,104 14,88 Z" fill="#FFE3D3" opacity="0.9"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#EE9FBD"/>' for x, y, r in [(38, 44, 3), (54, 60, 2.5), (36, 70, 2), (58, 36, 2)])
            + f'<path d="M45,8 C62,8 80,52 80,78 C80,100 64,114 45,114 C26,114 10,100 10,78 C10,52 28,8 45,8 Z" fill="none" {o()}/>'
            + hl(32, 40, 6, 12, 20))
    return svg(w, h, body)


def foundation_box():
    w, h = 100, 150
    body = (f'<rect x="16" y="52" width="68" height="92" rx="16" fill="#F7D5C0" {o()}/>'
            f'<rect x="16" y="110" width="68" height="34" rx="16" fill="#E8BCA2" opacity="0.7"/>'
            f'<rect x="30" y="20" width="40" height="36" rx="8" fill="{ROSE}" {o()}/>'
            f'<rect x="40" y="8" width="20" height="16" rx="4" fill="#fff" {o()}/>'
            f'<rect x="26" y="72" width="48" height="30" rx="10" fill="#fff" {ow(2.5)}/>'
            + heart(50, 87, 9) + hl(28, 66, 4, 9, 0))
    return svg(w, h, body)


def palette(cols, closed, fill):
    """A flat palette box with pans of colour; closed it shows its lid."""
    w, h = 150, 110 if closed else 150
    if closed:
        body = (f'<rect x="8" y="24" width="134" height="78" rx="18" fill="{darker(fill)}" {o()}/>'
                f'<rect x="8" y="14" width="134" height="78" rx="18" fill="{fill}" {o()}/>'
                f'<rect x="40" y="36" width="70" height="34" rx="12" fill="#fff" opacity="0.85" {ow(2.5)}/>'
                + "".join(f'<circle cx="{55 + 20 * i}" cy="53" r="6" fill="{c}"/>' for i, c in enumerate(cols[:3]))
                + hl(30, 26, 12, 4, 0))
        return svg(w, h, body)
    body = (f'<rect x="8" y="6" width="134" height="60" rx="16" fill="{fill}" {o()}/>'
            f'<rect x="20" y="16" width="110" height="40" rx="10" fill="#EAF3FA" {o()}/>' + hl(44, 28, 14, 4, 0) +
            f'<rect x="8" y="72" width="134" height="72" rx="16" fill="{fill}" {o()}/>')
    n = len(cols)
    for i, c in enumerate(cols):
        col, row = i % 3, i // 3
        rows = (n + 2) // 3
        cx = 34 + 41 * col
        cy = 108 if rows == 1 else 92 + 32 * row
        body += f'<rect x="{cx - 16}" y="{cy - 13}" width="32" height="26" rx="8" fill="{c}" {ow(2)}/>'
    return svg(w, h, body)


def lens_case(closed):
    """The eye-colour box: a case of two coloured lenses."""
    w, h = 140, 90
    if closed:
        body = (f'<rect x="8" y="22" width="124" height="60" rx="30" fill="{darker(SKY)}" {o()}/>'
                f'<rect x="8" y="14" width="124" height="60" rx="30" fill="{SKY}" {o()}/>'
                f'<circle cx="40" cy="44" r="18" fill="#fff" {o()}/><circle cx="100" cy="44" r="18" fill="#fff" {o()}/>'
                f'<text x="40" y="51" font-family="DejaVu Sans" font-weight="bold" font-size="18" text-anchor="middle" fill="{PLUM}">L</text>'
                f'<text x="100" y="51" font-family="DejaVu Sans" font-weight="bold" font-size="18" text-anchor="middle" fill="{PLUM}">R</text>'
                + hl(26, 24, 10, 4, 0))
        return svg(w, h, body)
    body = (f'<rect x="8" y="22" width="124" height="60" rx="30" fill="{darker(SKY)}" {o()}/>'
            f'<rect x="8" y="14" width="124" height="60" rx="30" fill="{SKY}" {o()}/>')
    for x, c in ((40, EYE_COLOURS[0]), (100, EYE_COLOURS[2])):
        body += (f'<circle cx="{x}" cy="44" r="20" fill="#fff" {o()}/><circle cx="{x}" cy="44" r="13" fill="{c}" {ow(2)}/>'
                 f'<circle cx="{x}" cy="46" r="6" fill="{PUPIL}"/><circle cx="{x - 4}" cy="39" r="3" fill="#fff"/>')
    return svg(w, h, body)


def comb():
    w, h = 230, 110
    body = (f'<path d="M14,30 Q14,14 30,14 L200,14 Q216,14 216,30 L216,44 L14,44 Z" fill="{ROSE}" {o()}/>'
            + "".join(f'<rect x="{x}" y="42" width="9" height="56" rx="4.5" fill="{BLUSH}" {ow(2.5)}/>' for x in range(20, 206, 14))
            + f'<path d="M14,30 Q14,14 30,14 L200,14 Q216,14 216,30 L216,44 L14,44 Z" fill="none" {o()}/>'
            + heart(115, 29, 10, fill="#fff") + hl(40, 22, 16, 4, 0))
    return svg(w, h, body)


def draw_tools():
    save("01_foundation/foundationBox_close.svg", foundation_box())
    save("01_foundation/sponge.svg", sponge())
    save("01_foundation/spongeShadow.svg", shadow(80, 24))
    save("01_foundation/powderBox_close.svg", compact(PEACH, "#FFE3D3", True))
    save("01_foundation/powderBox_open.svg", compact(PEACH, "#FFE3D3", False))
    save("01_foundation/powderBrush.svg", brush("#FFE3D3", LAV, 70, 200, "fluffy"))
    save("01_foundation/brushShadow.svg", shadow(60, 20))
    save("common/cleanBottle.svg", clean_bottle())
    save("common/cotton.svg", cotton())
    save("common/cottonShadow.svg", shadow(80, 22))
    save("common/shadow.svg", shadow(50, 18))

    save("02_eyebrow/eyeBrowBox_close.svg", palette(BROW_COLOURS, True, "#E8C39A"))
    save("02_eyebrow/eyeBrowBox_open.svg", palette(BROW_COLOURS, False, "#E8C39A"))
    save("02_eyebrow/eyeBrowBrush01.svg", brush(BROW_COLOURS[0], "#E8C39A", 50, 180, "angled"))
    variants("02_eyebrow/eyeBrowBrush01.svg", [BROW_COLOURS[0]], [(c,) for c in BROW_COLOURS], digits=2)
    save("02_eyebrow/eyeBox_close.svg", lens_case(True))
    save("02_eyebrow/eyeBox_open.svg", lens_case(False))

    save("03_eyes/eyeLinerBox.svg", tube("#5E4A58", f'<path d="M20,80 q8,-8 16,0" fill="none" stroke="{PLUM}" stroke-width="3" stroke-linecap="round"/>'))
    save("03_eyes/linerBrush01.svg", brush(LINER_COLOURS[0], "#5E4A58", 40, 180, "fine"))
    variants("03_eyes/linerBrush01.svg", [LINER_COLOURS[0]], [(c,) for c in LINER_COLOURS], digits=2)
    save("03_eyes/eyeShadowBox_close.svg", palette(SHADOW_COLOURS, True, LAV))
    save("03_eyes/eyeShadowBox_open.svg", palette(SHADOW_COLOURS, False, LAV))
    save("03_eyes/shadowBrush01.svg", brush(SHADOW_COLOURS[0], LAV, 50, 180, "dome"))
    variants("03_eyes/shadowBrush01.svg", [SHADOW_COLOURS[0]], [(c,) for c in SHADOW_COLOURS], digits=2)

    for i, cap in enumerate(MASCARA_BOXES, start=1):
        label = "".join(f'<path d="M{20 + 5 * k},{70 + (k % 2) * 3} l{1 + k % 2},-9" stroke="{PLUM}" stroke-width="2" stroke-linecap="round"/>' for k in range(4))
        save(f"04_mascara/mascaraBox_{i:02d}.svg", tube(cap, label))
        save(f"04_mascara/wand{i}_01.svg", wand(cap, MASCARA_COLOURS[0]))
        variants(f"04_mascara/wand{i}_01.svg", [MASCARA_COLOURS[0], darker(MASCARA_COLOURS[0], 0.3)],
                 [(c, darker(c, 0.3)) for c in MASCARA_COLOURS], digits=2)

    for i, c in enumerate(BLUSH_MATTE, start=1):
        save(f"05_blusher/blusherMatte_{i:02d}.svg", pan_compact(c, False))
        save(f"05_blusher/brushMatte_{i:02d}.svg", brush(c, "#E8C39A", 60, 170, "fluffy"))
    for i, c in enumerate(BLUSH_SHIMMER, start=1):
        save(f"06_blink/blusherBlink_{i:02d}.svg", pan_compact(c, True))
        save(f"06_blink/brushBlink_{i:02d}.svg", brush(c, LAV, 60, 170, "fluffy"))
    save("05_blusher/brushShadow.svg", shadow(56, 18))
    for i, c in enumerate(LIP_MATTE, start=1):
        save(f"07_lip/lipMatte_{i:02d}.svg", lipstick(c, False))
    for i, c in enumerate(LIP_GLOSS, start=1):
        save(f"08_lipBlink/lipBlink_{i:02d}.svg", lipstick(c, True))
    save("07_lip/lipShadow.svg", shadow(60, 18))
    save("09_hair/comb.svg", comb())


# Colour swatches of the bars --------------------------------------------------------------------

def swatch_disc(colour, inner=""):
    return svg(104, 104, f'<circle cx="52" cy="55" r="44" fill="{darker(colour)}"/><circle cx="52" cy="50" r="44" fill="{colour}" stroke="{PLUM}" stroke-width="4"/>'
               + hl(36, 32, 13, 7) + inner)


def draw_swatches():
    for i, c in enumerate(EYE_COLOURS, start=1):
        eye = (f'<circle cx="52" cy="50" r="44" fill="#fff" stroke="{PLUM}" stroke-width="4"/>'
               f'<circle cx="52" cy="50" r="28" fill="{c}" stroke="{PLUM}" stroke-width="3"/><circle cx="52" cy="54" r="13" fill="{PUPIL}"/>'
               f'<circle cx="44" cy="40" r="7" fill="#fff"/><circle cx="60" cy="60" r="3.5" fill="#fff"/>')
        save(f"colors/eye/{i:03d}.svg", svg(104, 104, f'<circle cx="52" cy="55" r="44" fill="{darker(SKY)}"/>' + eye))
    for i, (c, d) in enumerate(HAIR_COLOURS, start=1):
        lock = (f'<path d="M38,20 C20,40 30,60 40,74 C48,86 44,94 36,96 C60,96 70,84 64,70 C56,54 60,36 72,22 Z" fill="{c}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>'
                f'<path d="M48,28 C38,44 44,58 52,70" fill="none" stroke="{d}" stroke-width="3" stroke-linecap="round"/>'
                f'<path d="M58,30 C52,40 54,50 58,58" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" opacity="0.6"/>')
        save(f"colors/hair/{i:03d}.svg", svg(104, 104, f'<circle cx="52" cy="55" r="44" fill="{darker(PETAL)}"/><circle cx="52" cy="50" r="44" fill="{PETAL}" stroke="{PLUM}" stroke-width="4"/>' + lock))
    for i, c in enumerate(BROW_COLOURS, start=1):
        save(f"colors/eyeBrow/{i:03d}.svg", swatch_disc(CREAM, f'<path d="M22,60 Q44,30 82,46 Q48,42 22,60 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'))
    for i, c in enumerate(LINER_COLOURS, start=1):
        save(f"colors/eyeLiner/{i:03d}.svg", swatch_disc(CREAM, f'<path d="M20,62 Q52,32 82,52 L92,40" fill="none" stroke="{c}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'))
    for i, c in enumerate(SHADOW_COLOURS, start=1):
        save(f"colors/eyeShadow/{i:03d}.svg", swatch_disc(c, sparkle(66, 64, 9)))
    for i, c in enumerate(MASCARA_COLOURS, start=1):
        lash = f'<path d="M24,64 Q52,44 80,64" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round"/>' + "".join(
            f'<path d="M{x},{y} l{dx},-16" stroke="{c}" stroke-width="4.5" stroke-linecap="round"/>' for x, y, dx in [(30, 60, -6), (42, 54, -3), (52, 52, 0), (62, 54, 3), (74, 60, 6)])
        save(f"colors/mascara/{i:03d}.svg", swatch_disc(CREAM, lash))


# Scene ---------------------------------------------------------------------------------------

def draw_scene():
    bg = [f'<rect width="768" height="1363" fill="#FBEAF1"/>']
    for x in range(0, 768, 64):
        bg.append(f'<rect x="{x}" y="0" width="32" height="1363" fill="#F8DDE8" opacity="0.7"/>')
    # The vanity mirror behind her, with its bulbs.
    bg.append(f'<rect x="40" y="150" width="610" height="700" rx="80" fill="#F4E9C8" {o()}/>'
              f'<rect x="66" y="176" width="558" height="648" rx="60" fill="#EAF3FA" {o()}/>'
              f'<path d="M120,240 L220,200 M110,300 L300,210" stroke="#fff" stroke-width="16" stroke-linecap="round" opacity="0.7"/>')
    for x in range(100, 650, 90):
        bg.append(f'<circle cx="{x}" cy="162" r="14" fill="{BUTTER}" {o()}/><circle cx="{x - 4}" cy="158" r="4" fill="#fff"/>')
    for y in range(260, 820, 110):
        for x in (52, 638):
            bg.append(f'<circle cx="{x}" cy="{y}" r="13" fill="{BUTTER}" {o()}/><circle cx="{x - 4}" cy="{y - 4}" r="4" fill="#fff"/>')
    # The dressing table in front and a vase with flowers.
    bg.append(f'<rect x="0" y="1040" width="768" height="323" fill="{PETAL}"/>'
              f'<rect x="0" y="1030" width="768" height="26" fill="#F4E9C8" {o()}/>')
    bg.append(f'<path d="M690,1030 L672,960 L724,960 L706,1030 Z" fill="{SKY}" {o()}/>'
              + spa.leaf(692, 940, -80) + spa.leaf(700, 930, -30) + spa.flower(684, 900, 22, BLUSH, BUTTER) + spa.flower(716, 918, 16, "#fff", BUTTER))
    bg.append(sparkle(700, 420, 14) + sparkle(720, 600, 10) + sparkle(30, 980, 10))
    save("bg.svg", svg(768, 1363, "".join(bg)))

    bar = (f'<rect x="0" y="16" width="768" height="284" fill="{CREAM}"/>'
           f'<path d="M0,16 Q192,0 384,16 Q576,32 768,16" fill="none" stroke="{ROSE}" stroke-width="10"/>'
           f'<path d="M0,22 L768,22" stroke="{PLUM}" stroke-width="3" opacity="0.25"/>'
           + "".join(heart(x, 288, 6, fill=BLUSH, sw=0) for x in range(24, 768, 48)))
    save("bar.svg", svg(768, 300, bar))
    slide = (f'<rect x="10" y="10" width="140" height="660" rx="40" fill="{darker(CREAM, 0.08)}"/>'
             f'<rect x="6" y="4" width="140" height="660" rx="40" fill="{CREAM}" stroke="{ROSE}" stroke-width="5"/>'
             f'<rect x="16" y="16" width="120" height="636" rx="32" fill="none" stroke="{BLUSH}" stroke-width="3" stroke-dasharray="2 9" stroke-linecap="round"/>'
             f'<path d="M-4,300 L-4,380" stroke="{ROSE}" stroke-width="10" stroke-linecap="round"/>')
    save("slide_bar.svg", svg(156, 676, slide, view=(-10, 0, 166, 676)))
    nxt = (f'<circle cx="50" cy="54" r="44" fill="{ROSE_SHADE}"/><circle cx="50" cy="49" r="44" fill="{ROSE}" stroke="{PLUM}" stroke-width="4"/>'
           + hl(34, 28, 15, 8) +
           f'<path d="M34,30 L66,49 L34,68 Z" fill="#fff" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>')
    save("next.svg", svg(100, 104, nxt))


# Layouts -----------------------------------------------------------------------------------------

PAGE_W, PAGE_H = 768, 260
sprite = spa.sprite


def draw_node(x, y):
    return {"type": "node", "name": "draw", "repeat": True, "pos": [x, y]}


def cleaning(x):
    return [sprite("cleanBottle", A + "common/cleanBottle.png", [x, 130], user="to:cotton"),
            sprite("cottonShadow", A + "common/cottonShadow.png", [x + 40, 40]),
            sprite("cotton", A + "common/cotton.png", [x + 40, 70])]


def pages():
    out = {}
    out["01"] = [sprite("foundationBox_close", A + "01_foundation/foundationBox_close.png", [80, 130], user="to:sponge"),
                 sprite("spongeShadow", A + "01_foundation/spongeShadow.png", [200, 46]),
                 sprite("sponge", A + "01_foundation/sponge.png", [200, 110], user="sponge"),
                 sprite("powderBox_close", A + "01_foundation/powderBox_close.png", [330, 100], user="to:powderBrush"),
                 sprite("powderBox_open", A + "01_foundation/powderBox_open.png", [330, 110], visible=False),
                 sprite("brushShadow", A + "01_foundation/brushShadow.png", [450, 36]),
                 sprite("powderBrush", A + "01_foundation/powderBrush.png", [450, 140], user="powderBrush",
                        children=[draw_node(35, 180)])] + cleaning(600)
    out["02"] = [sprite("eyeBrowBox_close", A + "02_eyebrow/eyeBrowBox_close.png", [110, 110], user="to:eyeBrowBrush"),
                 sprite("eyeBrowBox_open", A + "02_eyebrow/eyeBrowBox_open.png", [110, 130], visible=False),
                 sprite("shadow", A + "common/shadow.png", [240, 40]),
                 sprite("eyeBrowBrush", A + "02_eyebrow/eyeBrowBrush01.png", [240, 130], user="eyeBrowBrush",
                        children=[draw_node(25, 152)]),
                 sprite("eyeBox_close", A + "02_eyebrow/eyeBox_close.png", [400, 100]),
                 sprite("eyeBox_open", A + "02_eyebrow/eyeBox_open.png", [400, 100], visible=False)] + cleaning(580)
    out["03"] = [sprite("eyeLinerBox", A + "03_eyes/eyeLinerBox.png", [70, 110], user="to:brush"),
                 sprite("brushShadow01", A + "common/shadow.png", [160, 40]),
                 sprite("brush", A + "03_eyes/linerBrush01.png", [160, 130], user="eyeliner", children=[draw_node(20, 168)]),
                 sprite("eyeShadowBox_close", A + "03_eyes/eyeShadowBox_close.png", [310, 100], user="to:eyeShadowBrush"),
                 sprite("eyeShadowBox_open", A + "03_eyes/eyeShadowBox_open.png", [310, 120], visible=False),
                 sprite("brushShadow", A + "common/shadow.png", [450, 40]),
                 sprite("eyeShadowBrush", A + "03_eyes/shadowBrush01.png", [450, 130], user="eyeshadow",
                        children=[draw_node(25, 158)])] + cleaning(580)
    p4 = []
    for i in range(1, 5):
        x = 50 + (i - 1) * 130
        p4 += [sprite(f"mascaraBox_{i:02d}", A + f"04_mascara/mascaraBox_{i:02d}.png", [x, 105], user=f"to:brush_{i:02d}"),
               sprite(f"brushShadow_{i:02d}", A + "common/shadow.png", [x + 58, 36]),
               sprite(f"brush_{i:02d}", A + f"04_mascara/wand{i}_01.png", [x + 58, 130], user="makeup:mascaraBox",
                      children=[draw_node(22, 172)])]
    out["04"] = p4 + cleaning(580)
    for n, folder, handle, pic, user, colours in (("05", "05_blusher", "blusherMatte", "brushMatte", "makeup:blusher", BLUSH_MATTE),
                                                  ("06", "06_blink", "blusherBlink", "brushBlink", "makeup:blusherB", BLUSH_SHIMMER)):
        nodes = []
        for i in range(1, 6):
            x = 56 + (i - 1) * 104
            nodes += [sprite(f"{handle}_{i:02d}", A + f"{folder}/{handle}_{i:02d}.png", [x, 56], user=f"to:brush_{i:02d}"),
                      sprite(f"brushShadow_{i:02d}", A + "05_blusher/brushShadow.png", [x + 24, 100]),
                      sprite(f"brush_{i:02d}", A + f"{folder}/{pic}_{i:02d}.png", [x + 24, 170], user=user, rotation=12,
                             children=[draw_node(30, 158)])]
        out[n] = nodes + cleaning(580)
    for n, folder, name, user in (("07", "07_lip", "lipMatte", "makeup:lip"), ("08", "08_lipBlink", "lipBlink", "makeup:lipB")):
        nodes = []
        for i in range(1, 8):
            x = 46 + (i - 1) * 76
            nodes += [sprite(f"brushShadow_{i:02d}", A + "07_lip/lipShadow.png", [x, 36]),
                      sprite(f"{name}_{i:02d}", A + f"{folder}/{name}_{i:02d}.png", [x, 125], user=user,
                             children=[draw_node(36, 158)])]
        out[n] = nodes + cleaning(600)
    out["09"] = [sprite("comb", A + "09_hair/comb.png", [384, 130])]
    for n in out:
        out[n].insert(0, sprite("bottomBar", A + "bar.png", [384, 150], visible=False))
    return out


THUMB_BARS = [("eye", 1, EYE_COLOURS), ("eyeBrow", 2, BROW_COLOURS), ("eyeLiner", 3, LINER_COLOURS),
              ("eyeShadow", 4, SHADOW_COLOURS), ("mascara", 5, MASCARA_COLOURS), ("hair", 6, HAIR_COLOURS)]
THUMB_W, THUMB_H = 150, 660


def scene_layout():
    items = [{"type": "project", "name": f"page{n:02d}", "file": f"game/json/02_makeup_page{n:02d}.json",
              "pos": [(n - 1) * PAGE_W, 0]} for n in range(1, 10)]
    bars = [sprite("slide_bar", A + "slide_bar.png", [THUMB_W / 2 + 2, THUMB_H / 2 + 2])]
    for category, number, colours in THUMB_BARS:
        swatches = [sprite(f"{i:03d}", A + f"colors/{category}/{i:03d}.png", [THUMB_W / 2, THUMB_H - 82 - (i - 1) * 106],
                           repeat=True)
                    for i in range(1, len(colours) + 1)]
        bars.append({"type": "scroll", "name": f"{category}Scroll{number:03d}", "size": [THUMB_W, THUMB_H - 40],
                     "pos": [0, 20], "direction": "Vertical", "visible": False, "children": swatches})
    children = [sprite("bg", A + "bg.png", [384, 681.5]),
                {"type": "project", "name": "girl", "file": "game/json/02_makeup_girl.json", "pos": [0, 0]},
                {"type": "layer", "name": "scroll_thumb_layer", "pos": [608, 340], "size": [THUMB_W, THUMB_H],
                 "children": bars},
                {"type": "layer", "name": "scroll_layer", "size": [768, 300], "children": [
                    sprite("barBg", A + "bar.png", [384, 150]),
                    {"type": "scroll", "name": "scroll", "size": [768, 260], "pos": [0, 20], "direction": "Horizontal",
                     "children": items}]},
                sprite("next", A + "next.png", [708, 1303]),
                sprite("camera", "button/map.png", [62, 1170]),
                sprite("reset", "button/reset.png", [62, 1060])]
    return {"name": "02_makeup", "root": {"type": "layer", "name": "makeup", "size": [768, 1363], "children": children}}


def write_layout(name, desc):
    os.makedirs(LAYOUTS, exist_ok=True)
    with open(os.path.join(LAYOUTS, name + ".layout.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


# The headless play ---------------------------------------------------------------------------

def write_script():
    """assets/scripts/makeup.txt: the makeup from `--phase 3`, every page's tool in two colours
    (dragged up from its page in one, chosen and painted through her face in the other), then the
    photo kept for the album and the map."""
    import math
    out = []
    pending = [0]

    def c(text):
        out.append("# " + text)

    def rel(frames, cmd):
        out.append(f"+{frames + pending[0]} {cmd}")
        pending[0] = 0

    def drag(points, step=2, hold_first=0, wait=12):
        x, y = points[0]
        rel(wait, f"down 0 {x:.0f} {y:.0f}")
        if hold_first:
            rel(hold_first, f"move 0 {x:.0f} {y + 1:.0f}")
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 24))
            for i in range(1, n + 1):
                rel(step, f"move 0 {x0 + (x1 - x0) * i / n:.0f} {y0 + (y1 - y0) * i / n:.0f}")
        x, y = points[-1]
        rel(step, f"up 0 {x:.0f} {y:.0f}")

    def tap(x, y, wait=12):
        rel(wait, f"tap {x:.0f} {y:.0f}")

    def swipe():
        pending[0] += 30  # the tool before is home and the bar free again
        drag([(560, 30), (160, 30)], step=1)
        pending[0] += 40  # the bar settles on its page

    def shift(points, d):
        return [(x + d[0], y + d[1]) for x, y in points]

    # Where each tool's tip paints, relative to the finger that holds it (offset, turn, tip).
    tip = {"brow": (11, 64), "liner": (19, 78), "shadow": (14, 69), "wand": (-122, 0), "blush": (9, 84),
           "lip": (-101, 60), "none": (0, 0), "powder": (0, 80)}

    def hold_at(kind, targets):
        dx, dy = tip[kind]
        return [(x - dx, y - dy) for x, y in targets]

    fx, fy = FACE_AT
    def face(bx, by):
        return girl_point(bx, by)
    FACE = [face(90, 140), face(210, 140), face(220, 190), face(80, 190), face(110, 236), face(190, 236), face(150, 110)]
    BROWS = [face(94, 130), face(128, 128), face(128, 132)], [face(172, 128), face(206, 130), face(206, 134)]
    LINER = [face(94, 152), face(126, 152)], [face(174, 152), face(206, 152)]
    LIDS = [face(92, 146), face(128, 146), face(110, 140)], [face(172, 146), face(208, 146), face(190, 140)]
    LASHES = [face(96, 148), face(124, 148)], [face(176, 148), face(204, 148)]
    CHEEKS = [face(84, 198), face(112, 202), face(98, 196)], [face(188, 202), face(216, 198), face(202, 196)]
    LIPS = [face(134, 216), face(166, 216), face(150, 224), face(140, 212), face(160, 212)]
    bar_item = lambda i: (608 + THUMB_W / 2, 340 + 20 + THUMB_H - 82 - (i - 1) * 106)

    def up_from(x, y):
        return [(x, y), (x, y + 60), (x, y + 140)]

    def through_face(kind, strokes):
        for stroke in strokes:
            drag(hold_at(kind, stroke), wait=24)  # after the tool's flight home

    c("The beauty salon from the map: every page's tool in two colours, the photo kept, then the map.")
    c("The page bar is along the bottom (y 30 is free on every page); her face is x 90-600, y 425-925;")
    c("the colour bar comes in at the right (x 683, colours at y 938, 832, 726, 620 ...).")
    out.append("6s screenshot makeup-start")
    c("Foundation with the sponge, then powder.")
    drag(up_from(200, 130) + FACE)
    drag(up_from(450, 160) + hold_at("powder", FACE[:4]))
    rel(20, "screenshot makeup-foundation")
    c("Eyes: the eye box opens the eye colours; violet. Brows dragged up in brown, then dark brown on her face.")
    swipe()
    tap(400, 120)
    pending[0] += 150
    tap(*bar_item(3))
    drag(up_from(240, 150) + hold_at("brow", BROWS[0]) + hold_at("brow", BROWS[1]))
    pending[0] += 30
    tap(*bar_item(2))
    through_face("brow", BROWS)
    rel(20, "screenshot makeup-eyes")
    c("Eyeliner and eye shadow, each in its first colour and then another from the bar.")
    swipe()
    drag(up_from(160, 150) + hold_at("liner", LINER[0]) + hold_at("liner", LINER[1]))
    pending[0] += 150
    tap(*bar_item(3))
    through_face("liner", LINER)
    drag(up_from(450, 150) + hold_at("shadow", LIDS[0]) + hold_at("shadow", LIDS[1]))
    pending[0] += 150
    tap(*bar_item(2))
    through_face("shadow", LIDS)
    c("Mascara: the first wand, then pink for it.")
    swipe()
    drag(up_from(108, 150) + hold_at("wand", LASHES[0]) + hold_at("wand", LASHES[1]))
    pending[0] += 60
    tap(*bar_item(5))
    through_face("wand", LASHES)
    rel(20, "screenshot makeup-lashes")
    c("Blusher: the first brush dragged up, the third chosen and painted.")
    swipe()
    drag(up_from(80, 190) + hold_at("blush", CHEEKS[0]) + hold_at("blush", CHEEKS[1]))
    tap(288, 190, 30)
    through_face("blush", CHEEKS)
    c("Shimmer: the second and the fourth.")
    swipe()
    drag(up_from(184, 190) + hold_at("blush", CHEEKS[0]) + hold_at("blush", CHEEKS[1]))
    tap(392, 190, 30)
    through_face("blush", CHEEKS)
    rel(20, "screenshot makeup-cheeks")
    c("Lipstick: the first, then the fifth over it.")
    swipe()
    drag(up_from(46, 145) + hold_at("lip", LIPS))
    tap(350, 145, 30)
    through_face("lip", [LIPS])
    rel(20, "screenshot makeup-lips")
    c("Gloss: the second, then the fourth.")
    swipe()
    drag(up_from(122, 145) + hold_at("lip", LIPS))
    tap(274, 145, 30)
    through_face("lip", [LIPS])
    c("Hair colour with the comb: honey, then copper.")
    swipe()
    tap(384, 150)
    pending[0] += 150
    tap(*bar_item(2))
    tap(*bar_item(5), 40)
    rel(40, "screenshot makeup-done")
    c("The next button takes the photo; kept, the game goes on to the map.")
    tap(708, 1303, 20)
    rel(60, "screenshot makeup-photo")
    tap(494, 222)
    rel(300, "screenshot makeup-map")
    rel(10, "quit")
    os.makedirs(os.path.join(ASSETS, "scripts"), exist_ok=True)
    with open(os.path.join(ASSETS, "scripts", "makeup.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        set_assets(sys.argv[2])
    elif len(sys.argv) != 1:
        print("usage: makeup.py [--out DIR]", file=sys.stderr)
        sys.exit(2)
    draw_girl()
    draw_tools()
    draw_swatches()
    draw_scene()
    write_layout("02_makeup_girl", girl_layout())
    for n, children in pages().items():
        write_layout(f"02_makeup_page{n}", {"name": f"02_makeup_page{n}", "root": {
            "type": "layer", "name": f"page{n}Root", "size": [PAGE_W, PAGE_H], "children": children}})
    write_layout("02_makeup", scene_layout())
    write_script()
    print("%d pictures, %d layouts" % (len(written), 11))


if __name__ == "__main__":
    main()
