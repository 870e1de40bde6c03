"""Tests of the cooker's writers and of incremental cooking, on real tools and temp folders."""

import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
sys.dont_write_bytecode = True
sys.path.insert(0, TOOLS)

from cooklib import audio, bmfont, captions, jobs, layout, layout1x, pngio, spine, tables  # noqa: E402


class LayoutWriterTest(unittest.TestCase):
    DESC = {
        "root": {"type": "layer", "name": "root", "size": [768, 1363], "children": [
            {"type": "sprite", "name": "a", "file": "a.png", "pos": [10, 20]},
            {"type": "button", "name": "b", "file": "b.png", "pressed": "b_s.png", "children": [
                {"type": "text", "name": "c", "text": "hi", "center": True}]}]},
        "animations": [{"name": "show", "start": 0, "end": 30}, {"name": "hide", "start": 30, "end": 45}],
        "timelines": [{"node": "a", "property": "Position", "frames": [{"frame": 0, "x": 0, "y": 0},
                                                                      {"frame": 45, "x": 5, "y": 5}]},
                      {"node": "c", "property": "Alpha", "frames": [{"frame": 10, "value": 0}]}],
    }

    def test_tree_keys_and_animation_shape(self):
        doc = layout.build(self.DESC, "t")
        content = doc["Content"]["Content"]
        root = content["ObjectData"]
        self.assertEqual(root["ctype"], "LayerObjectData")
        self.assertEqual(root["Size"], {"X": 768.0, "Y": 1363.0})
        a, b = root["Children"]
        self.assertEqual((a["ctype"], a["Name"]), ("SpriteObjectData", "a"))
        self.assertEqual(a["FileData"], {"Type": "Normal", "Path": "a.png", "Plist": ""})
        self.assertEqual(a["Position"], {"X": 10.0, "Y": 20.0})
        self.assertEqual(a["AnchorPoint"], {"ScaleX": 0.5, "ScaleY": 0.5})
        self.assertEqual(b["NormalFileData"]["Path"], "b.png")
        self.assertEqual(b["PressedFileData"]["Path"], "b_s.png")
        c = b["Children"][0]
        self.assertEqual((c["HorizontalAlignmentType"], c["VerticalAlignmentType"]), ("HT_Center", "VT_Center"))
        self.assertEqual(c["LabelText"], "hi")
        tags = {a["ActionTag"], b["ActionTag"], c["ActionTag"]}
        self.assertEqual(len(tags), 3)
        timelines = content["Animation"]["Timelines"]
        self.assertEqual([t["ActionTag"] for t in timelines], [a["ActionTag"], c["ActionTag"]])
        self.assertEqual(content["Animation"]["Duration"], 45)
        self.assertEqual([(x["Name"], x["StartIndex"], x["EndIndex"]) for x in content["AnimationList"]],
                         [("show", 0, 30), ("hide", 30, 45)])
        self.assertTrue(all(f["Tween"] is True for t in timelines for f in t["Frames"]))

    def test_tags_stay_put_when_other_nodes_change(self):
        first = layout.build(self.DESC, "t")["Content"]["Content"]["ObjectData"]["Children"][0]["ActionTag"]
        desc = json.loads(json.dumps(self.DESC))
        desc["root"]["children"].insert(0, {"type": "sprite", "name": "new", "file": "n.png"})
        again = layout.build(desc, "t")["Content"]["Content"]["ObjectData"]["Children"][1]["ActionTag"]
        self.assertEqual(first, again)

    def test_repeated_parts_share_a_name_but_not_a_tag_and_no_timeline_finds_them(self):
        part = {"type": "node", "name": "draw", "repeat": True}
        desc = {"root": {"name": "r", "children": [{"type": "sprite", "name": "a", "children": [dict(part)]},
                                                   {"type": "sprite", "name": "b", "children": [dict(part)]}]}}
        kids = layout.build(desc, "t")["Content"]["Content"]["ObjectData"]["Children"]
        tags = [k["Children"][0]["ActionTag"] for k in kids]
        self.assertEqual([k["Children"][0]["Name"] for k in kids], ["draw", "draw"])
        self.assertNotEqual(tags[0], tags[1])
        desc["timelines"] = [{"node": "draw", "property": "Position", "frames": []}]
        with self.assertRaises(layout.LayoutError):
            layout.build(desc, "t")

    def test_bad_descriptions_are_refused(self):
        cases = [
            ("duplicate name", {"root": {"name": "r", "children": [{"type": "sprite", "name": "x"},
                                                                  {"type": "sprite", "name": "x"}]}}),
            ("unknown node type", {"root": {"name": "r", "children": [{"type": "widget", "name": "x"}]}}),
            ("timeline for a missing node", {"root": {"name": "r"}, "timelines": [
                {"node": "ghost", "property": "Position", "frames": []}]}),
            ("unknown property", {"root": {"name": "r", "children": [{"type": "sprite", "name": "x"}]},
                                  "timelines": [{"node": "x", "property": "Wobble", "frames": []}]}),
            ("backwards animation", {"root": {"name": "r"}, "animations": [{"name": "a", "start": 9, "end": 2}]}),
            ("no root", {}),
        ]
        for what, desc in cases:
            with self.subTest(what):
                with self.assertRaises(layout.LayoutError):
                    layout.build(desc, "bad")


