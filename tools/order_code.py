#!/usr/bin/env python3
"""Writes the order in which the program's functions are laid out, the code that commands run first.

usage: order_code.py BUILD_FOLDER OUTPUT

The kernel maps a program's code into a process 64 KB at a time around each page that it runs, so a command that
runs a thousand small functions spread over 5 MB of code holds most of that code in memory. The build gives each
function a section of its own, and links the program with the sections that OUTPUT (standin/host/cli/UsedCode.ld)
names at the start of its code, in its order (cmake/UsedCodeFirst.cmake): those that every command below runs
first, then those that fewer do. This runs each command of a build under callgrind, finds the functions that it
ran in the link map beside the program, and names their sections. A function that is not named is placed after
them, so a list that is out of date costs memory, never a result; run this again after large changes to the code.
"""
import bisect
import random
import re
import subprocess
import sys
import tempfile
from collections import defaultdict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "bench"))
import emf_corpus  # noqa: E402

EXAMPLES = Path(__file__).resolve().parent.parent / "examples"
INPUT_SECTION = re.compile(r" (\.text\S*)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S.*)?$")
PLACE = re.compile(r"\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S.*$")


def sections(link_map):
    """The start, end and name of each code section that the link map places, in the order of their addresses."""
    found, name = [], None
    for line in link_map.read_text(errors="replace").splitlines():
        section = INPUT_SECTION.match(line)
        if section:
            name = section[1]
            if section[2]:
                found.append((int(section[2], 16), int(section[2], 16) + int(section[3], 16), name))
                name = None
            continue
        place = PLACE.match(line)
        if name and place:
            found.append((int(place[1], 16), int(place[1], 16) + int(place[2], 16), name))
        name = None
    return sorted(entry for entry in found if entry[1] > entry[0])


def run_addresses(program, arguments, folder):
    """The addresses of the program's own instructions that one command runs."""
    output = Path(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=yes", "--compress-pos=no", "--compress-strings=no",
                    f"--callgrind-out-file={output}", program, *map(str, arguments)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    addresses, own = set(), False
    for line in output.read_text(errors="replace").splitlines():
        if line.startswith("ob="):
            own = line[3:].strip() == str(program)
        elif own and line.startswith("0x"):
            addresses.add(int(line.split()[0], 16))
    output.unlink()
    if not addresses:
        sys.exit(f"callgrind saw nothing of {program} {' '.join(map(str, arguments))}")
    return addresses


def commands(folder):
    """What the program is asked to do: starting, a small marker of each kind of metafile and an SVG one."""
    yield ["--version"]
    yield ["--help"]
    for number, kind in enumerate(emf_corpus.KINDS):
        path = Path(folder, f"{kind.__name__}.emf")
        path.write_bytes(emf_corpus.metafile(kind(random.Random(number).randrange)))
        yield ["marker", path, "--out", Path(folder, "out.json")]
    yield ["marker", EXAMPLES / "lighthouse.emf", "--out", Path(folder, "out.json")]
    yield ["marker", EXAMPLES / "buoy.svg", "--out", Path(folder, "out.json")]


def main(build, output):
    program = Path(build, "bin", "mapweave").resolve()
    placed = sections(Path(build, "bin", "mapweave.map"))
    starts = [start for start, _, _ in placed]
    runs = defaultdict(set)  # section name -> the commands that ran it
    first = {}  # section name -> its place in the program as linked
    with tempfile.TemporaryDirectory() as folder:
        for number, arguments in enumerate(commands(folder)):
            for address in run_addresses(program, arguments, folder):
                index = bisect.bisect_right(starts, address) - 1
                if index < 0 or address >= placed[index][1]:
                    continue
                name = placed[index][2]
                runs[name].add(number)
                first.setdefault(name, placed[index][0])
    names = sorted(runs, key=lambda name: (-len(runs[name]), first[name]))
    lines = ["/* The code that commands run, placed first in the program's code: written by tools/order_code.py. */",
             *(f"*({name})" for name in names)]
    Path(output).write_text("\n".join(lines) + "\n")
    print(f"{len(names)} sections of {len(placed)} named in {output}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    main(*sys.argv[1:])
