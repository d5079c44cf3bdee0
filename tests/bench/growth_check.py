#!/usr/bin/env python3
"""Runs `mapweave` on generated inputs of each kind at a size N and at 4N, and fails where the work grows more than
six times.

Work is counted in processor instructions under callgrind, which gives the same count on a busy machine as on an
idle one, so nothing here depends on timing. What every run of a command costs whatever its input (starting, finding
the fonts) would hide a step that costs the square of the size, so the work of the kind's input of size 1 is taken
from both counts first: a step linear in the size then grows about 4 times, one of n log n about 5 times, one of the
square about 16 times. Each run must end with its expected status, and the larger must not say what the smaller does
not: a budget that cuts the larger input short would pass for linear growth.

To add a kind, add a row to KINDS: a generator of the input of a given size, the command, the suffix of the input and
N, chosen so that the larger input costs some 10^8 instructions and stays within every budget.
Usage: growth_check.py MAPWEAVE [WORD], where WORD picks the kinds whose title holds it.
"""
import http.server
import io
import json
import random
import struct
import threading
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
from document_layers import write_document  # noqa: E402
from emf_marker import metafile, record, shape  # noqa: E402
from hostile_inputs import BORDERED, deep_groups, layout_document  # noqa: E402
from marker_clean_up import lines_after_one  # noqa: E402
from obj_to_glb import comb, star  # noqa: E402

GROWTH = 6  # the most that the work may grow from N to 4N
OUTPUTS = {"marker": ".json", "glb": ".glb", "describe": ".json", "thumbnail": ".png", "webmap": ".pld",
           "object": ".json", "convert": ""}

MOVETOEX, LINETO, SELECTOBJECT, CREATEPEN, CREATEBRUSH, RECTANGLE = 27, 54, 37, 38, 39, 43
NULL_PEN = -0x7FFFFFF8


@dataclass
class Kind:
    title: str
    command: str
    suffix: str
    generate: Callable[[int], "str | bytes"]  # the input of a size
    size: int  # N
    status: int = 0  # that every run of the kind ends with
    terminal: bool = False  # whether standard error is a pseudo-terminal, on which the program shows its progress
    services: "Callable[[int], str] | None" = None  # the catalogue of services that a web map of a size names


def svg(body, side=400):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{side}" height="{side}">{body}</svg>'


def pen_lines(count, colour=0x204080):
    """Lines of one pen across each other, each a move and a line record."""
    yield from (record(CREATEPEN, 1, 0, 2, 0, colour), record(SELECTOBJECT, 1))
    for i in range(count):
        yield from (record(MOVETOEX, i % 97 * 10, i % 89 * 10), record(LINETO, 999 - i % 83 * 10, i % 79 * 10))


def one_colour_rectangles(count):
    """Rectangles of one brush and no pen, some overlapping, which merge into one area."""
    yield from (record(SELECTOBJECT, NULL_PEN), record(CREATEBRUSH, 2, 0, 0x2040C0, 0), record(SELECTOBJECT, 2))
    for i in range(count):
        x, y = i % 61 * 60, i // 61 % 61 * 60
        yield record(RECTANGLE, x, y, x + 40 + i % 3 * 15, y + 40)