class Layout1xWriterTest(unittest.TestCase):
    DESC = {"format": 1, "root": {"type": "panel", "name": "dlg", "size": [600, 800], "children": [
        {"type": "image", "name": "card", "file": "card.png", "pos": [300, 400], "children": [
            {"type": "label", "name": "txt", "text": "", "fontSize": 40, "pos": [10, 20]}]},
        {"type": "button", "name": "num1", "file": "key.png", "pos": [100, 200], "text": "1", "fontSize": 44},
        {"type": "button", "name": "btnCancel", "file": "x.png", "pressed": "x.png", "visible": False}]},
        "animations": [{"name": "in", "unittime": 0.05, "tracks": [
            {"node": "num1", "frames": [{"frame": 10, "pos": [100, 180], "scale": 0.5, "tween": 23}]}]}]}

    def test_widget_tree_positions_from_the_parents_anchor(self):
        doc = layout1x.build(self.DESC, "t")
        root = doc["widgetTree"]
        self.assertEqual(root["classname"], "Panel")
        self.assertEqual((root["options"]["width"], root["options"]["height"]), (600.0, 800.0))
        card, key, cancel = root["children"]
        # The panel's anchor is its corner; the card's is its middle (300, 400 of its own size 0).
        self.assertEqual((card["options"]["x"], card["options"]["y"]), (300.0, 400.0))
        self.assertEqual(card["options"]["fileNameData"], {"path": "card.png"})
        label = card["children"][0]
        self.assertEqual(label["classname"], "Label")
        self.assertEqual(label["options"]["fontSize"], 40.0)
        self.assertEqual((key["classname"], key["options"]["text"]), ("Button", "1"))
        self.assertEqual(key["options"]["normalData"], {"path": "key.png"})
        self.assertIs(cancel["options"]["visible"], False)
        self.assertEqual(cancel["options"]["pressedData"], {"path": "x.png"})
        anim = doc["animation"]["actionlist"][0]
        self.assertEqual((anim["name"], anim["unittime"], anim["loop"]), ("in", 0.05, False))
        frame = anim["actionnodelist"][0]["actionframelist"][0]
        self.assertEqual((frame["frameid"], frame["positiony"], frame["scalex"], frame["tweenType"]),
                         (10, 180.0, 0.5, 23))

    def test_bad_descriptions_are_refused(self):
        cases = [
            ("no root", {"format": 1}),
            ("unknown widget", {"root": {"name": "r", "children": [{"type": "slider", "name": "s"}]}}),
            ("image without a picture", {"root": {"name": "r", "children": [{"type": "image", "name": "i"}]}}),
            ("name twice", {"root": {"name": "r", "children": [{"type": "panel", "name": "a"},
                                                               {"type": "panel", "name": "a"}]}}),
            ("track of a missing node", {"root": {"name": "r"}, "animations": [
                {"name": "a", "tracks": [{"node": "ghost", "frames": []}]}]}),
        ]
        for what, desc in cases:
            with self.subTest(what):
                with self.assertRaises(layout1x.Layout1xError):
                    layout1x.build(desc, "bad")


