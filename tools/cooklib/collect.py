"""Finds every source under assets/ and turns it into cooking jobs."""

import json
import os


class SourceError(ValueError):
    pass


def _load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise SourceError("%s: %s" % (path, e))


def _walk(root, suffix):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(suffix):
                found.append(os.path.join(folder, name))
    return found


def collect(assets):
    jobs = []
    art = os.path.join(assets, "art")
    for svg in _walk(art, ".svg"):
        rel = os.path.relpath(svg, art)[:-4] + ".png"
        jobs.append(("svg", [rel], [svg], {}))
        # Colour variants: NAME.variants.json beside NAME.svg maps output paths to colour swaps.
        variants = svg[:-4] + ".variants.json"
        if os.path.exists(variants):
            for out, swaps in sorted(_load(variants).items()):
                jobs.append(("svg", [out], [svg, variants], {"replace": swaps}))

    blank = os.path.join(assets, "blank.json")
    if os.path.exists(blank):
        for rel, size in sorted(_load(blank).items()):
            jobs.append(("blank", [rel], [blank], {"size": size}))

    copies = os.path.join(assets, "copies.json")
    if os.path.exists(copies):
        for rel, src in sorted(_load(copies).items()):
            if not os.path.isfile(src):
                raise SourceError("%s: %s names the missing file %s" % (copies, rel, src))
            jobs.append(("copy", [rel], [src], {}))

    layouts = os.path.join(assets, "layouts")
    for desc_path in _walk(layouts, ".layout.json"):
        desc = _load(desc_path)
        stem = os.path.basename(desc_path)[:-len(".layout.json")]
        out = desc.get("output", "game/json/%s.json" % stem)
        kind = "layout1" if desc.get("format") == 1 else "layout"
        jobs.append((kind, [out], [desc_path], {"name": stem}))

    sounds = os.path.join(assets, "sounds")
    if os.path.isdir(sounds):
        speakers = _load(os.path.join(sounds, "speakers.json"))
        voices_path = os.path.join(sounds, "voices.json")
        for rel, line in sorted(_load(voices_path).items()):
            if line["speaker"] not in speakers:
                raise SourceError("%s: %s has the unknown speaker %r" % (voices_path, rel, line["speaker"]))
            jobs.append(("voice", [rel], [], {"text": line["text"], "speaker": speakers[line["speaker"]]}))
        for rel, recipe in sorted(_load(os.path.join(sounds, "effects.json")).items()):
            if rel.startswith("_"):
                continue
            jobs.append(("effect", [rel], [], {"recipe": recipe}))
        for rel, track in sorted(_load(os.path.join(sounds, "music.json")).items()):
            jobs.append(("music", [rel], [], {"track": track}))

    texts = os.path.join(assets, "texts")
    for table_path in _walk(texts, ".table.json"):
        desc = _load(table_path)
        rows = [[[k, v] for k, v in row] for row in desc["rows"]]
        jobs.append(("xmltable", [desc["output"]], [table_path], {"rows": rows}))

    particles = os.path.join(assets, "particles")
    for p in _walk(particles, ".particle.json"):
        stem = os.path.basename(p)[:-len(".particle.json")]
        jobs.append(("particle", ["particles/%s.plist" % stem], [p], {"emitter": _load(p)}))

    skeletons = os.path.join(assets, "skeletons")
    for p in _walk(skeletons, "skeleton.json"):
        desc = _load(p)
        folder = os.path.dirname(p)
        parts = sorted(os.path.join(folder, "parts", a["svg"]) for a in desc["attachments"].values())
        out = desc["output"]
        jobs.append(("skeleton", [out + ".json", out + ".atlas", out + ".png"], [p] + sorted(set(parts)),
                     {"name": os.path.basename(out)}))

    fonts = os.path.join(assets, "bmfonts")
    for p in _walk(fonts, ".bmfont.json"):
        desc = _load(p)
        out = desc["output"]
        jobs.append(("bmfont", [out + ".fnt", out + ".png"], [p, desc["ttf"]], {"desc": desc}))

    sheets = os.path.join(assets, "sheets")
    for p in _walk(sheets, "sheet.json"):
        desc = _load(p)
        frames = sorted(os.path.join(os.path.dirname(p), n) for n in os.listdir(os.path.dirname(p)) if n.endswith(".svg"))
        out = desc["output"]
        jobs.append(("sheet", [out + ".plist", out + ".png"], [p] + frames, {}))

    captions_dir = os.path.join(assets, "captions")
    voices_file = os.path.join(assets, "sounds", "voices.json")
    for p in _walk(captions_dir, ".captions.json"):
        desc = _load(p)
        voices = _load(voices_file) if os.path.exists(voices_file) else {}
        for out, card in sorted(desc["cards"].items()):
            # Only the voice line a card shows goes into its key, so editing one voice line redoes one card.
            used = {card["voice"]: voices[card["voice"]]} if card.get("voice") in voices else {}
            style = {k: v for k, v in desc.items() if k != "cards"}
            jobs.append(("caption", [out], [p, desc["font"]], {"desc": style, "card": card, "voices": used}))

    # The words of every voiced line, for the caption strip: one table row per voice file.
    caption_speakers = os.path.join(captions_dir, "speakers.json")
    if os.path.exists(voices_file) and os.path.exists(caption_speakers):
        looks = _load(caption_speakers)
        rows = []
        for rel, line in sorted(_load(voices_file).items()):
            look = looks.get(line["speaker"])
            if look is None:
                raise SourceError("%s: no caption look for the speaker %r of %s" % (caption_speakers, line["speaker"], rel))
            rows.append([["Key", rel], ["Speaker", look["name"]], ["Color", look["colour"]], ["Text", line["text"]]])
        jobs.append(("xmltable", ["configXml/CaptionTemplate.xml"], [voices_file, caption_speakers], {"rows": rows}))

    outputs = {}
    for job in jobs:
        for rel in job[1]:
            if rel in outputs:
                raise SourceError("%s is made by two sources: %s and %s" % (rel, outputs[rel], job[2][:1] or job[0]))
            outputs[rel] = job[2][:1] or job[0]
    return jobs
