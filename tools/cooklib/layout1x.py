"""Writes version-1 editor layout JSON (the older "widgetTree" shape) from a description in the
same spirit as the version-2 one.

Description (JSON), told apart by "format": 1:
  {"format": 1, "output": "folder/name.json", "root": {widget},
   "animations": [{"name", "loop": false, "unittime": 0.1,
                   "tracks": [{"node": name, "frames": [{"frame": i, "pos": [x, y], "rotation",
                               "scale": [sx, sy] or s, "opacity", "tween"}]}]}]}
A widget is {"type": one of WIDGET_TYPES, "name", "pos": [x, y], "anchor": [ax, ay],
  "scale": [sx, sy] or s, "rotation", "size": [w, h], "z", "tag", "visible", "color": [r, g, b],
  "opacity", "children": [...], plus kind-specific keys}:
  image: "file"; button: "file", "pressed", "disabled", "text", "font", "fontSize", "textColor";
  label: "text", "font", "fontSize", "area": [w, h], "align": [h, v] (0 left/top, 1 centre, 2 right/bottom);
  bmfont: "file" (the .fnt), "text"; panel: "clip"; spine: "skeleton", "atlas", "skin", "animation", "loop";
  scroll/list/page: "vertical", "clip".
"pos" is measured from the parent's bottom-left corner, as in the version-2 descriptions; the
writer turns it into the format's offset from the parent's anchor point. Positions in animation
frames are measured the same way.
"""

import json

WIDGET_TYPES = {
    "panel": "Panel",
    "image": "ImageView",
    "button": "Button",
    "label": "Label",
    "spine": "NxSpineView",
    "bmfont": "LabelBMFont",
    "scroll": "ScrollView",
    "list": "ListView",
    "page": "PageView",
}


class Layout1xError(ValueError):
    pass


def _pair(value, default):
    if value is None:
        return default
    if isinstance(value, (int, float)):
        return float(value), float(value)
    if len(value) != 2:
        raise Layout1xError("expected two numbers, got %r" % (value,))
    return float(value[0]), float(value[1])


