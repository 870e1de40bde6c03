"""The spa's pictures and layouts: Mira's spa close-up in pieces, the ten pages of tools and the
flower sets, drawn in the house style (assets/ART.md) from the same Mira as characters.py.

    python3 tools/artkit/spa.py

rewrites assets/art/game/02_spa/** and assets/layouts/01_spa*.layout.json. The girl's pieces are
drawn in the bust coordinates of characters.py and scaled by S, each cropped to its own box so no
picture is bigger than what it shows; their layout positions follow from the same boxes.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from characters import (PLUM, SKIN, SKIN_SHADE, ROSE, BLUSH, PETAL, MINT, SKY, LAV, BUTTER, PEACH,  # noqa: E402
                        CREAM, eyes, heart, sparkle)

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art", "game", "02_spa")
LAYOUTS = os.path.join(ROOT, "assets", "layouts")

S = 2.6                 # bust units to points
GIRL_W, GIRL_H = 768, 1060
FACE_AT = (375, 380)    # the face centre in the girl layout (y up)
HAIR = "#C98A5B"
HAIR_DARK = "#A8704A"
HAIR_DULL = "#B08360"
MINT_SHADE = "#86C9AE"
ROSE_SHADE = "#C95F86"
SW = 3                  # outline width

written = []


def svg(w, h, body, view=None):
    vb = view or (0, 0, w, h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %s %s">\n%s\n</svg>\n'
            % (round(w), round(h), vb[0], vb[1], vb[2], vb[3], body))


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
    return "game/02_spa/" + rel[:-4] + ".png"


# The girl ----------------------------------------------------------------------------------------

def girl_point(bx, by):
    """A bust point in the girl layout (y up)."""
    return FACE_AT[0] + (bx - 150) * S, FACE_AT[1] - (by - 170) * S


PIECES = {}   # name -> (file, layout centre)


def piece(name, rel, box, body, defs=""):
    """A girl piece drawn in bust units inside box (x, y, w, h)."""
    x, y, w, h = box
    save(rel, svg(w * S, h * S, (("<defs>%s</defs>" % defs) if defs else "") + body, view=(x, y, w, h)))
    cx, cy = girl_point(x + w / 2, y + h / 2)
    PIECES[name] = (png(rel), (round(cx, 1), round(cy, 1)))


FACE_ELLIPSE = dict(cx=150, cy=170, rx=92, ry=88)
HAIR_BACK = ("M58,160 C40,250 50,330 70,350 L230,350 C250,330 260,250 242,160 "
             "C246,96 204,58 150,58 C96,58 54,96 58,160 Z")
BUN = "M150,14 C124,14 112,32 114,50 C116,66 132,72 150,72 C168,72 184,66 186,50 C188,32 176,14 150,14 Z"


def face_hole():
    e = FACE_ELLIPSE
    return ('<mask id="hole"><rect x="0" y="0" width="300" height="400" fill="#fff"/>'
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#000"/></mask>' % (e["cx"], e["cy"], e["rx"] - 2, e["ry"] - 2))


def hair(fill, dark, extra=""):
    return (f'<g mask="url(#hole)"><path d="{HAIR_BACK}" fill="{fill}" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<path d="M76,200 C70,250 76,300 92,336 M224,200 C230,250 224,300 208,336 M100,90 C120,74 140,70 150,72 M200,90 C180,74 160,70 150,72" '
            f'fill="none" stroke="{dark}" stroke-width="3" stroke-linecap="round"/></g>'
            f'<path d="{BUN}" fill="{fill}" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<path d="M128,40 C138,28 160,26 172,38" fill="none" stroke="{dark}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M110,74 C130,64 170,64 190,74" fill="none" stroke="{BLUSH}" stroke-width="9" stroke-linecap="round"/>'
            f'<path d="M110,74 C130,64 170,64 190,74" fill="none" stroke="{PLUM}" stroke-width="2" stroke-linecap="round" opacity="0.5"/>'
            + extra)


def draw_girl():
    hair_box = (36, 8, 228, 346)
    frizz = "".join(f'<path d="M{x},{y} q6,-10 12,0 q6,-10 12,0" fill="none" stroke="{PLUM}" stroke-width="2" stroke-linecap="round"/>'
                    for x, y in [(60, 130), (214, 124), (46, 240), (236, 250), (120, 22), (160, 18)])
    piece("hair01", "01_washHair/hair01.svg", hair_box, hair(HAIR_DULL, "#8E6848", frizz), face_hole())
    shine = (f'<g mask="url(#hole)"><path d="M84,110 C96,90 118,80 134,78" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.6"/>'
             f'<path d="M70,230 C66,260 70,290 80,310" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.5"/>'
             f'<path d="M228,230 C232,260 228,290 218,310" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.5"/></g>'
             + sparkle(70, 180, 9) + sparkle(232, 170, 7) + sparkle(176, 30, 6))
    piece("hair02", "01_washHair/hair02.svg", hair_box, hair(HAIR, HAIR_DARK, shine), face_hole())
    # Clean hair wrapped in the towel.
    turban = (f'<g mask="url(#hole)"><path d="M66,170 C60,230 64,280 80,300 L100,300 C92,260 90,220 96,180 Z M234,170 C240,230 236,280 220,300 L200,300 C208,260 210,220 204,180 Z" '
              f'fill="{HAIR}" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/></g>'
              f'<path d="M52,150 C44,80 96,30 150,30 C204,30 256,80 248,150 C230,120 200,104 150,104 C100,104 70,120 52,150 Z" fill="{MINT}" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
              f'<path d="M150,30 C176,34 196,20 204,4 C222,18 224,44 210,60 C196,70 170,64 150,52 Z" fill="{MINT}" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
              f'<path d="M76,118 C100,84 140,70 176,76 M96,140 C120,118 160,110 200,118 M200,46 C190,30 198,16 204,4" fill="none" stroke="{MINT_SHADE}" stroke-width="4" stroke-linecap="round"/>'
              f'<ellipse cx="104" cy="66" rx="22" ry="9" fill="#fff" opacity="0.55" transform="rotate(-30 104 66)"/>')
    piece("hair03", "01_washHair/hair03.svg", (36, 0, 228, 310), turban, face_hole())
    # The conditioner lies on the hair only: not on her face, neck or robe, which it is drawn above.
    water = (f'<path d="{HAIR_BACK}" fill="#FFF8F0"/><path d="{BUN}" fill="#FFF8F0"/>'
             f'<path d="M76,200 C70,250 76,300 92,336 M224,200 C230,250 224,300 208,336 M100,90 C120,74 140,70 150,72 '
             f'M200,90 C180,74 160,70 150,72" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>')
    only_hair = ('<mask id="hair"><rect x="0" y="0" width="300" height="400" fill="#fff"/>'
                 '<ellipse cx="150" cy="170" rx="92" ry="88" fill="#000"/>'
                 '<rect x="116" y="230" width="68" height="80" fill="#000"/>'
                 '<path d="M56,366 C60,304 98,284 150,284 C202,284 240,304 244,366 Z" fill="#000"/></mask>')
    piece("conditionerWater", "01_washHair/conditionerWater.svg", hair_box,
          '<g opacity="0.82" mask="url(#hair)">' + water + '</g>', only_hair)

    # Neck and robe.
    body = (f'<path d="M122,240 L122,300 L178,300 L178,240 Z" fill="{SKIN_SHADE}" stroke="{PLUM}" stroke-width="{SW}"/>'
            f'<path d="M60,362 C64,306 100,288 150,288 C200,288 236,306 240,362 Z" fill="#FFFFFF" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<path d="M118,290 L150,350 L182,290" fill="{SKIN_SHADE}" stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<path d="M106,294 L150,362 M194,294 L150,362" stroke="{BLUSH}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M84,320 q8,6 16,0 M200,320 q8,6 16,0" fill="none" stroke="{PETAL}" stroke-width="4" stroke-linecap="round"/>')
    piece("body", "00_girl/body.svg", (56, 236, 188, 130), body)

    e = FACE_ELLIPSE
    brows = (f'<path d="M94,134 Q110,124 128,130" fill="none" stroke="{HAIR_DARK}" stroke-width="4.5" stroke-linecap="round"/>'
             f'<path d="M172,130 Q190,124 206,134" fill="none" stroke="{HAIR_DARK}" stroke-width="4.5" stroke-linecap="round"/>')
    face = (f'<ellipse cx="{e["cx"] - 92}" cy="180" rx="12" ry="18" fill="{SKIN}" stroke="{PLUM}" stroke-width="{SW}"/>'
            f'<ellipse cx="{e["cx"] + 92}" cy="180" rx="12" ry="18" fill="{SKIN}" stroke="{PLUM}" stroke-width="{SW}"/>'
            f'<ellipse cx="150" cy="170" rx="92" ry="88" fill="{SKIN}" stroke="{PLUM}" stroke-width="{SW}"/>'
            f'<ellipse cx="98" cy="198" rx="16" ry="9" fill="{ROSE}" opacity="0.35"/>'
            f'<ellipse cx="202" cy="198" rx="16" ry="9" fill="{ROSE}" opacity="0.35"/>'
            f'<circle cx="150" cy="192" r="2.5" fill="{SKIN_SHADE}"/>'
            + eyes(150, 170, 40) + brows +
            f'<path d="M138,214 Q150,228 162,214" fill="#E86A8E" stroke="{PLUM}" stroke-width="{SW}" stroke-linecap="round" stroke-linejoin="round"/>')
    piece("face", "00_girl/face.svg", (44, 80, 212, 182), face)
    closed = "".join(
        f'<ellipse cx="{x}" cy="170" rx="19" ry="22" fill="{SKIN}"/>'
        f'<path d="M{x - 17},168 Q{x},182 {x + 17},168" fill="none" stroke="{PLUM}" stroke-width="4" stroke-linecap="round"/>'
        f'<path d="M{x - 12},176 l-4,6 M{x},179 l0,7 M{x + 12},176 l4,6" stroke="{PLUM}" stroke-width="2.5" stroke-linecap="round"/>'
        for x in (110, 190))
    piece("eyeClose", "00_girl/eyeClose.svg", (88, 146, 124, 46), closed)
    pouch = "".join(f'<path d="M{x - 20},190 Q{x},206 {x + 20},190 Q{x},200 {x - 20},190 Z" fill="#8C6A9A" opacity="0.55"/>'
                    f'<path d="M{x - 16},194 Q{x},204 {x + 16},194" fill="none" stroke="#7A5A8A" stroke-width="2" opacity="0.6"/>'
                    for x in (110, 190))
    piece("eyePouch", "00_girl/eyePouch.svg", (86, 186, 128, 22), pouch)
    soot = "".join(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#8A7466" opacity="{o}" transform="rotate({r} {x} {y})"/>'
                   for x, y, rx, ry, o, r in [(96, 120, 22, 12, 0.5, -20), (200, 110, 26, 13, 0.45, 15), (84, 220, 18, 14, 0.5, 0),
                                              (214, 214, 20, 12, 0.5, 30), (150, 246, 24, 9, 0.45, 0), (150, 108, 16, 8, 0.4, 0),
                                              (124, 150, 9, 6, 0.35, 0), (178, 196, 10, 6, 0.4, 20)])
    soot += "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#7A6456" opacity="0.5"/>'
                    for x, y, r in [(110, 210, 2.5), (118, 216, 2), (186, 214, 2.5), (194, 208, 2), (140, 130, 2), (166, 236, 2.5),
                                    (100, 176, 2), (206, 170, 2)])
    piece("Soot", "00_girl/soot.svg", (58, 82, 184, 176), soot)

    # Paint pictures: the four masks and the four creams, the same face shape.
    mask = (f'<mask id="holes"><ellipse cx="150" cy="170" rx="92" ry="88" fill="#fff"/>'
            f'<ellipse cx="110" cy="172" rx="24" ry="26" fill="#000"/><ellipse cx="190" cy="172" rx="24" ry="26" fill="#000"/>'
            f'<ellipse cx="150" cy="219" rx="20" ry="12" fill="#000"/></mask>')
    mask_body = (f'<g mask="url(#holes)"><ellipse cx="150" cy="170" rx="90" ry="86" fill="#9ADBB8"/>'
                 + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#6FBF97" opacity="0.7"/>'
                           for x, y, r in [(90, 120, 4), (120, 110, 3), (180, 112, 4), (210, 130, 3), (80, 200, 4), (220, 196, 4),
                                           (150, 140, 3), (130, 246, 3), (172, 244, 4), (150, 190, 3), (100, 236, 3), (200, 236, 3)])
                 + '<ellipse cx="110" cy="112" rx="26" ry="10" fill="#fff" opacity="0.4" transform="rotate(-20 110 112)"/></g>')
    piece("faceMask", "03_mask/mask_001.svg", (58, 82, 184, 176), mask_body, mask)
    save_variants("03_mask/mask_001.variants.json", {
        "game/02_spa/03_mask/mask_002.png": {"#9ADBB8": "#F5A9C4", "#6FBF97": "#D97FA2"},
        "game/02_spa/03_mask/mask_003.png": {"#9ADBB8": "#CDB8F0", "#6FBF97": "#A58FD6"},
        "game/02_spa/03_mask/mask_004.png": {"#9ADBB8": "#FFE08A", "#6FBF97": "#E8B94E"},
    })
    cream = (f'<ellipse cx="150" cy="170" rx="90" ry="86" fill="#FFF3E6" opacity="0.85"/>'
             f'<path d="M96,130 q20,-14 40,0 q20,14 40,0 M90,200 q24,-12 48,0 M168,206 q20,-12 40,0" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.8"/>')
    piece("facial", "06_cream/cream_001.svg", (58, 82, 184, 176), cream)
    save_variants("06_cream/cream_001.variants.json", {
        "game/02_spa/06_cream/cream_002.png": {"#FFF3E6": "#FFD9C4"},
        "game/02_spa/06_cream/cream_003.png": {"#FFF3E6": "#FFE0EC"},
        "game/02_spa/06_cream/cream_004.png": {"#FFF3E6": "#DDF0FF"},
    })

    # Stray brow hairs: little hairs off the brows' line.
    save("00_girl/browHair.svg", svg(8, 24, f'<path d="M4,3 Q6,12 4,21" fill="none" stroke="{HAIR_DARK}" stroke-width="3" stroke-linecap="round"/>'))


# Tools -------------------------------------------------------------------------------------------

def shadow(w, h):
    return svg(w, h, f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 2}" ry="{h / 2 - 2}" fill="{PLUM}" opacity="0.2"/>')


def hl(cx, cy, rx, ry, rot=-30):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#fff" opacity="0.55" transform="rotate({rot} {cx} {cy})"/>'


def o(extra=""):
    return f'stroke="{PLUM}" stroke-width="{SW}" stroke-linejoin="round" stroke-linecap="round" {extra}'


def bottle(fill, shade, label, cap, opened):
    """A pump bottle 110 x 190 (opened: the pump lifted and a drop at the nozzle)."""
    lift = -16 if opened else 0
    body = (f'<rect x="14" y="62" width="82" height="122" rx="26" fill="{fill}" {o()}/>'
            f'<rect x="14" y="150" width="82" height="34" rx="20" fill="{shade}" opacity="0.5"/>'
            f'<rect x="26" y="96" width="58" height="50" rx="12" fill="#fff" {o()}/>'
            f'{label}'
            f'{hl(36, 84, 12, 6)}'
            f'<g transform="translate(0,{lift})"><rect x="42" y="32" width="26" height="32" rx="6" fill="{cap}" {o()}/>'
            f'<path d="M46,30 L46,18 L92,18 Q100,18 100,26 L100,30 L86,30 L86,28 L60,28 L60,30 Z" fill="{cap}" {o()}/></g>')
    if opened:
        body += f'<path d="M94,20 Q98,30 94,34 Q90,30 94,20 Z" fill="#fff" {o()}/>'
    return svg(110, 190, body)


def draw_tools():
    # Shampoo and conditioner: a bubble label and a heart label.
    bubbles = f'<circle cx="46" cy="122" r="10" fill="{SKY}" {o()}/><circle cx="64" cy="112" r="7" fill="{SKY}" {o()}/><circle cx="64" cy="132" r="5" fill="{SKY}" {o()}/>'
    save("01_washHair/shampoo_close.svg", bottle(SKY, "#7FB5DC", bubbles, ROSE, False))
    save("01_washHair/shampoo_open.svg", bottle(SKY, "#7FB5DC", bubbles, ROSE, True))
    save("01_washHair/shampooShadow.svg", shadow(110, 30))
    hearts = heart(55, 122, 16)
    save("01_washHair/conditioner_close.svg", bottle(BLUSH, "#E495B0", hearts, LAV, False))
    save("01_washHair/conditioner_open.svg", bottle(BLUSH, "#E495B0", hearts, LAV, True))
    save("01_washHair/conditioner_openShadow.svg", shadow(110, 30))

    # The shower head on its hose.
    nozzle = (f'<path d="M126,176 C120,140 104,122 84,110" fill="none" stroke="{PLUM}" stroke-width="16" stroke-linecap="round"/>'
              f'<path d="M126,176 C120,140 104,122 84,110" fill="none" stroke="#D9E7F2" stroke-width="10" stroke-linecap="round"/>'
              f'<rect x="60" y="86" width="26" height="42" rx="8" fill="#D9E7F2" {o()} transform="rotate(-40 73 107)"/>'
              f'<ellipse cx="50" cy="62" rx="44" ry="36" fill="#EAF3FA" {o()} transform="rotate(-40 50 62)"/>'
              f'<ellipse cx="42" cy="54" rx="30" ry="22" fill="{SKY}" {o()} transform="rotate(-40 42 54)"/>'
              + "".join(f'<circle cx="{x}" cy="{y}" r="3" fill="#fff"/>' for x, y in [(30, 48), (40, 40), (50, 50), (36, 60), (46, 64), (56, 58), (26, 58), (52, 40)])
              + hl(62, 40, 10, 5))
    nozzle += '<circle cx="28" cy="36" r="1" fill="none"/>'
    save("01_washHair/showerNozzle.svg", svg(140, 190, nozzle))
    save("01_washHair/showerNozzleShadow.svg", shadow(120, 30))

    # The hair wrap: a rolled mint towel.
    kelp = (f'<rect x="10" y="40" width="160" height="90" rx="40" fill="{MINT}" {o()}/>'
            f'<path d="M50,42 L50,128 M90,42 L90,128 M130,42 L130,128" stroke="{MINT_SHADE}" stroke-width="5"/>'
            f'<rect x="10" y="40" width="160" height="90" rx="40" fill="none" {o()}/>'
            f'<path d="M20,116 Q90,140 160,116 L166,132 Q90,160 14,132 Z" fill="#fff" {o()}/>' + hl(48, 58, 20, 7, -10))
    save("01_washHair/kelp.svg", svg(180, 160, kelp))
    save("01_washHair/kelpShadow.svg", shadow(170, 32))

    foam = (f'<circle cx="16" cy="16" r="13" fill="#fff" stroke="#A9D6F5" stroke-width="2"/>'
            f'<circle cx="11" cy="11" r="4" fill="#fff" stroke="#D6ECFA" stroke-width="1.5"/>'
            f'<path d="M20,8 A9,9 0 0 1 25,15" fill="none" stroke="{SKY}" stroke-width="2" stroke-linecap="round"/>')
    save("01_washHair/bubble.svg", svg(32, 32, foam))
    save("02_wash/bubble.svg", svg(32, 32, foam.replace("#A9D6F5", "#F9B8CF").replace(SKY, ROSE)))
    save("02_wash/water.svg", svg(24, 32, f'<path d="M12,2 C18,12 22,18 22,22 A10,10 0 0 1 2,22 C2,18 6,12 12,2 Z" fill="{SKY}" stroke="{PLUM}" stroke-width="2"/>'
                                             f'<ellipse cx="8" cy="20" rx="3" ry="5" fill="#fff" opacity="0.7"/>'))
    hand = (f'<path d="M20,70 C10,50 16,30 34,28 L70,26 C82,26 84,40 72,42 L60,44 L88,46 C100,48 100,62 88,62 L62,62 L84,66 C96,68 94,82 82,82 L56,80 L74,86 C84,90 80,102 70,100 L40,98 C28,96 22,84 20,70 Z" '
            f'fill="{SKIN}" {o()}/><path d="M34,28 C40,36 44,44 44,52" fill="none" stroke="{SKIN_SHADE}" stroke-width="3" stroke-linecap="round"/>')
    save("01_washHair/hand.svg", svg(104, 110, hand))

    # Sponge and its cleanser tube.
    tube = (f'<path d="M30,20 L90,20 L84,150 Q60,160 36,150 Z" fill="{PETAL}" {o()}/>'
            f'<rect x="44" y="150" width="32" height="24" rx="6" fill="{ROSE}" {o()}/>'
            f'<path d="M26,16 L94,16 L94,26 L26,26 Z" fill="{ROSE}" {o()}/>'
            f'<circle cx="60" cy="80" r="18" fill="#fff" {o()}/>' + sparkle(60, 80, 11, ROSE) + hl(44, 44, 10, 5))
    save("02_wash/facialCleanser.svg", svg(120, 180, tube))
    save("02_wash/facialCleanserShadow.svg", shadow(90, 26))
    sponge = (f'<rect x="8" y="14" width="124" height="80" rx="30" fill="{BUTTER}" {o()}/>'
              + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#F2CF6A"/>' for x, y, r in [(36, 40, 6), (60, 62, 5), (90, 38, 7), (108, 66, 5), (76, 80, 4), (30, 72, 4)])
              + hl(34, 28, 14, 6))
    save("02_wash/sponge.svg", svg(140, 110, sponge))
    sponge2 = sponge + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" stroke="{ROSE}" stroke-width="2"/>' for x, y, r in [(30, 20, 12), (56, 12, 10), (88, 16, 13), (114, 24, 10)])
    save("02_wash/sponge_02.svg", svg(140, 110, sponge2))
    save("02_wash/spongeShadow.svg", shadow(130, 28))

    # The steamer: a little kettle-like facial steamer with a nozzle ("draw" child at the tip).
    steamer = (f'<rect x="30" y="80" width="100" height="96" rx="24" fill="#fff" {o()}/>'
               f'<rect x="30" y="140" width="100" height="36" rx="18" fill="{LAV}" {o()}/>'
               f'<path d="M60,80 L60,56 Q60,40 80,40 L112,40 Q130,40 136,24" fill="none" stroke="{PLUM}" stroke-width="18" stroke-linecap="round"/>'
               f'<path d="M60,80 L60,56 Q60,40 80,40 L112,40 Q130,40 136,24" fill="none" stroke="#EAF3FA" stroke-width="11" stroke-linecap="round"/>'
               f'<ellipse cx="138" cy="20" rx="14" ry="10" fill="{SKY}" {o()} transform="rotate(-30 138 20)"/>'
               f'<circle cx="80" cy="112" r="12" fill="{SKY}" {o()}/><circle cx="80" cy="112" r="4" fill="#fff"/>' + hl(50, 96, 12, 6))
    save("02_wash/steamer.svg", svg(160, 190, steamer))
    save("02_wash/steamerShadow.svg", shadow(130, 28))

    # Towels: folded clean, held (unfolded) and soiled.
    def towel(fill, stripe, dirt=False):
        t = (f'<rect x="10" y="30" width="150" height="90" rx="16" fill="{fill}" {o()}/>'
             f'<path d="M10,96 L160,96" stroke="{stripe}" stroke-width="8"/>'
             f'<path d="M10,60 Q85,40 160,60" fill="none" {o()}/>'
             f'<rect x="10" y="30" width="150" height="90" rx="16" fill="none" {o()}/>' + hl(40, 46, 16, 6, -10))
        if dirt:
            t += "".join(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="#8A7466" opacity="0.45"/>' for x, y, rx, ry in [(60, 74, 16, 8), (110, 84, 20, 9), (130, 62, 10, 5)])
        return svg(170, 140, t)
    save("02_wash/neat01.svg", towel(PETAL, ROSE))
    save("02_wash/neatShadow.svg", shadow(160, 30))
    save("02_wash/mess.svg", towel(PETAL, ROSE, dirt=True))
    save("02_wash/messShadow.svg", shadow(160, 30))
    take = (f'<path d="M20,20 L150,20 Q160,80 150,170 L20,170 Q8,90 20,20 Z" fill="{PETAL}" {o()}/>'
            f'<path d="M20,146 L150,146" stroke="{ROSE}" stroke-width="8"/><path d="M20,20 L150,20 Q160,80 150,170 L20,170 Q8,90 20,20 Z" fill="none" {o()}/>'
            f'<path d="M50,40 Q60,90 48,150 M100,40 Q112,90 100,150" fill="none" stroke="#F3C6D6" stroke-width="4" stroke-linecap="round"/>')
    save("02_wash/take.svg", svg(170, 190, take))

    # Mask bowls and brushes, four colours.
    bowl = (f'<path d="M10,40 L130,40 Q126,100 70,104 Q14,100 10,40 Z" fill="#fff" {o()}/>'
            f'<ellipse cx="70" cy="40" rx="60" ry="16" fill="#9ADBB8" {o()}/>'
            f'<path d="M30,66 Q70,80 110,66" fill="none" stroke="{PETAL}" stroke-width="6" stroke-linecap="round"/>' + hl(44, 36, 14, 4, 0))
    save("03_mask/bowl.svg", svg(140, 112, bowl))
    brush = (f'<rect x="52" y="60" width="16" height="120" rx="8" fill="#E8C39A" {o()}/>'
             f'<rect x="46" y="46" width="28" height="22" rx="4" fill="#D9E7F2" {o()}/>'
             f'<path d="M40,48 Q36,20 60,6 Q84,20 80,48 Z" fill="#FFF8F0" {o()}/>'
             f'<path d="M44,30 Q60,20 76,30 Q70,10 60,6 Q50,10 44,30 Z" fill="#9ADBB8"/>'
             f'<path d="M40,48 Q36,20 60,6 Q84,20 80,48 Z" fill="none" {o()}/>')
    save("03_mask/brush.svg", svg(120, 190, brush))
    mask_colours = {"001": ("#9ADBB8", None), "002": ("#F5A9C4", None), "003": ("#CDB8F0", None), "004": ("#FFE08A", None)}
    save_variants("03_mask/bowl.variants.json", {f"game/02_spa/03_mask/bowl{n[1:]}.png": ({} if c == "#9ADBB8" else {"#9ADBB8": c})
                                                 for n, (c, _) in mask_colours.items()})
    save_variants("03_mask/brush.variants.json", {f"game/02_spa/03_mask/brush{n[1:]}.png": ({} if c == "#9ADBB8" else {"#9ADBB8": c})
                                                  for n, (c, _) in mask_colours.items()})
    save("03_mask/brushShadow.svg", shadow(70, 22))

    # Fruit slices for the eyes, four kinds, each with its held picture.
    fruits = {
        "001": ("#BFE8A0", "#6FBF63", "#F6FFE8", "seeds"),     # cucumber
        "002": ("#FFF1A0", "#F2C94C", "#FFFBE0", "segments"),  # lemon
        "003": ("#FFC9A8", "#F29A5C", "#FFEBDD", "segments"),  # orange
        "004": ("#C8F0B0", "#8B6B4A", "#F0FFE8", "kiwi"),      # kiwi
    }
    for n, (flesh, rind, core, kind) in fruits.items():
        def slice_(r=34, held=False):
            c = r + 6
            body = f'<circle cx="{c}" cy="{c}" r="{r}" fill="{rind}" {o()}/><circle cx="{c}" cy="{c}" r="{r - 7}" fill="{flesh}"/>'
            if kind == "seeds":
                body += f'<circle cx="{c}" cy="{c}" r="{r - 20}" fill="{core}"/>' + "".join(
                    f'<ellipse cx="{c + (r - 26) * dx}" cy="{c + (r - 26) * dy}" rx="3" ry="5" fill="#E8F5D0" stroke="#9ACB7F" stroke-width="1.5"/>'
                    for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)])
            elif kind == "segments":
                body += "".join(f'<path d="M{c},{c} L{c + (r - 9) * dx:.1f},{c + (r - 9) * dy:.1f}" stroke="{core}" stroke-width="4" stroke-linecap="round"/>'
                                for dx, dy in [(1, 0), (0.5, 0.87), (-0.5, 0.87), (-1, 0), (-0.5, -0.87), (0.5, -0.87)])
                body += f'<circle cx="{c}" cy="{c}" r="6" fill="{core}"/>'
            else:
                body += f'<circle cx="{c}" cy="{c}" r="{r - 24}" fill="{core}"/>' + "".join(
                    f'<circle cx="{c + (r - 22) * dx:.1f}" cy="{c + (r - 22) * dy:.1f}" r="2.5" fill="#3F3550"/>'
                    for dx, dy in [(1, 0), (0.5, 0.87), (-0.5, 0.87), (-1, 0), (-0.5, -0.87), (0.5, -0.87), (0.87, 0.5), (-0.87, 0.5), (0.87, -0.5), (-0.87, -0.5)])
            body += f'<circle cx="{c}" cy="{c}" r="{r}" fill="none" {o()}/>' + hl(c - r * 0.45, c - r * 0.45, r * 0.3, r * 0.12)
            body = f'<g transform="translate(4,4)">{body}</g>'
            if held:
                body = (f'<ellipse cx="{c + 6}" cy="{c + 8}" rx="{r}" ry="{r}" fill="{PLUM}" opacity="0.2"/>'
                        f'<g transform="rotate(-15 {c} {c})">{body}</g>')
            return svg(2 * c + 8, 2 * c + 8, body)
        save(f"04_cuke/{n}/cuke01.svg", slice_())
        save(f"04_cuke/{n}/cukeTake01.svg", slice_(held=True))
    save("04_cuke/plate.svg", svg(360, 70, f'<ellipse cx="180" cy="38" rx="172" ry="26" fill="#fff" {o()}/><ellipse cx="180" cy="34" rx="140" ry="16" fill="{PETAL}"/>'))

    # Tweezers, eye cream and its brush.
    def tweezers(opened):
        a = 9 if opened else 2
        return svg(70, 190, f'<g transform="rotate({-a} 35 20)"><path d="M30,14 L26,180 L34,180 L38,14 Z" fill="#D9E7F2" {o()}/></g>'
                            f'<g transform="rotate({a} 35 20)"><path d="M32,14 L36,180 L44,180 L40,14 Z" fill="#EAF3FA" {o()}/></g>'
                            f'<rect x="26" y="6" width="18" height="20" rx="6" fill="{ROSE}" {o()}/>')
    save("05_eye/tweezers_close.svg", tweezers(False))
    save("05_eye/tweezers_open.svg", tweezers(True))
    save("05_eye/tweezersShadow.svg", shadow(60, 20))
    jar = (f'<rect x="14" y="50" width="112" height="70" rx="18" fill="#fff" {o()}/>'
           f'<rect x="8" y="26" width="124" height="32" rx="12" fill="{LAV}" {o()}/>'
           f'<ellipse cx="70" cy="86" rx="24" ry="14" fill="{LAV}" opacity="0.5"/>'
           + eyes_icon(70, 86) + hl(34, 36, 14, 4, 0))
    save("05_eye/cream.svg", svg(140, 130, jar))
    eb = (f'<rect x="26" y="50" width="12" height="130" rx="6" fill="{LAV}" {o()}/>'
          f'<rect x="24" y="36" width="16" height="20" rx="4" fill="#D9E7F2" {o()}/>'
          f'<path d="M24,38 Q22,16 32,4 Q42,16 40,38 Z" fill="#fff" {o()}/>')
    save("05_eye/brush.svg", svg(64, 190, eb))
    save("05_eye/brushShadow.svg", shadow(50, 18))

    # Cream boxes and spatulas, four creams.
    box = (f'<rect x="12" y="46" width="126" height="64" rx="16" fill="#fff" {o()}/>'
           f'<ellipse cx="75" cy="46" rx="63" ry="18" fill="#FFF3E6" {o()}/>'
           f'<path d="M50,44 q12,-10 24,0 q12,10 24,0" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round"/>'
           f'<rect x="12" y="80" width="126" height="14" fill="{BUTTER}" opacity="0.8"/>'
           f'<rect x="12" y="46" width="126" height="64" rx="16" fill="none" {o()}/>' + hl(36, 60, 12, 4, 0))
    save("06_cream/box.svg", svg(150, 120, box))
    spatula = (f'<rect x="30" y="60" width="14" height="120" rx="7" fill="#F7C9B1" {o()}/>'
               f'<path d="M20,62 Q18,14 37,6 Q56,14 54,62 Z" fill="#fff" {o()}/>'
               f'<path d="M24,40 Q37,30 50,40 Q52,20 37,8 Q22,20 24,40 Z" fill="#FFF3E6"/>'
               f'<path d="M20,62 Q18,14 37,6 Q56,14 54,62 Z" fill="none" {o()}/>')
    save("06_cream/brush.svg", svg(74, 190, spatula))
    cream_colours = {"001": "#FFF3E6", "002": "#FFD9C4", "003": "#FFE0EC", "004": "#DDF0FF"}
    save_variants("06_cream/box.variants.json", {f"game/02_spa/06_cream/box{n[1:]}.png": ({} if c == "#FFF3E6" else {"#FFF3E6": c})
                                                 for n, c in cream_colours.items()})
    save_variants("06_cream/brush.variants.json", {f"game/02_spa/06_cream/brush{n[1:]}.png": ({} if c == "#FFF3E6" else {"#FFF3E6": c})
                                                   for n, c in cream_colours.items()})
    save("06_cream/brushShadow.svg", shadow(60, 20))

    # The "new" badge.
    save("new.svg", svg(56, 34, f'<rect x="3" y="3" width="50" height="28" rx="14" fill="{ROSE}" {o()}/>'
                                f'<text x="28" y="23" font-family="DejaVu Sans" font-weight="bold" font-size="15" text-anchor="middle" fill="#fff">NEW</text>'))


def eyes_icon(cx, cy):
    return (f'<path d="M{cx - 18},{cy} Q{cx - 9},{cy + 8} {cx},{cy} M{cx},{cy} Q{cx + 9},{cy + 8} {cx + 18},{cy}" fill="none" stroke="{PLUM}" stroke-width="3" stroke-linecap="round"/>')


# Flowers -----------------------------------------------------------------------------------------

def flower(cx, cy, r, petal, centre, n=5):
    out = []
    for i in range(n):
        out.append(f'<ellipse cx="{cx}" cy="{cy - r * 0.55}" rx="{r * 0.42}" ry="{r * 0.55}" fill="{petal}" {o()} transform="rotate({i * 360 / n} {cx} {cy})"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r * 0.3}" fill="{centre}" {o()}/>')
    return "".join(out)


def leaf(cx, cy, rot):
    return f'<path d="M{cx},{cy} q18,-22 40,-6 q-18,22 -40,6 Z" fill="{MINT}" {o()} transform="rotate({rot} {cx} {cy})"/>'


FLOWER_SETS = {
    # set -> [(piece name, petal, centre, radius, petals, layout position in the scene)]
    "01": ("#FFFFFF", BUTTER, "daisy"),
    "02": (BLUSH, ROSE, "rose"),
    "03": (LAV, BUTTER, "lilac"),
}


def draw_flowers():
    for n, (petal, centre, kind) in FLOWER_SETS.items():
        # Page thumbnail: a little bunch.
        thumb = leaf(30, 96, -30) + leaf(80, 100, 200) + flower(40, 60, 30, petal, centre) + flower(86, 50, 24, petal, centre, 6)
        save(f"07_flower/flower{n}.svg", svg(130, 120, thumb))
        # The set: a crown piece, a side piece and a little one.
        big = leaf(20, 60, -20) + leaf(90, 70, 200) + flower(56, 48, 40, petal, centre, 6 if kind == "lilac" else 5)
        if kind == "rose":
            big = leaf(20, 60, -20) + leaf(90, 70, 200) + (
                f'<circle cx="56" cy="48" r="38" fill="{petal}" {o()}/>'
                f'<path d="M56,48 m-22,0 a22,22 0 1,1 44,0 a16,16 0 1,1 -32,0 a10,10 0 1,1 20,0" fill="none" stroke="{ROSE_SHADE}" stroke-width="4" stroke-linecap="round"/>')
        save(f"07_flower/set{n}_big.svg", svg(112, 100, big))
        small = flower(26, 26, 22, petal, centre)
        save(f"07_flower/set{n}_small.svg", svg(52, 52, small))


# Page bar and buttons ----------------------------------------------------------------------------

def draw_ui():
    bar = (f'<rect x="0" y="16" width="768" height="284" fill="{CREAM}"/>'
           f'<path d="M0,16 Q192,0 384,16 Q576,32 768,16" fill="none" stroke="{BLUSH}" stroke-width="10"/>'
           f'<path d="M0,22 L768,22" stroke="{PLUM}" stroke-width="3" opacity="0.25"/>'
           + "".join(f'<circle cx="{x}" cy="290" r="4" fill="{PETAL}"/>' for x in range(24, 768, 48)))
    save("bar.svg", svg(768, 300, bar))
    nxt = (f'<circle cx="50" cy="54" r="44" fill="{ROSE_SHADE}"/><circle cx="50" cy="49" r="44" fill="{ROSE}" stroke="{PLUM}" stroke-width="4"/>'
           + hl(34, 28, 15, 8) +
           f'<path d="M34,30 L66,49 L34,68 Z" fill="#fff" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>')
    save("next.svg", svg(100, 104, nxt))
    # The spa room: tiles, a window with a plant, candles and towels on a shelf.
    bg = [f'<rect width="768" height="1363" fill="#EAF6F1"/>']
    for y in range(0, 1363, 96):
        for x in range(0 if (y // 96) % 2 == 0 else -48, 768, 96):
            bg.append(f'<rect x="{x + 3}" y="{y + 3}" width="90" height="90" rx="10" fill="#F4FBF8"/>')
    bg.append(f'<rect x="0" y="980" width="768" height="383" fill="{PETAL}" opacity="0.6"/>')
    bg.append(f'<rect x="40" y="60" width="220" height="260" rx="110" fill="#DDEFFA" {o()}/>'
              f'<path d="M150,60 L150,320 M40,200 L260,200" stroke="{PLUM}" stroke-width="3" opacity="0.4"/>'
              + sparkle(90, 120, 12) + sparkle(210, 250, 9))
    bg.append(f'<rect x="500" y="220" width="230" height="16" rx="8" fill="#E8C39A" {o()}/>'
              f'<rect x="520" y="168" width="80" height="52" rx="14" fill="{BLUSH}" {o()}/><rect x="610" y="180" width="90" height="40" rx="12" fill="{MINT}" {o()}/>'
              f'<path d="M536,190 L584,190 M626,198 L686,198" stroke="#fff" stroke-width="5" stroke-linecap="round"/>')
    for x in (560, 640, 700):
        bg.append(f'<rect x="{x - 12}" y="100" width="24" height="36" rx="6" fill="{BUTTER}" {o()}/>'
                  f'<path d="M{x},100 L{x},92" stroke="{PLUM}" stroke-width="2"/><path d="M{x},74 Q{x + 8},86 {x},92 Q{x - 8},86 {x},74 Z" fill="{PEACH}"/>')
    bg.append(f'<rect x="60" y="326" width="180" height="20" rx="8" fill="#fff" {o()}/>'
              f'<path d="M150,326 C120,290 110,270 120,250 M150,326 C160,286 180,270 196,262" fill="none" stroke="#6FBF97" stroke-width="5" stroke-linecap="round"/>'
              + leaf(120, 254, -60) + leaf(194, 262, -20) + leaf(140, 292, -100))
    save("bg.svg", svg(768, 1363, "".join(bg)))


# Layouts -----------------------------------------------------------------------------------------

def sprite(name, file, pos, **kw):
    d = {"type": "sprite", "name": name, "file": file, "pos": [round(pos[0], 1), round(pos[1], 1)]}
    d.update(kw)
    return d


def girl_layout():
    P = PIECES
    children = [sprite(n, P[n][0], P[n][1], **({"visible": False} if n in ("hair02", "hair03") else {}))
                for n in ("hair01", "hair02", "hair03")]
    children.append(sprite("body", P["body"][0], P["body"][1]))
    children.append(sprite("face", P["face"][0], P["face"][1]))
    children.append(sprite("eyeClose", P["eyeClose"][0], P["eyeClose"][1], visible=False))
    children.append(sprite("eyePouch", P["eyePouch"][0], P["eyePouch"][1]))
    children.append(sprite("Soot", P["Soot"][0], P["Soot"][1]))
    children.append(sprite("facial", P["facial"][0], P["facial"][1], visible=False))
    children.append(sprite("faceMask", P["faceMask"][0], P["faceMask"][1], visible=False))
    hair_file = "game/02_spa/00_girl/browHair.png"
    for side, bx in (("leftbrow", 111), ("rightbrow", 189)):
        x, y = girl_point(bx, 128)
        hairs = [sprite(f"{side}Hair{i + 1:02d}", hair_file, [dx, dy], rotation=r)
                 for i, (dx, dy, r) in enumerate([(-34, 22, -20), (0, 30, 10), (30, -24, 25)])]
        children.append({"type": "layer", "name": side, "pos": [round(x, 1), round(y, 1)], "children": hairs})
    for slot, bx in (("cuke01", 110), ("cuke02", 190)):
        x, y = girl_point(bx, 170)
        children.append(sprite(slot, "game/02_spa/04_cuke/001/cuke01.png", [x, y], visible=False))
    children.append(sprite("conditionerWater", P["conditionerWater"][0], P["conditionerWater"][1], visible=False))
    children.append({"type": "layer", "name": "faceRect", "pos": [60, 60], "size": [630, 600]})
    return {"name": "01_spa_girl", "root": {"type": "layer", "name": "girlRoot", "size": [GIRL_W, GIRL_H], "children": children}}


PAGE_W, PAGE_H = 768, 260


def tool(name, file, pos, shadow_name=None, shadow_file=None, shadow_dy=-80, **kw):
    out = []
    if shadow_name:
        out.append(sprite(shadow_name, shadow_file, [pos[0], pos[1] + shadow_dy]))
    out.append(sprite(name, file, pos, **kw))
    return out


def page(n, children):
    return {"name": f"01_spa_page{n}", "root": {"type": "layer", "name": f"page{n}Root", "size": [PAGE_W, PAGE_H],
                                                 "children": children}}


def pages():
    A = "game/02_spa/"
    sh = {"user": None}
    del sh
    out = {}
    nozzle = lambda x, key: (tool("showerNozzle", A + "01_washHair/showerNozzle.png", [x, 140], "showerNozzleShadow",
                                  A + "01_washHair/showerNozzleShadow.png", user="shower:" + key)
                             + [])
    def with_children(nodes, name, kids):
        for n in nodes:
            if n["name"] == name:
                n["children"] = kids
        return nodes

    def nozzle_tool(x, key):
        nodes = nozzle(x, key)
        # Node positions count up from the picture's lower-left corner: the head is at the top left.
        return with_children(nodes, "showerNozzle", [{"type": "node", "name": "particle", "repeat": True, "pos": [38, 132]},
                                                     {"type": "node", "name": "draw", "repeat": True, "pos": [35, 136]}])
    out["02"] = (tool("shampoo_open", A + "01_washHair/shampoo_open.png", [220, 135], visible=False)
                 + tool("shampoo_close", A + "01_washHair/shampoo_close.png", [220, 135], "shampooShadow",
                        A + "01_washHair/shampooShadow.png", user="shampoo")
                 + nozzle_tool(520, "shampoo"))
    out["03"] = (tool("conditioner_open", A + "01_washHair/conditioner_open.png", [150, 135], visible=False)
                 + tool("conditioner_close", A + "01_washHair/conditioner_close.png", [150, 135], "conditioner_openShadow",
                        A + "01_washHair/conditioner_openShadow.png", user="conditioner")
                 + nozzle_tool(390, "conditioner")
                 + tool("kelp", A + "01_washHair/kelp.png", [620, 120], "kelpShadow", A + "01_washHair/kelpShadow.png",
                        shadow_dy=-62, user="kelp"))
    sponge = tool("sponge", A + "02_wash/sponge.png", [340, 110], "spongeShadow", A + "02_wash/spongeShadow.png",
                  shadow_dy=-50, user="sponge")
    sponge.insert(1, sprite("sponge_02", A + "02_wash/sponge_02.png", [340, 110], visible=False))
    out["04"] = (tool("facialCleanser", A + "02_wash/facialCleanser.png", [140, 135], "facialCleanserShadow",
                      A + "02_wash/facialCleanserShadow.png", user="to:sponge")
                 + sponge + nozzle_tool(580, "cleanser"))
    def towel(user):
        return (tool("neat01", A + "02_wash/neat01.png", [560, 110], "neatShadow", A + "02_wash/neatShadow.png",
                     shadow_dy=-58, user=user)
                + [sprite("take", A + "02_wash/take.png", [560, 110], visible=False),
                   sprite("mess", A + "02_wash/mess.png", [560, 110], visible=False),
                   sprite("messShadow", A + "02_wash/messShadow.png", [560, 52], visible=False)])
    steamer = tool("steamer", A + "02_wash/steamer.png", [220, 135], "steamerShadow", A + "02_wash/steamerShadow.png",
                   user="steamer")
    with_children(steamer, "steamer", [{"type": "node", "name": "draw", "repeat": True, "pos": [138, 170]}])
    out["05"] = steamer + towel("neat:steamer")
    mask = []
    for i in range(1, 5):
        x = 100 + (i - 1) * 190
        mask.append(sprite(f"bowl{i:02d}", A + f"03_mask/bowl{i:02d}.png", [x, 70], user=f"to:brush{i:02d}"))
        mask += [sprite(f"brushShadow{i:02d}", A + "03_mask/brushShadow.png", [x + 50, 40])]
        mask.append(sprite(f"brush{i:02d}", A + f"03_mask/brush{i:02d}.png", [x + 50, 140], user="spa:mask", rotation=20,
                           children=[{"type": "node", "name": "draw", "repeat": True, "pos": [60, 180]},
                                     {"type": "sprite", "name": "new", "repeat": True, "file": A + "new.png", "pos": [24, 176]}]))
    out["06"] = mask
    cukes = [sprite("plate", A + "04_cuke/plate.png", [384, 60])]
    for i in range(1, 5):
        x = 100 + (i - 1) * 190
        for half, dx in (("_01", -32), ("_02", 32)):
            cukes.append(sprite(f"cuke{i:02d}{half}", A + f"04_cuke/{i:03d}/cuke01.png", [x + dx, 130], user="spa:cuke"))
    out["07"] = cukes
    out["08"] = nozzle_tool(220, "mask") + towel("neat:mask")
    cream = tool("cream", A + "05_eye/cream.png", [420, 100], user="to:brush")
    eye = (tool("tweezers_close", A + "05_eye/tweezers_close.png", [180, 135], "tweezersShadow", A + "05_eye/tweezersShadow.png",
                user="tweezers")
           + [sprite("tweezers_open", A + "05_eye/tweezers_open.png", [180, 135], visible=False)]
           + cream
           + tool("brush", A + "05_eye/brush.png", [590, 140], "brushShadow", A + "05_eye/brushShadow.png", user="brush"))
    # The tweezers' tips are at the bottom of the picture.
    with_children(eye, "tweezers_close", [{"type": "node", "name": "draw", "repeat": True, "pos": [35, 8]}])
    with_children(eye, "brush", [{"type": "node", "name": "draw", "repeat": True, "pos": [32, 186]}])
    out["09"] = eye
    creams = []
    for i in range(1, 5):
        x = 100 + (i - 1) * 190
        creams.append(sprite(f"box{i:02d}", A + f"06_cream/box{i:02d}.png", [x, 70], user=f"to:brush{i:02d}"))
        creams.append(sprite(f"brushShadow{i:02d}", A + "06_cream/brushShadow.png", [x + 50, 40]))
        creams.append(sprite(f"brush{i:02d}", A + f"06_cream/brush{i:02d}.png", [x + 50, 140], user="spa:cream", rotation=20,
                             children=[{"type": "node", "name": "draw", "repeat": True, "pos": [37, 180]},
                                       {"type": "sprite", "name": "new", "repeat": True, "file": A + "new.png", "pos": [20, 176]}]))
    out["10"] = creams
    out["01"] = [sprite(f"flower{i:02d}", A + f"07_flower/flower{i:02d}.png", [140 + (i - 1) * 244, 130], user="spa:flower",
                        children=[{"type": "sprite", "name": "new", "repeat": True, "file": A + "new.png", "pos": [116, 110]}])
                 for i in range(1, 4)]
    for n in out:
        out[n].insert(0, sprite("bottomBar", A + "bar.png", [384, 150], visible=False))
    return out


def scene_layout():
    A = "game/02_spa/"
    order = ["02", "03", "04", "05", "06", "07", "08", "09", "10", "01"]
    items = [{"type": "project", "name": f"page{n}", "file": f"game/json/01_spa_page{n}.json", "pos": [i * PAGE_W, 0]}
             for i, n in enumerate(order)]
    flowers = []
    # On her head: over each temple, on the crown, and a little one beside it.
    spots = {"01": [(205, 905, -20), (560, 905, 20), (384, 1010, 0), (470, 975, 12)],
             "02": [(215, 895, -25), (550, 900, 25), (384, 1005, 0), (295, 970, -10)],
             "03": [(200, 915, -15), (565, 915, 15), (384, 1015, 0), (470, 980, 8)]}
    for n, places in spots.items():
        kids = []
        for i, (x, y, r) in enumerate(places):
            big = i < 2 or i == 2
            kids.append(sprite(f"flower{n}_{i + 1}", A + f"07_flower/set{n}_{'big' if big else 'small'}.png", [x, y], rotation=r))
        flowers.append({"type": "layer", "name": f"flower{n}", "visible": False, "children": kids})
    children = ([sprite("bg", A + "bg.png", [384, 681.5]),
                 {"type": "project", "name": "girl", "file": "game/json/01_spa_girl.json", "pos": [0, 250]}]
                + flowers
                + [{"type": "layer", "name": "scroll_layer", "size": [768, 300], "children": [
                    sprite("barBg", A + "bar.png", [384, 150]),
                    {"type": "scroll", "name": "scroll", "size": [768, 260], "pos": [0, 20], "direction": "Horizontal",
                     "children": items}]},
                   sprite("next", A + "next.png", [690, 380]),
                   sprite("camera", "button/map.png", [690, 1250])])
    return {"name": "01_spa", "root": {"type": "layer", "name": "spa", "size": [768, 1363], "children": children}}


def write_layout(name, desc):
    with open(os.path.join(LAYOUTS, name + ".layout.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


def main():
    draw_girl()
    draw_tools()
    draw_flowers()
    draw_ui()
    write_layout("01_spa_girl", girl_layout())
    for n, children in pages().items():
        write_layout(f"01_spa_page{n}", page(n, children))
    write_layout("01_spa", scene_layout())
    print("%d pictures, %d layouts" % (len(written), 12))


if __name__ == "__main__":
    main()
