"""Writers for the game's XML tables, particle property lists and texture-atlas property lists."""

import plistlib
from xml.sax.saxutils import quoteattr


class TableError(ValueError):
    pass


def xml_table_text(rows):
    """rows: list of ordered (name, value) pair lists; the first attribute is the row's key."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<XML_TABLE>"]
    seen = set()
    for row in rows:
        if not row:
            raise TableError("a table row needs at least one attribute")
        key = row[0][1]
        if key in seen:
            raise TableError("the key %r is listed twice" % key)
        seen.add(key)
        attrs = " ".join("%s=%s" % (name, quoteattr(str(value))) for name, value in row)
        lines.append("  <Row %s/>" % attrs)
    lines.append("</XML_TABLE>")
    return "\n".join(lines) + "\n"


def write_xml_table(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write(xml_table_text(rows))


# Every key a particle reader looks at, with the value an emitter gets when its description is
# silent. Colours are 0..1 floats, angles in degrees, times in seconds.
PARTICLE_DEFAULTS = {
    "configName": "", "emitterType": 0, "maxParticles": 60, "duration": -1.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.3,
    "angle": 90.0, "angleVariance": 30.0, "speed": 120.0, "speedVariance": 30.0,
    "gravityx": 0.0, "gravityy": 0.0, "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 10.0, "sourcePositionVariancey": 10.0,
    "startParticleSize": 24.0, "startParticleSizeVariance": 8.0,
    "finishParticleSize": 8.0, "finishParticleSizeVariance": 4.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "maxRadius": 100.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "blendFuncSource": 770, "blendFuncDestination": 1, "yCoordFlipped": 1, "positionType": 0,
    "absolutePosition": 0,
    "textureFileName": "",
}
_COLOURS = ("startColor", "startColorVariance", "finishColor", "finishColorVariance")
_COLOUR_DEFAULTS = {"startColor": (1, 1, 1, 1), "startColorVariance": (0, 0, 0, 0),
                    "finishColor": (1, 1, 1, 0), "finishColorVariance": (0, 0, 0, 0)}


def particle_dict(emitter):
    unknown = set(emitter) - set(PARTICLE_DEFAULTS) - set(_COLOURS)
    if unknown:
        raise TableError("unknown emitter keys: %s" % ", ".join(sorted(unknown)))
    if not emitter.get("textureFileName"):
        raise TableError("an emitter needs a textureFileName")
    out = {}
    for k, default in PARTICLE_DEFAULTS.items():
        v = emitter.get(k, default)
        out[k] = v if isinstance(v, str) else float(v)
    for k in _COLOURS:
        r, g, b, a = emitter.get(k, _COLOUR_DEFAULTS[k])
        for ch, v in zip("Red Green Blue Alpha".split(), (r, g, b, a)):
            out["%s%s" % (k, ch)] = float(v)
    return out


def write_particle(path, emitter):
    with open(path, "wb") as f:
        plistlib.dump(particle_dict(emitter), f, fmt=plistlib.FMT_XML, sort_keys=True)


def atlas_plist_dict(texture_name, page_size, frames):
    """frames: {name: (x, y, w, h)} untrimmed and unrotated (format 2)."""
    out = {}
    for name, (x, y, w, h) in sorted(frames.items()):
        out[name] = {"frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h), "offset": "{0,0}", "rotated": False,
                     "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h), "sourceSize": "{%d,%d}" % (w, h)}
    return {"frames": out, "metadata": {"format": 2, "textureFileName": texture_name,
                                        "realTextureFileName": texture_name,
                                        "size": "{%d,%d}" % tuple(page_size), "smartupdate": ""}}


def write_atlas_plist(path, texture_name, page_size, frames):
    with open(path, "wb") as f:
        plistlib.dump(atlas_plist_dict(texture_name, page_size, frames), f, fmt=plistlib.FMT_XML)