class _Writer:
    def __init__(self, layout_name):
        self.layout_name = layout_name
        self.names = {}  # name -> (parent size, parent anchor)
        self.next_tag = 1

    def fail(self, message):
        raise Layout1xError("%s: %s" % (self.layout_name, message))

    def widget(self, node, parent_size, parent_anchor, is_root=False):
        kind = node.get("type", "panel")
        if kind not in WIDGET_TYPES:
            self.fail("unknown widget type %r" % kind)
        name = node.get("name")
        if not name:
            self.fail("a widget without a name")
        if name in self.names:
            self.fail("the name %r is used twice" % name)
        self.names[name] = (parent_size, parent_anchor)

        size = _pair(node.get("size"), (0.0, 0.0))
        anchor = _pair(node.get("anchor"), (0.0, 0.0) if kind == "panel" else (0.5, 0.5))
        x, y = _pair(node.get("pos"), (0.0, 0.0))
        sx, sy = _pair(node.get("scale"), (1.0, 1.0))
        opts = {
            "name": name,
            "ZOrder": int(node.get("z", 0)),
            "x": x - parent_size[0] * parent_anchor[0],
            "y": y - parent_size[1] * parent_anchor[1],
            "scaleX": sx,
            "scaleY": sy,
            "anchorPointX": anchor[0],
            "anchorPointY": anchor[1],
            "rotation": float(node.get("rotation", 0)),
            "tag": int(node.get("tag", 0)),
            "visible": bool(node.get("visible", True)),
            "width": size[0],
            "height": size[1],
        }
        if is_root:
            opts["x"] = opts["y"] = 0.0
        # Pictures take their own size unless the description gives one.
        opts["ignoreSize"] = "size" not in node or kind == "panel"
        color = node.get("color", [255, 255, 255])
        if len(color) != 3:
            self.fail("%s: a colour has three channels" % name)
        if kind in ("image", "button", "bmfont", "panel"):
            opts.update({"colorR": color[0], "colorG": color[1], "colorB": color[2],
                         "opacity": int(node.get("opacity", 255))})
        if kind == "image":
            opts["fileNameData"] = {"path": self.need(node, "file")}
        elif kind == "button":
            opts["normalData"] = {"path": self.need(node, "file")}
            if node.get("pressed"):
                opts["pressedData"] = {"path": node["pressed"]}
            if node.get("disabled"):
                opts["disabledData"] = {"path": node["disabled"]}
            if "text" in node:
                tc = node.get("textColor", [255, 255, 255])
                opts.update({"text": node["text"], "fontName": node.get("font", "fonts/DejaVuSans-Bold.ttf"),
                             "fontSize": float(node.get("fontSize", 20)),
                             "textColorR": tc[0], "textColorG": tc[1], "textColorB": tc[2]})
        elif kind == "label":
            area = _pair(node.get("area"), (0.0, 0.0))
            align = node.get("align", [1, 1])
            opts.update({"text": node.get("text", ""), "fontName": node.get("font", "fonts/DejaVuSans-Bold.ttf"),
                         "fontSize": float(node.get("fontSize", 20)), "areaWidth": area[0],
                         "areaHeight": area[1], "hAlignment": int(align[0]), "vAlignment": int(align[1]),
                         "colorR": color[0], "colorG": color[1], "colorB": color[2],
                         "opacity": int(node.get("opacity", 255))})
        elif kind == "bmfont":
            opts.update({"fileNameData": {"path": self.need(node, "file")}, "text": node.get("text", "")})
        elif kind == "panel":
            opts["clipAble"] = bool(node.get("clip", False))
        elif kind == "spine":
            custom = {"JsonFile": self.need(node, "skeleton"), "AtlasFile": self.need(node, "atlas")}
            for key, out in (("skin", "Skin"), ("animation", "Animation")):
                if key in node:
                    custom[out] = node[key]
            if node.get("loop"):
                custom["AniLoop"] = True
            opts["customProperty"] = json.dumps(custom)
        elif kind in ("scroll", "list", "page"):
            opts.update({"direction": 1 if node.get("vertical") else 2,
                         "editorClipAble": bool(node.get("clip", False))})

        children = [self.widget(c, size, anchor) for c in node.get("children", [])]
        return {"classname": WIDGET_TYPES[kind], "options": opts, "children": children}

    def need(self, node, key):
        if not node.get(key):
            self.fail("%s: a %s needs %r" % (node.get("name"), node.get("type"), key))
        return node[key]

    def animation(self, anim):
        name = anim.get("name")
        if not name:
            self.fail("an animation without a name")
        tracks = []
        for track in anim.get("tracks", []):
            node = track.get("node")
            if node not in self.names:
                self.fail("animation %r names the unknown node %r" % (name, node))
            parent_size, parent_anchor = self.names[node]
            frames = []
            last = -1
            for f in sorted(track.get("frames", []), key=lambda f: int(f.get("frame", 0))):
                index = int(f.get("frame", 0))
                if index == last:
                    self.fail("animation %r: two frames %d for %r" % (name, index, node))
                last = index
                x, y = _pair(f.get("pos"), (0.0, 0.0))
                sx, sy = _pair(f.get("scale"), (1.0, 1.0))
                frames.append({"frameid": index,
                               "positionx": x - parent_size[0] * parent_anchor[0],
                               "positiony": y - parent_size[1] * parent_anchor[1],
                               "rotation": float(f.get("rotation", 0)), "scalex": sx, "scaley": sy,
                               "opacity": int(f.get("opacity", 255)), "tweenType": int(f.get("tween", 0))})
            tag = self.next_tag
            self.next_tag += 1
            tracks.append({"name": node, "ActionTag": tag, "actionframelist": frames})
        return {"name": name, "loop": bool(anim.get("loop", False)),
                "unittime": float(anim.get("unittime", 0.1)), "actionnodelist": tracks}


def build(desc, layout_name):
    """Returns the version-1 layout document (a dict ready for json.dump)."""
    if "root" not in desc:
        raise Layout1xError("%s: the description has no root widget" % layout_name)
    w = _Writer(layout_name)
    root = w.widget(desc["root"], (0.0, 0.0), (0.0, 0.0), is_root=True)
    animations = [w.animation(a) for a in desc.get("animations", [])]
    return {"version": "1.6.0.0", "designWidth": root["options"]["width"],
            "designHeight": root["options"]["height"], "textures": [], "texturesPng": [],
            "widgetTree": root, "animation": {"classname": None, "name": "AnimationManager",
                                              "actionlist": animations}}
