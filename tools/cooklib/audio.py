"""Voices (espeak-ng), effects (sox synth layers) and music loops (a small sequencer), all ending
as mono mp3 files encoded by sox."""

import array
import math
import os
import random
import tempfile
import wave

from .tools import ToolError, run

RATE = 22050


def _encode(wav_path, mp3_path, kbps, effects=()):
    run(["sox", "-R", wav_path, "-r", str(RATE), "-c", "1", "-C", str(kbps), "-t", "mp3", mp3_path] + [str(e) for e in effects],
        mp3_path)


def voice(text, speaker, mp3_path, kbps=40):
    """speaker: {"voice", "pitch", "speed", "range", "cents", "effects"} from the speakers table."""
    if not text.strip():
        raise ToolError("%s: empty line text" % mp3_path)
    with tempfile.TemporaryDirectory() as tmp:
        txt = os.path.join(tmp, "line.txt")
        with open(txt, "w", encoding="utf-8") as f:
            f.write(text)
        raw = os.path.join(tmp, "raw.wav")
        run(["espeak-ng", "-v", speaker["voice"], "-p", str(speaker.get("pitch", 50)),
             "-s", str(speaker.get("speed", 160)), "-a", "160", "-g", "2", "-w", raw, "-f", txt], mp3_path)
        # espeak-ng reports some option errors with a zero exit status and no file.
        if not os.path.exists(raw) or os.path.getsize(raw) < 1000:
            raise ToolError("%s: espeak-ng wrote no speech" % mp3_path)
        effects = ["highpass", "90"]
        if speaker.get("cents"):
            effects += ["pitch", str(speaker["cents"])]
        effects += [str(e) for e in speaker.get("effects", [])]
        effects += ["norm", "-1", "pad", "0.05", "0.1"]
        _encode(raw, mp3_path, kbps, effects)


def effect(recipe, mp3_path, kbps=48):
    """recipe: {"layers": [{"synth": [...sox synth args], "effects": [...], "delay": s}], "post": [...]}"""
    layers = recipe.get("layers", [])
    if not layers:
        raise ToolError("%s: effect recipe has no layers" % mp3_path)
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for i, layer in enumerate(layers):
            out = os.path.join(tmp, "l%d.wav" % i)
            args = ["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out, "synth"]
            args += [str(a) for a in layer["synth"]]
            args += [str(e) for e in layer.get("effects", [])]
            if layer.get("delay"):
                args += ["pad", str(layer["delay"]), "0"]
            if "gain" in layer:
                args += ["gain", str(layer["gain"])]
            run(args, mp3_path)
            parts.append(out)
        mixed = parts[0]
        if len(parts) > 1:
            mixed = os.path.join(tmp, "mix.wav")
            run(["sox", "-R", "-m"] + parts + [mixed], mp3_path)
        post = [str(e) for e in recipe.get("post", [])] + ["norm", str(recipe.get("norm", -1))]
        _encode(mixed, mp3_path, kbps, post)


# --- music -------------------------------------------------------------------------------------

_NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
            "m7": (0, 3, 7, 10), "sus4": (0, 5, 7), "add9": (0, 4, 7, 14)}


