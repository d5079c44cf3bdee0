#!/usr/bin/env python3
"""Converts each small SVG document of `svg_cases/`, draws the marker, and compares it with `rsvg-convert` of the source.

Each document shows one feature that the README does not exclude. A case matches when its conversion succeeds without
a message and the two drawings differ in few pixels. The aim is that 80% of the cases match. CASES names another folder.
"""
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from support.measure import program
from support.pictures import TOLERATED, differing_pixels

WORKERS = 4


def failure(mapweave, case):
    """Why the case does not match, or None when it does."""
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        marker = folder / "marker.json"
        run = subprocess.run([mapweave, "marker", case, "--out", marker], capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            return f"status {run.returncode}: {run.stderr.strip()}"
        if run.stderr:
            return f"reported: {run.stderr.strip()}"
        drawn = subprocess.run([mapweave.with_name("marker2svg")], input=marker.read_bytes(), capture_output=True)
        if drawn.returncode != 0:
            return f"marker2svg: {drawn.stderr.decode(errors='replace').strip()}"
        difference = differing_pixels(case.read_bytes(), drawn.stdout, folder)
        return None if difference <= TOLERATED else f"{difference:.0f} pixels differ"


def main():
    mapweave = Path(program()).resolve()
    cases = sorted(Path(os.environ.get("CASES", Path(__file__).with_name("svg_cases"))).glob("*.svg"))
    if not cases:
        sys.exit("no SVG cases found")
    with ThreadPoolExecutor(WORKERS) as pool:
        failures = list(pool.map(lambda case: failure(mapweave, case), cases))
    for case, reason in zip(cases, failures):
        if reason:
            print(f"{case.stem}: {reason}")
    matching = failures.count(None)
    print(f"SVG cases: {matching} of {len(cases)} match ({100 * matching / len(cases):.0f}%)")


if __name__ == "__main__":
    main()
