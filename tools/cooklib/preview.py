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


def _first_frames(content):
    """{action tag: {property: first frame}} so the preview shows frame 0 as the game does."""
    out = {}
    for tl in content.get("Animation", {}).get("Timelines", []):
        frames = sorted(tl.get("Frames", []), key=lambda f: f.get("FrameIndex", 0))
        if frames and frames[0].get("FrameIndex", 0) == 0:
            out.setdefault(tl.get("ActionTag"), {})[tl.get("Property")] = frames[0]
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
        elif kind == "TextObjectData":
            size = _num(n, "FontSize", 14.0)
            c = n.get("CColor", {})
            colour = "rgb(%d,%d,%d)" % (c.get("R", 255), c.get("G", 255), c.get("B", 255))
            body = ('<text transform="scale(1,-1)" font-family="DejaVu Sans" font-size="%g" fill="%s">%s</text>'
                    % (size, colour, escape(n.get("LabelText", ""))))
        elif kind == "NxSpineObjectData":
            body = ('<rect x="-40" y="0" width="80" height="80" fill="none" stroke="#7A4E63" stroke-dasharray="6 4"/>'
                    '<text transform="scale(1,-1)" y="-36" x="-34" font-family="DejaVu Sans" font-size="12" fill="#7A4E63">skeleton</text>')
        if "Size" in n and not w:
            w, h = _num(n["Size"], "X"), _num(n["Size"], "Y")
        children = "".join(self.node(c) for c in n.get("Children", []))
        if is_root:
            return body + children
        return ('<g transform="translate(%g,%g) rotate(%g) scale(%g,%g) translate(%g,%g)" opacity="%.3f">%s%s</g>'
                % (x, y, -rot, sx, sy, -ax * w, -ay * h, alpha / 255.0, body, children))


def layout_svg(res_dir, layout_path):
    with open(layout_path, encoding="utf-8") as f:
        doc = json.load(f)
    content = doc["Content"]["Content"]
    root = content["ObjectData"]
    size = root.get("Size", {})
    width = int(_num(size, "X") or DESIGN[0])
    height = int(_num(size, "Y") or DESIGN[1])
    p = _Painter(res_dir, _first_frames(content))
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
        svg, lost = layout_svg(res_dir, os.path.join(res_dir, rel))
        missing += ["%s: %s" % (rel, m) for m in lost]
        out = os.path.join(out_dir, os.path.basename(rel)[:-5] + ".png")
        tools.svg_text_to_png(svg, out, rel)
        written.append(out)
    return written, missing
