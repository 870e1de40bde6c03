"""The cooking jobs: each turns a few source files into one or more resource files.

A job is a plain tuple (kind, outputs, inputs, params) so it can be sent to worker processes.
Its key hashes the kind, the parameters, the input files and the code that runs it; the
manifest remembers the key of every output, so unchanged work is skipped.
"""

import hashlib
import json
import os
import re
import shutil

from . import audio, layout, layout1x, pngio, tables, tools

_HERE = os.path.dirname(os.path.abspath(__file__))

# Which library modules each kind depends on (their source is part of the job key).
_CODE = {
    "svg": ("jobs.py", "tools.py"),
    "blank": ("jobs.py", "pngio.py"),
    "copy": ("jobs.py",),
    "layout": ("jobs.py", "layout.py"),
    "layout1": ("jobs.py", "layout1x.py"),
    "voice": ("jobs.py", "audio.py", "tools.py"),
    "effect": ("jobs.py", "audio.py", "tools.py"),
    "music": ("jobs.py", "audio.py", "tools.py"),
    "xmltable": ("jobs.py", "tables.py"),
    "particle": ("jobs.py", "tables.py"),
    "skeleton": ("jobs.py", "spine.py", "tools.py", "pngio.py"),
    "bmfont": ("jobs.py", "bmfont.py", "tools.py", "pngio.py"),
    "sheet": ("jobs.py", "sheet.py", "spine.py", "tables.py", "tools.py", "pngio.py"),
    "caption": ("jobs.py", "captions.py", "bmfont.py", "tools.py"),
}


def _sha_file(path, h):
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)


def job_key(job):
    kind, outputs, inputs, params = job
    h = hashlib.sha256()
    h.update(kind.encode())
    h.update(json.dumps(params, sort_keys=True).encode())
    h.update(json.dumps(outputs).encode())
    for name in _CODE[kind]:
        _sha_file(os.path.join(_HERE, name), h)
    for p in inputs:
        h.update(p.encode())
        _sha_file(p, h)
    return h.hexdigest()


def _ensure_dirs(out_dir, outputs):
    for rel in outputs:
        os.makedirs(os.path.dirname(os.path.join(out_dir, rel)), exist_ok=True)


def run_job(job, out_dir):
    """Runs one job; returns (outputs, error text or None). Never raises."""
    kind, outputs, inputs, params = job
    try:
        _ensure_dirs(out_dir, outputs)
        dest = [os.path.join(out_dir, rel) for rel in outputs]
        tmp = [d + ".part" for d in dest]
        _RUNNERS[kind](tmp, inputs, params)
        for t, d in zip(tmp, dest):
            os.replace(t, d)
        return outputs, None
    except Exception as e:  # one bad source must not stop the others; the driver reports it
        for d in outputs:
            p = os.path.join(out_dir, d) + ".part"
            if os.path.exists(p):
                os.remove(p)
        return outputs, "%s -> %s: %s" % (inputs[0] if inputs else kind, ", ".join(outputs), e)


def recolour(svg_text, swaps):
    """Swaps colours (hex, any case) in SVG text; every colour to swap must occur."""
    out = svg_text
    for old, new in swaps.items():
        pattern = re.compile(re.escape(old), re.IGNORECASE)
        if not pattern.search(out):
            raise ValueError("the colour %s does not occur in the picture" % old)
        out = pattern.sub(new, out)
    return out


def _svg(tmp, inputs, params):
    if "replace" in params:
        with open(inputs[0], encoding="utf-8") as f:
            text = recolour(f.read(), params["replace"])
        tools.svg_text_to_png(text, tmp[0], inputs[0])
    else:
        tools.svg_to_png(inputs[0], tmp[0], params.get("width"), params.get("height"))
    pngio.read_size(tmp[0])


def _blank(tmp, inputs, params):
    w, h = params["size"]
    pngio.write_rgba(tmp[0], w, h, bytes(w * h * 4))


def _copy(tmp, inputs, params):
    shutil.copyfile(inputs[0], tmp[0])


def _layout(tmp, inputs, params):
    with open(inputs[0], encoding="utf-8") as f:
        desc = json.load(f)
    doc = layout.build(desc, params["name"])
    with open(tmp[0], "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def _layout1(tmp, inputs, params):
    with open(inputs[0], encoding="utf-8") as f:
        desc = json.load(f)
    doc = layout1x.build(desc, params["name"])
    with open(tmp[0], "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def _voice(tmp, inputs, params):
    audio.voice(params["text"], params["speaker"], tmp[0])


def _effect(tmp, inputs, params):
    audio.effect(params["recipe"], tmp[0])


def _music(tmp, inputs, params):
    audio.music(params["track"], tmp[0])


def _xmltable(tmp, inputs, params):
    tables.write_xml_table(tmp[0], params["rows"])


def _particle(tmp, inputs, params):
    tables.write_particle(tmp[0], params["emitter"])


def _skeleton(tmp, inputs, params):
    from . import spine
    spine.cook(tmp, inputs, params)


def _bmfont(tmp, inputs, params):
    from . import bmfont
    bmfont.cook(tmp, inputs, params)


def _sheet(tmp, inputs, params):
    from . import sheet
    sheet.cook(tmp, inputs, params)


def _caption(tmp, inputs, params):
    from . import captions
    captions.cook(tmp, inputs, params)


_RUNNERS = {
    "svg": _svg, "blank": _blank, "copy": _copy, "layout": _layout, "layout1": _layout1, "voice": _voice,
    "effect": _effect, "music": _music, "xmltable": _xmltable, "particle": _particle,
    "skeleton": _skeleton, "bmfont": _bmfont, "sheet": _sheet, "caption": _caption,
}
