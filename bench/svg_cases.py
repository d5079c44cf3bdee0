#!/usr/bin/env python3
"""Converts each small SVG document of `svg_cases/`, draws the marker, and compares it with `rsvg-convert` of the source.

Each document shows one feature that the README does not exclude. A case matches when its conversion succeeds without
a message and the two drawings differ in few pixels; the rate of the drawings alone, message or not, follows it. The
aim (AIM) is that 80% of the cases match. CASES names another folder.

Where `rsvg-convert` departs from the standard, `reference/` holds a document of the same name that draws what the
standard asks for in terms that `rsvg-convert` draws rightly, and the case is compared with that.
"""
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from support.measure import aimed, program
from support.pictures import TOLERATED, differing_pixels

WORKERS = 4
AIM = 80  # per cent of the cases that match, at least


def failures(mapweave, case):
    """What the conversion reported, and how its drawing differs from the source; None for each that is fine."""
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        marker = folder / "marker.json"
        run = subprocess.run([mapweave, "marker", case, "--out", marker], capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            return None, f"status {run.returncode}: {run.stderr.strip()}"
        reported = f"reported: {run.stderr.strip()}" if run.stderr else None
        drawn = subprocess.run([mapweave.with_name("marker2svg")], input=marker.read_bytes(), capture_output=True)
        if drawn.returncode != 0:
            return reported, f"marker2svg: {drawn.stderr.decode(errors='replace').strip()}"
        reference = case.parent / "reference" / case.name
        expected = (reference if reference.exists() else case).read_bytes()
        difference = differing_pixels(expected, drawn.stdout, folder)
        return reported, None if difference <= TOLERATED else f"{difference:.0f} pixels differ"


def rate(matching, total):
    percent = 100 * matching / total
    return f"{matching} of {total} match ({aimed(f'{percent:.0f}%', f'at least {AIM}%', percent >= AIM)})"


def main():
    mapweave = Path(program()).resolve()
    cases = sorted(Path(os.environ.get("CASES", Path(__file__).with_name("svg_cases"))).glob("*.svg"))
    if not cases:
        sys.exit("no SVG cases found")
    with ThreadPoolExecutor(WORKERS) as pool:
        results = list(pool.map(lambda case: failures(mapweave, case), cases))
    for case, reasons in zip(cases, results):
        if any(reasons):
            print(f"{case.stem}: {'; '.join(reason for reason in reasons if reason)}")
    drawn_alike = sum(drawing is None for _, drawing in results)
    print(f"SVG cases: {rate(results.count((None, None)), len(cases))}, drawn alike "
          f"{rate(drawn_alike, len(cases))}")

if __name__ == "__main__":
    main()
