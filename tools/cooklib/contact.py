"""Contact sheet: every cooked picture on one PNG, scaled into a labelled grid cell over a
checkerboard so transparency shows. Made by rendering an SVG that embeds the pictures."""

import base64
import os
from xml.sax.saxutils import escape

from . import pngio, tools

CELL = 180
LABEL = 34
COLUMNS = 7


def sheet_svg(out_dir, pictures, previews=()):
    """previews: absolute paths of layout previews, shown first under the label 'layout: NAME'."""
    entries = [(p, ("" if os.path.basename(p).startswith("skeleton-") else "layout: ") + os.path.basename(p)[:-4])
               for p in previews]
    entries += [(os.path.join(out_dir, rel), rel) for rel in pictures]
    rows = (len(entries) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * CELL
    height = max(1, rows) * (CELL + LABEL) + 40
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'width="%d" height="%d" viewBox="0 0 %d %d">' % (width, height, width, height),
        '<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#f4eef2"/><rect width="8" height="8" fill="#e4dbe1"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#e4dbe1"/></pattern></defs>',
        '<rect width="100%" height="100%" fill="#fffaf6"/>',
        '<text x="12" y="27" font-family="DejaVu Sans" font-weight="bold" font-size="18" fill="#7a4e63">'
        'Cooked pictures (%d) and layouts (%d)</text>' % (len(pictures), len(previews)),
    ]
    for i, (path, rel) in enumerate(entries):
        w, h = pngio.read_size(path)
        x0 = (i % COLUMNS) * CELL
        y0 = 40 + (i // COLUMNS) * (CELL + LABEL)
        scale = min(1.0, (CELL - 16) / max(w, h))
        dw, dh = w * scale, h * scale
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#check)" rx="6"/>'
                     % (x0 + 4, y0 + 4, CELL - 8, CELL - 8))
        parts.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" xlink:href="data:image/png;base64,%s"/>'
                     % (x0 + (CELL - dw) / 2, y0 + (CELL - dh) / 2, dw, dh, data))
        label = rel if len(rel) <= 30 else "..." + rel[-27:]
        parts.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="11" text-anchor="middle" '
                     'fill="#5a3a4a">%s</text>' % (x0 + CELL // 2, y0 + CELL + 12, escape(label)))
        parts.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="10" text-anchor="middle" '
                     'fill="#9a7a8a">%d x %d</text>' % (x0 + CELL // 2, y0 + CELL + 26, w, h))
    parts.append("</svg>")
    return "\n".join(parts)


def write_sheet(out_dir, pictures, sheet_path, previews=()):
    os.makedirs(os.path.dirname(os.path.abspath(sheet_path)), exist_ok=True)
    tools.svg_text_to_png(sheet_svg(out_dir, pictures, previews), sheet_path, sheet_path)
