"""AngelCode BMFont (text .fnt + one PNG page) from a TrueType font, drawn in the house style
(white glyphs with a soft plum outline) by rendering an SVG of the glyph cells.

Description (assets/bmfonts/NAME.bmfont.json):
  {"output": "fonts/NAME", "ttf": "/usr/share/fonts/...ttf", "family": "DejaVu Sans",
   "weight": "bold", "size": 40, "chars": " 0123456789...", "fill": "#FFFFFF", "outline": "#7A4E63",
   "outlineWidth": 4}
"""

import struct
import tempfile
import os
from xml.sax.saxutils import escape

from . import tools

PAD = 4


class FontError(ValueError):
    pass


class TrueType:
    """Just the metrics: units per em, ascent, descent, line gap and advance widths by code point."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if len(self.data) < 12:
            raise FontError("%s: too short for a font" % path)
        count = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode("latin-1")] = (offset, length)
        for t in ("head", "hhea", "hmtx", "cmap"):
            if t not in self.tables:
                raise FontError("%s: no %s table" % (path, t))
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack(">H", self.data[head + 18:head + 20])[0]
        hhea = self.tables["hhea"][0]
        self.ascent, self.descent, self.line_gap = struct.unpack(">hhh", self.data[hhea + 4:hhea + 10])
        self.metric_count = struct.unpack(">H", self.data[hhea + 34:hhea + 36])[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        n = struct.unpack(">H", self.data[base + 2:base + 4])[0]
        for i in range(n):
            platform, encoding, offset = struct.unpack(">HHI", self.data[base + 4 + 8 * i:base + 12 + 8 * i])
            sub = base + offset
            fmt = struct.unpack(">H", self.data[sub:sub + 2])[0]
            if platform in (0, 3) and fmt == 4:
                return self._format4(sub)
        raise FontError("no Unicode format-4 character map")

    def _format4(self, sub):
        d = self.data
        seg2 = struct.unpack(">H", d[sub + 6:sub + 8])[0]
        ends = sub + 14
        starts = ends + seg2 + 2
        deltas = starts + seg2
        ranges = deltas + seg2
        out = {}
        for s in range(seg2 // 2):
            end = struct.unpack(">H", d[ends + 2 * s:ends + 2 * s + 2])[0]
            start = struct.unpack(">H", d[starts + 2 * s:starts + 2 * s + 2])[0]
            delta = struct.unpack(">h", d[deltas + 2 * s:deltas + 2 * s + 2])[0]
            roff = struct.unpack(">H", d[ranges + 2 * s:ranges + 2 * s + 2])[0]
            if start == 0xFFFF:
                continue
            for c in range(start, min(end, 0x2FFF) + 1):
                if roff == 0:
                    g = (c + delta) & 0xFFFF
                else:
                    at = ranges + 2 * s + roff + 2 * (c - start)
                    g = struct.unpack(">H", d[at:at + 2])[0]
                    if g:
                        g = (g + delta) & 0xFFFF
                if g:
                    out[c] = g
        return out

    def advance(self, code):
        glyph = self.cmap.get(code)
        if glyph is None:
            raise FontError("the font has no glyph for %r" % chr(code))
        hmtx = self.tables["hmtx"][0]
        index = min(glyph, self.metric_count - 1)
        return struct.unpack(">H", self.data[hmtx + 4 * index:hmtx + 4 * index + 2])[0]


def layout(desc, font):
    """Places the glyph cells on a page. Returns (page w, page h, line height, base, cells)."""
    size = float(desc["size"])
    scale = size / font.units_per_em
    outline = float(desc.get("outlineWidth", 0))
    pad = PAD + int(outline + 0.999)
    line = int(round((font.ascent - font.descent + font.line_gap) * scale))
    base = int(round(font.ascent * scale))
    cells = []
    width = 256
    chars = sorted(set(desc["chars"]))
    while True:
        x = y = 1
        cells = []
        for ch in chars:
            adv = int(round(font.advance(ord(ch)) * scale))
            w = adv + 2 * pad
            h = line + 2 * pad
            if x + w + 1 > width:
                x = 1
                y += h + 1
            cells.append({"id": ord(ch), "x": x, "y": y, "width": w, "height": h, "xoffset": -pad,
                          "yoffset": -pad, "xadvance": adv})
            x += w + 1
        height = y + line + 2 * pad + 1
        if height <= width or width >= 2048:
            break
        width *= 2
    page_h = 64
    while page_h < height:
        page_h *= 2
    return width, page_h, line, base, cells


def fnt_text(desc, page_name, page_w, page_h, line, base, cells):
    face = desc.get("family", "font")
    lines = ['info face="%s" size=%d bold=%d italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=1,1 outline=%d' % (face, int(desc["size"]), 1 if desc.get("weight") == "bold" else 0,
                                                         int(desc.get("outlineWidth", 0))),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line, base, page_w, page_h),
             'page id=0 file="%s"' % page_name,
             "chars count=%d" % len(cells)]
    for c in cells:
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (c["id"], c["x"], c["y"], c["width"], c["height"], c["xoffset"], c["yoffset"], c["xadvance"]))
    return "\n".join(lines) + "\n"


def page_svg(desc, page_w, page_h, base, cells):
    family = desc.get("family", "DejaVu Sans")
    weight = desc.get("weight", "normal")
    size = desc["size"]
    outline = desc.get("outlineWidth", 0)
    pad = PAD + int(float(outline) + 0.999)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (page_w, page_h)]
    for c in cells:
        ch = chr(c["id"])
        if ch.isspace():
            continue
        stroke = ('stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke" '
                  % (desc.get("outline", "#7A4E63"), 2 * float(outline))) if outline else ""
        parts.append('<text x="%d" y="%d" font-family="%s" font-weight="%s" font-size="%s" fill="%s" %s'
                     'xml:space="preserve">%s</text>'
                     % (c["x"] + pad, c["y"] + pad + base, escape(family), weight, size, desc.get("fill", "#FFFFFF"),
                        stroke, escape(ch)))
    parts.append("</svg>")
    return "\n".join(parts)


def cook(tmp_outputs, inputs, params):
    fnt_out, png_out = tmp_outputs
    desc = params["desc"]
    font = TrueType(inputs[1])
    page_w, page_h, line, base, cells = layout(desc, font)
    name = os.path.basename(desc["output"]) + ".png"
    tools.svg_text_to_png(page_svg(desc, page_w, page_h, base, cells), png_out, inputs[0])
    with open(fnt_out, "w", encoding="utf-8") as f:
        f.write(fnt_text(desc, name, page_w, page_h, line, base, cells))
