"""Sprite sheets: a folder of SVG frames packed onto one page, described by a texture-atlas
property list (format 2) that the sprite-frame cache reads.

Source: assets/sheets/NAME/sheet.json ({"output": "game/.../NAME"}) with the frames as
assets/sheets/NAME/*.svg; frame names are the SVG names with ".png".
"""

import json
import os
import tempfile

from . import pngio, spine, tables, tools


def cook(tmp_outputs, inputs, params):
    plist_out, png_out = tmp_outputs
    with open(inputs[0], encoding="utf-8") as f:
        desc = json.load(f)
    frames = [p for p in inputs[1:] if p.endswith(".svg")]
    if not frames:
        raise ValueError("a sheet needs at least one SVG frame")
    with tempfile.TemporaryDirectory() as tmp:
        pictures, sizes = {}, {}
        for svg in frames:
            name = os.path.basename(svg)[:-4] + ".png"
            png = os.path.join(tmp, name)
            tools.svg_to_png(svg, png)
            pictures[name] = png
            sizes[name] = pngio.read_size(png)
        page_size, placed = spine.pack(sizes)
        rects = {n: (placed[n][0], placed[n][1]) + tuple(sizes[n]) for n in placed}
        tools.svg_text_to_png(spine.page_svg(page_size, rects, pictures), png_out, inputs[0])
    tables.write_atlas_plist(plist_out, os.path.basename(desc["output"]) + ".png", page_size, rects)
