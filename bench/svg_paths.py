#!/usr/bin/env python3
"""`mapweave marker` on an SVG document of many filled and stroked curved paths, against `rsvg-convert -f svg`.

The aims, below, are a fifth of its time for round paths, three tenths for tangled ones, half for crossed thin
strokes and its time for paths of eight straight sides on a smaller picture, no more memory for 20,000 paths, and
twice the time for twice the paths.
"""
import math
import random
import tempfile
from pathlib import Path

from support.measure import Aim, compared, cost, multiple, program

PATHS = 20_000
SIDE = 2000  # pixels
CURVES = 5


def rounded(pick):
    """Points that go round a centre, so the outline does not cross itself."""
    angles = (2 * math.pi * i / (3 * CURVES) for i in range(3 * CURVES))
    return [(radius * math.cos(angle), radius * math.sin(angle)) for angle in angles for radius in [pick(12, 20)]]


def tangled(pick):
    """The outline crosses itself, so the area of its fill has to be worked out."""
    return [(pick(-20, 20), pick(-20, 20)) for _ in range(3 * CURVES)]


def crossed(pick):
    """Two curves that cross each other, drawn with a thin stroke."""
    return [(pick(-20, 20), pick(-20, 20)) for _ in range(3 * 2)]


def pointed(pick):
    """Eight points joined by straight lines, which mostly cross each other."""
    return [(pick(-20, 20), pick(-20, 20)) for _ in range(8)]


OUTLINES = (rounded, tangled, crossed, pointed)
STROKES = {rounded: 1.5, tangled: 1.5, crossed: 0.5, pointed: 1.5}  # pixels
SIDES = {pointed: 1000}  # pixels, where not SIDE
STRAIGHT = {pointed}  # joined by lines, not curves
AIMS = {rounded: Aim(time=0.2, memory=1), tangled: Aim(time=0.3, memory=1), crossed: Aim(time=0.5, memory=1),
        pointed: Aim(time=1, memory=1)}
TWICE_AIM = 2  # the time for twice the paths, as a multiple of the time for PATHS


def document(count, outline):
    generator = random.Random(1)
    side = SIDES.get(outline, SIDE)
    yield f'<svg xmlns="http://www.w3.org/2000/svg" width="{side}" height="{side}">\n'
    for _ in range(count):
        x, y = generator.uniform(20, side - 20), generator.uniform(20, side - 20)
        first, *others = (f"{x + dx:.2f},{y + dy:.2f}" for dx, dy in outline(generator.uniform))
        fill, stroke = generator.randrange(1 << 24), generator.randrange(1 << 24)
        paint = f'fill="#{fill:06x}" stroke="#{stroke:06x}" stroke-width="{STROKES[outline]}"'
        sides = f'L{" ".join(others)}' if outline in STRAIGHT else f'C{" ".join(others)} {first}'
        yield f'<path d="M{first}{sides}z" {paint}/>\n'
    yield "</svg>\n"


def main():
    mapweave = program()
    with tempfile.TemporaryDirectory() as name:
        svg, out = Path(name, "paths.svg"), Path(name, "out")
        for outline in OUTLINES:
            svg.write_text("".join(document(2 * PATHS, outline)))
            double = cost(mapweave, "marker", svg, "--out", out)
            svg.write_text("".join(document(PATHS, outline)))
            ours = cost(mapweave, "marker", svg, "--out", out)
            theirs = cost("rsvg-convert", "-f", "svg", "-o", out, svg)
            print(f"SVG, {outline.__name__}: {compared(ours, theirs, AIMS[outline])} of rsvg-convert; "
                  f"twice the paths take {multiple(double.seconds, ours.seconds, TWICE_AIM, ' the time')}")


if __name__ == "__main__":
    main()
