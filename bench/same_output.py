#!/usr/bin/env python3
"""Runs two builds of `mapweave` on the same inputs and counts the runs whose output differs in any byte.

A change that should only make the program quicker or smaller must leave every output as it was: the files
written, the status and what is said on standard error. The inputs are every example, the test documents and
fuzz seeds, the documents of `svg_cases/`, the icons that `svg_icons.py` samples and the drawings and documents
that the benchmarks time, through every command that reads them.
"""
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import document_layers
import emf_corpus
import emf_marker
import marker_clean_up
import obj_to_glb
import svg_paths
from svg_icons import sampled_icons

WORKERS = 4
ROOT = Path(__file__).resolve().parent.parent
PLACES = [ROOT / "examples", ROOT / "tests", ROOT / "fuzz" / "seeds"]
DOCUMENTS = {".pld", ".tgk", ".rvk", ".mirel", ".qorb", ".ustd"}
IMAGES = {".png", ".jpg", ".gif", ".bmp", ".tiff"}
SERVICES = ROOT / "fuzz" / "seeds" / "webmap" / "services.json"


def found(*suffixes):
    return sorted(path for place in PLACES for path in place.rglob("*") if path.suffix in suffixes)


def bench_inputs(folder):
    """The drawings and documents that the benchmarks time, of the sizes that they time."""
    for outline in svg_paths.OUTLINES:
        path = folder / f"paths-{outline.__name__}.svg"
        path.write_text("".join(svg_paths.document(svg_paths.PATHS, outline)))
        yield "marker", path
    for kind in (emf_marker.coloured, emf_marker.one_colour, emf_marker.grouped):
        path = folder / f"shapes-{kind.__name__}.emf"
        path.write_bytes(emf_marker.metafile(kind(emf_marker.SHAPES, random.Random(1).randrange)))
        yield "marker", path
    for generate, suffix, size in marker_clean_up.KINDS:
        path = folder / f"clean-up-{generate.__name__}{suffix}"
        path.write_bytes(generate(size))
        yield "marker", path
    corpus = folder / "corpus"
    corpus.mkdir()
    yield from (("marker", path) for path in emf_corpus.corpus(corpus))
    hills = folder / "hills.obj"
    hills.write_text("".join(obj_to_glb.hills()))
    yield "glb", hills
    # Faces that the tessellator cuts, of the shapes that cost it most, at sizes that were cut before.
    for name, model in [("tangles", obj_to_glb.tangles(500)), ("comb", obj_to_glb.comb(2_002, 0)),
                        ("comb-turned", obj_to_glb.comb(2_002, 0.01)), ("comb-back", obj_to_glb.comb(2_002, -0.01)),
                        ("star", obj_to_glb.star(2_000))]:
        path = folder / f"{name}.obj"
        path.write_text(model)
        yield "glb", path
    document = folder / f"atlas{document_layers.FEW}.pld"
    with document.open("w") as file:
        document_layers.write_document(file, document_layers.FEW)
    yield "convert", document


def runs(folder):
    """Each run as the command, its inputs and its options but the output."""
    pictures = [*found(".svg", ".emf"), *sorted((ROOT / "bench" / "svg_cases").rglob("*.svg")), *sampled_icons()]
    yield from (("marker", [path], []) for path in pictures)
    yield from (("convert", [path], []) for path in found(*DOCUMENTS))
    webmaps = [path for path in found(".json") if path.parent.name == "webmap" or path.name == "webmap.json"]
    yield from (("object", [path], []) for path in found(".json") if path not in webmaps)
    models = found(".obj")
    yield from (("glb", [path], []) for path in models)
    yield "glb", [path for path in models if path.parent.name == "examples"], []
    yield from (("describe", [path], []) for path in found(".glb"))
    yield from (("webmap", [path], []) for path in webmaps)
    yield "webmap", [ROOT / "examples" / "webmap.json"], ["--services", SERVICES]
    yield from (("thumbnail", [path], []) for path in found(*IMAGES))
    yield from ((command, [path], []) for command, path in bench_inputs(folder))


OUTPUTS = {"marker": "out.json", "convert": "out", "object": "out.json", "glb": "out.glb", "describe": "out.json",
           "webmap": "out.pld", "thumbnail": "out.png"}


