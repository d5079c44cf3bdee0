#!/usr/bin/env python3
"""What every command pays before it does any work: `mapweave --help`, and a marker of ten shapes against
emf2svg-conv on the same picture, where nearly all of both is starting the program."""
import random
import tempfile
from pathlib import Path

from emf_marker import coloured, metafile
from support.measure import compared, cost, program


def main():
    mapweave = program()
    usage = cost(mapweave, "--help")
    print(f"Start, mapweave --help: {usage.seconds:.3f} s and {usage.megabytes:.1f} MB")
    with tempfile.TemporaryDirectory() as name:
        emf, out = Path(name, "ten.emf"), Path(name, "out")
        emf.write_bytes(metafile(coloured(10, random.Random(1).randrange)))
        ours = cost(mapweave, "marker", emf, "--out", out)
        theirs = cost("emf2svg-conv", "-i", emf, "-o", out)
        print(f"EMF of ten shapes: {compared(ours, theirs)} of emf2svg-conv")


if __name__ == "__main__":
    main()
