#!/usr/bin/env python3
"""Converts the same pictures with two builds of `mapweave`, draws both markers and counts those that differ visibly.

A change that may reorder, restart or merge the rings of a marker should draw every picture as before. The pictures
are the documents of `svg_cases/`, the icons that `svg_icons.py` samples and the drawings of `svg_paths.py` and
`emf_marker.py`. Each build's `marker2svg` draws its own markers.
"""
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import emf_marker
import svg_paths
from support.pictures import TOLERATED, differing_pixels
from svg_icons import sampled_icons

WORKERS = 4


def drawing(mapweave, picture, marker):
    """The marker of the picture drawn as SVG, or the reason there is none."""
    run = subprocess.run([mapweave, "marker", picture, "--out", marker], capture_output=True, timeout=600)
    if run.returncode != 0:
        return f"status {run.returncode}"
    return subprocess.run([mapweave.with_name("marker2svg")], input=marker.read_bytes(), capture_output=True,
                          check=True).stdout


def difference(builds, picture):
    """How the drawings of the two builds differ: None where they are alike."""
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        before, after = (drawing(build, picture, folder / f"{i}.json") for i, build in enumerate(builds))
        if isinstance(before, str) or isinstance(after, str):
            return None if before == after else f"{before if isinstance(before, str) else 'drawn'} before, " \
                                                f"{after if isinstance(after, str) else 'drawn'} after"
        pixels = differing_pixels(before, after, folder)
        return None if pixels <= TOLERATED else f"{pixels:.0f} pixels differ"


def bench_pictures(folder):
    """The drawings that the benchmarks time, of the size that they time."""
    for outline in svg_paths.OUTLINES:
        path = folder / f"paths-{outline.__name__}.svg"
        path.write_text("".join(svg_paths.document(svg_paths.PATHS, outline)))
        yield path
    for kind in (emf_marker.coloured, emf_marker.one_colour, emf_marker.grouped):
        path = folder / f"shapes-{kind.__name__}.emf"
        path.write_bytes(emf_marker.metafile(kind(emf_marker.SHAPES, random.Random(1).randrange)))
        yield path


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} MAPWEAVE_BEFORE MAPWEAVE_AFTER")
    builds = [Path(argument).resolve() for argument in sys.argv[1:]]
    cases = sorted(Path(__file__).with_name("svg_cases").glob("*.svg"))
    with tempfile.TemporaryDirectory() as name:
        groups = {"SVG cases": cases, "icons": sampled_icons(), "bench pictures": list(bench_pictures(Path(name)))}
        with ThreadPoolExecutor(WORKERS) as pool:
            for group, pictures in groups.items():
                differences = list(pool.map(lambda picture: difference(builds, picture), pictures))
                for picture, reason in zip(pictures, differences):
                    if reason:
                        print(f"{picture.name}: {reason}")
                alike = differences.count(None)
                print(f"{group}: {alike} of {len(pictures)} drawn alike")


if __name__ == "__main__":
    main()