def note_number(name):
    """'C4' -> 60, 'F#5' -> 78."""
    if len(name) < 2 or name[0] not in _NOTE:
        raise ToolError("bad note %r" % name)
    n = _NOTE[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        n += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return n + 12 * (int(rest) + 1)


def chord_notes(name, octave):
    root = name[0]
    rest = name[1:]
    acc = ""
    while rest and rest[0] in "#b":
        acc += rest[0]
        rest = rest[1:]
    if rest not in _QUALITY:
        raise ToolError("bad chord %r" % name)
    base = note_number(root + acc + str(octave))
    return [base + i for i in _QUALITY[rest]]


def _freq(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


_TABLE_SIZE = 4096
_SINE = [math.sin(2 * math.pi * i / _TABLE_SIZE) for i in range(_TABLE_SIZE)]

# Instruments: (harmonic amplitudes, attack s, decay time constant s)
_INSTRUMENTS = {
    "bell": ((1.0, 0.0, 0.35, 0.0, 0.12), 0.004, 0.45),
    "pluck": ((1.0, 0.5, 0.25, 0.12), 0.003, 0.22),
    "flute": ((1.0, 0.18, 0.06), 0.04, 1.5),
    "bass": ((1.0, 0.45, 0.15), 0.01, 0.5),
    "pad": ((1.0, 0.3), 0.25, 4.0),
    "marimba": ((1.0, 0.0, 0.0, 0.3), 0.002, 0.25),
}


class _Mix:
    def __init__(self, seconds):
        self.length = int(seconds * RATE)
        self.buf = array.array("f", bytes(4 * self.length))

    def tone(self, start_s, dur_s, freq, instrument, gain):
        harmonics, attack, decay = _INSTRUMENTS[instrument]
        n = int(dur_s * RATE)
        start = int(start_s * RATE)
        release = min(int(0.06 * RATE), n)
        steps = [freq * (h + 1) * _TABLE_SIZE / RATE for h in range(len(harmonics))]
        phases = [0.0] * len(harmonics)
        att = max(1, int(attack * RATE))
        k = math.exp(-1.0 / (decay * RATE))
        env = 1.0
        buf, length, table = self.buf, self.length, _SINE
        for i in range(n):
            s = 0.0
            for h, amp in enumerate(harmonics):
                if amp:
                    s += amp * table[int(phases[h]) & (_TABLE_SIZE - 1)]
                phases[h] += steps[h]
            a = env * (i / att if i < att else 1.0)
            if i > n - release:
                a *= (n - i) / release
            env *= k
            # Loops wrap: a note held past the end sounds again at the start.
            buf[(start + i) % length] += s * a * gain

    def noise(self, start_s, dur_s, gain, rng, lowpass=0.3):
        n = int(dur_s * RATE)
        start = int(start_s * RATE)
        prev = 0.0
        for i in range(n):
            prev += lowpass * (rng.uniform(-1, 1) - prev)
            self.buf[(start + i) % self.length] += prev * gain * (1 - i / n) ** 3

    def kick(self, start_s, gain):
        n = int(0.18 * RATE)
        start = int(start_s * RATE)
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = 50 + 90 * math.exp(-t * 30)
            phase += f * _TABLE_SIZE / RATE
            self.buf[(start + i) % self.length] += _SINE[int(phase) & (_TABLE_SIZE - 1)] * gain * math.exp(-t * 18)

    def write(self, path):
        peak = max(1e-6, max(abs(v) for v in self.buf))
        scale = 0.7 * 32767 / peak  # music sits under voices and effects
        pcm = array.array("h", (int(v * scale) for v in self.buf))
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())


def _parse_melody(text):
    notes = []
    for token in text.split():
        name, _, beats = token.partition(":")
        notes.append((None if name == "r" else note_number(name), float(beats or 1)))
    return notes


def music(track, mp3_path, kbps=48):
    """track: {"bpm", "beats", "chords": [per bar], "bars", "melody": "E5:1 r:1 ...",
    "lead", "arp", "bass", "drums", "seed"}. The loop is bars x beats long."""
    bpm = float(track["bpm"])
    beat = 60.0 / bpm
    beats_per_bar = int(track.get("beats", 4))
    bars = int(track["bars"])
    chords = track["chords"]
    seconds = bars * beats_per_bar * beat
    mix = _Mix(seconds)
    rng = random.Random(track.get("seed", 1))
    lead = track.get("lead", "bell")
    t = 0.0
    for n, beats in _parse_melody(track["melody"]):
        if n is not None:
            mix.tone(t, beats * beat * 0.95, _freq(n), lead, 0.32)
        t += beats * beat
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        start = bar * beats_per_bar * beat
        if track.get("pad", True):
            for n in chord_notes(chord, 4):
                mix.tone(start, beats_per_bar * beat, _freq(n), "pad", 0.06)
        arp = track.get("arp")
        if arp:
            tones = chord_notes(chord, 4)
            step = beat / 2
            for i in range(beats_per_bar * 2):
                mix.tone(start + i * step, step * 1.5, _freq(tones[i % len(tones)] + 12 * (i // len(tones) % 2)),
                         arp, 0.11)
        bass = chord_notes(chord, 2)[0]
        for b in range(beats_per_bar):
            if track.get("bass", "beat") == "beat" or b % 2 == 0:
                mix.tone(start + b * beat, beat * 0.9, _freq(bass + (7 if b % 4 == 2 else 0)), "bass", 0.22)
        if track.get("drums", True):
            for b in range(beats_per_bar):
                if b % 2 == 0:
                    mix.kick(start + b * beat, 0.35)
                mix.noise(start + (b + 0.5) * beat, 0.05, 0.09, rng)
    if t > seconds + 1e-6:
        raise ToolError("%s: melody (%.1f s) is longer than the loop (%.1f s)" % (mp3_path, t, seconds))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "loop.wav")
        mix.write(wav)
        _encode(wav, mp3_path, kbps)
