#!/usr/bin/env python3
"""`mapweave marker` on metafiles of many shapes, against emf2svg-conv.

The aims, below, are half its time and twice its memory for 20,000 shapes, and twice the time for twice the shapes.
"""
import random
import struct
import tempfile
from pathlib import Path

from support.measure import Aim, compared, cost, multiple, program

SHAPES = 20_000
AIM = Aim(time=0.5, memory=2)  # of emf2svg-conv
TWICE_AIM = 2  # the time for twice the shapes, as a multiple of the time for SHAPES
SIDE = 4000  # pixels

POLYGON, END, SAVEDC, RESTOREDC, SELECTOBJECT, CREATEPEN, CREATEBRUSH, DELETEOBJECT = 3, 14, 33, 34, 37, 38, 39, 40
ELLIPSE, RECTANGLE = 42, 43
NULL_PEN = -0x7FFFFFF8


def record(kind, *fields):
    return struct.pack(f"<{len(fields) + 2}i", kind, 4 * len(fields) + 8, *fields)


def metafile(records):
    records = [*records, record(END, 0, 16, 20)]
    body = b"".join(records)
    millimetres = SIDE // 4
    bounds, frame = (0, 0, SIDE - 1, SIDE - 1), (0, 0, millimetres * 100, millimetres * 100)
    handles = 3
    sizes = (SIDE, SIDE, millimetres, millimetres, 0, 0, 0, millimetres * 1000, millimetres * 1000)
    return record(1, *bounds, *frame, 0x464D4520, 0x10000, 108 + len(body), len(records) + 1, handles, 0, 0, 0, *sizes) + body


def shape(pick, across=SIDE, down=SIDE):
    """A rectangle, ellipse or pentagon of 8 to 40 pixels a side, somewhere in the top left `across` x `down`."""
    x, y, width, height = pick(across - 40), pick(down - 40), 8 + pick(32), 8 + pick(32)
    box = (x, y, x + width, y + height)
    corners = (x, y, x + width, y + 3, x + width - 4, y + height, x + width // 2, y + height // 2, x + 2, y + height)
    return (record(RECTANGLE, *box), record(ELLIPSE, *box), record(POLYGON, *box, 5, *corners))[pick(3)]


def coloured(count, pick):
    """Each outlined shape has a brush of its own, so that none merge."""
    yield from (record(CREATEPEN, 1, 0, 2, 0, 0x202020), record(SELECTOBJECT, 1))
    for _ in range(count):
        yield from (record(CREATEBRUSH, 2, 0, pick(1 << 24), 0), record(SELECTOBJECT, 2), shape(pick))
        yield record(DELETEOBJECT, 2)


def one_colour(count, pick):
    """All shapes merge into one polygon."""
    yield from (record(SELECTOBJECT, NULL_PEN), record(CREATEBRUSH, 2, 0, 0x2040C0, 0), record(SELECTOBJECT, 2))
    yield from (shape(pick) for _ in range(count))


def grouped(count, pick):
    """Each shape becomes a nested marker."""
    for _ in range(count):
        yield from (record(SAVEDC), shape(pick), record(RESTOREDC, -1))


def main():
    mapweave = program()
    with tempfile.TemporaryDirectory() as name:
        emf, out = Path(name, "shapes.emf"), Path(name, "out")
        for drawing in (coloured, one_colour, grouped):
            emf.write_bytes(metafile(drawing(2 * SHAPES, random.Random(1).randrange)))
            double = cost(mapweave, "marker", emf, "--out", out).seconds
            emf.write_bytes(metafile(drawing(SHAPES, random.Random(1).randrange)))
            ours = cost(mapweave, "marker", emf, "--out", out)
            theirs = cost("emf2svg-conv", "-i", emf, "-o", out)
            print(f"EMF, {drawing.__name__} ({emf.stat().st_size / 1e6:.1f} MB): {compared(ours, theirs, AIM)} of "
                  f"emf2svg-conv; twice the shapes take {multiple(double, ours.seconds, TWICE_AIM, ' the time')}")


if __name__ == "__main__":
    main()