def one_colour_column(count, width=240):
    """Shapes of one brush and no pen crowded in a column that grows with them, some 400 pixels each, which unite
    into one area: the halves of each union meet along a seam as long as the column, whose edges a count of
    crossings must not try against every edge of the other half beside them."""
    height = max(width, count * 400 // width)
    pick = random.Random(1).randrange
    yield from (record(SELECTOBJECT, NULL_PEN), record(CREATEBRUSH, 2, 0, 0x2040C0, 0), record(SELECTOBJECT, 2))
    for _ in range(count):
        yield shape(pick, width, height)


def one_colour_square(count):
    """Shapes of one brush and no pen spread over a square that grows with them, as crowded as the bench's 40,000
    shapes of one colour, which meet across the square in one area with holes: each union of halves meets the other
    along a seam as long as a side, and is united again as the halves grow."""
    side = max(200, round(20 * count**0.5))
    pick = random.Random(1).randrange
    yield from (record(SELECTOBJECT, NULL_PEN), record(CREATEBRUSH, 2, 0, 0x2040C0, 0), record(SELECTOBJECT, 2))
    for _ in range(count):
        yield shape(pick, side, side)


def one_colour_far_apart(count):
    """Small squares of one brush in a row, none touching another, and one square far away, so that a grid over
    the whole drawing holds the row in one of its cells: finding which boxes overlap must not try each against
    every other there."""
    yield from (record(SELECTOBJECT, NULL_PEN), record(CREATEBRUSH, 2, 0, 0x2040C0, 0), record(SELECTOBJECT, 2))
    for i in range(count):
        yield record(RECTANGLE, i * 3, 0, i * 3 + 2, 2)
    yield record(RECTANGLE, 2_000_000_000, 2_000_000_000, 2_000_000_010, 2_000_000_010)


def words(count):
    return " ".join(("harbour", "quay", "lighthouse", "pier")[i % 4] for i in range(count))


def text(count, style=""):
    return svg(f'<text x="4" y="20" font-family="DejaVu Sans" font-size="12" {style}>{words(count)}</text>')


def rotated(count):
    """A text with a rotation for each character, each of whose glyphs is a graphic of its own."""
    text = words(count)
    turns = " ".join(str(i * 7 % 360) for i in range(len(text)))
    return svg(f'<text x="4" y="20" font-family="DejaVu Sans" font-size="12" rotate="{turns}">{text}</text>')


def shifted(count):
    """A text with a shift for each character, each measured with the next so that the pair is kerned."""
    text = words(count)
    shifts = " ".join(str(i % 3) for i in range(len(text)))
    return svg(f'<text x="4" y="20" font-family="DejaVu Sans" font-size="12" dx="{shifts}">{text}</text>')


def joined(count, style=""):
    """Arabic words, whose letters the font joins, among Latin ones."""
    text = " ".join(("\u0633\u0644\u0627\u0645", "harbour", "\u0645\u0646\u0627\u0631\u0629")[i % 3]
                    for i in range(count))
    return svg(f'<text x="4" y="20" font-family="DejaVu Sans" font-size="12" {style}>{text}</text>')


def clip_chain(links):
    """Clip paths each clipped by the next, the last a plain rectangle."""
    clips = "".join(f'<clipPath id="c{i}" clip-path="url(#c{i + 1})"><rect x="{i % 7}" width="300" height="300"/>'
                    f'</clipPath>' for i in range(links - 1))
    clips += f'<clipPath id="c{links - 1}"><rect width="300" height="300"/></clipPath>'
    return svg(f'<defs>{clips}</defs><rect width="200" height="200" fill="#204080" clip-path="url(#c0)"/>')


def shape_uses(count):
    uses = "".join(f'<use href="#s" x="{i % 40 * 9}" y="{i // 40 % 40 * 9}"/>' for i in range(count))
    return svg(f'<defs><path id="s" d="M0,0h6l-3,6z" fill="#c04020"/></defs>{uses}')


def boxed_groups(count):
    """Groups that turn about their boxes, each around one that scales about its box with the stroke."""
    groups = "".join(f'<g transform="rotate(10)" style="transform-box: fill-box; transform-origin: center">'
                     f'<g transform="scale(.9)" style="transform-box: stroke-box"><rect x="{i % 40 * 9}" '
                     f'y="{i // 40 % 40 * 9}" width="6" height="6" stroke="#000"/></g></g>' for i in range(count))
    return svg(groups)


def svg_shapes(count):
    """Paths of one colour beside each other, which merge into one area."""
    paths = "".join(f'<rect x="{i % 50 * 8}" y="{i // 50 % 50 * 8}" width="6" height="6"/>' for i in range(count))
    return svg(f'<g fill="#208040">{paths}</g>')


def layers_document(count):
    document = io.StringIO()
    write_document(document, count)
    return document.getvalue()


def plain_layers_document(count):
    """Layers that cost little each, so that what a step of the progress costs is not lost among them."""
    layers = ",".join(f'{{"$class": "GroupLayer", "Name": "Group {i}"}}' for i in range(count))
    return f'{{"$class": "MapDocument", "Maps": [{{"$class": "Map", "Name": "Atlas", "Layers": [{layers}]}}]}}'


def obj_faces(count):
    """A grid of quads, one face each."""
    side = max(1, int(count**0.5))
    vertices = "".join(f"v {x} {y} 0\n" for y in range(side + 1) for x in range(side + 1))
    faces = "".join(f"f {y * (side + 1) + x + 1} {y * (side + 1) + x + 2} {(y + 1) * (side + 1) + x + 2} "
                    f"{(y + 1) * (side + 1) + x + 1}\n" for y in range(side) for x in range(side)
                    if y * side + x < count)
    return vertices + faces


def layout_groups(levels, decoration=""):
    return layout_document(deep_groups(levels, decoration))


def graphics_groups(levels):
    """A map whose graphics are such groups."""
    return (f'{{"$class": "Map", "Name": "M", "BasicGraphicsLayer": {{"$class": "BasicGraphicsLayer", '
            f'"Elements": [{", ".join(deep_groups(levels))}]}}}}')


TRIANGLE = "v 0 0 1\nv 1 0 1\nv 0 1 1\nf -3 -2 -1\n"


def glb_primitives(count):
    """A GLB file of one mesh of that many primitives, each the same triangle."""
    binary = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    document = {"asset": {"version": "2.0"}, "buffers": [{"byteLength": len(binary)}],
                "bufferViews": [{"buffer": 0, "byteLength": len(binary)}],
                "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 3}],
                "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}] * count}], "nodes": [{"mesh": 0}],
                "scenes": [{"nodes": [0]}]}
    text = json.dumps(document).encode()
    text += b" " * (-len(text) % 4)
    return (struct.pack("<4sII", b"glTF", 2, 28 + len(text) + len(binary)) + struct.pack("<I4s", len(text), b"JSON")
            + text + struct.pack("<I4s", len(binary), b"BIN\0") + binary)


class Served(http.server.BaseHTTPRequestHandler):
    """Answers /N.kml with a KML file of N placemarks, and /nested/N.kml with one of N placemarks each inside the
    one before, on the loopback interface."""
    url = ""

    def do_GET(self):
        count = int(self.path.strip("/").split("/")[-1].split(".")[0])
        placemarks = [f"<Placemark><name>p{i}</name><Point><coordinates>{i % 90},{i % 45}</coordinates></Point>"
                      for i in range(count)]
        nested = self.path.startswith("/nested/")
        body = ("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" + "".join(
            placemark + ("" if nested else "</Placemark>") for placemark in placemarks)
            + ("</Placemark>" * count if nested else "") + "</Document></kml>").encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


def web_map(layers, placemarks=1, nested=False):
    folder = "/nested" if nested else ""
    return json.dumps({"operationalLayers": [
        {"type": "kml", "id": f"k{i}", "url": f"{Served.url}{folder}/{placemarks}.kml"} for i in range(layers)]})


WMS = "https://maps.example/wms"
MAP_SERVICE = "https://maps.example/rest/services/Town/MapServer"


def wms_catalogue(count):
    return json.dumps({"services": [{"url": WMS, "layers": [{"name": f"s{i}"} for i in range(count)]}]})


def wms_shown(count):
    """A WMS layer that chooses each of the service's sub-layers and shows each."""
    names = [f"s{i}" for i in range(count)]
    return json.dumps({"operationalLayers": [{"type": "WMS", "id": "w", "url": WMS, "layers": names,
                                              "visibleLayers": names}]})


def map_service_catalogue(count):
    return json.dumps({"services": [{"url": MAP_SERVICE, "layers": [{"id": i} for i in range(count)]}]})


def map_service_shown(count):
    """A map service layer that shows each of the service's sub-layers by its ID."""
    return json.dumps({"operationalLayers": [{"id": "m", "url": MAP_SERVICE, "visibleLayers": list(range(count))}]})


def legend_of_sub_layers(count):
    """A map service layer whose legend lists each of the service's sub-layers by its ID."""
    return json.dumps({"operationalLayers": [{"id": "m", "url": MAP_SERVICE}], "layoutOptions": {"legendOptions": {
        "operationalLayers": [{"id": "m", "subLayerIds": list(range(count))}]}}})


def tiles_in_legend(count):
    """Layers of tiles that need no service, each listed in the legend."""
    return json.dumps({"operationalLayers": [{"id": f"o{i}", "type": "OpenStreetMap"} for i in range(count)],
                       "layoutOptions": {"legendOptions": {"operationalLayers": [{"id": f"o{i}"}
                                                                                 for i in range(count)]}}})


def services_catalogue(count):
    return json.dumps({"services": [{"url": f"https://maps.example/rest/services/S{i}/MapServer", "layers": [{"id": 0}]}
                                    for i in range(count)]})


def layers_of_services(count):
    """A layer of each of that many map services."""
    return json.dumps({"operationalLayers": [{"id": f"m{i}", "url": f"https://maps.example/rest/services/S{i}/MapServer"}
                                             for i in range(count)]})


FEATURE_SERVICE = "https://maps.example/rest/services/F/FeatureServer"


def feature_service_catalogue(count):
    return json.dumps({"services": [{"url": FEATURE_SERVICE, "layers": [
        {"id": i, "geometryType": "point", "fields": [{"name": "A", "type": "text"}]} for i in range(count)]}]})


def feature_service_layers(count):
    """A layer of each of the feature service's layers."""
    return json.dumps({"operationalLayers": [{"id": f"f{i}", "url": f"{FEATURE_SERVICE}/{i}"} for i in range(count)]})


WMTS = "https://maps.example/wmts"


def wmts_catalogue(count):
    return json.dumps({"services": [{"url": WMTS, "layers": [{"name": f"r{i}"} for i in range(count)]}]})


def wmts_layers(count):
    """A WMTS layer of each of the service's layers."""
    return json.dumps({"operationalLayers": [{"type": "WMTS", "id": f"t{i}", "url": WMTS, "layer": f"r{i}",
                                              "tileMatrixSet": "default"} for i in range(count)]})


KINDS = [
    Kind("EMF lines of one pen", "marker", ".emf", lambda n: metafile(list(pen_lines(n))), 1_000),
    Kind("EMF rectangles of one brush", "marker", ".emf", lambda n: metafile(list(one_colour_rectangles(n))), 500),
    Kind("EMF shapes of one brush crowded in a column", "marker", ".emf",
         lambda n: metafile(list(one_colour_column(n))), 500),
    Kind("EMF shapes of one brush spread over a square", "marker", ".emf",
         lambda n: metafile(list(one_colour_square(n))), 500),
    Kind("EMF squares of one brush far apart", "marker", ".emf",
         lambda n: metafile(list(one_colour_far_apart(n))), 2_000),
    Kind("EMF one line in one pen, then lines in another", "marker", ".emf",
         lambda n: metafile(list(pen_lines(1, 0xC04020)) + list(pen_lines(n))), 1_000),
    Kind("SVG text of many words", "marker", ".svg", text, 200),
    Kind("SVG text with decorations", "marker", ".svg",
         lambda n: text(n, 'text-decoration="overline underline line-through"'), 50),
    Kind("SVG text stroked in another colour", "marker", ".svg",
         lambda n: text(n, 'fill="#204080" stroke="#c04020" stroke-width="0.5"'), 50),
    Kind("SVG text stroked in its fill colour", "marker", ".svg",
         lambda n: text(n, 'fill="#204080" stroke="#204080" stroke-width="0.5"'), 50),
    Kind("EMF lines of one pen after a line of another", "marker", ".emf", lines_after_one, 500),
    Kind("SVG text with three lines through it", "marker", ".svg",
         lambda n: text(n, 'text-decoration="overline underline line-through"'), 50),
    Kind("SVG text with a rotation for each character", "marker", ".svg", rotated, 50),
    Kind("SVG text with a shift for each character", "marker", ".svg", shifted, 50),
    Kind("SVG text of joined Arabic words", "marker", ".svg", joined, 200),
    Kind("SVG text of joined Arabic words spaced apart", "marker", ".svg",
         lambda n: joined(n, 'letter-spacing="1"'), 50),
    Kind("SVG chain of clip paths", "marker", ".svg", clip_chain, 50),
    Kind("SVG uses of one shape", "marker", ".svg", shape_uses, 200),
    Kind("SVG rectangles of one colour", "marker", ".svg", svg_shapes, 300),
    Kind("SVG groups turned about their boxes", "marker", ".svg", boxed_groups, 200),
    Kind("document of many layers", "convert", ".pld", layers_document, 25),
    Kind("document of many layers on a terminal", "convert", ".pld", plain_layers_document, 300, terminal=True),
    Kind("document of layout groups nested deep", "convert", ".pld", layout_groups, 40),
    Kind("document of layout groups with borders nested deep", "convert", ".pld",
         lambda n: layout_groups(n, BORDERED), 40),
    Kind("map of graphics groups nested deep", "object", ".json", graphics_groups, 40),
    Kind("OBJ faces of one model", "glb", ".obj", obj_faces, 2_000),
    Kind("OBJ comb face turned a hundredth of a radian", "glb", ".obj", lambda n: comb(n, 0.01), 5_000),
    # Faces that cost the square of their size are left out at both sizes, beside a triangle that is written,
    # once they have spent the model's budget, so what they cost grows only with its share for each corner.
    Kind("OBJ comb face of upright teeth", "glb", ".obj", lambda n: comb(n, 0) + TRIANGLE, 20_000),
    Kind("OBJ comb face turned back a hundredth of a radian", "glb", ".obj",
         lambda n: comb(n, -0.01) + TRIANGLE, 20_000),
    Kind("OBJ star face of random radii", "glb", ".obj", lambda n: star(n) + TRIANGLE, 40_000),
    Kind("GLB primitives described", "describe", ".glb", glb_primitives, 500),
    Kind("web map of many KML layers", "webmap", ".json", web_map, 10),
    Kind("KML layer of many placemarks", "webmap", ".json", lambda n: web_map(1, n), 150),
    # Each inside the one before, as deep as the reader of XML lets them.
    Kind("KML layer of placemarks nested in each other", "webmap", ".json", lambda n: web_map(1, n, True), 50),
    Kind("WMS layer showing many sub-layers", "webmap", ".json", wms_shown, 500, services=wms_catalogue),
    Kind("map service layer showing many sub-layers", "webmap", ".json", map_service_shown, 500,
         services=map_service_catalogue),
    Kind("legend listing many sub-layers", "webmap", ".json", legend_of_sub_layers, 500,
         services=map_service_catalogue),
    Kind("legend listing many layers", "webmap", ".json", tiles_in_legend, 250),
    Kind("web map of the layers of many services", "webmap", ".json", layers_of_services, 250,
         services=services_catalogue),
    Kind("web map of many layers of one WMTS service", "webmap", ".json", wmts_layers, 250, services=wmts_catalogue),
    Kind("web map of many layers of one feature service", "webmap", ".json", feature_service_layers, 250,
         services=feature_service_catalogue),
]


def launched(command, temporary, terminal=False):
    """The status and the error output of a command run with a temporary folder of its own, on a pseudo-terminal
    with `terminal`. Its cache folder is in that folder too, so that no run finds the fonts that another chose kept
    there, and each pays for finding them as the others do."""
    environment = {**os.environ, "TMPDIR": temporary, "XDG_CACHE_HOME": str(Path(temporary, "cache"))}
    if not terminal:
        process = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, env=environment, text=True)
        return process.returncode, process.stderr
    controller, stderr = pty.openpty()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                               env=environment)
    os.close(stderr)
    shown = bytearray()
    try:
        while block := os.read(controller, 65536):
            shown += block
    except OSError:  # the other side has closed
        pass
    os.close(controller)
    return process.wait(), shown.decode(errors="replace")


