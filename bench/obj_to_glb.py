#!/usr/bin/env python3
"""`mapweave glb` on an OBJ file with normals and texture points, against `assimp export`.

The aim, below, is three tenths of its time and no more memory for 500,000 triangles. Then the time of one run on
each of the faces that cost the tessellator most, and whether it cut them or left them out: combs, a star, a spiral,
and squares with many holes, whose loops walk memory out of order.
"""
import json
import math
import random
import tempfile
from pathlib import Path

from support.measure import Aim, compared, cost, measured, program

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


def spiral(corners, per_turn=64):
    """An OBJ model of one face: a band three units wide that winds out from the centre, a turn every so many of
    its corners along each side."""
    out, back = [], []
    for i in range(corners // 2):
        turn = 2 * math.pi * i / per_turn
        out.append(((1 + turn) * math.cos(turn), (1 + turn) * math.sin(turn)))
        back.append(((turn - 2) * math.cos(turn), (turn - 2) * math.sin(turn)))
    points = out + back[::-1]
    return "".join(f"v {x!r} {y!r} 0\n" for x, y in points) + "f " + " ".join(
        str(i + 1) for i in range(len(points))) + "\n"


def holes(count):
    """A multipatch in its JSON form: a square with about that many square holes on a grid, every ring closed
    by its first point again."""
    side = max(1, math.isqrt(count))
    edge = 3 * side + 1
    points = [(0, 0), (edge, 0), (edge, edge), (0, edge), (0, 0)]
    parts = [{"$class": "MultiPatchPart", "Kind": 2}]
    for i in range(side * side):
        x, y = 3 * (i // side) + 1, 3 * (i % side) + 1
        parts.append({"$class": "MultiPatchPart", "Kind": 3, "FirstPoint": len(points)})
        points += [(x, y), (x, y + 1), (x + 1, y + 1), (x + 1, y), (x, y)]
    return json.dumps({"$class": "MultiPatch", "Points": [c for x, y in points for c in (x, y, 0)], "Parts": parts})


def costly_faces(mapweave, folder):
    models = [("comb of 20,002 corners with upright teeth", ".obj", comb(20_002, 0)),
              ("comb of 20,002 corners turned a hundredth of a radian", ".obj", comb(20_002, 0.01)),
              ("star of 20,000 corners at random radii", ".obj", star(20_000)),
              ("spiral of 80,000 corners", ".obj", spiral(80_000)),
              ("square with 7,921 holes", ".json", holes(8_000)),
              ("square with 15,876 holes", ".json", holes(16_000))]
    for title, suffix, model in models:
        source = Path(folder, "costly" + suffix)
        source.write_text(model)
        run = measured([mapweave, "glb", source, "--out", Path(folder, "costly.glb")], ending=(0, 1))
        print(f"{title} ({source.stat().st_size / 1024:.0f} KB): {run.seconds:.2f} s, {run.megabytes:.0f} MB, "
              f"{'cut' if run.status == 0 else 'left out'}")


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
        costly_faces(mapweave, name)


if __name__ == "__main__":
    main()
