"""Preview pictures of cooked layouts: the first frame of a layout drawn from its sprites, the way
the game places them (design points, origin bottom-left, anchors, scale, rotation, visibility).
They go into the build tree next to the contact sheet, so a layout can be checked by eye."""

import base64
import json
import math
import os
from xml.sax.saxutils import escape

from . import pngio, tools

DESIGN = (768, 1363)


def _num(obj, key, default=0.0):
    v = obj.get(key, default)
    return float(v) if isinstance(v, (int, float)) and not isinstance(v, bool) else default


def _frames_at(content, frame):
    """{action tag: {property: key frame}}: the last key at or before `frame` of each timeline
    (frame 0 is what the game shows when it builds a layout)."""
    out = {}
    for tl in content.get("Animation", {}).get("Timelines", []):
        frames = sorted(tl.get("Frames", []), key=lambda f: f.get("FrameIndex", 0))
        held = [f for f in frames if f.get("FrameIndex", 0) <= frame]
        if held:
            out.setdefault(tl.get("ActionTag"), {})[tl.get("Property")] = held[-1]
    return out


class _Painter:
    def __init__(self, res_dir, frames):
        self.res = res_dir
        self.frames = frames
        self.cache = {}
        self.missing = []

    def picture(self, rel):
        if rel not in self.cache:
            path = os.path.join(self.res, rel)
            if not os.path.isfile(path):
                self.missing.append(rel)
                self.cache[rel] = None
            else:
                with open(path, "rb") as f:
                    data = f.read()
                w, h = pngio.read_size(path)
                self.cache[rel] = (w, h, base64.b64encode(data).decode())
        return self.cache[rel]

    def node(self, n, is_root=False):
        first = self.frames.get(n.get("ActionTag"), {})
        visible = n.get("VisibleForFrame", True) is not False
        if "VisibleForFrame" in first:
            visible = first["VisibleForFrame"].get("Value", True) is True
        if not visible:
            return ""
        pos = n.get("Position", {})
        x, y = _num(pos, "X"), _num(pos, "Y")
        if "Position" in first:
            x, y = _num(first["Position"], "X"), _num(first["Position"], "Y")
        sc = n.get("Scale", {})
        sx, sy = _num(sc, "ScaleX", 1.0), _num(sc, "ScaleY", 1.0)
        if "Scale" in first:
            sx, sy = _num(first["Scale"], "X", 1.0), _num(first["Scale"], "Y", 1.0)
        rot = _num(n, "RotationSkewX", _num(n, "Rotation"))
        if "RotationSkew" in first:
            rot = _num(first["RotationSkew"], "X")
        alpha = int(n.get("Alpha", 255)) & 0xFF
        if "Alpha" in first:
            alpha = int(first["Alpha"].get("Value", 255)) & 0xFF
        ap = n.get("AnchorPoint", {})
        ax, ay = _num(ap, "ScaleX"), _num(ap, "ScaleY")
        kind = n.get("ctype", "")
        w = h = 0.0
        body = ""
        path = (n.get("FileData") or {}).get("Path") or (n.get("NormalFileData") or {}).get("Path")
        if kind in ("SpriteObjectData", "NxSpriteObjectData", "ButtonObjectData", "ImageViewObjectData") and path:
            pic = self.picture(path)
            if pic:
                w, h = float(pic[0]), float(pic[1])
                if "Size" in n and kind == "ImageViewObjectData":
                    w, h = _num(n["Size"], "X"), _num(n["Size"], "Y")
                body = ('<image x="0" y="0" width="%g" height="%g" transform="translate(0,%g) scale(1,-1)" '
                        'preserveAspectRatio="none" xlink:href="data:image/png;base64,%s"/>' % (w, h, h, pic[2]))
        elif kind in ("LayerObjectData", "PanelObjectData", "ScrollViewObjectData", "ListViewObjectData",
                      "PageViewObjectData") and path and "Size" in n:
            # A layer's background picture sits at the layer's centre.
            pic = self.picture(path)
            lw, lh = _num(n["Size"], "X"), _num(n["Size"], "Y")
            if pic:
                body = ('<image x="%g" y="%g" width="%d" height="%d" transform="translate(0,%g) scale(1,-1)" '
                        'xlink:href="data:image/png;base64,%s"/>' % ((lw - pic[0]) / 2, (lh - pic[1]) / 2, pic[0], pic[1],
                                                                   lh, pic[2]))
        elif kind == "TextObjectData":
            size = _num(n, "FontSize", 14.0)
            c = n.get("CColor", {})
            colour = "rgb(%d,%d,%d)" % (c.get("R", 255), c.get("G", 255), c.get("B", 255))
            # Text has no picture size here, so its anchor becomes the text alignment.
            align = "start" if ax < 0.25 else ("end" if ax > 0.75 else "middle")
            body = ('<text transform="scale(1,-1)" y="%g" font-family="DejaVu Sans" font-size="%g" fill="%s" '
                    'text-anchor="%s">%s</text>' % (size * (0.35 - (ay - 0.5)), size, colour, align,
                                                   escape(n.get("LabelText", ""))))
        elif kind == "NxSpineObjectData":
            skel = (n.get("JsonFile") or {}).get("Path", "")
            json_path = os.path.join(self.res, skel)
            atlas_path = json_path[:-5] + ".atlas" if json_path.endswith(".json") else ""
            if skel and os.path.isfile(json_path) and os.path.isfile(atlas_path):
                body = skeleton_group(json_path, atlas_path)
            else:
                self.missing.append(skel or "(skeleton without a file)")
        if "Size" in n and not w:
            w, h = _num(n["Size"], "X"), _num(n["Size"], "Y")
        children = "".join(self.node(c) for c in n.get("Children", []))
        if is_root:
            return body + children
        return ('<g transform="translate(%g,%g) rotate(%g) scale(%g,%g) translate(%g,%g)" opacity="%.3f">%s%s</g>'
                % (x, y, -rot, sx, sy, -ax * w, -ay * h, alpha / 255.0, body, children))


