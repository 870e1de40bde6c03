"""Writes version-2 editor layout JSON from a compact, hand-editable description.

Description (JSON):
  {"root": {node}, "animations": [{"name", "start", "end"}], "speed": 1.0,
   "timelines": [{"node": name, "property": P, "frames": [{"frame": i, ...}]}]}
A node is {"type": one of NODE_TYPES, "name", "pos": [x, y], "anchor": [ax, ay],
  "scale": [sx, sy] or s, "rotation", "size": [w, h], "file", "color": [r, g, b], "alpha",
  "visible", "tag", "user", "callback", "children": [...], plus kind-specific keys}. A node with
  "repeat": true may share its name with other such nodes (children found through their parent).
Every node gets a unique animation action tag so timelines can address it by name.
"""

import zlib

NODE_TYPES = {
    "node": "SingleNodeObjectData",
    "layer": "LayerObjectData",
    "panel": "PanelObjectData",
    "sprite": "SpriteObjectData",
    "button": "ButtonObjectData",
    "text": "TextObjectData",
    "spine": "NxSpineObjectData",
    "bmfont": "TextBMFontObjectData",
    "scroll": "ScrollViewObjectData",
    "list": "ListViewObjectData",
    "page": "PageViewObjectData",
    "image": "ImageViewObjectData",
    "particle": "ParticleObjectData",
    "project": "ProjectNodeObjectData",
    "map": "GameMapObjectData",
}

# Frame shapes by timeline property: (frame ctype, keys read from the description).
_FRAME_KINDS = {
    "Position": ("PointFrameData", ("x", "y")),
    "Scale": ("ScaleValueFrameData", ("x", "y")),
    "RotationSkew": ("ScaleValueFrameData", ("x", "y")),
    "AnchorPoint": ("ScaleValueFrameData", ("x", "y")),
    "VisibleForFrame": ("BoolFrameData", ("value",)),
    "Alpha": ("IntFrameData", ("value",)),
    "ZOrder": ("IntFrameData", ("value",)),
    "CColor": ("ColorFrameData", ("color",)),
    "FileData": ("TextureFrameData", ("file",)),
    "FrameEvent": ("EventFrameData", ("value",)),
    "ActionValue": ("InnerActionFrameData", ("inner", "single", "animation")),
}


class LayoutError(ValueError):
    pass


def _path(p):
    return {"Type": "Normal", "Path": p, "Plist": ""} if p else {"Type": "Default", "Path": "", "Plist": ""}


def _colour(c):
    if c is None:
        return {}
    if len(c) != 3:
        raise LayoutError("a colour needs three channels: %r" % (c,))
    return {"R": int(c[0]), "G": int(c[1]), "B": int(c[2])}


def _pair(value, default):
    if value is None:
        return default
    if isinstance(value, (int, float)):
        return (float(value), float(value))
    if len(value) != 2:
        raise LayoutError("expected two numbers, got %r" % (value,))
    return (float(value[0]), float(value[1]))