class TableWritersTest(unittest.TestCase):
    def test_xml_table_escapes_and_keeps_order(self):
        text = tables.xml_table_text([[["Key", "a"], ["Text", 'Say "hi" & <go>']], [["Key", "b"], ["Text", "x"]]])
        root = ET.fromstring(text)
        self.assertEqual(root.tag, "XML_TABLE")
        rows = list(root)
        self.assertEqual([r.get("Key") for r in rows], ["a", "b"])
        self.assertEqual(rows[0].get("Text"), 'Say "hi" & <go>')
        with self.assertRaises(tables.TableError):
            tables.xml_table_text([[["Key", "a"]], [["Key", "a"]]])

    def test_particle_plist_has_every_key_as_numbers(self):
        d = plistlib.loads(plistlib.dumps(tables.particle_dict({"textureFileName": "spark.png", "maxParticles": 5,
                                                                "startColor": [1, 0.5, 0, 1]})))
        self.assertEqual(d["maxParticles"], 5.0)
        self.assertEqual(d["textureFileName"], "spark.png")
        self.assertEqual((d["startColorRed"], d["startColorGreen"], d["startColorBlue"]), (1.0, 0.5, 0.0))
        self.assertEqual(d["finishColorAlpha"], 0.0)
        for key in ("duration", "emitterType", "blendFuncSource", "blendFuncDestination", "gravityx",
                    "finishParticleSize", "rotatePerSecond", "yCoordFlipped"):
            self.assertIn(key, d)
        for bad in ({"maxParticles": 5}, {"textureFileName": "a.png", "maxParticle": 5}):
            with self.subTest(bad=bad), self.assertRaises(tables.TableError):
                tables.particle_dict(bad)

    def test_atlas_plist_brace_strings(self):
        d = tables.atlas_plist_dict("page.png", (64, 32), {"a.png": (1, 2, 10, 20)})
        self.assertEqual(d["metadata"]["format"], 2)
        self.assertEqual(d["frames"]["a.png"]["frame"], "{{1,2},{10,20}}")
        self.assertEqual(d["frames"]["a.png"]["sourceSize"], "{10,20}")
        self.assertEqual(d["metadata"]["size"], "{64,32}")


