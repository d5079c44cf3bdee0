#!/usr/bin/env python3
"""`mapweave marker` on a folder of small metafiles, as a user converts a folder of symbols, against emf2svg-conv.

The pictures (CORPUS of them, the same in each run) hold text, bitmaps, pens and brushes, paths and shapes, a few
to some dozens of records each. Time is the processor time of each file, summed and its median; instructions
are counted under callgrind on one file in each SAMPLE, of each kind in turn. The aims are at most the peer's total
and median time and 1.5 times its memory, and no file over 3 times its time.
"""
import random
import statistics
import struct
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from support.measure import Aim, aimed, cost, instructions, multiple, program

CORPUS = 300
SAMPLE = 10  # one file in each SAMPLE is also counted in instructions, of each kind in turn
WORKERS = 4
AIM = Aim(time=1.0, memory=1.5)  # of emf2svg-conv, in total and at the median
WORST_AIM = 3  # the most time one file may take, as a multiple of the peer's
SIDE = 200  # pixels

HEADER, POLYBEZIERTO16, POLYGON16, POLYLINE16, END = 1, 88, 86, 87, 14
SETBKMODE, SETPOLYFILLMODE, SETTEXTALIGN, SETTEXTCOLOR, MOVETOEX = 18, 19, 22, 24, 27
SAVEDC, RESTOREDC, SETWORLDTRANSFORM, SELECTOBJECT, CREATEPEN, CREATEBRUSH, DELETEOBJECT = 33, 34, 35, 37, 38, 39, 40
ELLIPSE, RECTANGLE, ROUNDRECT, ARC, CHORD, PIE, LINETO = 42, 43, 44, 45, 46, 47, 54
BEGINPATH, ENDPATH, CLOSEFIGURE, FILLPATH, STROKEANDFILLPATH, STROKEPATH = 59, 60, 61, 62, 63, 64
STRETCHDIBITS, EXTCREATEFONT, EXTTEXTOUTW, EXTCREATEPEN = 81, 82, 84, 95
HANDLES = 4
FACES = ("Liberation Sans", "Liberation Serif", "DejaVu Sans", "DejaVu Sans Mono")
WORDS = ("North", "Harbour", "Pier 7", "Lock", "Ferry", "Buoy", "Wreck", "Depth 12 m", "Anchorage", "Light")


def record(kind, *fields):
    """A record of 32-bit fields: integers, or floats where a field is one."""
    body = b"".join(struct.pack("<f" if isinstance(field, float) else "<i", field) for field in fields)
    return struct.pack("<ii", kind, 8 + len(body)) + body


def metafile(records):
    records = [*records, record(END, 0, 16, 20)]
    body = b"".join(records)
    millimetres = SIDE // 4
    sizes = (SIDE, SIDE, millimetres, millimetres, 0, 0, 0, millimetres * 1000, millimetres * 1000)
    return record(HEADER, 0, 0, SIDE - 1, SIDE - 1, 0, 0, millimetres * 100, millimetres * 100, 0x464D4520, 0x10000,
                  108 + len(body), len(records) + 1, HANDLES, 0, 0, 0, *sizes) + body


def text16(text):
    """UTF-16 in 32-bit fields, padded with a zero."""
    data = text.encode("utf-16-le")
    data += b"\0" * (-len(data) % 4)
    return struct.unpack(f"<{len(data) // 4}i", data)


def box(pick, most=80):
    x, y = pick(SIDE - most), pick(SIDE - most)
    return x, y, x + 4 + pick(most - 4), y + 4 + pick(most - 4)


def colour(pick):
    return pick(1 << 24)


def pen(pick, index=1):
    if pick(2):
        return record(CREATEPEN, index, pick(5), 1 + pick(6), 0, colour(pick))
    # geometric, with a cap, a join and perhaps a dash
    style = 0x10000 | pick(3) << 8 | pick(3) << 12 | pick(4)
    return record(EXTCREATEPEN, index, 0, 0, 0, 0, style, 1 + pick(8), 0, colour(pick), 0, 0)


