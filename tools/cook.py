#!/usr/bin/env python3
"""Cooks the game's resources from assets/ into a resources folder.

    python3 tools/cook.py --out build/resources [--jobs N] [--force] [--contact-sheet FILE]

Only work whose sources, parameters or cooking code changed is redone (the manifest in the
output folder remembers a hash per output). Exits non-zero when any source failed to cook.
"""

import argparse
import json
import os
import sys
import time
from concurrent.futures import ProcessPoolExecutor

# The cooker runs from the source tree; keep Python's bytecode caches out of it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cooklib import collect, contact, jobs, preview, tools  # noqa: E402

MANIFEST = ".cook-manifest.json"


def _read_manifest(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        return data if isinstance(data, dict) else {}
    except (OSError, ValueError):
        return {}


def main(argv=None):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="resources folder to write")
    ap.add_argument("--assets", default=os.path.join(root, "assets"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--force", action="store_true", help="cook everything again")
    ap.add_argument("--contact-sheet", help="PNG of every cooked picture (default: next to --out)")
    ap.add_argument("--stamp", help="file touched after a successful cook")
    args = ap.parse_args(argv)

    started = time.monotonic()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    try:
        tools.check_tools()
        all_jobs = collect.collect(args.assets)
    except (tools.ToolError, collect.SourceError, KeyError) as e:
        print("cook: %s" % e, file=sys.stderr)
        return 1

    manifest_path = os.path.join(out, MANIFEST)
    old = {} if args.force else _read_manifest(manifest_path)
    new = {}
    todo = []
    for job in all_jobs:
        key = jobs.job_key(job)
        done = all(old.get(rel) == key and os.path.exists(os.path.join(out, rel)) for rel in job[1])
        for rel in job[1]:
            new[rel] = key
        if not done:
            todo.append(job)

    errors = []
    if todo:
        workers = max(1, min(args.jobs, len(todo)))
        # The slow jobs (music, skeleton pages) go first so they overlap the many small ones.
        order = {"music": 0, "skeleton": 1, "bmfont": 1}
        todo.sort(key=lambda j: order.get(j[0], 2))
        with ProcessPoolExecutor(max_workers=workers) as pool:
            for outputs, err in pool.map(jobs.run_job, todo, [out] * len(todo), chunksize=1):
                if err:
                    errors.append(err)
                    for rel in outputs:
                        new.pop(rel, None)

    # Outputs whose source went away are removed, so the resources never hold stale files.
    for rel in old:
        if rel not in new and not any(rel in j[1] for j in all_jobs):
            path = os.path.join(out, rel)
            if os.path.exists(path):
                os.remove(path)
    with open(manifest_path + ".part", "w", encoding="utf-8") as f:
        json.dump(new, f, indent=0, sort_keys=True)
    os.replace(manifest_path + ".part", manifest_path)

    sheet = args.contact_sheet or os.path.join(os.path.dirname(out), "contact-sheet.png")
    pictures = sorted(rel for rel in new if rel.endswith(".png"))
    previews_dir = os.path.join(os.path.dirname(os.path.abspath(sheet)), "layout-previews")
    if todo or not os.path.exists(sheet) or not os.path.isdir(previews_dir):
        try:
            layouts = sorted(rel for rel in new if rel.startswith("game/json/") and rel.endswith(".json"))
            previews, missing = preview.write_previews(out, layouts, previews_dir)
            atlases = sorted(rel for rel in new if rel.endswith(".atlas"))
            previews += preview.write_skeleton_previews(out, atlases, previews_dir)
            errors += ["layout names a missing picture: %s" % m for m in missing]
            contact.write_sheet(out, pictures, sheet, previews)
        except (tools.ToolError, OSError, ValueError, KeyError) as e:
            errors.append("contact sheet: %s" % e)

    for err in errors:
        print("cook: error: %s" % err, file=sys.stderr)
    cooked = sum(len(j[1]) for j in todo)
    total = sum(len(j[1]) for j in all_jobs)
    print("cook: %d outputs, %d cooked, %d up to date, %d failed in %.1f s -> %s" % (
        total, cooked, total - cooked, len(errors), time.monotonic() - started, out))
    if errors:
        return 1
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d\n" % len(new))
    return 0


if __name__ == "__main__":
    sys.exit(main())