def said(errors, source):
    """What a run says, without its input's name, numbers or callgrind's lines."""
    lines = [line for line in errors.splitlines() if not line.startswith("==")]
    return {re.sub(r"\d[\d,.]*", "#", line.replace(str(source), "FILE")) for line in lines}


def counted(mapweave, kind, size, folder):
    """The instructions of one run, what it said and what is wrong with it."""
    source = folder / f"{re.sub(r'[^a-z]+', '_', kind.title.lower())}_{size}{kind.suffix}"
    content = kind.generate(size)
    source.write_bytes(content if isinstance(content, bytes) else content.encode())
    output = folder / f"{source.stem}.out{OUTPUTS[kind.command]}"
    services = []
    if kind.services:
        catalogue = folder / f"{source.stem}.services.json"
        catalogue.write_text(kind.services(size))
        services = ["--services", catalogue]
    with tempfile.TemporaryDirectory() as temporary:
        status, errors = launched(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", mapweave,
                                   kind.command, source, "--out", output, *services], temporary, kind.terminal)
    faults = [] if status == kind.status else [f"status {status} at {size:,}, not {kind.status}: "
                                               f"{errors.strip()[-500:]}"]
    found = re.search(r"Collected : (\d+)", errors)
    if not found:
        faults.append(f"callgrind counted nothing at {size:,}: {errors.strip()[-500:]}")
    return (int(found.group(1)) if found else 0), said(errors, source), faults


