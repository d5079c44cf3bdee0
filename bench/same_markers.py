#!/usr/bin/env python3
"""Converts every picture with two builds of `mapweave` and counts the markers whose bytes differ.

A change meant to make a conversion cheaper should change no output byte. The pictures are every EMF and SVG file of
the repository (examples, test fixtures, the SVG cases, the seeds of the fuzz targets), the icons that `svg_icons.py`
samples, and the drawings that the benchmarks make, at the size that they time them. The messages and the status of
each run are compared too.
"""
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import emf_marker
import hostile_outlines
import marker_clean_up
import svg_paths
from svg_icons import sampled_icons

WORKERS = 4
REPOSITORY = Path(__file__).resolve().parent.parent
SUFFIXES = {".emf", ".svg", ".svgz"}


def repository_pictures():
    skipped = {"build", "build-sanitize", ".git"}
    return sorted(path for path in REPOSITORY.rglob("*") if path.suffix.lower() in SUFFIXES and path.is_file()
                  and not skipped & set(path.relative_to(REPOSITORY).parts))


def bench_pictures(folder):
    for outline in svg_paths.OUTLINES:
        path = folder / f"paths-{outline.__name__}.svg"
        path.write_text("".join(svg_paths.document(svg_paths.PATHS, outline)))
        yield path
    for kind in (emf_marker.coloured, emf_marker.one_colour, emf_marker.grouped):
        path = folder / f"shapes-{kind.__name__}.emf"
        path.write_bytes(emf_marker.metafile(kind(emf_marker.SHAPES, random.Random(1).randrange)))
        yield path
    for name, drawing in hostile_outlines.DRAWINGS.items():
        path = folder / f"outline-{name}"
        path.write_bytes(drawing(1))
        yield path
    for generate, suffix, size in marker_clean_up.KINDS:
        path = folder / f"clean-up-{generate.__name__}{suffix}"
        path.write_bytes(generate(size))
        yield path


def converted(mapweave, picture, marker):
    run = subprocess.run([mapweave, "marker", picture, "--out", marker], capture_output=True, timeout=900)
    # The messages name the input, which is the same file for both builds.
    return run.returncode, run.stderr, marker.read_bytes() if marker.exists() else b""


def difference(builds, picture):
    """How the two builds' conversions differ: None where they are the same."""
    with tempfile.TemporaryDirectory() as name:
        before, after = (converted(build, picture, Path(name, f"{i}.json")) for i, build in enumerate(builds))
    if before[0] != after[0]:
        return f"status {before[0]} before, {after[0]} after"
    if before[1] != after[1]:
        return "other messages"
    return None if before[2] == after[2] else "other bytes"


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} MAPWEAVE_BEFORE MAPWEAVE_AFTER")
    builds = sys.argv[1:]
    with tempfile.TemporaryDirectory() as name:
        groups = {"repository pictures": repository_pictures(), "icons": sampled_icons(),
                  "bench pictures": list(bench_pictures(Path(name)))}
        differing = 0
        with ThreadPoolExecutor(WORKERS) as pool:
            for group, pictures in groups.items():
                differences = list(pool.map(lambda picture: difference(builds, picture), pictures))
                for picture, reason in zip(pictures, differences):
                    if reason:
                        print(f"{picture}: {reason}")
                differing += len(pictures) - differences.count(None)
                print(f"{group}: {differences.count(None)} of {len(pictures)} the same", flush=True)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
