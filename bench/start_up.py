#!/usr/bin/env python3
"""What every command pays before it does any work: `mapweave --help` and `--version`, and markers of one
rectangle, of an EMF against emf2svg-conv and of an SVG document against `rsvg-convert -f svg`, where nearly all
of each run is starting the program; of one line of text in an installed family, which adds finding its font; of
one line in Arial, which is not installed, whose substitute the whole font configuration chooses, with its answer
kept from the run before and with nothing kept (in a cache folder of the benchmark's own); and a marker of ten
shapes against emf2svg-conv. Each row gives the
processor time and memory, and the instructions counted under callgrind.

The aim is the peers' time and instructions for the one rectangle and for `--version`.
"""
import os
import random
import tempfile
from pathlib import Path

from emf_corpus import (EXTCREATEFONT, EXTTEXTOUTW, RECTANGLE, SELECTOBJECT, SETBKMODE, SIDE, metafile as small_metafile,
                        record, text, text16)
from emf_marker import coloured, metafile
from support.measure import Aim, compared, cost, instructions, multiple, program

AIM = Aim(time=1.0)  # of the peer
SVG_RECTANGLE = ('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">'
                 '<rect x="10" y="10" width="80" height="80" fill="#336699"/></svg>')


def one_text(face):
    """A metafile of one line of text in the family `face`."""
    name = list(text16(face))
    name += [0] * (16 - len(name))
    words = "North Harbour"
    return small_metafile([record(EXTCREATEFONT, 3, -20, 0, 0, 0, 400, 0, 0, *name), record(SELECTOBJECT, 3),
                           record(SETBKMODE, 1),
                           record(EXTTEXTOUTW, 0, 0, SIDE, SIDE, 1, 0.0, 0.0, 20, 100, len(words), 76, 0, 0, 0, SIDE,
                                  SIDE, 0, *text16(words))])


def row(label, ours, theirs, peer):
    """Time and memory of both, and their instructions."""
    ours_cost, theirs_cost = cost(*ours), cost(*theirs)
    milliseconds = ours_cost.seconds * 1e3, theirs_cost.seconds * 1e3
    counted = instructions(*ours), instructions(*theirs)
    print(f"{label}: {milliseconds[0]:.1f} ms and {ours_cost.megabytes:.1f} MB against {peer}'s {milliseconds[1]:.1f} ms "
          f"and {theirs_cost.megabytes:.1f} MB, {multiple(*milliseconds, AIM.time, ' the time')}; "
          f"{counted[0] / 1e6:.1f} M instructions against {counted[1] / 1e6:.1f} M, "
          f"{multiple(*counted, AIM.time, ' the instructions')}")


def main():
    mapweave = program()
    usage = cost(mapweave, "--help")
    print(f"Start, mapweave --help: {usage.seconds:.3f} s and {usage.megabytes:.1f} MB")
    row("Start, --version", (mapweave, "--version"), ("emf2svg-conv", "--version"), "emf2svg-conv --version")
    row("Start, --version", (mapweave, "--version"), ("rsvg-convert", "--version"), "rsvg-convert --version")
    with tempfile.TemporaryDirectory() as name:
        emf, svg, out = Path(name, "one.emf"), Path(name, "one.svg"), Path(name, "out")
        emf.write_bytes(small_metafile([record(RECTANGLE, 10, 10, 90, 90)]))
        svg.write_text(SVG_RECTANGLE)
        row("EMF of one rectangle", (mapweave, "marker", emf, "--out", out), ("emf2svg-conv", "-i", emf, "-o", out),
            "emf2svg-conv")
        words = Path(name, "text.emf")
        words.write_bytes(small_metafile(text(random.Random(3).randrange)))
        row("EMF of one text", (mapweave, "marker", words, "--out", out), ("emf2svg-conv", "-i", words, "-o", out),
            "emf2svg-conv")
        missing = Path(name, "arial.emf")
        missing.write_bytes(one_text("Arial"))
        settings = Path(name, "settings.json")
        settings.write_text('{"HKEY_CURRENT_USER\\\\Software\\\\OLVAN\\\\Mapweave": {"KeepFontAnswers": 0}}')
        os.environ["XDG_CACHE_HOME"] = str(Path(name, "cache"))
        row("EMF of one text in Arial, not installed, its font kept", (mapweave, "marker", missing, "--out", out),
            ("emf2svg-conv", "-i", missing, "-o", out), "emf2svg-conv")
        os.environ["MAPWEAVE_REGISTRY"] = str(settings)
        row("EMF of one text in Arial, not installed, nothing kept", (mapweave, "marker", missing, "--out", out),
            ("emf2svg-conv", "-i", missing, "-o", out), "emf2svg-conv")
        del os.environ["MAPWEAVE_REGISTRY"], os.environ["XDG_CACHE_HOME"]
        row("SVG of one rectangle", (mapweave, "marker", svg, "--out", out),
            ("rsvg-convert", "-f", "svg", "-o", out, svg), "rsvg-convert")
        ten = Path(name, "ten.emf")
        ten.write_bytes(metafile(coloured(10, random.Random(1).randrange)))
        ours = cost(mapweave, "marker", ten, "--out", out)
        theirs = cost("emf2svg-conv", "-i", ten, "-o", out)
        print(f"EMF of ten shapes: {compared(ours, theirs)} of emf2svg-conv")


if __name__ == "__main__":
    main()
