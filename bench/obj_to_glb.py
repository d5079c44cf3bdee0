#!/usr/bin/env python3
"""`mapweave glb` on an OBJ file with normals and texture points, against `assimp export`.

The aim, below, is three tenths of its time and no more memory for 500,000 triangles.
"""
import math
import random
import tempfile
from pathlib import Path

from support.measure import Aim, compared, cost, program

CELLS = 500  # along each side; a cell is two triangles
AIM = Aim(time=0.3, memory=1)  # of assimp


def hills():
    for y in range(CELLS + 1):
        for x in range(CELLS + 1):
            normal = (-math.cos(x / 9) / 9, math.sin(y / 7) / 7, 1)
            yield f"v {x} {y} {math.sin(x / 9) + math.cos(y / 7):.6f}\n"
            yield f"vt {x / CELLS:.6f} {y / CELLS:.6f}\n"
            yield "vn " + " ".join(f"{n / math.hypot(*normal):.6f}" for n in normal) + "\n"
    for y in range(CELLS):
        for x in range(CELLS):
            near = y * (CELLS + 1) + x + 1
            far = near + CELLS + 1
            for corners in ((near, near + 1, far + 1), (near, far + 1, far)):
                yield "f " + " ".join(f"{i}/{i}/{i}" for i in corners) + "\n"


def comb(corners, turn):
    """An OBJ model of one face: a comb of upright teeth, 4 corners a tooth, counter-clockwise about +Z, turned by the angle."""
    points = [(0, -1)]
    for tooth in range(max(1, (corners - 2) // 4)):
        points += [(2 * tooth, 0), (2 * tooth, 10), (2 * tooth + 1, 10), (2 * tooth + 1, 1)]
    points.append((points[-1][0] + 1, -1))
    cos, sin = math.cos(turn), math.sin(turn)
    vertices = "".join(f"v {x * cos - y * sin!r} {x * sin + y * cos!r} 0\n" for x, y in reversed(points))
    return vertices + "f " + " ".join(str(i + 1) for i in range(len(points))) + "\n"


def star(corners):
    """An OBJ model of one face: a star whose corners lie at random distances from its centre."""
    radii = random.Random(1)
    points = [(2 * math.pi * i / corners, 0.5 + radii.random() / 2) for i in range(corners)]
    vertices = "".join(f"v {r * math.cos(a)!r} {r * math.sin(a)!r} 0\n" for a, r in points)
    return vertices + "f " + " ".join(str(i + 1) for i in range(corners)) + "\n"


def tangles(count):
    """An OBJ model of faces of a few to some tens of corners at random, most of them crossing themselves."""
    place = random.Random(2)
    vertices, faces = [], []
    for _ in range(count):
        first = len(vertices) + 1
        corners = place.randrange(4, 40)
        vertices += [f"v {place.random()!r} {place.random()!r} {place.random() / 100!r}\n" for _ in range(corners)]
        faces.append("f " + " ".join(str(first + i) for i in range(corners)) + "\n")
    return "".join(vertices + faces)


def main():
    mapweave = program()
    with tempfile.TemporaryDirectory() as name:
        obj, out = Path(name, "hills.obj"), Path(name, "out.glb")
        # Without a texture the texture points would not be exported.
        Path(name, "grass.png").write_bytes((Path(__file__).parent.parent / "examples/beacon.png").read_bytes())
        Path(name, "hills.mtl").write_text("newmtl grass\nKd 1 1 1\nmap_Kd grass.png\n")
        with obj.open("w") as file:
            file.write("mtllib hills.mtl\nusemtl grass\n")
            file.writelines(hills())
        ours = cost(mapweave, "glb", obj, "--out", out)
        theirs = cost("assimp", "export", obj, out, "-fglb2")
        print(f"OBJ to GLB: {compared(ours, theirs, AIM)} of assimp")


if __name__ == "__main__":
    main()