class _Writer:
    def __init__(self, layout_name):
        self.layout_name = layout_name
        self.tags = {}
        self.used_tags = set()

    def action_tag(self, name):
        # Stable across edits of other nodes: derived from the layout and node names.
        tag = zlib.crc32(("%s/%s" % (self.layout_name, name)).encode()) & 0x3FFFFFFF
        while tag == 0 or tag in self.used_tags:
            tag = (tag + 1) & 0x3FFFFFFF
        self.used_tags.add(tag)
        return tag

    def node(self, desc, is_root=False):
        kind = desc.get("type", "node")
        if kind not in NODE_TYPES:
            raise LayoutError("unknown node type %r" % kind)
        name = desc.get("name", "")
        if not name:
            raise LayoutError("every node needs a name")
        out = {"Name": name, "ctype": NODE_TYPES[kind]}
        tag = self.action_tag(name)
        if desc.get("repeat"):
            # A part every item of a kind carries under one name ("draw", "new"), found through its
            # parent; timelines cannot address it.
            pass
        elif not is_root:
            if name in self.tags:
                raise LayoutError("node name %r is used twice in %s" % (name, self.layout_name))
            self.tags[name] = tag
        out["ActionTag"] = tag
        out["Tag"] = int(desc.get("tag", len(self.tags) + 1))
        px, py = _pair(desc.get("pos"), (0.0, 0.0))
        out["Position"] = {"X": px, "Y": py}
        sx, sy = _pair(desc.get("scale"), (1.0, 1.0))
        out["Scale"] = {"ScaleX": sx, "ScaleY": sy}
        ax, ay = _pair(desc.get("anchor"), (0.5, 0.5) if kind in ("sprite", "button", "image", "text", "bmfont") else (0.0, 0.0))
        out["AnchorPoint"] = {"ScaleX": ax, "ScaleY": ay}
        rot = float(desc.get("rotation", 0))
        if rot:
            out["Rotation"] = rot
            out["RotationSkewX"] = rot
            out["RotationSkewY"] = rot
        out["CColor"] = _colour(desc.get("color"))
        if "alpha" in desc:
            out["Alpha"] = int(desc["alpha"])
        if desc.get("visible", True) is not True:
            out["VisibleForFrame"] = False
        if "size" in desc:
            w, h = _pair(desc["size"], (0.0, 0.0))
            out["Size"] = {"X": w, "Y": h}
        if "user" in desc:
            out["UserData"] = str(desc["user"])
        if "callback" in desc:
            out["CallBackName"] = str(desc["callback"])
            out["CallBackType"] = "Click"
        if desc.get("editorOnly"):
            out["EditorOnly"] = True
        if desc.get("layoutOnly"):
            out["LayoutOnly"] = True

        if kind in ("sprite", "image", "particle", "project", "map", "layer", "panel", "scroll", "list", "page"):
            if "file" in desc:
                out["FileData"] = _path(desc["file"])
        if kind in ("sprite", "particle") and "blend" in desc:
            src, dst = desc["blend"]
            out["BlendFunc"] = {"Src": int(src), "Dst": int(dst)}
        if kind in ("sprite",):
            if desc.get("flipX"):
                out["FlipX"] = True
            if desc.get("flipY"):
                out["FlipY"] = True
        if kind in ("layer", "panel", "scroll", "list", "page"):
            if desc.get("clip"):
                out["ClipAble"] = True
            if "fill" in desc:
                out["ComboBoxIndex"] = 1
                out["SingleColor"] = _colour(desc["fill"])
                out["BackColorAlpha"] = int(desc.get("fillAlpha", 255))
            if "direction" in desc:
                key = "ScrollDirectionType" if kind == "scroll" else "DirectionType"
                out[key] = desc["direction"]
        if kind in ("image", "button", "layer", "panel") and "scale9" in desc:
            x, y, w, h = desc["scale9"]
            out.update({"Scale9Enable": True, "Scale9OriginX": x, "Scale9OriginY": y,
                        "Scale9Width": w, "Scale9Height": h})
        if kind == "button":
            out["NormalFileData"] = _path(desc.get("normal", desc.get("file")))
            if "pressed" in desc:
                out["PressedFileData"] = _path(desc["pressed"])
            if "disabled" in desc:
                out["DisabledFileData"] = _path(desc["disabled"])
            if "title" in desc:
                out["ButtonText"] = desc["title"]
                out["FontSize"] = int(desc.get("fontSize", 14))
                out["TextColor"] = _colour(desc.get("textColor", [255, 255, 255]))
                if "font" in desc:
                    out["FontResource"] = _path(desc["font"])
        if kind == "text":
            out["LabelText"] = desc.get("text", "")
            out["FontSize"] = int(desc.get("fontSize", 14))
            if "font" in desc:
                out["FontResource"] = _path(desc["font"])
            if desc.get("center"):
                out["HorizontalAlignmentType"] = "HT_Center"
                out["VerticalAlignmentType"] = "VT_Center"
            if "size" in desc:
                out["IsCustomSize"] = True
            if "outline" in desc:
                out["OutlineEnabled"] = True
                out["OutlineColor"] = _colour(desc["outline"])
                out["OutlineSize"] = int(desc.get("outlineSize", 1))
        if kind == "bmfont":
            out["LabelBMFontFile_CNB"] = _path(desc["font"])
            out["LabelText"] = desc.get("text", "")
        if kind == "spine":
            out["JsonFile"] = _path(desc["skeleton"])
            if "skin" in desc:
                out["Skin"] = desc["skin"]
            if "animation" in desc:
                out["Animation"] = desc["animation"]
            out["AutoPlay"] = bool(desc.get("autoPlay", True))
            out["Loop"] = bool(desc.get("loop", True))

        children = [self.node(c) for c in desc.get("children", [])]
        if children:
            out["Children"] = children
        return out

    def frame(self, prop, f):
        ctype, keys = _FRAME_KINDS[prop]
        out = {"FrameIndex": int(f["frame"]), "Tween": bool(f.get("tween", True)), "ctype": ctype}
        ease = int(f.get("ease", 0))
        out["EasingData"] = {"Type": ease, "ctype": "EasingData"}
        if prop in ("Position", "Scale", "RotationSkew", "AnchorPoint"):
            out["X"] = float(f.get("x", 0.0))
            out["Y"] = float(f.get("y", 0.0))
        elif prop in ("VisibleForFrame",):
            out["Value"] = bool(f.get("value", True))
        elif prop in ("Alpha", "ZOrder"):
            out["Value"] = int(f.get("value", 255 if prop == "Alpha" else 0))
        elif prop == "CColor":
            out["Color"] = dict(_colour(f.get("color", [255, 255, 255])), A=255)
        elif prop == "FileData":
            out["TextureFile"] = _path(f["file"])
        elif prop == "FrameEvent":
            out["Value"] = str(f.get("value", ""))
        elif prop == "ActionValue":
            out["InnerActionType"] = f.get("inner", "LoopAction")
            out["SingleFrameIndex"] = int(f.get("single", 0))
            out["CurrentAniamtionName"] = f.get("animation", "-- ALL --")
        return out


