"""Writes the dress-up art: the heroine skeleton "mira", the friend "ellie", the dog and the balloon
skeletons, every wardrobe slot picture, the item thumbnails and the category icons.

    python3 tools/artkit/dressup.py            # (re)writes the sources under assets/

The outputs are ordinary sources of the cooker (skeleton descriptions with their part SVGs, and
SVGs under assets/art); this program owns the folders it writes and clears them first, so an item
taken out of the tables disappears from the game too.
"""

import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure as fig  # noqa: E402
import wardrobe as wr  # noqa: E402
from characters import BLUSH, BUTTER, CREAM, LAV, MINT, PEACH, PETAL, PLUM, ROSE, SKY, heart, sparkle  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ART = os.path.join(ASSETS, "art")
DRESSUP_ART = os.path.join(ART, "game", "04_dressUp")

# What this program owns under assets/ (and rewrites whole).
OWNED = ["skeletons/mira", "skeletons/ellie", "skeletons/dog", "skeletons/qiqiu", "art/game/04_dressUp",
         "layouts/06_dressup001.layout.json"]


def set_assets(folder):
    """Writes into `folder` instead of the repository's assets (for checking the sources)."""
    global ASSETS, ART, DRESSUP_ART
    ASSETS = folder
    ART = os.path.join(ASSETS, "art")
    DRESSUP_ART = os.path.join(ART, "game", "04_dressUp")

BLANK = '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4"></svg>\n'

# Categories of the dress-up bars: number, word, items on the bar.
CATEGORIES = [(1, "hair", fig.HAIR_STYLES), (2, "dress", 15), (3, "waist", 15), (4, "pants", 10), (5, "shoe", 10),
              (6, "bracelet", 16), (7, "necklace", 16), (8, "tiara", 16), (9, "earings", 16), (10, "prop", 16)]