def brush(pick, index=2):
    hatched = pick(4) == 0
    return record(CREATEBRUSH, index, 2 if hatched else 0, colour(pick), pick(6) if hatched else 0)


def outlined(pick):
    """A pen and a brush selected, as a drawing starts."""
    return [pen(pick), record(SELECTOBJECT, 1), brush(pick), record(SELECTOBJECT, 2)]


def shape(pick):
    corners = box(pick)
    x0, y0, x1, y1 = corners
    kind = pick(7)
    if kind == 0:
        return record(RECTANGLE, *corners)
    if kind == 1:
        return record(ELLIPSE, *corners)
    if kind == 2:
        return record(ROUNDRECT, *corners, 4 + pick(12), 4 + pick(12))
    if kind in (3, 4, 5):
        return record((ARC, CHORD, PIE)[kind - 3], *corners, x0, y0 + pick(y1 - y0), x1, y0 + pick(y1 - y0))
    points = [(x0 + pick(x1 - x0 + 1), y0 + pick(y1 - y0 + 1)) for _ in range(3 + pick(8))]
    return record(POLYGON16, *corners, len(points), *(struct.unpack("<i", struct.pack("<hh", *p))[0] for p in points))


def pens_and_brushes(pick):
    for _ in range(2 + pick(12)):
        yield from outlined(pick)
        yield shape(pick)
        yield from (record(DELETEOBJECT, 1), record(DELETEOBJECT, 2))


def shorts(points):
    return (struct.unpack("<i", struct.pack("<hh", *point))[0] for point in points)


def paths(pick):
    yield from outlined(pick)
    yield record(SETPOLYFILLMODE, 1 + pick(2))
    for _ in range(1 + pick(4)):
        yield record(BEGINPATH)
        for _ in range(1 + pick(3)):
            x0, y0, x1, y1 = box(pick, 120)
            yield record(MOVETOEX, x0, y0)
            for _ in range(1 + pick(4)):
                if pick(2):
                    yield record(LINETO, x0 + pick(x1 - x0), y0 + pick(y1 - y0))
                else:
                    points = [(x0 + pick(x1 - x0), y0 + pick(y1 - y0)) for _ in range(3)]
                    yield record(POLYBEZIERTO16, x0, y0, x1, y1, 3, *shorts(points))
            if pick(3):
                yield record(CLOSEFIGURE)
        yield record(ENDPATH)
        yield record((FILLPATH, STROKEPATH, STROKEANDFILLPATH)[pick(3)], 0, 0, SIDE, SIDE)


def font(pick, index=3):
    face = list(text16(FACES[pick(len(FACES))]))
    face += [0] * (16 - len(face))
    escapement = (0, 0, 0, 900, 450)[pick(5)]
    weight = (400, 700)[pick(2)]
    return record(EXTCREATEFONT, index, -(8 + pick(24)), 0, escapement, escapement, weight, pick(2), 0, *face)


def text(pick):
    yield font(pick)
    yield record(SELECTOBJECT, 3)
    yield record(SETBKMODE, 1)
    for _ in range(1 + pick(4)):
        yield record(SETTEXTCOLOR, colour(pick))
        yield record(SETTEXTALIGN, (0, 6, 24, 2)[pick(4)])
        words = " ".join(WORDS[pick(len(WORDS))] for _ in range(1 + pick(3)))
        x, y = pick(SIDE - 60), 20 + pick(SIDE - 40)
        yield record(EXTTEXTOUTW, 0, 0, SIDE, SIDE, 1, 0.0, 0.0, x, y, len(words), 76, 0, 0, 0, SIDE, SIDE, 0,
                     *text16(words))


def bitmap(pick):
    """A 24-bit bitmap stretched onto the page."""
    width, height = 2 + pick(14), 2 + pick(14)
    stride = (3 * width + 3) // 4 * 4
    pixels = bytes(pick(256) for _ in range(stride * height))
    info = (40, width, height, 24 << 16 | 1, 0, len(pixels), 0, 0, 0, 0)
    x0, y0, x1, y1 = box(pick, 100)
    fields = (0, 0, SIDE, SIDE, x0, y0, 0, 0, width, height, 80, 40, 120, len(pixels), 0, 0x00CC0020, x1 - x0, y1 - y0)
    return record(STRETCHDIBITS, *fields, *info) + pixels


