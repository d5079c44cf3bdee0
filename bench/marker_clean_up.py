#!/usr/bin/env python3
"""`mapweave marker` on drawings whose graphics the clean-up of a marker merges or unites, counted at a size and at
twice and four times that size.

Work is counted in instructions under callgrind. A step that costs the square of the number of graphics shows as a
ratio near 4 between one size and the next; the aim is near 2. Usage: marker_clean_up.py MAPWEAVE [WORD], where
WORD picks the kinds whose name holds it.
"""
import random
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from emf_marker import metafile, one_colour, record

POLYLINE, SELECTOBJECT, CREATEPEN = 4, 37, 38
SIDE = 3900  # pixels of the metafiles' pictures
WORDS = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore "


def pen(handle, colour):
    return [record(CREATEPEN, handle, 0, 1, 0, colour), record(SELECTOBJECT, handle)]


def lines(count, first=0):
    for i in range(first, first + count):
        x, y = (7 * i) % SIDE, (13 * i) % SIDE
        yield record(POLYLINE, x, y, x + 50, y + 30, 2, x, y, x + 50, y + 30)


def lines_after_one(count):
    """One line in one pen, then lines in another: each line joins the last graphic, which is then compared with
    the one before it."""
    return metafile([*pen(1, 0x0000FF), *lines(1), *pen(2, 0xFF0000), *lines(count, 1)])


def lines_after_lines(count):
    """As many lines in one pen, then in another: the graphic before the growing one is as large as it."""
    return metafile([*pen(1, 0x0000FF), *lines(count), *pen(2, 0xFF0000), *lines(count, count)])


def shapes_of_one_colour(count):
    """Filled shapes of one brush and no pen, all united into one area."""
    return metafile(list(one_colour(count, random.Random(1).randrange)))


def text_svg(characters, attributes, width=None):
    """A text of repeated words, in lines of 100 characters."""
    text = words(characters)
    rows = [text[i:i + 100] for i in range(0, len(text), 100)]
    spans = "".join(f'<tspan x="0" y="{20 * (i + 1)}">{row}</tspan>' for i, row in enumerate(rows))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width or 700}" height="{20 * len(rows) + 20}">'
            f'<text font-family="DejaVu Sans" font-size="14" {attributes}>{spans}</text></svg>\n').encode()


def stroked_text(characters):
    """A text whose stroke and fill are one colour: each glyph's outline joins the area of those before it."""
    return text_svg(characters, 'fill="#204080" stroke="#204080" stroke-width="0.5"')


def decorated_text(characters):
    """A text with three lines through it in each line of text, united with its glyphs."""
    return text_svg(characters, 'fill="#204080" text-decoration="overline underline line-through"')


def stroked_in_another_colour(characters):
    """A text stroked in another colour than its fill: each glyph is drawn twice, and nothing is united."""
    return text_svg(characters, 'fill="#204080" stroke="#C02020" stroke-width="0.5"')


def rotated_text(characters):
    """A text with one rotation for each character."""
    rotate = " ".join(str(i % 360) for i in range(characters))
    return one_line(characters, f'fill="#204080" rotate="{rotate}"', height=700, x=10, y=20)


def words(characters):
    """The repeated words, cut to `characters` characters."""
    return (WORDS * (characters // len(WORDS) + 1))[:characters]


def one_line(characters, attributes, height=100, x=0, y=50):
    """A text of repeated words on one line, laid out as one run."""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="700" height="{height}"><text x="{x}" y="{y}" '
            f'font-family="DejaVu Sans" font-size="14" {attributes}>{words(characters)}</text></svg>\n').encode()


def decorated_line(characters):
    """Three lines through every glyph of one line, which join them all to one outline when they are united."""
    return one_line(characters, 'fill="#204080" text-decoration="overline underline line-through"')


def stroked_line(characters):
    """One line of text stroked in another colour than its fill: two graphics for each glyph."""
    return one_line(characters, 'fill="#204080" stroke="#C02020"')


def bars(count):
    """Bars of one colour laid across each other, each way: each crossing bounds a hole of their union."""
    side = 2 * count
    rects = "".join(f'<rect y="{2 * i}" width="{side}" height="1"/><rect x="{2 * i}" width="1" height="{side}"/>'
                    for i in range(count))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{side}" height="{side}"><g fill="#208040">{rects}'
            f'</g></svg>\n').encode()


# (generator, suffix, size N): each is counted at N, 2N and 4N.
KINDS = [
    (lines_after_one, ".emf", 2_000),
    (lines_after_lines, ".emf", 1_000),
    (shapes_of_one_colour, ".emf", 2_000),
    (stroked_text, ".svg", 1_000),
    (decorated_text, ".svg", 1_000),
    (stroked_in_another_colour, ".svg", 1_000),
    (rotated_text, ".svg", 1_000),
]


def instructions(mapweave, picture, out):
    """The instructions of one run and its status."""
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", mapweave, "marker",
                          picture, "--out", out], capture_output=True, text=True)
    counted = re.search(r"Collected : (\d+)", run.stderr)
    return (int(counted.group(1)) if counted else None), run.returncode


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(f"usage: {sys.argv[0]} MAPWEAVE [WORD]")
    mapweave, only = sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else ""
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        for generate, suffix, size in KINDS:
            if only not in generate.__name__:
                continue
            counts = []
            for n in (size, 2 * size, 4 * size):
                picture = folder / f"{generate.__name__}-{n}{suffix}"
                picture.write_bytes(generate(n))
                counted, status = instructions(mapweave, picture, folder / "out.json")
                counts.append(f"{n:,} ({picture.stat().st_size / 1e3:.0f} KB): {counted or 0:,} instructions"
                              f"{'' if status == 0 else f', status {status}'}")
            print(f"{generate.__name__}: " + "; ".join(counts), flush=True)


if __name__ == "__main__":
    main()