class PackerTest(unittest.TestCase):
    def test_parts_never_overlap_and_stay_on_the_page(self):
        cases = [
            {"a": (10, 10)},
            {"a": (100, 30), "b": (30, 100), "c": (64, 64), "d": (1, 1), "e": (200, 10)},
            {"p%d" % i: (17 + i * 7 % 40, 11 + i * 13 % 50) for i in range(40)},
        ]
        for sizes in cases:
            with self.subTest(n=len(sizes)):
                (pw, ph), placed = spine.pack(sizes)
                self.assertEqual(set(placed), set(sizes))
                rects = [(placed[n][0], placed[n][1], sizes[n][0], sizes[n][1]) for n in sizes]
                for x, y, w, h in rects:
                    self.assertGreaterEqual(min(x, y), spine.PADDING)
                    self.assertLessEqual(x + w, pw)
                    self.assertLessEqual(y + h, ph)
                for i, (x, y, w, h) in enumerate(rects):
                    for (x2, y2, w2, h2) in rects[i + 1:]:
                        self.assertFalse(x < x2 + w2 and x2 < x + w and y < y2 + h2 and y2 < y + h)
                self.assertEqual(pw & (pw - 1), 0)
                self.assertEqual(ph & (ph - 1), 0)

    def test_too_large_part_is_refused(self):
        with self.assertRaises(spine.SkeletonError):
            spine.pack({"huge": (5000, 10)})

    def test_atlas_text_is_the_3_8_shape(self):
        text = spine.atlas_text("p.png", (128, 64), {"arm": (2, 3, 10, 20)})
        lines = text.split("\n")
        self.assertEqual(lines[0], "")
        self.assertEqual(lines[1:6], ["p.png", "size: 128,64", "format: RGBA8888", "filter: Linear,Linear",
                                      "repeat: none"])
        self.assertIn("  xy: 2, 3", lines)
        self.assertIn("  size: 10, 20", lines)

    def test_skeleton_checks_its_references(self):
        base = {"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                "attachments": {"r": {"slot": "s", "svg": "r.svg"}}}
        doc = spine.skeleton_json(base, {"r": (8, 9)}, "t")
        self.assertEqual(doc["skins"][0]["attachments"]["s"]["r"], {"width": 8, "height": 9})
        bad = [
            {"bones": [{"name": "root"}, {"name": "arm", "parent": "leg"}]},
            {"slots": [{"name": "s", "bone": "nobody"}]},
            {"attachments": {"r": {"slot": "nowhere", "svg": "r.svg"}}},
            {"animations": {"a": {"bones": {"ghost": {}}}}},
            {"slots": [{"name": "s", "bone": "root", "attachment": "other"}]},
        ]
        for change in bad:
            desc = dict(base, **change)
            with self.subTest(change=change), self.assertRaises(spine.SkeletonError):
                spine.skeleton_json(desc, {"r": (8, 9)}, "t")


    def test_skins_swap_pictures_under_one_name_and_frames_keep_their_size(self):
        desc = {"bones": [{"name": "root"}],
                "slots": [{"name": "hair", "bone": "root", "attachment": "hair"}, {"name": "hat", "bone": "root"}],
                "attachments": {"long": {"slot": "hair", "svg": "l.svg", "skinOnly": True},
                                "short": {"slot": "hair", "svg": "s.svg", "skinOnly": True},
                                "frame": {"slot": "hat", "svg": "dot.svg", "size": [120, 60]}},
                "skins": {"default": {"hair": {"hair": "long"}},
                          "hair01": {"hair": {"hair": "long"}}, "hair02": {"hair": {"hair": "short"}}}}
        doc = spine.skeleton_json(desc, {"long": (30, 90), "short": (30, 40), "frame": (2, 2)}, "t")
        skins = {s["name"]: s["attachments"] for s in doc["skins"]}
        self.assertEqual(set(skins), {"default", "hair01", "hair02"})
        self.assertEqual(skins["default"]["hair"], {"hair": {"width": 30, "height": 90, "path": "long"}})
        self.assertEqual(skins["hair02"]["hair"]["hair"]["path"], "short")
        self.assertEqual(skins["default"]["hat"]["frame"], {"width": 120, "height": 60})
        desc["skins"]["hair03"] = {"hair": {"hair": "curly"}}
        with self.assertRaises(spine.SkeletonError):
            spine.skeleton_json(desc, {"long": (30, 90), "short": (30, 40), "frame": (2, 2)}, "t")


class PngAndMusicTest(unittest.TestCase):
    def test_png_round_trip(self):
        pixels = bytes(range(256)) * 3
        w, h, back = pngio.decode(pngio.encode_rgba(16, 12, pixels))
        self.assertEqual((w, h, back), (16, 12, pixels))
        with self.assertRaises(pngio.PngError):
            pngio.encode_rgba(2, 2, b"\0" * 15)

    def test_notes_and_chords(self):
        self.assertEqual(audio.note_number("A4"), 69)
        self.assertEqual(audio.note_number("C4"), 60)
        self.assertEqual(audio.note_number("F#5"), 78)
        self.assertEqual(audio.note_number("Bb3"), 58)
        self.assertEqual(audio.chord_notes("Am", 4), [69, 72, 76])
        self.assertEqual(audio.chord_notes("Fmaj7", 4), [65, 69, 72, 76])
        for bad in ("H4", "C"):
            with self.subTest(bad=bad), self.assertRaises(Exception):
                audio.note_number(bad)

    def test_recolour_swaps_every_occurrence_or_refuses(self):
        self.assertEqual(jobs.recolour('<a fill="#ABCDEF"/><b stroke="#abcdef"/>', {"#abcdef": "#123456"}),
                         '<a fill="#123456"/><b stroke="#123456"/>')
        with self.assertRaises(ValueError):
            jobs.recolour('<a fill="#000000"/>', {"#FFFFFF": "#000000"})


class BitmapFontTest(unittest.TestCase):
    TTF = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

    @unittest.skipUnless(os.path.exists(TTF), "DejaVu fonts not installed")
    def test_monospace_advances_and_cells(self):
        font = bmfont.TrueType(self.TTF)
        self.assertEqual(font.units_per_em, 2048)
        advances = {font.advance(ord(c)) for c in "0Wi."}
        self.assertEqual(len(advances), 1)
        desc = {"size": 32, "chars": "0Wi.", "outlineWidth": 0}
        page_w, page_h, line, base, cells = bmfont.layout(desc, font)
        self.assertTrue(0 < base < line)
        for c in cells:
            self.assertLessEqual(c["x"] + c["width"], page_w)
            self.assertLessEqual(c["y"] + c["height"], page_h)
        with self.assertRaises(bmfont.FontError):
            font.advance(0x4E2D)


class CaptionTest(unittest.TestCase):
    TTF = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

    @unittest.skipUnless(os.path.exists(TTF), "DejaVu fonts not installed")
    def test_wrap_keeps_every_word_and_fits_the_width(self):
        font = bmfont.TrueType(self.TTF)
        # Monospace at 2048 units: every character advances 1233 units, 19.27 px at 32 px.
        text = "one two three four five six seven eight nine ten eleven"
        lines = captions.wrap(text, font, 32, 200)
        self.assertEqual(" ".join(lines), text)
        for line in lines:
            self.assertLessEqual(len(line) * 1233 * 32 / 2048, 200)
        self.assertEqual(captions.wrap("unbreakablewordthatistoolong", font, 32, 50), ["unbreakablewordthatistoolong"])

    def test_card_text_from_the_voice_table(self):
        voices = {"sound/a.mp3": {"text": "It rains, and the sun comes out."}}
        cases = [
            ({"voice": "sound/a.mp3"}, "It rains, and the sun comes out."),
            ({"voice": "sound/a.mp3", "part": [0, 2]}, "It rains,"),
            ({"voice": "sound/a.mp3", "part": [1, 2]}, "and the sun comes out."),
            ({"text": "Own words"}, "Own words"),
        ]
        for card, want in cases:
            with self.subTest(card=card):
                self.assertEqual(captions.card_text({}, card, voices), want)
        for bad in ({"voice": "sound/missing.mp3"}, {"voice": "sound/a.mp3", "part": [0, 3]}):
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                captions.card_text({}, bad, voices)


    def test_a_bare_card_is_the_words_alone(self):
        desc = {"width": 300, "height": 112, "size": 24}
        card = captions.card_svg(dict(desc, bare=True), {}, ["Pick any flower", "you like, Mira."])
        self.assertNotIn("<rect", card)
        self.assertEqual(card.count("<text"), 2)
        self.assertIn("<rect", captions.card_svg(desc, {}, ["Pick any flower"]))


class IncrementalCookTest(unittest.TestCase):
    """Cooks a tiny asset tree twice with the real tools: the second run redoes only what changed."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.assets = os.path.join(self.tmp, "assets")
        os.makedirs(os.path.join(self.assets, "art", "ui"))
        self.svg = os.path.join(self.assets, "art", "ui", "dot.svg")
        self._write_svg("#FF0000")
        with open(os.path.join(self.assets, "blank.json"), "w") as f:
            json.dump({"base/none.png": [2, 2]}, f)
        self.out = os.path.join(self.tmp, "resources")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def _write_svg(self, colour):
        with open(self.svg, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4" fill="%s"/></svg>' % colour)

    def _cook(self):
        proc = subprocess.run([sys.executable, os.path.join(TOOLS, "cook.py"), "--out", self.out, "--assets",
                               self.assets, "--jobs", "2"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return proc.returncode, proc.stdout + proc.stderr

    @unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert not installed")
    def test_only_changed_sources_are_cooked_again(self):
        rc, text = self._cook()
        self.assertEqual(rc, 0, text)
        self.assertIn("2 cooked", text)
        w, h, px = pngio.read(os.path.join(self.out, "ui", "dot.png"))
        self.assertEqual((w, h), (8, 8))
        self.assertEqual(px[(4 * 8 + 4) * 4:(4 * 8 + 4) * 4 + 3], b"\xff\x00\x00")
        rc, text = self._cook()
        self.assertIn("0 cooked", text)
        self._write_svg("#0000FF")
        rc, text = self._cook()
        self.assertIn("1 cooked", text)
        _, _, px = pngio.read(os.path.join(self.out, "ui", "dot.png"))
        self.assertEqual(px[(4 * 8 + 4) * 4:(4 * 8 + 4) * 4 + 3], b"\x00\x00\xff")
        # A deleted output is made again; a removed source takes its output away.
        os.remove(os.path.join(self.out, "base", "none.png"))
        rc, text = self._cook()
        self.assertIn("1 cooked", text)
        os.remove(self.svg)
        rc, text = self._cook()
        self.assertEqual(rc, 0, text)
        self.assertFalse(os.path.exists(os.path.join(self.out, "ui", "dot.png")))

    @unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert not installed")
    def test_sprite_sheet_frames_match_their_pictures(self):
        folder = os.path.join(self.assets, "sheets", "icons")
        os.makedirs(folder)
        with open(os.path.join(folder, "sheet.json"), "w") as f:
            json.dump({"output": "ui/icons"}, f)
        colours = {"red": "#FF0000", "green": "#00FF00", "blue": "#0000FF"}
        sizes = {"red": (10, 20), "green": (30, 8), "blue": (16, 16)}
        for name, colour in colours.items():
            w, h = sizes[name]
            with open(os.path.join(folder, name + ".svg"), "w") as f:
                f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="%d" height="%d" fill="%s"/></svg>'
                        % (w, h, w, h, colour))
        rc, text = self._cook()
        self.assertEqual(rc, 0, text)
        with open(os.path.join(self.out, "ui", "icons.plist"), "rb") as f:
            doc = plistlib.load(f)
        self.assertEqual(doc["metadata"]["textureFileName"], "icons.png")
        pw, ph, px = pngio.read(os.path.join(self.out, "ui", "icons.png"))
        self.assertEqual(doc["metadata"]["size"], "{%d,%d}" % (pw, ph))
        for name, colour in colours.items():
            x, y, w, h = map(int, doc["frames"][name + ".png"]["frame"].replace("{", "").replace("}", "").split(","))
            self.assertEqual((w, h), sizes[name])
            want = bytes(int(colour[i:i + 2], 16) for i in (1, 3, 5)) + b"\xff"
            for cx, cy in ((x, y), (x + w - 1, y + h - 1), (x + w // 2, y + h // 2)):
                at = (cy * pw + cx) * 4
                self.assertEqual(px[at:at + 4], want, "%s at %d,%d" % (name, cx, cy))

    @unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert not installed")
    def test_a_broken_source_fails_the_cook_with_its_name_and_keeps_the_rest(self):
        with open(os.path.join(self.assets, "art", "ui", "broken.svg"), "w") as f:
            f.write("<svg this is not xml")
        rc, text = self._cook()
        self.assertNotEqual(rc, 0)
        self.assertIn("broken.svg", text)
        self.assertTrue(os.path.exists(os.path.join(self.out, "ui", "dot.png")))
        self.assertFalse(os.path.exists(os.path.join(self.out, "ui", "broken.png")))
        self.assertFalse(os.path.exists(os.path.join(self.out, "ui", "broken.png.part")))


class MakeupArtTest(unittest.TestCase):
    """The beauty salon's sources under assets/ are what tools/artkit/makeup.py writes."""

    def test_sources_match_the_generator(self):
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        sys.path.insert(0, os.path.join(root, "tools", "artkit"))
        import makeup  # noqa: E402
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, "-B", os.path.join(root, "tools", "artkit", "makeup.py"), "--out", out],
                           check=True, stdout=subprocess.DEVNULL)
            for owned in makeup.OWNED:
                written, kept = os.path.join(out, owned), os.path.join(root, "assets", owned)
                if os.path.isdir(written):
                    files = {os.path.relpath(os.path.join(f, n), written) for f, _, ns in os.walk(written) for n in ns}
                    kept_files = {os.path.relpath(os.path.join(f, n), kept) for f, _, ns in os.walk(kept) for n in ns}
                    self.assertEqual(kept_files, files, owned)
                    pairs = [(os.path.join(written, r), os.path.join(kept, r)) for r in sorted(files)]
                else:
                    pairs = [(written, kept)]
                for a, b in pairs:
                    with open(a, "rb") as fa, open(b, "rb") as fb:
                        self.assertEqual(fa.read(), fb.read(), "%s differs from what the generator writes" % b)