def layout_svg(res_dir, layout_path, frame=0):
    with open(layout_path, encoding="utf-8") as f:
        doc = json.load(f)
    content = doc["Content"]["Content"]
    root = content["ObjectData"]
    size = root.get("Size", {})
    width = int(_num(size, "X") or DESIGN[0])
    height = int(_num(size, "Y") or DESIGN[1])
    p = _Painter(res_dir, _frames_at(content, frame))
    inner = p.node(root, is_root=True)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d">'
           '<rect width="100%%" height="100%%" fill="#3a2a33"/><g transform="translate(0,%d) scale(1,-1)">%s</g></svg>'
           % (width, height, height, inner))
    return svg, p.missing


def write_previews(res_dir, layouts, out_dir):
    """Returns the preview files written and the pictures the layouts named that are missing."""
    os.makedirs(out_dir, exist_ok=True)
    written, missing = [], []
    for rel in layouts:
        path = os.path.join(res_dir, rel)
        with open(path, encoding="utf-8") as f:
            animations = json.load(f)["Content"]["Content"].get("AnimationList", [])
        # Frame 0, then the last frame of every named animation.
        shots = [(0, "")] + [(int(a.get("EndIndex", 0)), "@" + a.get("Name", "")) for a in animations]
        for frame, suffix in shots:
            svg, lost = layout_svg(res_dir, path, frame)
            if not suffix:
                missing += ["%s: %s" % (rel, m) for m in lost]
            out = os.path.join(out_dir, os.path.basename(rel)[:-5] + suffix + ".png")
            tools.svg_text_to_png(svg, out, rel)
            written.append(out)
    return written, missing


def _bone_matrices(bones):
    """World matrices (a, b, c, d, x, y) of the setup pose: parents first, local = T * R * S."""
    world = {}
    for b in bones:
        r = math.radians(b.get("rotation", 0.0))
        sx, sy = b.get("scaleX", 1.0), b.get("scaleY", 1.0)
        local = (math.cos(r) * sx, -math.sin(r) * sy, math.sin(r) * sx, math.cos(r) * sy,
                 b.get("x", 0.0), b.get("y", 0.0))
        parent = world.get(b.get("parent"))
        if parent is None:
            world[b["name"]] = local
        else:
            pa, pb, pc, pd, px, py = parent
            la, lb, lc, ld, lx, ly = local
            world[b["name"]] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                                pa * lx + pb * ly + px, pc * lx + pd * ly + py)
    return world


