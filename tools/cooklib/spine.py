"""Spine 3.8 skeleton JSON and atlas from a compact description, with a shelf packer that puts the
skeleton's part pictures on one atlas page.

Description (assets/skeletons/NAME/skeleton.json):
  {"output": "game/spine/NAME/NAME", "size": [w, h],
   "bones": [3.8 bone objects], "slots": [3.8 slot objects],
   "attachments": {region name: {"slot", "svg" (in parts/), "x", "y", "rotation", "scaleX", "scaleY",
                   "size": [w, h] (drawn at this size instead of the picture's own; a slot's
                   frame for pictures put in at run time), "skinOnly": true (not in "default")}},
   "skins": {skin name: {slot: [region names] or {attachment name: region name}}}
            (optional; "default" holds every attachment that is not skin-only, under its region
            name, plus the entries given for it here; the mapping form lets every skin show its
            own picture under one attachment name, so changing skins swaps them)
   "events": {...}, "animations": {3.8 animation objects}}
"""

import base64
import hashlib
import json
import os
import tempfile

from . import pngio, tools

PADDING = 2
MAX_PAGE = 2048


class SkeletonError(ValueError):
    pass


def pack(sizes, padding=PADDING, max_side=MAX_PAGE):
    """Shelf packing. sizes: {name: (w, h)}. Returns ((page w, page h), {name: (x, y)}) with the
    page a power of two on each side; raises when the parts do not fit one page."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    area = sum((w + padding) * (h + padding) for w, h in sizes.values())
    widest = max((w for w, _ in sizes.values()), default=1) + 2 * padding
    side = 64
    while side < widest or side * side < area:
        side *= 2
    while side <= max_side:
        placed = {}
        x = y = padding
        shelf = 0
        ok = True
        for n in order:
            w, h = sizes[n]
            if x + w + padding > side:
                x = padding
                y += shelf + padding
                shelf = 0
            if y + h + padding > side or w + 2 * padding > side:
                ok = False
                break
            placed[n] = (x, y)
            x += w + padding
            shelf = max(shelf, h)
        if ok:
            height = 64
            used = max((placed[n][1] + sizes[n][1] + padding for n in placed), default=1)
            while height < used:
                height *= 2
            return (side, height), placed
        side *= 2
    raise SkeletonError("the parts do not fit one %dx%d page" % (max_side, max_side))


def atlas_text(page_name, page_size, regions):
    """regions: {name: (x, y, w, h)} in page pixels, y down."""
    lines = ["", page_name, "size: %d,%d" % tuple(page_size), "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for name in sorted(regions):
        x, y, w, h = regions[name]
        lines += [name, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def page_svg(page_size, regions, pictures):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="%d" height="%d">' % tuple(page_size)]
    for name in sorted(regions):
        x, y, w, h = regions[name]
        with open(pictures[name], "rb") as f:
            data = base64.b64encode(f.read()).decode()
        parts.append('<image x="%d" y="%d" width="%d" height="%d" xlink:href="data:image/png;base64,%s"/>'
                     % (x, y, w, h, data))
    parts.append("</svg>")
    return "\n".join(parts)


def skeleton_json(desc, sizes, name):
    bones = desc.get("bones", [])
    bone_names = [b["name"] for b in bones]
    for i, b in enumerate(bones):
        if i == 0 and "parent" in b:
            raise SkeletonError("the first bone must be the root")
        if i > 0 and b.get("parent") not in bone_names[:i]:
            raise SkeletonError("bone %r must come after its parent" % b["name"])
    slot_names = [s["name"] for s in desc.get("slots", [])]
    for s in desc.get("slots", []):
        if s.get("bone") not in bone_names:
            raise SkeletonError("slot %r names the unknown bone %r" % (s["name"], s.get("bone")))
    attachments = {}
    for region, a in sorted(desc["attachments"].items()):
        if a["slot"] not in slot_names:
            raise SkeletonError("attachment %r names the unknown slot %r" % (region, a["slot"]))
        w, h = a.get("size", sizes[region])
        entry = {"width": w, "height": h}
        for k in ("x", "y", "rotation", "scaleX", "scaleY"):
            if k in a:
                entry[k] = a[k]
        attachments.setdefault(a["slot"], {})[region] = entry

    def pick(skin, slot, key, region):
        if region not in attachments.get(slot, {}):
            raise SkeletonError("skin %r names %r, which is not an attachment of slot %r" % (skin, region, slot))
        entry = dict(attachments[slot][region])
        if key != region:
            entry["path"] = region
        return entry

    default = {}
    for slot, regions in attachments.items():
        for region, entry in regions.items():
            if not desc["attachments"][region].get("skinOnly"):
                default.setdefault(slot, {})[region] = entry
    skins = [{"name": "default", "attachments": default}]
    for skin, slots in sorted(desc.get("skins", {}).items()):
        chosen = default if skin == "default" else {}
        for slot, regions in slots.items():
            pairs = regions.items() if isinstance(regions, dict) else ((r, r) for r in regions)
            for key, region in pairs:
                chosen.setdefault(slot, {})[key] = pick(skin, slot, key, region)
        if skin != "default":
            skins.append({"name": skin, "attachments": chosen})
    for s in desc.get("slots", []):
        shown = s.get("attachment")
        if shown and shown not in default.get(s["name"], {}):
            raise SkeletonError("slot %r shows %r, which is not one of its attachments" % (s["name"], shown))
    for anim_name, anim in desc.get("animations", {}).items():
        for bone in anim.get("bones", {}):
            if bone not in bone_names:
                raise SkeletonError("animation %r moves the unknown bone %r" % (anim_name, bone))
        for slot in anim.get("slots", {}):
            if slot not in slot_names:
                raise SkeletonError("animation %r changes the unknown slot %r" % (anim_name, slot))
    w, h = desc.get("size", [0, 0])
    body = {"bones": bones, "slots": desc.get("slots", []), "skins": skins,
            "animations": desc.get("animations", {})}
    if desc.get("events"):
        body["events"] = desc["events"]
    digest = base64.b64encode(hashlib.sha1(json.dumps(body, sort_keys=True).encode()).digest()[:8]).decode()
    doc = {"skeleton": {"hash": digest, "spine": "3.8.99", "x": -w / 2, "y": 0, "width": w, "height": h,
                        "images": "./parts/", "audio": ""}}
    doc.update(body)
    return doc


def cook(tmp_outputs, inputs, params):
    json_out, atlas_out, png_out = tmp_outputs
    with open(inputs[0], encoding="utf-8") as f:
        desc = json.load(f)
    folder = os.path.join(os.path.dirname(inputs[0]), "parts")
    name = params["name"]
    with tempfile.TemporaryDirectory() as tmp:
        pictures, sizes = {}, {}
        for region, a in desc["attachments"].items():
            png = os.path.join(tmp, region + ".png")
            tools.svg_to_png(os.path.join(folder, a["svg"]), png)
            pictures[region] = png
            sizes[region] = pngio.read_size(png)
        page_size, placed = pack(sizes)
        regions = {n: (placed[n][0], placed[n][1]) + tuple(sizes[n]) for n in placed}
        tools.svg_text_to_png(page_svg(page_size, regions, pictures), png_out, inputs[0])
    with open(atlas_out, "w", encoding="utf-8") as f:
        f.write(atlas_text(name + ".png", page_size, regions))
    with open(json_out, "w", encoding="utf-8") as f:
        json.dump(skeleton_json(desc, sizes, name), f, indent=1)
        f.write("\n")