EASE = {"curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1}


def keys(kind, frames):
    out = []
    for f in frames:
        t, v = f[0], f[1:]
        k = {"time": t}
        if kind == "rotate":
            k["angle"] = v[0]
        else:
            k["x"], k["y"] = v
        k.update(EASE)
        out.append(k)
    return out


def figure_animations():
    """What every full-figure girl plays: idle sway, the happy hop, a walk, a chat, and sitting, eating
    and drinking at the cinema."""
    return {
        "aniIdle": {"bones": {
            "body": {"rotate": keys("rotate", [(0, 0), (0.8, 1.2), (1.6, 0), (2.4, -1.2), (3.2, 0)])},
            "head": {"rotate": keys("rotate", [(0, 0), (0.8, -2.5), (1.6, 0), (2.4, 2.5), (3.2, 0)])},
            "arm_l": {"rotate": keys("rotate", [(0, 0), (1.6, -3), (3.2, 0)])},
            "arm_r": {"rotate": keys("rotate", [(0, 0), (1.6, 3), (3.2, 0)])}}},
        "aniSpecial": {"bones": {
            "body": {"translate": keys("translate", [(0, 0, 0), (0.25, 0, 26), (0.5, 0, 0), (0.75, 0, 14), (1.0, 0, 0), (1.6, 0, 0)])},
            "arm_l": {"rotate": keys("rotate", [(0, 0), (0.3, -48), (1.1, -44), (1.6, 0)])},
            "arm_r": {"rotate": keys("rotate", [(0, 0), (0.3, 48), (1.1, 44), (1.6, 0)])},
            "head": {"rotate": keys("rotate", [(0, 0), (0.3, 6), (1.1, -4), (1.6, 0)])}}},
        "aniWalk": {"bones": {
            "body": {"translate": keys("translate", [(0, 0, 0), (0.2, 0, 7), (0.4, 0, 0), (0.6, 0, 7), (0.8, 0, 0)])},
            "arm_l": {"rotate": keys("rotate", [(0, 8), (0.4, -8), (0.8, 8)])},
            "arm_r": {"rotate": keys("rotate", [(0, 8), (0.4, -8), (0.8, 8)])},
            "head": {"rotate": keys("rotate", [(0, 0), (0.4, 2), (0.8, 0)])}}},
        "aniTalk": {"bones": {
            "head": {"rotate": keys("rotate", [(0, 0), (0.3, 5), (0.6, 0), (0.9, 4), (1.2, 0)])},
            "arm_r": {"rotate": keys("rotate", [(0, 0), (0.3, 18), (0.9, 18), (1.2, 0)])}}},
        # Seated at the cinema: a slow lean toward the screen and back, arms resting.
        "aniSit": {"bones": {
            "body": {"rotate": keys("rotate", [(0, 0), (1.5, 0.8), (3.0, 0)])},
            "head": {"rotate": keys("rotate", [(0, 0), (1.0, 2), (2.0, -1.5), (3.0, 0)])},
            "arm_l": {"rotate": keys("rotate", [(0, -6), (3.0, -6)])},
            "arm_r": {"rotate": keys("rotate", [(0, 6), (3.0, 6)])}}},
        # Munching: quick little nods with the body bobbing, a happy tilt at the end.
        "aniEat": {"bones": {
            "head": {"rotate": keys("rotate", [(0, 0), (0.15, -4), (0.3, 1), (0.45, -4), (0.6, 1), (0.75, -4),
                                               (0.9, 1), (1.2, 7), (1.5, 0)])},
            "body": {"translate": keys("translate", [(0, 0, 0), (0.3, 0, 3), (0.6, 0, 0), (0.9, 0, 3), (1.5, 0, 0)])},
            "arm_r": {"rotate": keys("rotate", [(0, 6), (0.3, -14), (0.9, -14), (1.5, 6)])}}},
        # Sipping: the head tips back, holds, and comes forward with a smile.
        "aniDrink": {"bones": {
            "head": {"rotate": keys("rotate", [(0, 0), (0.3, 9), (1.1, 9), (1.4, -3), (1.6, 0)])},
            "body": {"rotate": keys("rotate", [(0, 0), (0.3, 2.5), (1.1, 2.5), (1.6, 0)])},
            "arm_l": {"rotate": keys("rotate", [(0, -6), (0.3, 12), (1.1, 12), (1.6, -6)])}}},
    }


def bone_list(bones):
    out = []
    for name, parent, pivot in bones:
        b = {"name": name}
        if parent:
            b["parent"] = parent
            px, py = fig.to_skeleton(fig.BONE_PIVOT[parent])
            x, y = fig.to_skeleton(pivot)
            if x - px:
                b["x"] = round(x - px, 2)
            if y - py:
                b["y"] = round(y - py, 2)
        out.append(b)
    return out


def attachment_offset(slot):
    cx, cy = fig.to_skeleton(fig.SLOT_BOX[slot].centre)
    bx, by = fig.to_skeleton(fig.BONE_PIVOT[fig.SLOT_BONE[slot]])
    return round(cx - bx, 2), round(cy - by, 2)


def write_skeleton(name, pieces, frames, hair_skins=None, extra=None):
    """A full-figure skeleton. pieces: {slot: svg body} shown in the setup pose; frames: slots that
    start empty but keep their box for pictures put in at run time; hair_skins: [(back, front)]."""
    folder = os.path.join(ASSETS, "skeletons", name)
    parts = os.path.join(folder, "parts")
    shutil.rmtree(parts, ignore_errors=True)
    os.makedirs(parts)
    with open(os.path.join(parts, "frame.svg"), "w") as f:
        f.write(BLANK)
    slots, attachments = [], {}
    skins = {}
    for slot, _, box in fig.SLOTS:
        if slot not in pieces and slot not in frames and not (hair_skins and slot in ("hair_back", "hair_front")):
            continue
        x, y = attachment_offset(slot)
        entry = {"name": slot, "bone": fig.SLOT_BONE[slot]}
        if hair_skins and slot in ("hair_back", "hair_front"):
            part = "back" if slot == "hair_back" else "front"
            for i, drawn in enumerate(hair_skins, 1):
                region = "hair%02d_%s" % (i, part)
                with open(os.path.join(parts, region + ".svg"), "w") as f:
                    f.write(box.svg(drawn[0 if part == "back" else 1]))
                attachments[region] = {"slot": slot, "svg": region + ".svg", "x": x, "y": y, "skinOnly": True}
                skins.setdefault("hair%02d" % i, {})[slot] = {slot: region}
            skins.setdefault("default", {})[slot] = {slot: "hair01_" + part}
            entry["attachment"] = slot
        elif slot in pieces:
            with open(os.path.join(parts, slot + ".svg"), "w") as f:
                f.write(box.svg(pieces[slot]))
            attachments[slot] = {"slot": slot, "svg": slot + ".svg", "x": x, "y": y}
            entry["attachment"] = slot
        else:
            attachments[slot] = {"slot": slot, "svg": "frame.svg", "x": x, "y": y, "size": [box.w, box.h]}
            entry["attachment"] = slot
        slots.append(entry)
    desc = {"output": "game/spine/%s/%s" % (name, name), "size": [fig.WIDTH, fig.HEIGHT],
            "bones": bone_list(fig.BONES), "slots": slots, "attachments": attachments,
            "animations": figure_animations()}
    if skins:
        desc["skins"] = skins
    if extra:
        desc.update(extra)
    with open(os.path.join(folder, "skeleton.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


# The heroine and her friend ---------------------------------------------------------------------

GARMENT_SLOTS = ["t05", "t04", "s01", "prop_03", "prop01", "x", "x01", "t02", "s", "s02", "necklace", "prop02",
                 "prop_05", "t01", "bracelet01", "prop_01", "t03", "bracelet02", "prop_02", "yanying", "earings",
                 "tiara"]


def mira():
    dress1 = wr.dress(1)
    pieces = {"legs": fig.legs(), "body": fig.body(), "arm_l": fig.arm("l"), "arm_r": fig.arm("r"),
              "head": fig.head_back(), "face": fig.face(), "t": dress1["t"], "shoe": wr.shoe(1)["shoe"]}
    hair = [fig.hair_style(n) for n in range(1, fig.HAIR_STYLES + 1)]
    write_skeleton("mira", pieces, GARMENT_SLOTS, hair)


def ellie():
    hair, dark = "#3F3550", "#2A2238"
    back, front = fig.hair_style(3, hair, dark)
    front += '<rect x="290" y="88" width="34" height="13" rx="6" fill="%s" %s transform="rotate(-20 307 94)"/>' % (SKY, fig.stroke())
    top = wr.top(0, dict(c=LAV, neck="round", hem=470, kind="tee", pat=None, trim=wr.WHITE))["s"]
    skirt = wr.bottom(0, dict(kind="skirt", c=SKY, hem=600, half=84, hem_style="scallop", pat="dots", patc=wr.WHITE))["x"]
    pieces = {"hair_back": back, "legs": fig.legs(), "shoe": wr.shoe(2)["shoe"], "body": fig.body(), "x": skirt, "s": top,
              "arm_l": fig.arm("l"), "arm_r": fig.arm("r"), "head": fig.head_back(),
              "face": fig.face(iris="#5A6A9A"), "hair_front": front}
    write_skeleton("ellie", pieces, [])


# Companions -------------------------------------------------------------------------------------

def small_skeleton(name, size, bones, parts, animations):
    """parts: [(slot, bone, svg text, x, y)] with x, y the picture centre relative to its bone."""
    folder = os.path.join(ASSETS, "skeletons", name)
    pf = os.path.join(folder, "parts")
    shutil.rmtree(pf, ignore_errors=True)
    os.makedirs(pf)
    slots, attachments = [], {}
    for slot, bone, svg, x, y in parts:
        with open(os.path.join(pf, slot + ".svg"), "w") as f:
            f.write(svg)
        slots.append({"name": slot, "bone": bone, "attachment": slot})
        attachments[slot] = {"slot": slot, "svg": slot + ".svg", "x": x, "y": y}
    desc = {"output": "game/spine/%s/%s" % (name, name), "size": list(size), "bones": bones, "slots": slots,
            "attachments": attachments, "animations": animations}
    with open(os.path.join(folder, "skeleton.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


def svg(w, h, body):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n' % (w, h, w, h, body)


DOG_FUR, DOG_EAR = "#F3D9B8", "#C99A72"


def dog_parts():
    s = fig.stroke
    body = svg(130, 80, '<ellipse cx="65" cy="36" rx="50" ry="28" fill="%s" %s/>' % (DOG_FUR, s())
               + "".join('<rect x="%d" y="44" width="16" height="32" rx="8" fill="%s" %s/>' % (x, DOG_FUR, s()) for x in (24, 44, 74, 92))
               + '<ellipse cx="60" cy="30" rx="16" ry="10" fill="%s" opacity="0.8"/>' % DOG_EAR
               + '<path d="M98,16 Q106,30 98,44" fill="none" stroke="%s" stroke-width="6"/>' % ROSE)
    head = svg(96, 90, '<ellipse cx="20" cy="40" rx="13" ry="26" fill="%s" %s transform="rotate(18 20 40)"/>' % (DOG_EAR, s())
               + '<ellipse cx="76" cy="40" rx="13" ry="26" fill="%s" %s transform="rotate(-18 76 40)"/>' % (DOG_EAR, s())
               + '<circle cx="48" cy="46" r="32" fill="%s" %s/>' % (DOG_FUR, s())
               + '<ellipse cx="48" cy="60" rx="14" ry="10" fill="#fff"/>'
               + '<ellipse cx="48" cy="56" rx="6" ry="4.5" fill="%s"/>' % PLUM
               + "".join('<ellipse cx="%d" cy="42" rx="5" ry="6.5" fill="%s"/><circle cx="%d" cy="40" r="2" fill="#fff"/>' % (x, PLUM, x - 1) for x in (36, 60))
               + '<path d="M42,66 Q48,72 54,66" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % PLUM
               + '<ellipse cx="28" cy="56" rx="6" ry="3.5" fill="%s" opacity="0.4"/><ellipse cx="68" cy="56" rx="6" ry="3.5" fill="%s" opacity="0.4"/>' % (ROSE, ROSE))
    tail = svg(40, 50, '<path d="M8,44 C4,20 20,6 34,8 C24,14 16,28 18,44 Z" fill="%s" %s/>' % (DOG_FUR, s()))
    shadow = svg(140, 24, '<ellipse cx="70" cy="12" rx="64" ry="9" fill="%s" opacity="0.2"/>' % PLUM)
    return shadow, body, head, tail


def dog():
    shadow, body, head, tail = dog_parts()
    bones = [{"name": "root"}, {"name": "body", "parent": "root", "y": 40}, {"name": "head", "parent": "body", "x": -46, "y": 30},
             {"name": "tail", "parent": "body", "x": 48, "y": 16}]
    parts = [("shadow", "root", shadow, 0, 4), ("tail", "tail", tail, 12, 20), ("dogBody", "body", body, 0, 0),
             ("dogHead", "head", head, 0, 14)]
    anims = {"aniIdle": {"bones": {
        "tail": {"rotate": keys("rotate", [(0, 0), (0.15, 24), (0.3, 0), (0.45, 24), (0.6, 0), (1.6, 0)])},
        "head": {"rotate": keys("rotate", [(0, 0), (0.8, 6), (1.6, 0)])},
        "body": {"translate": keys("translate", [(0, 0, 0), (0.8, 0, 2), (1.6, 0, 0)])}}},
        "aniSpecial": {"bones": {"body": {"translate": keys("translate", [(0, 0, 0), (0.2, 0, 22), (0.4, 0, 0)])},
                                 "tail": {"rotate": keys("rotate", [(0, 0), (0.1, 30), (0.2, 0), (0.3, 30), (0.4, 0)])}}}}
    small_skeleton("dog", (150, 130), bones, parts, anims)


def balloon_picture():
    return (heart(45, 48, 42, ROSE) + '<ellipse cx="26" cy="30" rx="9" ry="13" fill="#fff" opacity="0.55" transform="rotate(-30 26 30)"/>'
            + '<path d="M40,88 L45,82 L50,88 Z" fill="%s" %s/>' % (ROSE, fig.stroke(2.5)))


def qiqiu():
    string = svg(20, 190, '<path d="M10,0 C2,50 18,110 8,190" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % PLUM)
    head = svg(90, 92, balloon_picture())
    bones = [{"name": "root"}, {"name": "string", "parent": "root"}, {"name": "balloon", "parent": "string", "y": 186}]
    parts = [("string", "string", string, 0, 95), ("balloon", "balloon", head, 0, 40)]
    anims = {"aniIdle": {"bones": {"string": {"rotate": keys("rotate", [(0, 0), (1.2, 6), (2.4, 0), (3.6, -6), (4.8, 0)])},
                                   "balloon": {"rotate": keys("rotate", [(0, 0), (1.2, -4), (2.4, 0), (3.6, 4), (4.8, 0)])}}}}
    small_skeleton("qiqiu", (100, 290), bones, parts, anims)


# Wardrobe pictures and thumbnails ---------------------------------------------------------------

def write(rel_png, text):
    path = os.path.join(ART, rel_png[:-4] + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


THUMB = 110
# The props held in a hand are small: each thumbnail frames its own prop.
PROP_CROPS = {1: (290, 30, 190, 490), 2: (64, 470, 112, 134), 4: (72, 396, 96, 150), 7: (82, 404, 76, 120),
              9: (64, 350, 96, 164), 12: (70, 416, 112, 136), 3: (326, 296, 140, 216), 5: (318, 404, 84, 130)}


def card(inner, crop, selected=False):
    x, y, w, h = crop
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (THUMB, THUMB + 6, THUMB, THUMB + 6)
            + '<rect x="4" y="9" width="102" height="102" rx="26" fill="%s"/>' % fig.shade(PETAL, 0.12)
            + '<rect x="4" y="4" width="102" height="102" rx="26" fill="%s" stroke="%s" stroke-width="3"/>' % (wr.WHITE, PLUM)
            + '<ellipse cx="34" cy="22" rx="18" ry="7" fill="%s" opacity="0.8"/>' % PETAL
            + '<svg x="12" y="12" width="86" height="86" viewBox="%g %g %g %g">%s</svg>' % (x, y, w, h, inner)
            + "\n</svg>\n")


def none_icon():
    return ('<circle cx="55" cy="55" r="28" fill="none" stroke="%s" stroke-width="6"/>' % fig.shade("#C9BCD6", 0.1)
            + '<path d="M36,74 L74,36" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % fig.shade("#C9BCD6", 0.1))


def thumbnails(pictures):
    base = "game/04_dressUp/thumb/"
    face_plain = '<ellipse cx="240" cy="150" rx="100" ry="96" fill="%s" %s/>' % (fig.SKIN, fig.stroke())
    for n in range(1, fig.HAIR_STYLES + 1):
        back, front = fig.hair_style(n)
        write(base + "hair/%03d.png" % n, card(back + fig.head_back() + face_plain + front, (70, 0, 340, 440)))

    def garment(files, crop):
        return card("".join(pictures[f][1] for f in files if f in pictures), crop)

    order = {s: i for i, (s, _, _) in enumerate(fig.SLOTS)}

    def files_of(prefix_slots, folder, n, double):
        found = [wr.cloth_file(folder, s, n, double) for s in prefix_slots]
        return sorted([f for f in found if f in pictures], key=lambda f: order[pictures[f][0]])

    for n in wr.DRESSES:
        # Framed by the dress's own length, so a mini dress is not lost in its card.
        p = wr.DRESSES[n]
        side = max(360 if p.get("train") else 300, p["hem"] - 250 + 30)
        crop = (240 - side / 2, 250, side, side)
        write(base + "dress/%03d.png" % n, garment(files_of(["t", "t01", "t02", "t03", "t04", "t05"], wr.CLOTHES, n, True), crop))
    for n in wr.TOPS:
        write(base + "waist/%03d.png" % n, garment(files_of(["s", "s01", "s02"], wr.CLOTHES, n, True), (100, 226, 280, 320)))
    for n in wr.BOTTOMS:
        side = max(220, wr.BOTTOMS[n]["hem"] - 420 + 40)
        write(base + "pants/%03d.png" % n, garment(files_of(["x", "x01"], wr.CLOTHES, n, True), (240 - side / 2, 420, side, side)))
    for n in range(1, 11):
        crop = (164, 708, 152, 180) if n in (3, 4, 6, 8) else (176, 800, 128, 90)
        write(base + "shoe/%03d.png" % n, garment([wr.cloth_file(wr.CLOTHES, "shoe", n, True)], crop))
    crops = {"tiara": (146, -4, 188, 120), "necklace": (196, 256, 88, 104), "earings": (118, 178, 56, 76)}
    for word in ("tiara", "necklace", "earings"):
        write(base + "%s/001.png" % word, card(none_icon(), (0, 0, 110, 110)))
        for k in range(1, 16):
            write(base + "%s/%03d.png" % (word, k + 1), garment([wr.cloth_file(wr.ACCESSORIES, word, k, False)], crops[word]))
    write(base + "bracelet/001.png", card(none_icon(), (0, 0, 110, 110)))
    for k in range(1, 16):
        for slot, crop in (("bracelet01", (94, 450, 62, 60)), ("bracelet02", (324, 450, 62, 60))):
            f = wr.cloth_file(wr.ACCESSORIES, slot, k, True)
            if f in pictures:
                write(base + "bracelet/%03d.png" % (k + 1), garment([f], crop))
    write(base + "prop/001.png", card(none_icon(), (0, 0, 110, 110)))
    prop_crops = {"prop_01": (30, 330, 180, 300), "prop_02": (280, 120, 190, 420), "prop_03": (130, 200, 220, 300),
                  "prop_05": (180, 260, 200, 280)}
    for k in (1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14):
        drawn = wr.prop_picture(k)
        main = next(s for s in drawn if s.startswith("prop_"))
        files = [f for f, (slot, _) in pictures.items() if (("/cloth%03d_" % k) in f and "/prop" in f)]
        if k == 1:
            files.append(wr.cloth_file(wr.ACCESSORIES, "prop01", 1, False))
        crop = PROP_CROPS.get(k, prop_crops[main])
        files = sorted(set(files), key=lambda f: order[pictures[f][0]])
        write(base + "prop/%03d.png" % (k + 1), garment(files, crop))
    shadow, body, head, tail = dog_parts()

    def inner(svg_text, x, y):
        start = svg_text.index(">", svg_text.index("<svg")) + 1
        return '<g transform="translate(%g,%g)">%s</g>' % (x, y, svg_text[start:svg_text.rindex("</svg>")])

    dog_pic = inner(tail, 100, 30) + inner(body, 10, 50) + inner(head, -20, 0)
    write(base + "prop/009.png", card(dog_pic, (-24, -4, 160, 140)))
    balloon = balloon_picture() + '<path d="M45,88 C38,120 52,150 44,180" fill="none" stroke="%s" stroke-width="2.5"/>' % PLUM
    write(base + "prop/016.png", card(balloon, (-30, -4, 150, 190)))


def category_icons():
    """The ten category buttons of the bottom bar: a disc with a white symbol."""
    colours = [BLUSH, ROSE, SKY, LAV, PEACH, MINT, BUTTER, LAV, SKY, PEACH]
    symbols = {
        1: '<path d="M30,64 C24,30 40,18 52,18 C66,18 80,30 74,64 C70,50 64,44 56,42 C50,50 40,52 34,48 Z" fill="#fff" %s/>' % fig.stroke(),
        2: '<path d="M42,18 L62,18 L60,34 L72,74 Q52,82 32,74 L44,34 Z" fill="#fff" %s/>' % fig.stroke(),
        3: '<path d="M34,22 L44,22 Q52,30 60,22 L70,22 L82,34 L74,44 L70,40 L70,76 L34,76 L34,40 L30,44 L22,34 Z" fill="#fff" %s/>' % fig.stroke(),
        4: '<path d="M34,22 L70,22 L74,78 L58,78 L52,40 L46,78 L30,78 Z" fill="#fff" %s/>' % fig.stroke(),
        5: '<path d="M28,50 L48,50 Q56,64 76,66 Q80,76 74,78 L28,78 Z" fill="#fff" %s/>' % fig.stroke(),
        6: '<ellipse cx="52" cy="50" rx="24" ry="14" fill="none" stroke="%s" stroke-width="11"/><ellipse cx="52" cy="50" rx="24" ry="14" fill="none" stroke="#fff" stroke-width="6"/>' % PLUM,
        7: '<path d="M32,24 Q52,62 72,24" fill="none" stroke="%s" stroke-width="9"/><path d="M32,24 Q52,62 72,24" fill="none" stroke="#fff" stroke-width="4"/>' % PLUM + heart(52, 56, 12, "#fff", PLUM, 3),
        8: '<path d="M26,66 L26,32 L40,46 L52,24 L64,46 L78,32 L78,66 Z" fill="#fff" %s/>' % fig.stroke(),
        9: '<circle cx="40" cy="34" r="7" fill="#fff" %s/><path d="M40,41 L40,52" stroke="%s" stroke-width="3"/>' % (fig.stroke(), PLUM) + heart(40, 62, 10, "#fff", PLUM, 3)
           + '<circle cx="66" cy="34" r="7" fill="#fff" %s/><path d="M66,41 L66,52" stroke="%s" stroke-width="3"/>' % (fig.stroke(), PLUM) + heart(66, 62, 10, "#fff", PLUM, 3),
        10: heart(52, 44, 20, "#fff", PLUM, 3) + '<path d="M52,64 C46,72 58,80 52,88" fill="none" stroke="%s" stroke-width="3"/>' % PLUM,
    }
    for n in range(1, 11):
        c = colours[n - 1]
        text = ('<svg xmlns="http://www.w3.org/2000/svg" width="104" height="108" viewBox="0 0 104 108">\n'
                + '<circle cx="52" cy="57" r="48" fill="%s"/>' % fig.shade(c)
                + '<circle cx="52" cy="52" r="48" fill="%s" stroke="%s" stroke-width="4"/>' % (c, PLUM)
                + '<ellipse cx="34" cy="28" rx="14" ry="8" fill="#fff" opacity="0.55"/>'
                + symbols[n] + "\n</svg>\n")
        write("game/04_dressUp/ui/cat%03d.png" % n, text)


# The scene: background, bars, toggle and the layout ----------------------------------------------

def scene_art():
    s = fig.stroke
    # The boutique: striped wall, an arched mirror, curtains, a clothes rail, wooden floor, a podium.
    wall = ['<rect width="768" height="1363" fill="%s"/>' % PETAL]
    for x in range(0, 768, 64):
        wall.append('<rect x="%d" y="0" width="30" height="1000" fill="%s" opacity="0.55"/>' % (x + 17, CREAM))
    wall.append('<rect x="0" y="930" width="768" height="70" fill="%s"/>' % BLUSH)
    wall.append('<path d="M0,930 L768,930" %s/><path d="M0,1000 L768,1000" %s/>' % (s(4), s(4)))
    wall.append('<path d="M0,1000 L768,1000 L768,1363 L0,1363 Z" fill="%s"/>' % fig.light(PEACH, 0.35))
    for x in range(-40, 800, 120):
        wall.append('<path d="M%d,1000 L%d,1363" stroke="%s" stroke-width="3" opacity="0.5"/>' % (x, x - 60 + (x - 384) // 3, fig.shade(PEACH, 0.08)))
    mirror = ('<path d="M234,900 L234,330 C234,170 534,170 534,330 L534,900 Z" fill="%s" %s/>' % (fig.shade(BUTTER, 0.05), s(5))
              + '<path d="M256,900 L256,336 C256,200 512,200 512,336 L512,900 Z" fill="%s" %s/>' % (fig.light(SKY, 0.55), s(3))
              + '<path d="M300,380 L360,300 M300,460 L420,300" stroke="#fff" stroke-width="12" stroke-linecap="round" opacity="0.6"/>'
              + heart(384, 222, 22, ROSE))
    curtains = "".join(path for path in (
        '<path d="M0,0 L150,0 C130,200 150,500 90,760 C60,800 20,800 0,790 Z" fill="%s" %s/>' % (ROSE, s(4)),
        '<path d="M768,0 L618,0 C638,200 618,500 678,760 C708,800 748,800 768,790 Z" fill="%s" %s/>' % (ROSE, s(4)),
        '<path d="M0,0 L768,0 L768,70 Q700,110 640,70 Q576,110 512,70 Q448,110 384,70 Q320,110 256,70 Q192,110 128,70 Q64,110 0,70 Z" fill="%s" %s/>' % (fig.shade(ROSE, 0.1), s(4)),
        '<path d="M120,460 Q70,480 30,460" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % BUTTER,
        '<path d="M648,460 Q698,480 738,460" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % BUTTER))
    rail = ['<path d="M560,560 L740,560" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % PLUM,
            '<path d="M574,560 L574,990 M726,560 L726,990" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % PLUM]
    for i, col in enumerate((LAV, MINT, SKY, BUTTER)):
        x = 596 + i * 36
        rail.append('<path d="M%d,560 l0,16" %s/>' % (x, s(3)))
        rail.append('<path d="M%d,576 L%d,590 L%d,700 Q%d,712 %d,700 L%d,590 Z" fill="%s" %s/>' % (x - 14, x - 16, x - 22, x, x + 22, x + 16, col, s(3)))
    stars = "".join(sparkle(x, y, 10, "#fff") for x, y in ((200, 840), (560, 860), (300, 260), (470, 260), (170, 600), (600, 420)))
    podium = ('<ellipse cx="388" cy="1143" rx="250" ry="58" fill="%s"/>' % fig.shade(BLUSH, 0.15)
              + '<ellipse cx="388" cy="1130" rx="250" ry="58" fill="%s" %s/>' % (BLUSH, s(4))
              + '<ellipse cx="388" cy="1126" rx="200" ry="40" fill="%s" opacity="0.7"/>' % PETAL
              + '<ellipse cx="112" cy="1050" rx="80" ry="18" fill="%s" opacity="0.2"/>' % PLUM)
    # SVG y runs down: the podium sits under her feet at design y 220 (1363 - 220 = 1143).
    bg = ('<svg xmlns="http://www.w3.org/2000/svg" width="768" height="1363" viewBox="0 0 768 1363">\n'
          + "".join(wall) + mirror + "".join(rail) + curtains + stars + podium + "\n</svg>\n")
    write("game/04_dressUp/bg.png", bg)
    bar = ('<svg xmlns="http://www.w3.org/2000/svg" width="768" height="150" viewBox="0 0 768 150">\n'
           + '<path d="M-10,150 L-10,30 Q-10,8 14,8 L754,8 Q778,8 778,30 L778,150 Z" fill="%s" %s/>' % (wr.WHITE, s(4))
           + '<path d="M6,150 L6,34 Q6,22 20,22 L748,22 Q762,22 762,34 L762,150 Z" fill="%s"/>' % PETAL
           + "".join(heart(x, 16, 5, ROSE, ROSE, 1) for x in range(40, 768, 90)) + "\n</svg>\n")
    write("game/04_dressUp/ui/bottomBar.png", bar)
    side = ('<svg xmlns="http://www.w3.org/2000/svg" width="150" height="940" viewBox="0 0 150 940">\n'
            + '<rect x="3" y="3" width="160" height="934" rx="40" fill="%s" %s/>' % (wr.WHITE, s(4))
            + '<rect x="12" y="14" width="150" height="912" rx="32" fill="%s"/>' % PETAL + "\n</svg>\n")
    write("game/04_dressUp/ui/sideBar.png", side)
    for name, up in (("down", False), ("up", True)):
        arrow = "M26,22 L40,36 L54,22" if not up else "M26,36 L40,22 L54,36"
        write("game/04_dressUp/ui/%s.png" % name,
              '<svg xmlns="http://www.w3.org/2000/svg" width="80" height="62" viewBox="0 0 80 62">\n'
              + '<path d="M4,58 L4,22 Q4,4 22,4 L58,4 Q76,4 76,22 L76,58 Z" fill="%s" %s/>' % (LAV, s(4))
              + '<path d="%s" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>' % arrow
              + "\n</svg>\n")


def layout():
    kids = [{"type": "sprite", "name": "bg", "file": "game/04_dressUp/bg.png", "pos": [384, 681.5]},
            {"type": "spine", "name": "ani_girl", "skeleton": "game/spine/ellie/ellie.json", "pos": [112, 313],
             "scale": 0.56, "animation": "aniIdle"},
            {"type": "spine", "name": "dog", "skeleton": "game/spine/dog/dog.json", "pos": [560, 220],
             "animation": "aniIdle", "visible": False},
            {"type": "spine", "name": "qiqiu", "skeleton": "game/spine/qiqiu/qiqiu.json", "pos": [520, 660],
             "animation": "aniIdle", "visible": False},
            {"type": "spine", "name": "ani_model", "skeleton": "game/spine/mira/mira.json", "pos": [388, 220],
             "scale": 0.9, "animation": "aniIdle"}]
    cats = []
    for i, (n, word, count) in enumerate(CATEGORIES):
        cats.append({"type": "sprite", "name": "%03d" % n, "file": "game/04_dressUp/ui/cat%03d.png" % n,
                     "pos": [62 + i * 116, 62], "tag": n, "repeat": True})
    bottom = {"type": "sprite", "name": "bottomBar", "file": "game/04_dressUp/ui/bottomBar.png", "pos": [384, 75],
              "children": [{"type": "scroll", "name": "bottomBarScrollView", "size": [768, 130], "pos": [0, 4],
                            "direction": "Horizontal", "clip": True, "children": cats}]}
    bars = []
    for n, word, count in CATEGORIES:
        items = [{"type": "sprite", "name": "%03d" % k, "file": "game/04_dressUp/thumb/%s/%03d.png" % (word, k),
                  "pos": [70, 912 - 64 - (k - 1) * 124], "tag": n, "repeat": True} for k in range(1, count + 1)]
        bars.append({"type": "scroll", "name": "%sScrollView%03d" % (word, n), "size": [140, 912], "pos": [6, 14],
                     "direction": "Vertical", "clip": True, "visible": False, "children": items})
    side = {"type": "sprite", "name": "sideBar", "file": "game/04_dressUp/ui/sideBar.png", "pos": [693, 720],
            "children": bars}
    kids += [bottom, side,
             {"type": "sprite", "name": "down", "file": "game/04_dressUp/ui/down.png", "pos": [712, 180]},
             {"type": "sprite", "name": "next", "file": "button/camera.png", "pos": [696, 1290]},
             {"type": "sprite", "name": "camera", "file": "button/map.png", "pos": [66, 1290]},
             {"type": "sprite", "name": "reset", "file": "button/reset.png", "pos": [66, 1176]}]
    desc = {"name": "06_dressup001", "root": {"type": "layer", "name": "dressup", "size": [768, 1363], "children": kids}}
    os.makedirs(os.path.join(ASSETS, "layouts"), exist_ok=True)
    with open(os.path.join(ASSETS, "layouts", "06_dressup001.layout.json"), "w") as f:
        json.dump(desc, f, indent=1)
        f.write("\n")


def main():
    shutil.rmtree(os.path.join(DRESSUP_ART, "clothes"), ignore_errors=True)
    shutil.rmtree(os.path.join(DRESSUP_ART, "thumb"), ignore_errors=True)
    shutil.rmtree(os.path.join(DRESSUP_ART, "ui"), ignore_errors=True)
    pictures = wr.all_pictures()
    for rel, (slot, body) in sorted(pictures.items()):
        write(rel, fig.SLOT_BOX[slot].svg(body))
    thumbnails(pictures)
    category_icons()
    scene_art()
    layout()
    mira()
    ellie()
    dog()
    qiqiu()
    print("%d slot pictures" % len(pictures))
    return 0


def outfit_svg(pieces, hair=1):
    """Mira in figure coordinates wearing `pieces` ({slot: svg body}), slot by slot as the skeleton draws."""
    back, front = fig.hair_style(hair)
    base = {"hair_back": back, "legs": fig.legs(), "body": fig.body(), "arm_l": fig.arm("l"), "arm_r": fig.arm("r"),
            "head": fig.head_back(), "face": fig.face(), "hair_front": front}
    return "".join(pieces.get(slot, base.get(slot, "")) for slot, _, _ in fig.SLOTS)


def sheet(out_png):
    """Every item of the wardrobe on Mira, a row per category (for looking at, not cooked)."""
    import subprocess
    import tempfile
    pictures = wr.all_pictures()
    rows = []
    rows.append([{s: b for (s, b) in [(p[0], p[1]) for f, p in pictures.items() if ("cloth%03d__" % n) in f and "/clothes/clothes/" in f and p[0].startswith("t")]} for n in wr.DRESSES])
    rows.append([dict(wr.top(n), **wr.bottom(1)) for n in wr.TOPS])
    rows.append([dict(wr.top(1), **wr.bottom(n), **wr.shoe(n)) for n in wr.BOTTOMS])
    acc = []
    for k in range(1, 16):
        item = {p[0]: p[1] for f, p in pictures.items() if ("/cloth%03d_" % k) in f and "/clothes/clothes/" not in f}
        if k == 1:
            item["prop01"] = wr.parasol_canopy()
        item.update(wr.dress(1))
        acc.append(item)
    rows.append(acc)
    hair = [(n, wr.dress(1)) for n in range(1, fig.HAIR_STYLES + 1)]
    cell_w, cell_h = 240, 450
    parts = []
    for r, row in enumerate(rows + [hair]):
        for c, item in enumerate(row):
            if isinstance(item, tuple):
                body = outfit_svg(item[1], item[0])
            else:
                body = outfit_svg(item)
            parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 480 900">%s</svg>' % (c * cell_w, r * cell_h, cell_w, cell_h, body))
    w, h = cell_w * 15, cell_h * (len(rows) + 1)
    text = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="100%%" height="100%%" fill="#FFF8F0"/>%s</svg>' % (w, h, "".join(parts))
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(text)
    subprocess.run(["rsvg-convert", "-o", out_png, f.name], check=True)
    os.unlink(f.name)




if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        sheet(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        set_assets(sys.argv[2])
    elif len(sys.argv) != 1:
        print("usage: dressup.py [--out ASSETS_DIR | --sheet PICTURE.png]", file=sys.stderr)
        sys.exit(2)
    sys.exit(main())