def measured(mapweave, kind, folder):
    """The ratio of the work at 4N to that at N, beyond the work at 1, and what is wrong."""
    runs = [counted(mapweave, kind, size, folder) for size in (1, kind.size, 4 * kind.size)]
    faults = [fault for _, _, found in runs for fault in found]
    (base, _, _), (small, small_said, _), (large, large_said, _) = runs
    if new := large_said - small_said:
        faults.append(f"at {4 * kind.size:,} it says what it does not at {kind.size:,}: {'; '.join(sorted(new))}")
    if small <= base:
        faults.append(f"{kind.size:,} cost no more than 1")
        return None, faults
    ratio = (large - base) / (small - base)
    print(f"{kind.title}: {kind.size:,} -> {4 * kind.size:,}: {small - base:,} -> {large - base:,} instructions "
          f"beyond those of 1, {ratio:.2f} x", flush=True)
    if ratio > GROWTH:
        faults.append(f"the work grows {ratio:.2f} times from {kind.size:,} to {4 * kind.size:,}, more than {GROWTH}")
    return ratio, faults


def main():
    mapweave = Path(sys.argv[1]).resolve()
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    if not shutil.which("valgrind"):
        sys.exit("valgrind is needed to count the work of each input")
    chosen = [kind for kind in KINDS if only in kind.title]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Served)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    Served.url = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        with tempfile.TemporaryDirectory() as name:
            # Four at a time, as the other tests run, however many cores the machine has.
            with ThreadPoolExecutor(min(4, max(1, (os.cpu_count() or 2) // 2))) as pool:
                results = list(pool.map(lambda kind: (kind, *measured(mapweave, kind, Path(name))), chosen))
    finally:
        server.shutdown()
        server.server_close()
    failed = [(kind, faults) for kind, _, faults in results if faults]
    for kind, faults in failed:
        print(f"{kind.title}: {'; '.join(faults)}")
    print(f"growth: {len(results) - len(failed)} kinds passed, {len(failed)} failed")
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())
