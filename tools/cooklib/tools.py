"""Running the command-line tools the cooker drives. Always argument lists, never a shell."""

import shutil
import subprocess


class ToolError(RuntimeError):
    pass


REQUIRED = ("rsvg-convert", "espeak-ng", "sox")


def check_tools():
    missing = [t for t in REQUIRED if shutil.which(t) is None]
    if missing:
        raise ToolError("missing tools: %s (run scripts/setup)" % ", ".join(missing))


def run(args, what):
    try:
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    except (OSError, subprocess.TimeoutExpired) as e:
        raise ToolError("%s: %s failed to run: %s" % (what, args[0], e))
    if proc.returncode != 0:
        raise ToolError("%s: %s exited with %d: %s" % (what, args[0], proc.returncode,
                                                        proc.stderr.decode(errors="replace").strip()[:400]))
    return proc.stdout


def svg_to_png(svg_path, png_path, width=None, height=None):
    args = ["rsvg-convert", "--format", "png"]
    if width:
        args += ["--width", str(int(width))]
    if height:
        args += ["--height", str(int(height))]
    args += ["--output", png_path, svg_path]
    run(args, svg_path)


def svg_text_to_png(svg_text, png_path, what):
    args = ["rsvg-convert", "--format", "png", "--output", png_path]
    try:
        proc = subprocess.run(args, input=svg_text.encode("utf-8"), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)
    except (OSError, subprocess.TimeoutExpired) as e:
        raise ToolError("%s: rsvg-convert failed to run: %s" % (what, e))
    if proc.returncode != 0:
        raise ToolError("%s: rsvg-convert exited with %d: %s" % (what, proc.returncode,
                                                                  proc.stderr.decode(errors="replace")[:400]))