def with_size(data):
    """A record whose size field covers what was appended to it."""
    return data[:4] + struct.pack("<i", len(data)) + data[8:]


def bitmaps(pick):
    for _ in range(1 + pick(3)):
        yield with_size(bitmap(pick))


def mixed(pick):
    """A symbol of all kinds, some of it in a turned and saved state."""
    yield from pens_and_brushes(pick)
    yield record(SAVEDC)
    yield record(SETWORLDTRANSFORM, 0.8660254, 0.5, -0.5, 0.8660254, float(pick(60)), float(pick(60)))
    yield from paths(pick)
    yield record(RESTOREDC, -1)
    yield from text(pick)
    if pick(2):
        yield with_size(bitmap(pick))


KINDS = (pens_and_brushes, paths, text, bitmaps, mixed)


def corpus(folder):
    """Writes the pictures and gives their paths."""
    files = []
    for number in range(CORPUS):
        pick = random.Random(number).randrange
        kind = KINDS[number % len(KINDS)]
        path = Path(folder, f"{number:03}-{kind.__name__}.emf")
        path.write_bytes(metafile(kind(pick)))
        files.append(path)
    return files


def main():
    mapweave = program()
    with tempfile.TemporaryDirectory() as name:
        files = corpus(name)
        out = Path(name, "out")
        ours = [cost(mapweave, "marker", path, "--out", out.with_suffix(".json")) for path in files]
        theirs = [cost("emf2svg-conv", "-i", path, "-o", out.with_suffix(".svg")) for path in files]
        # The kinds take turns, so every tenth file would be of one kind: each tenth is moved on by one more.
        sampled = [files[start + n % len(KINDS)] for n, start in enumerate(range(0, len(files), SAMPLE))]
        with ThreadPoolExecutor(WORKERS) as pool:
            our_work = list(pool.map(lambda path: instructions(mapweave, "marker", path, "--out",
                                                               Path(name, f"{path.stem}.json")), sampled))
            their_work = list(pool.map(lambda path: instructions("emf2svg-conv", "-i", path, "-o",
                                                                 Path(name, f"{path.stem}.svg")), sampled))
    seconds = [run.seconds for run in ours], [run.seconds for run in theirs]
    medians = [statistics.median(side) * 1e3 for side in seconds]  # milliseconds
    memory = [run.megabytes for run in ours], [run.megabytes for run in theirs]
    worst = max(zip(files, *seconds), key=lambda row: row[1] / max(row[2], 1e-6))
    worst_ratio = worst[1] / max(worst[2], 1e-6)
    print(f"EMF corpus of {len(files)} small files: in total {sum(seconds[0]):.2f} s against "
          f"{sum(seconds[1]):.2f} s, {multiple(sum(seconds[0]), sum(seconds[1]), AIM.time, ' the time')}; "
          f"median {medians[0]:.1f} ms against {medians[1]:.1f} ms, {multiple(*medians, AIM.time, ' the time')}; "
          f"median memory {statistics.median(memory[0]):.1f} MB against {statistics.median(memory[1]):.1f} MB, "
          f"{multiple(statistics.median(memory[0]), statistics.median(memory[1]), AIM.memory, ' the memory')}; "
          f"slowest against the peer {worst[0].name}, "
          f"{aimed(f'{worst_ratio:.2f} x', f'{WORST_AIM} x', worst_ratio <= WORST_AIM)}")
    print(f"EMF corpus, instructions of {len(sampled)} files: in total {sum(our_work) / 1e6:.1f} M against "
          f"{sum(their_work) / 1e6:.1f} M, {multiple(sum(our_work), sum(their_work))}; median "
          f"{statistics.median(our_work) / 1e6:.1f} M against {statistics.median(their_work) / 1e6:.1f} M, "
          f"{multiple(statistics.median(our_work), statistics.median(their_work))}")


if __name__ == "__main__":
    main()