def build(desc, layout_name):
    """Returns the layout document (a dict ready for json.dump)."""
    if "root" not in desc:
        raise LayoutError("%s: the description has no root node" % layout_name)
    w = _Writer(layout_name)
    root = w.node(desc["root"], is_root=True)
    animations = desc.get("animations", [])
    timelines = []
    last_frame = 0
    for tl in desc.get("timelines", []):
        prop = tl.get("property")
        if prop not in _FRAME_KINDS:
            raise LayoutError("%s: unknown timeline property %r" % (layout_name, prop))
        node = tl.get("node")
        if node not in w.tags:
            raise LayoutError("%s: timeline names the unknown node %r" % (layout_name, node))
        frames = sorted((w.frame(prop, f) for f in tl.get("frames", [])), key=lambda f: f["FrameIndex"])
        for f in frames:
            last_frame = max(last_frame, f["FrameIndex"])
        timelines.append({"FrameType": _FRAME_KINDS[prop][0].replace("Data", ""),
                          "ActionTag": w.tags[node], "Property": prop, "Frames": frames})
    for a in animations:
        if int(a["end"]) < int(a["start"]):
            raise LayoutError("%s: animation %r ends before it starts" % (layout_name, a["name"]))
        last_frame = max(last_frame, int(a["end"]))
    duration = int(desc.get("duration", last_frame if timelines else 0))
    content = {
        "Animation": {"Duration": duration, "Speed": float(desc.get("speed", 1.0)),
                      "Timelines": timelines, "ctype": "TimelineActionData"},
        "AnimationList": [{"Name": a["name"], "StartIndex": int(a["start"]), "EndIndex": int(a["end"]),
                           "ctype": "AnimationInfoData"} for a in animations],
        "ObjectData": root,
        "UsedResources": sorted(_resources(root) | _timeline_resources(timelines)),
    }
    return {"ID": "%08x" % (zlib.crc32(layout_name.encode()) & 0xFFFFFFFF), "Version": "2.0.0.0",
            "Name": desc.get("name", layout_name), "Content": {"Content": content}}


_PATH_KEYS = ("FileData", "NormalFileData", "PressedFileData", "DisabledFileData", "FontResource",
              "LabelBMFontFile_CNB", "JsonFile")


def _resources(node):
    found = set()
    for k in _PATH_KEYS:
        p = node.get(k, {}).get("Path") if isinstance(node.get(k), dict) else None
        if p:
            found.add(p)
    for c in node.get("Children", []):
        found |= _resources(c)
    return found


def _timeline_resources(timelines):
    found = set()
    for tl in timelines:
        for f in tl["Frames"]:
            p = f.get("TextureFile", {}).get("Path")
            if p:
                found.add(p)
    return found