if __name__ == "__main__":
    unittest.main()


class DressUpArtTest(unittest.TestCase):
    """The dress-up sources under assets/ are what tools/artkit/dressup.py writes: nobody edited a
    generated file by hand, and nobody changed the generator without writing its output again."""

    def test_sources_match_the_generator(self):
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        sys.path.insert(0, os.path.join(root, "tools", "artkit"))
        import dressup  # noqa: E402
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, "-B", os.path.join(root, "tools", "artkit", "dressup.py"), "--out", out],
                           check=True, stdout=subprocess.DEVNULL)
            for owned in dressup.OWNED:
                written, kept = os.path.join(out, owned), os.path.join(root, "assets", owned)
                pairs = []
                if os.path.isdir(written):
                    for folder, _, files in os.walk(written):
                        for name in files:
                            rel = os.path.relpath(os.path.join(folder, name), written)
                            pairs.append((os.path.join(written, rel), os.path.join(kept, rel)))
                    kept_files = {os.path.relpath(os.path.join(f, n), kept) for f, _, ns in os.walk(kept) for n in ns}
                    self.assertEqual(kept_files, {os.path.relpath(a, written) for a, _ in pairs}, owned)
                else:
                    pairs.append((written, kept))
                for a, b in pairs:
                    with open(a, "rb") as fa, open(b, "rb") as fb:
                        self.assertEqual(fa.read(), fb.read(), "%s differs from what the generator writes" % b)