def outcome(mapweave, run, folder):
    """What one build makes of one run: its status, its messages and the files that it writes, in `folder`."""
    command, inputs, options = run
    process = subprocess.run([mapweave, command, *map(str, inputs), "--out", OUTPUTS[command], *map(str, options)],
                             cwd=folder, capture_output=True, timeout=900)
    return process.returncode, process.stdout, process.stderr


# Identities made afresh in each run, as text, as UTF-16 text and as plain digits in names.
NARROW_GUID = rb"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}"
WIDE_GUID = rb"\{\0(?:[0-9A-F]\0){8}-\0(?:[0-9A-F]\0){4}-\0(?:[0-9A-F]\0){4}-\0(?:[0-9A-F]\0){4}-\0(?:[0-9A-F]\0){12}\}\0"
PLAIN_GUID = rb"(?<![0-9A-F])[0-9A-F]{32}(?![0-9A-F])"
GUIDS = re.compile(b"|".join((NARROW_GUID, WIDE_GUID, PLAIN_GUID)))


def contents(output):
    """The files in a folder, each by its place in it, with each identity numbered in the order it first comes."""
    numbers = {}
    numbered = lambda found: b"{GUID %d}" % numbers.setdefault(found.group(), len(numbers))
    files = sorted(path for path in output.rglob("*") if path.is_file())
    return [(str(path.relative_to(output)), GUIDS.sub(numbered, path.read_bytes())) for path in files]


UNSTEADY = "unsteady"


def outcomes(builds, run, work, places):
    """Runs each build in turn in `work`, since outputs may name where they lie, and moves what it wrote to its
    place. Gives the statuses and messages of each."""
    said = []
    for build, place in zip(builds, places):
        work.mkdir()
        said.append([outcome(build, run, work)])
        if run[0] == "webmap" and said[-1][0][0] == 0:
            # a map document's compound file holds fresh identities in binary, so it is compared by what it
            # holds, as the first build reads it
            said[-1].append(outcome(builds[0], ("convert", [work / OUTPUTS["webmap"]], []), work))
            (work / OUTPUTS["webmap"]).unlink()
        work.rename(place)
    return said


def difference(builds, run, index, folder):
    """How the two builds' outcomes differ: None where every byte is the same. Where they differ, the first build
    runs again: an output that differs between two runs of one build is compared only by status and messages,
    and said to be unsteady."""
    work = folder / str(index)
    places = [folder / f"{index}-{side}" for side in ("before", "after", "again")]
    try:
        before, after = outcomes(builds, run, work, places)
        if [said[0] for said in before] != [said[0] for said in after]:
            return f"status {before[0][0]} before, {after[0][0]} after"
        if before != after:
            return "other messages"
        if contents(places[0]) != contents(places[1]):
            again, = outcomes(builds[:1], run, work, places[2:])
            if contents(places[0]) != contents(places[2]):
                return UNSTEADY if again == before else "other messages in another run of one build"
            return "other output"
        return None
    finally:
        subprocess.run(["rm", "-rf", str(work), *map(str, places)], check=True)


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} MAPWEAVE_BEFORE MAPWEAVE_AFTER")
    builds = [str(Path(argument).resolve()) for argument in sys.argv[1:]]
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        inputs = folder / "inputs"
        inputs.mkdir()
        everything = list(runs(inputs))
        with ThreadPoolExecutor(WORKERS) as pool:
            differences = list(pool.map(lambda item: difference(builds, item[1], item[0], folder),
                                        enumerate(everything)))
    counts = {}
    for run, reason in zip(everything, differences):
        alike, unsteady, total = counts.get(run[0], (0, 0, 0))
        counts[run[0]] = (alike + (reason is None), unsteady + (reason == UNSTEADY), total + 1)
        if reason:
            print(f"{run[0]} {' '.join(path.name for path in run[1])}: {reason}")
    for command, (alike, unsteady, total) in counts.items():
        steady = f", {unsteady} that differ from run to run alike in status and messages" if unsteady else ""
        print(f"{command}: {alike} of {total} runs alike to the byte{steady}")
    alike, unsteady = differences.count(None), differences.count(UNSTEADY)
    print(f"in all: {alike} of {len(everything)} runs alike to the byte, {unsteady} unsteady, "
          f"{len(everything) - alike - unsteady} different")
    sys.exit(0 if alike + unsteady == len(everything) else 1)


if __name__ == "__main__":
    main()
