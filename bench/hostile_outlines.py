#!/usr/bin/env python3
"""`mapweave marker` on outlines made to be costly to clean up: combs, stacks of curves and crossed combs.

Each drawing is converted at its size and at twice its size. The aim is a small cost for a small file, and at most
about 2.5 times the time for twice the outline (TWICE_AIM). A drawing of which every path is too tangled to draw is
refused, with status 1, and that is shown beside its cost.
"""
import struct
import sys
import tempfile
from pathlib import Path

import support.measure as measure
from emf_marker import metafile, record
from support.measure import cost, multiple, program

TEETH = 40_000
TWICE_AIM = 2.5  # the time for twice the outline, as a multiple of the time for the outline
REFUSED = 1  # the status of `mapweave marker` for a picture of which nothing can be drawn

POLYGON, SETPOLYFILLMODE, SELECTOBJECT, CREATEBRUSH = 3, 19, 37, 39
BEGINPATH, ENDPATH, FILLPATH, MOVETOEX, POLYBEZIERTO16 = 59, 60, 62, 27, 88
NULL_PEN, WINDING = -0x7FFFFFF8, 2


def comb_points(teeth):
    """A comb standing on its back: nothing crosses, but a line across it meets every tooth."""
    points = [(0, 0)]
    for tooth in range(teeth):
        x = 2 * tooth
        points += [(x, 100), (x + 1, 100), (x + 1, 2), (x + 2, 2)]
    return points + [(2 * teeth, 0)]


def comb_svg(teeth):
    steps = "".join("v100h1v-98h1" for _ in range(teeth))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{2 * teeth}" height="100">'
            f'<path d="M0,100{steps}V100z" fill="#204080"/></svg>\n').encode()


def crossed_svg(teeth, paths=1):
    """Two combs in one path, the teeth of one lying across those of the other: every tooth crosses every
    other one, and each crossing cuts a hole."""
    side = 2 * teeth + 2
    upright = "".join(f"V{side}h1V2h1" for _ in range(teeth))
    lying = "".join(f"H{side}v1H2v1" for _ in range(teeth))
    path = f'<path d="M0,0{upright}V0zM0,0{lying}H0z" fill="#204080"/>\n'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{side}" height="{side}">\n'
            f'{path * paths}</svg>\n').encode()


def filled(*records):
    brush = (record(SELECTOBJECT, NULL_PEN), record(CREATEBRUSH, 2, 0, 0x2040C0, 0), record(SELECTOBJECT, 2))
    return metafile([*brush, record(SETPOLYFILLMODE, WINDING), *records])


def comb_emf(teeth):
    points = comb_points(teeth)
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return filled(record(POLYGON, min(xs), min(ys), max(xs), max(ys), len(points), *sum(points, ())))


def stacked_emf(curves):
    """Arches of one path stacked inside each other, each one rising from the end of the one before: nothing
    crosses but the line that closes the path."""
    step = 12_000 / curves
    points, start = [], 0
    for arch in range(curves):
        inset = round((arch + 1) * step)
        end = inset if arch % 2 else 30_000 - inset
        top = 24_000 - round(arch * step * 1.5)
        inwards = 1 if end < start else -1
        points += [(start - inwards * round(step), top), (end + inwards * round(step), top), (end, arch + 1)]
        start = end
    body = struct.pack(f"<4iI{2 * len(points)}h", 0, 0, 30_000, 24_000, len(points), *sum(points, ()))
    path = struct.pack("<2I", POLYBEZIERTO16, 8 + len(body)) + body
    return filled(record(BEGINPATH), record(MOVETOEX, 0, 0), path, record(ENDPATH), record(FILLPATH, 0, 0, 600, 600))


DRAWINGS = {
    "comb.svg": lambda scale: comb_svg(TEETH * scale),
    "comb.emf": lambda scale: comb_emf(TEETH // 2 * scale),
    "stacked.emf": lambda scale: stacked_emf(4_000 * scale),
    "crossed.svg": lambda scale: crossed_svg(90 * scale),
    "crossed_many.svg": lambda scale: crossed_svg(45, 1_000 * scale),
}


def ended(run):
    return f"refused (status {run.status})" if run.status == REFUSED else f"status {run.status}"


def main():
    mapweave = program()
    measure.RUNS = 1  # a slow run takes minutes, and one shows it
    with tempfile.TemporaryDirectory() as name:
        out = Path(name, "out.json")
        for drawing, make in DRAWINGS.items():
            source = Path(name, drawing)
            results = []
            for scale in (1, 2):
                source.write_bytes(make(scale))
                results.append((source.stat().st_size,
                                cost(mapweave, "marker", source, "--out", out, ending=(0, REFUSED))))
            (size, once), (_, twice) = results
            # A run that ends otherwise did other work, and its time is no measure of the aim.
            aim = TWICE_AIM if twice.status == once.status else None
            twice_time = multiple(twice.seconds, once.seconds, aim, " the time")
            print(f"{drawing} ({size / 1000:.0f} KB): {once.seconds:.2f} s, {once.megabytes:.0f} MB, {ended(once)}; "
                  f"twice the outline takes {twice_time}, {ended(twice)}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
