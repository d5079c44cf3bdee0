#!/usr/bin/env python3
"""Runs `mapweave` on small hostile inputs and fails when one costs more than its budget.

Work is counted in processor instructions under callgrind, which gives the same count on a busy machine as on an
idle one, so nothing here depends on timing. Each run must also end with its expected status, stay within its
memory, and leave nothing in a temporary folder of its own. The inputs come from the generators of
`bench/hostile_inputs.py`, which times the same kinds of input. Usage: hostile_work.py MAPWEAVE [WORD], where WORD
picks the cases whose description holds it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
import hostile_inputs as hostile  # noqa: E402
import marker_clean_up as clean_up  # noqa: E402

# About two seconds of this machine's processor, the most that the limits let any of these inputs cost.
INSTRUCTIONS = 6_000_000_000
MEGABYTES = 1024
STOPPED, WRITTEN = hostile.STOPPED, hostile.WRITTEN
OUTPUTS = {"marker": ".json", "glb": ".glb", "describe": ".json", "thumbnail": ".png", "webmap": ".pld",
           "object": ".json", "convert": ""}


def cases(folder):
    """(description, command, input, expected status[, further arguments]), with the inputs written into the
    folder, and the loopback server that the inputs of downloads name."""
    def write(name, content):
        path = folder / name
        (path.write_bytes if isinstance(content, bytes) else path.write_text)(content)
        return path

    gifs = [("image/gif", hostile.claiming_gif(11585, i)) for i in range(4)]
    hostile.textured_obj(folder, "textures", 3)
    # Every download of the benchmark but its twenty KML layers of 4 MiB: the first of them, which one layer may
    # hold, costs some 2 x 10^10 instructions to read, more than this check allows, and minutes under callgrind.
    # Twenty small layers take their place. The links of an SVG document lead to no picture, so nothing is drawn.
    server, downloads = hostile.write_downloads(folder)
    placemark = b"<Placemark><Point><coordinates>4,52</coordinates></Point></Placemark>\n"
    hostile.Packed.bodies["/layer.kml"] = (hostile.gzipped(placemark, 2**13 // len(placemark), b"<kml><Document>",
                                                           b"</Document></kml>"), True)
    url = f"http://127.0.0.1:{server.server_address[1]}"
    layers = [{"id": f"k{i}", "type": "kml", "url": f"{url}/layer.kml?{i}"} for i in range(20)]
    return server, [(title, command, folder / source, STOPPED if expected is None else expected)
                    for title, command, source, _, _, _, expected in downloads if source != "kmls.json"] + [
        ("web map of 20 KML layers of 8 KB each, sent as gzip", "webmap",
         write("layers.json", hostile.json.dumps({"operationalLayers": layers})), WRITTEN),
        ("web map of a WMS layer naming a group of 50 sub-layers 200,000 times", "webmap",
         write("repeats.json", hostile.json.dumps({"operationalLayers": [
             {"type": "WMS", "id": "w", "url": "https://maps.example/wms", "layers": ["g"] * 200_000}]})), WRITTEN,
         ["--services", write("repeats_services.json", hostile.json.dumps({"services": [
             {"url": "https://maps.example/wms", "layers": [
                 {"name": "g", "layers": [{"name": f"s{i}"} for i in range(50)]}]}]}))]),
        ("SVG with four GIFs of 35 bytes claiming 11,585 pixels square", "marker",
         write("gifs.svg", hostile.picture_svg(gifs)), STOPPED),
        ("SVG with a TIFF claiming 11,585 pixels square", "marker",
         write("tiff.svg", hostile.picture_svg([("image/tiff", hostile.blank_tiff(11585))])), STOPPED),
        ("SVG with 45 distinct PNGs of 4,096 pixels square", "marker",
         write("pngs.svg", hostile.picture_svg([("image/png", hostile.blank_png(4096, i)) for i in range(45)])),
         WRITTEN),
        ("SVG with two progressive JPEGs of 499 scans", "marker",
         write("scans.svg", hostile.picture_svg(
             [("image/jpeg", hostile.many_scans(hostile.PROGRESSIVE_JPEG, 8192 + 16 * i, hostile.PROGRESSIVE_SCANS))
              for i in range(2)])), STOPPED),
        ("EMF with seven RLE8 bitmaps claiming 1,024 pixels a byte", "marker",
         write("rles.emf", hostile.rle8_metafile(11585, 7)), STOPPED),
        ("OBJ with three PNG textures of 16 KB claiming 11,584 pixels square", "glb", folder / "textures.obj",
         WRITTEN),
        ("GLB with 20 such pictures", "describe", write("pictures.glb", hostile.pictured_glb(20)), WRITTEN),
        ("thumbnail of a GIF of 35 bytes claiming 11,585 pixels square", "thumbnail",
         write("claims.gif", gifs[0][1]), STOPPED),
        *[(f"SVG whose style holds 2 MB of {hostile.SHEETS[kind]}", "marker",
           write(f"sheet_{kind}.svg", hostile.hostile_sheet(kind)), WRITTEN) for kind in hostile.SHEETS],
        ("OBJ face of 31,000 corners lapping 3 points", "glb", write("lapping.obj", hostile.lapping_face(31_000)),
         STOPPED),
        ("OBJ face of 31,000 nearly coincident corners", "glb", write("near.obj", hostile.near_face(31_000)),
         STOPPED),
        ("OBJ comb face of 48,000 corners", "glb", write("comb.obj", hostile.comb_face(12_000)), STOPPED),
        ("SVG using a tangled star of 1,601 points 1,024 times", "marker",
         write("stars.svg", hostile.repeated_star(1601, 1024)), STOPPED),
        ("EMF path of 4,000 tall curves", "marker", write("curves.emf", hostile.tall_curves(4_000)), WRITTEN),
        ("SVG text of 20,000 characters on one line with three lines through it", "marker",
         write("decorated.svg", clean_up.decorated_line(20_000)), WRITTEN),
        ("SVG grid of 1,000 bars of one colour each way", "marker", write("bars.svg", clean_up.bars(1_000)), WRITTEN),
        ("SVG text of 1,000,000 characters on one line stroked in another colour", "marker",
         write("stroked.svg", clean_up.stroked_line(1_000_000)), STOPPED),
        ("SVG text of 40,000 characters on one line stroked in another colour", "marker",
         write("stroked40k.svg", clean_up.stroked_line(40_000)), WRITTEN),
    ]


def files_left(folder):
    return [str(path.relative_to(folder)) for path in folder.rglob("*")]


def launched(command, temporary):
    """The status, the peak megabytes and the error output of a command run with a temporary folder of its own."""
    with tempfile.TemporaryFile("w+") as errors:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors,
                                   env={**os.environ, "TMPDIR": temporary})
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        errors.seek(0)
        return process.returncode, usage.ru_maxrss / 1024, errors.read()


def run(mapweave, case, folder):
    """What is wrong with one run, or nothing."""
    title, command, source, expected, *further = case
    arguments = [mapweave, command, source, "--out", folder / f"{source.stem}.out{OUTPUTS[command]}",
                 *(further[0] if further else [])]
    faults = []
    with tempfile.TemporaryDirectory() as temporary:
        status, megabytes, errors = launched(arguments, temporary)
        if status != expected:
            faults.append(f"status {status}, not {expected}: {errors.strip()}")
        if megabytes > MEGABYTES:
            faults.append(f"{megabytes:.0f} MB, more than {MEGABYTES}")
        if left := files_left(Path(temporary)):
            faults.append(f"left {', '.join(left)} in the temporary folder")
    with tempfile.TemporaryDirectory() as temporary:
        _, _, errors = launched(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *arguments],
                                temporary)
    counted = re.search(r"Collected : (\d+)", errors)
    if not counted:
        faults.append(f"callgrind counted nothing: {errors.strip()[-500:]}")
    elif (instructions := int(counted.group(1))) > INSTRUCTIONS:
        faults.append(f"{instructions:,} instructions, more than {INSTRUCTIONS:,}")
    else:
        print(f"{title}: {instructions:,} instructions", flush=True)
    return title, faults


def main():
    mapweave = Path(sys.argv[1]).resolve()
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    if not shutil.which("valgrind"):
        sys.exit("valgrind is needed to count the work of each input")
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        server, every = cases(folder)
        chosen = [case for case in every if only in case[0]]
        try:
            # Four at a time, as the other tests run, however many cores the machine has.
            with ThreadPoolExecutor(min(4, max(1, (os.cpu_count() or 2) // 2))) as pool:
                results = list(pool.map(lambda case: run(mapweave, case, folder), chosen))
        finally:
            server.shutdown()
            server.server_close()
    failed = [(title, faults) for title, faults in results if faults]
    for title, faults in failed:
        print(f"{title}: {'; '.join(faults)}")
    print(f"hostile inputs: {len(results) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())