class CoffeeArtTest(unittest.TestCase):
    """The coffee-shop sources under assets/ are what tools/artkit/coffee.py writes."""

    def test_sources_match_the_generator(self):
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        sys.path.insert(0, os.path.join(root, "tools", "artkit"))
        import coffee  # noqa: E402
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, "-B", os.path.join(root, "tools", "artkit", "coffee.py"), "--out", out],
                           check=True, stdout=subprocess.DEVNULL)
            for owned in coffee.OWNED:
                written, kept = os.path.join(out, owned), os.path.join(root, "assets", owned)
                if os.path.isdir(written):
                    made = {os.path.relpath(os.path.join(f, n), written) for f, _, ns in os.walk(written) for n in ns}
                    there = {os.path.relpath(os.path.join(f, n), kept) for f, _, ns in os.walk(kept) for n in ns}
                    self.assertEqual(there, made, owned)
                    pairs = [(os.path.join(written, r), os.path.join(kept, r)) for r in sorted(made)]
                else:
                    pairs = [(written, kept)]
                for a, b in pairs:
                    with open(a, "rb") as fa, open(b, "rb") as fb:
                        self.assertEqual(fa.read(), fb.read(), "%s differs from what the generator writes" % b)


class ParkArtTest(unittest.TestCase):
    """The park's sources under assets/ are what tools/artkit/park.py writes."""

    def test_sources_match_the_generator(self):
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        sys.path.insert(0, os.path.join(root, "tools", "artkit"))
        import park  # noqa: E402
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, "-B", os.path.join(root, "tools", "artkit", "park.py"), "--out", out],
                           check=True, stdout=subprocess.DEVNULL)
            for owned in park.OWNED:
                written, kept = os.path.join(out, owned), os.path.join(root, "assets", owned)
                if os.path.isdir(written):
                    files = {os.path.relpath(os.path.join(f, n), written) for f, _, ns in os.walk(written) for n in ns}
                    kept_files = {os.path.relpath(os.path.join(f, n), kept) for f, _, ns in os.walk(kept) for n in ns}
                    self.assertEqual(kept_files, files, owned)
                    pairs = [(os.path.join(written, r), os.path.join(kept, r)) for r in files]
                else:
                    pairs = [(written, kept)]
                for a, b in pairs:
                    with open(a, "rb") as fa, open(b, "rb") as fb:
                        self.assertEqual(fa.read(), fb.read(), "%s differs from what the generator writes" % b)


class CinemaArtTest(unittest.TestCase):
    """The cinema's sources under assets/ are what tools/artkit/cinema.py writes."""

    def test_sources_match_the_generator(self):
        root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        sys.path.insert(0, os.path.join(root, "tools", "artkit"))
        import cinema  # noqa: E402
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, "-B", os.path.join(root, "tools", "artkit", "cinema.py"), "--out", out],
                           check=True, stdout=subprocess.DEVNULL)
            for owned in cinema.OWNED:
                written, kept = os.path.join(out, owned), os.path.join(root, "assets", owned)
                if os.path.isdir(written):
                    files = {os.path.relpath(os.path.join(f, n), written) for f, _, ns in os.walk(written) for n in ns}
                    kept_files = {os.path.relpath(os.path.join(f, n), kept) for f, _, ns in os.walk(kept) for n in ns}
                    self.assertEqual(kept_files, files, owned)
                    pairs = [(os.path.join(written, r), os.path.join(kept, r)) for r in sorted(files)]
                else:
                    pairs = [(written, kept)]
                for a, b in pairs:
                    with open(a, "rb") as fa, open(b, "rb") as fb:
                        self.assertEqual(fa.read(), fb.read(), "%s differs from what the generator writes" % b)