def skeleton_group(json_path, atlas_path):
    """SVG of the setup pose of a skeleton's region attachments in skeleton units, y up."""
    return _skeleton_parts(json_path, atlas_path)[0]


def skeleton_svg(json_path, atlas_path):
    """The setup pose of a skeleton on its own picture."""
    inner, doc = _skeleton_parts(json_path, atlas_path)
    sk = doc.get("skeleton", {})
    width, height = max(64, int(sk.get("width", 400)) + 80), max(64, int(sk.get("height", 400)) + 80)
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d">'
            '<rect width="100%%" height="100%%" fill="#3a2a33"/><g transform="translate(%g,%g) scale(1,-1)">%s'
            '<circle r="4" fill="#A8E6CF"/></g></svg>' % (width, height, width / 2, height - 40, inner))


def _skeleton_parts(json_path, atlas_path):
    with open(json_path, encoding="utf-8") as f:
        doc = json.load(f)
    regions, page = {}, None
    current = None
    with open(atlas_path, encoding="utf-8") as f:
        for line in f:
            t = line.strip()
            if not t:
                continue
            if ":" not in t:
                if page is None:
                    page = t
                else:
                    current = regions.setdefault(t, {})
            elif current is not None:
                k, v = (s.strip() for s in t.split(":", 1))
                if k in ("xy", "size"):
                    current[k] = tuple(int(n) for n in v.split(","))
    page_path = os.path.join(os.path.dirname(atlas_path), page)
    pw, ph = pngio.read_size(page_path)
    with open(page_path, "rb") as f:
        data = base64.b64encode(f.read()).decode()
    world = _bone_matrices(doc.get("bones", []))
    skin = next((s for s in doc.get("skins", []) if s.get("name") == "default"), {"attachments": {}})
    parts = []
    for slot in doc.get("slots", []):
        name = slot.get("attachment")
        att = skin["attachments"].get(slot["name"], {}).get(name)
        region = att.get("path", name) if att else None
        if not att or region not in regions:
            continue
        rx, ry = regions[region]["xy"]
        rw, rh = regions[region]["size"]
        a, b, c, d, x, y = world[slot["bone"]]
        r = math.radians(att.get("rotation", 0.0))
        sx, sy = att.get("scaleX", 1.0), att.get("scaleY", 1.0)
        la, lb, lc, ld = math.cos(r) * sx, -math.sin(r) * sy, math.sin(r) * sx, math.cos(r) * sy
        lx, ly = att.get("x", 0.0), att.get("y", 0.0)
        m = (a * la + b * lc, c * la + d * lc, a * lb + b * ld, c * lb + d * ld, a * lx + b * ly + x, c * lx + d * ly + y)
        # SVG matrix(a b c d e f) maps (u, v) to (a u + c v + e, b u + d v + f); y is flipped at the end.
        parts.append('<g transform="matrix(%g %g %g %g %g %g)"><svg x="%g" y="%g" width="%d" height="%d" viewBox="%d %d %d %d">'
                     '<image width="%d" height="%d" transform="translate(0,%d) scale(1,-1)" xlink:href="data:image/png;base64,%s"/>'
                     '</svg></g>'
                     % (m[0], m[1], m[2], m[3], m[4], m[5], -rw / 2, -rh / 2, rw, rh, rx, ph - ry - rh, rw, rh,
                        pw, ph, ph, data))
    return "".join(parts), doc


def write_skeleton_previews(res_dir, atlases, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for rel in atlases:
        atlas = os.path.join(res_dir, rel)
        skel = atlas[:-len(".atlas")] + ".json"
        if not os.path.exists(skel):
            continue
        out = os.path.join(out_dir, "skeleton-" + os.path.basename(rel)[:-6] + ".png")
        tools.svg_text_to_png(skeleton_svg(skel, atlas), out, rel)
        written.append(out)
    return written
