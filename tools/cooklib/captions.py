"""Caption cards: pictures of spoken lines, so a line's text lives in one place (the voice table)
and its picture follows it. Text is wrapped with the font's real advance widths.

Source (assets/captions/NAME.captions.json):
  {"font": ttf path, "family": "DejaVu Sans", "size": 32, "width": 720, "height": 290,
   "styles": {name: {"fill": "#FFFFFF", "italic": false}},
   "cards": {output png: {"voice": "sound/X.mp3"} or {"text": "..."}, "style": name,
             optional "part": [index, count] to show one part of a line split at ", and "}}},
   "bare": true (optional: the text alone, for a frame the game draws around it)}
"""

import html

from . import bmfont, tools

PLUM = "#7A4E63"
ROSE = "#EE7FA6"


def wrap(text, font, size, max_width):
    """Greedy word wrap using the font's advances (pixels at `size`)."""
    scale = size / font.units_per_em

    def width(s):
        return sum(font.advance(ord(c)) for c in s) * scale

    lines, current = [], ""
    for word in text.split():
        trial = word if not current else current + " " + word
        if width(trial) <= max_width or not current:
            current = trial
        else:
            lines.append(current)
            current = word
    if current:
        lines.append(current)
    return lines


def card_text(desc, card, voices):
    if "text" in card:
        return card["text"]
    line = voices.get(card["voice"])
    if line is None:
        raise ValueError("the caption names the unknown voice line %s" % card["voice"])
    text = line["text"]
    if "part" in card:
        index, count = card["part"]
        parts = text.split(", and ")
        if len(parts) != count:
            raise ValueError("%s does not split into %d parts at ', and '" % (card["voice"], count))
        text = parts[index] + ("," if index < count - 1 else "")
        if index > 0:
            text = "and " + text
    return text


def card_svg(desc, style, lines):
    w, h = desc["width"], desc["height"]
    size = desc["size"]
    gap = size * 1.3
    y0 = h / 2 + size * 0.35 - (len(lines) - 1) * gap / 2 - (0 if desc.get("bare") else 5)
    rows = "".join('<text x="%g" y="%g" font-family="%s" font-style="%s" font-size="%s" text-anchor="middle" fill="%s">%s</text>'
                   % (w / 2, y0 + i * gap, desc.get("family", "DejaVu Sans"),
                      "italic" if style.get("italic") else "normal", size, PLUM, html.escape(r))
                   for i, r in enumerate(lines))
    if desc.get("bare"):
        return '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (w, h, rows)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
            '<rect x="6" y="16" width="%d" height="%d" rx="40" fill="#E3D6F2"/>'
            '<rect x="6" y="6" width="%d" height="%d" rx="40" fill="%s" stroke="%s" stroke-width="5"/>%s'
            '<path d="M%d,%d l26,0 l-13,16 Z" fill="%s"/></svg>'
            % (w, h, w - 12, h - 22, w - 12, h - 22, style.get("fill", "#FFFFFF"), PLUM, rows,
               w - 70, h - 54, ROSE))


def cook(tmp_outputs, inputs, params):
    desc, card, voices = params["desc"], params["card"], params["voices"]
    font = bmfont.TrueType(inputs[1])
    text = card_text(desc, card, voices)
    style = desc.get("styles", {}).get(card.get("style", ""), {})
    margin = 20 if desc.get("bare") else 110
    lines = wrap(text, font, desc["size"], desc["width"] - margin)
    if len(lines) * desc["size"] * 1.3 > desc["height"] - (10 if desc.get("bare") else 40):
        raise ValueError("the line is too long for its card: %r" % text)
    tools.svg_text_to_png(card_svg(desc, style, lines), tmp_outputs[0], inputs[0])
