#!/usr/bin/env python3
"""Draws the previews of the simple 3D marker styles and of layer files: light grey solids on a transparent ground.

usage: draw_previews.py resources/pictures/PNG
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIDE = 128
SMALLER_SIDES = {"101-layer-small": 16, "102-layer-large": 32}
SAMPLES = 3  # along each side of a pixel
ROUND = 48
TILT = math.radians(25)
LIGHT = (-0.45, 0.55, 0.70)


def turn(profile, sides):
    """The triangles of a profile of (radius, height) pairs turned about the upright axis."""

    def corner(radius, height, side):
        angle = 2 * math.pi * side / sides + math.pi / 2 + 0.3
        return radius * math.cos(angle), height, radius * math.sin(angle)

    for lower, upper in zip(profile, profile[1:]):
        for side in range(sides):
            yield corner(*lower, side), corner(*lower, side + 1), corner(*upper, side + 1)
            yield corner(*lower, side), corner(*upper, side + 1), corner(*upper, side)


def prism(radius, sides):
    return turn([(0, -0.5), (radius, -0.5), (radius, 0.5), (0, 0.5)], sides)


def pyramid(radius, sides):
    return turn([(0, -0.5), (radius, -0.5), (0, 0.65)], sides)


def sphere():
    angles = [math.pi * row / (ROUND // 2) for row in range(ROUND // 2 + 1)]
    return turn([(0.7 * math.sin(angle), -0.7 * math.cos(angle)) for angle in angles], ROUND)


def sphere_frame():
    for triangle in turn([(0.7, -0.07), (0.7, 0.07)], ROUND):
        yield triangle
        for heading in 0.6, 0.6 + math.pi / 2:
            cos, sin = math.cos(heading), math.sin(heading)
            yield [(x * cos - y * sin, z, x * sin + y * cos) for x, y, z in triangle]


def sheets():
    for height in -0.35, 0, 0.35:
        yield from turn([(0, height - 0.08), (0.75, height - 0.08), (0.75, height), (0, height)], 4)


SOLIDS = {
    "101-layer-small": sheets(),
    "102-layer-large": sheets(),
    "5010-cone": pyramid(0.55, ROUND),
    "5011-cube": prism(math.sqrt(0.5), 4),
    "5012-cylinder": prism(0.5, ROUND),
    "5013-diamond": turn([(0, -0.75), (0.65, 0), (0, 0.75)], 4),
    "5014-sphere": sphere(),
    "5015-sphere-frame": sphere_frame(),
    "5016-tetrahedron": pyramid(0.7, 3),
    "5029-hexagonal-prism": prism(0.55, 6),
}


def view(x, y, z):
    """Right, up and towards the eye."""
    return x, y * math.cos(TILT) - z * math.sin(TILT), y * math.sin(TILT) + z * math.cos(TILT)


def draw(triangles, side):
    """The depth and grey level of the nearest surface at each covered sample."""
    size, nearest = side * SAMPLES, {}
    for triangle in triangles:
        a, b, c = ([(0.5 + 0.62 * value) * size for value in view(*corner)] for corner in triangle)
        u, v = ([q - p for p, q in zip(a, end)] for end in (b, c))
        normal = u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]
        area = normal[2]
        if abs(area) < 1e-6:
            continue
        lit = sum(n * l for n, l in zip(normal, LIGHT)) / math.copysign(math.hypot(*normal), area)
        xs, ys, _ = zip(a, b, c)
        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                s = ((x - a[0]) * v[1] - (y - a[1]) * v[0]) / area
                t = ((y - a[1]) * u[0] - (x - a[0]) * u[1]) / area
                if min(s, t, 1 - s - t) >= -1e-9:
                    surface = a[2] + s * u[2] + t * v[2], 165 + 75 * lit
                    nearest[x, y] = max(surface, nearest.get((x, y), surface))
    return nearest


def png(nearest, side):
    rows = bytearray()
    for y in reversed(range(side)):
        rows.append(0)
        for x in range(side):
            places = [(x * SAMPLES + i, y * SAMPLES + j) for i in range(SAMPLES) for j in range(SAMPLES)]
            levels = [nearest[place][1] for place in places if place in nearest]
            rows += bytes([round(sum(levels) / max(len(levels), 1)), 255 * len(levels) // len(places)])

    def chunk(content):
        return struct.pack(">I", len(content) - 4) + content + struct.pack(">I", zlib.crc32(content))

    header = struct.pack(">IIBBBBB", side, side, 8, 4, 0, 0, 0)  # grey with alpha
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR" + header) + chunk(b"IDAT" + zlib.compress(rows, 9)) + chunk(b"IEND")


if __name__ == "__main__":
    for name, solid in SOLIDS.items():
        side = SMALLER_SIDES.get(name, SIDE)
        Path(sys.argv[1], f"{name}.png").write_bytes(png(draw(solid, side), side))
