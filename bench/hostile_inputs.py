#!/usr/bin/env python3
"""Small inputs that ask for much: each must end within 10 s and 1 GiB, with the status that it is expected to end
with. Prints the time, the peak memory and the status of `mapweave` for each, beside those aims. Servers listen on the
loopback interface only.
"""
import base64
import http.server
import json
import math
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile
import zlib
from pathlib import Path

from hostile_outlines import BEGINPATH, ENDPATH, FILLPATH, MOVETOEX, POLYBEZIERTO16, filled, record
from support.measure import aimed, program

SECONDS_AIM, MEGABYTES_AIM = 10, 1024  # of the clock, and peak memory
# The expected statuses: a conversion that its budget stops and a refused picture end with 1; a web map whose
# layers fail to download is still written, without them, and ends with 0.
STOPPED, WRITTEN = 1, 0

# A progressive JPEG of 16 pixels square.
PROGRESSIVE_JPEG = (Path(__file__).parent.parent / "tests/platform/progressive.jpg").read_bytes()


# Seconds after which a run is stopped, with status 124.
STOPPED_AFTER = 60


def measured(command, environment=None):
    """Seconds of the clock, since a slow server costs no processor time; seconds of the processor, which a busy
    machine disturbs less; peak megabytes; the status; and what is left in a temporary folder of its own."""
    with tempfile.NamedTemporaryFile("r") as peak, tempfile.TemporaryDirectory() as temporary:
        start = time.monotonic()
        status = subprocess.run(["/usr/bin/time", "-q", "-f", "%M %U %S", "-o", peak.name, "timeout",
                                 str(STOPPED_AFTER), *map(str, command)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env={**os.environ, "TMPDIR": temporary, **(environment or {})}).returncode
        kilobytes, user, system = peak.read().split()[-3:]
        left = [entry.stat().st_size for entry in Path(temporary).rglob("*") if entry.is_file()]
        return time.monotonic() - start, float(user) + float(system), int(kilobytes) / 1024, status, left


def shared_groups(levels, leaf='"Name": "leaf"'):
    """Groups that each name the one below twice."""
    text = f'{{"$class": "FeatureLayer", "$id": "l0", {leaf}}}'
    for level in range(1, levels + 1):
        text = (f'{{"$class": "GroupLayer", "$id": "l{level}", "Name": "g{level}", '
                f'"Layers": [{text}, {{"$ref": "l{level - 1}"}}]}}')
    return text


def pictured_leaf(kilobytes):
    """A layer drawn with a picture line of that size."""
    picture = base64.b64encode(b"BM" + bytes(kilobytes * 1024)).decode()
    return ('"Name": "leaf", "Renderer": {"$class": "SimpleRenderer", "Symbol": {"$class": "PictureLineSymbol", '
            f'"Width": 4, "Picture": {{"$class": "Picture", "Content": "{picture}"}}}}}}')


def modelled_leaf(points):
    """A layer drawn with a 3D marker whose model has that many points."""
    coordinates = ",".join(f"{i % 97},{i % 89},{i % 83}" for i in range(points))
    return ('"Name": "leaf", "Renderer": {"$class": "SimpleRenderer", "Symbol": {"$class": "Marker3DSymbol", '
            f'"Model": {{"$class": "MultiPatch", "Points": [{coordinates}], '
            '"Parts": [{"$class": "MultiPatchPart", "Kind": 6}]}}}')


def claims_more(jpeg, side):
    """The same file with a frame that claims `side` pixels square."""
    data = bytearray(jpeg)
    frame = data.find(b"\xff\xc2")
    data[frame + 5:frame + 9] = side.to_bytes(2, "big") * 2
    return bytes(data)


def packed_kml(megabytes):
    placemark = "<Placemark><Point><coordinates>4,52</coordinates></Point></Placemark>\n"
    text = "<kml><Document>" + placemark * (megabytes * 2**20 // len(placemark)) + "</Document></kml>"
    return text


PROGRESSIVE_SCANS = 499


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def blank_png(side, mark=0):
    """A grey PNG of one bit per pixel, all black but for `mark` in its first row, so that each is distinct."""
    row = bytes(side // 8)
    rows = b"\0" + mark.to_bytes(4, "big") + row[4:] + (b"\0" + row) * (side - 1)
    header = struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(rows, 9)) +
            png_chunk(b"IEND", b""))


def claiming_gif(side, mark=0):
    """35 bytes: a screen of `side` pixels square and one frame of one pixel."""
    screen = b"GIF89a" + struct.pack("<HHBBB", side, side, 0x80, 0, 0) + bytes([mark, 0, 0, 255, 255, 255])
    frame = b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00"
    return screen + frame + b";"


def blank_tiff(side):
    """A bilevel TIFF, one strip packed with deflate."""
    strip = zlib.compress(bytes((side + 7) // 8 * side), 9)
    entries = [(256, 4, side), (257, 4, side), (258, 3, 1), (259, 3, 8), (262, 3, 1), (273, 4, 0),
               (277, 3, 1), (278, 4, side), (279, 4, len(strip))]
    directory_size = 2 + 12 * len(entries) + 4
    offset = 8 + directory_size
    entries[5] = (273, 4, offset)
    directory = struct.pack("<H", len(entries)) + b"".join(
        struct.pack("<HHI", tag, kind, 1) + (struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value))
        for tag, kind, value in entries) + bytes(4)
    return b"II*\0" + struct.pack("<I", 8) + directory + strip


def many_scans(jpeg, side, scans):
    """The file with a frame that claims `side` pixels square and its scans repeated until there are `scans`."""
    data = claims_more(jpeg, side)
    first = data.find(b"\xff\xc4", data.find(b"\xff\xc2"))
    end = data.rfind(b"\xff\xd9")
    body = data[first:end]
    count = body.count(b"\xff\xda")
    return data[:first] + body * (scans // count) + data[end:]


def grey_jpeg(width, height):
    """A baseline JPEG, all mid grey: each block is two bits, a DC difference of 0 and the end of the block."""
    def segment(marker, data):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data
    tables = segment(0xDB, b"\0" + bytes([1] * 64))
    frame = segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    codes = b"".join(segment(0xC4, bytes([kind]) + b"\x01" + bytes(15) + b"\0") for kind in (0x00, 0x10))
    scan = segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    blocks = -(-width // 8) * -(-height // 8)
    return b"\xff\xd8" + tables + frame + codes + scan + bytes(-(-blocks * 2 // 8)) + b"\xff\xd9"


def picture_svg(pictures):
    images = "".join(f'<image width="16" height="16" href="data:{kind};base64,{base64.b64encode(data).decode()}"/>'
                     for kind, data in pictures)
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">{images}</svg>'


def rle8_metafile(side, bitmaps):
    """Each bitmap runs to the end of its rows, which claims 1,024 pixels for each of its bytes."""
    bits = b"\0\0" * (-(-side * side // 2048) - 1) + b"\0\1"
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(bits), 0, 0, 2, 0) + bytes(8)
    records = []
    for _ in range(bitmaps):
        fixed = struct.pack("<16i", 0, 0, 99, 99, 0, 0, 0, 0, side, side, 80, len(info), 80 + len(info),
                            len(bits), 0, 0x00CC0020)
        body = fixed + struct.pack("<ii", 100, 100) + info + bits
        records.append(struct.pack("<II", 81, 8 + len(body)) + body)
    records.append(struct.pack("<5I", 14, 20, 0, 16, 20))
    body = b"".join(records)
    header = struct.pack("<2I4i4i2I", 1, 108, 0, 0, 99, 99, 0, 0, 2600, 2600, 0x464D4520, 0x10000)
    header += struct.pack("<I I H H I I I 2i 2i", 108 + len(body), len(records) + 1, 1, 0, 0, 0, 0, 100, 100, 26, 26)
    header += struct.pack("<3I 2i", 0, 0, 0, 26000, 26000)
    return header + body


def textured_obj(folder, name, textures, side=11584):
    """A square for each texture, each a distinct PNG, by default of the most pixels that a picture may have."""
    lines = [f"mtllib {name}.mtl", "vt 0 0", "vt 1 0", "vt 1 1", "vt 0 1"]
    materials = []
    for i in range(textures):
        (folder / f"{name}{i}.png").write_bytes(blank_png(side, i))
        materials.append(f"newmtl m{i}\nmap_Kd {name}{i}.png\n")
        lines += [f"usemtl m{i}", f"v {i} 0 0", f"v {i + 1} 0 0", f"v {i + 1} 1 0", f"v {i} 1 0",
                  f"f {4 * i + 1}/1 {4 * i + 2}/2 {4 * i + 3}/3 {4 * i + 4}/4"]
    (folder / f"{name}.mtl").write_text("".join(materials))
    (folder / f"{name}.obj").write_text("\n".join(lines) + "\n")


def pictured_glb(pictures, side=11584):
    """One triangle for each material, each with its own PNG, by default of the most pixels that a picture may
    have."""
    triangle = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    binary, views, images = bytearray(triangle), [{"buffer": 0, "byteOffset": 0, "byteLength": 36}], []
    for i in range(pictures):
        png = blank_png(side, i)
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(png)})
        images.append({"bufferView": len(views) - 1, "mimeType": "image/png"})
        binary += png + bytes(-len(png) % 4)
    document = {
        "asset": {"version": "2.0"}, "buffers": [{"byteLength": len(binary)}], "bufferViews": views,
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]}],
        "images": images, "textures": [{"source": i} for i in range(pictures)],
        "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": i}}} for i in range(pictures)],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": i} for i in range(pictures)]}],
        "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0}
    text = json.dumps(document).encode()
    text += b" " * (-len(text) % 4)
    chunks = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(binary), b"BIN\0") + binary
    return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks


def pictured_symbol(pictures):
    """A marker symbol of that many picture layers, each a distinct PNG of 4,096 pixels square."""
    layers = ",".join(
        '{"$class": "PictureMarkerSymbol", "Size": 12, "Picture": {"$class": "Picture", "Content": "'
        f'{base64.b64encode(blank_png(4096, i)).decode()}"}}}}' for i in range(pictures))
    return f'{{"$class": "MultiLayerMarkerSymbol", "Layers": [{layers}]}}'


def write_pictures(folder):
    """The hostile pictures, and the runs over them, each with the status that it should end with: 0 when something
    of the picture is written, with what is left out named, and 1 when nothing is left to draw."""
    gif = [("image/gif", claiming_gif(11585, i)) for i in range(4)]
    (folder / "gif.svg").write_text(picture_svg(gif[:1]))
    (folder / "gifs.svg").write_text(picture_svg(gif))
    (folder / "tiff.svg").write_text(picture_svg([("image/tiff", blank_tiff(11585))]))
    (folder / "pngs.svg").write_text(picture_svg([("image/png", blank_png(4096, i)) for i in range(45)]))
    jpeg = [("image/jpeg", many_scans(PROGRESSIVE_JPEG, 8192 + 16 * i, PROGRESSIVE_SCANS)) for i in range(2)]
    (folder / "scans.svg").write_text(picture_svg(jpeg))
    (folder / "rle.emf").write_bytes(rle8_metafile(11585, 1))
    (folder / "rles.emf").write_bytes(rle8_metafile(11585, 7))
    textured_obj(folder, "texture", 1)
    textured_obj(folder, "textures", 3)
    textured_obj(folder, "textures10", 10)
    (folder / "pictures.glb").write_bytes(pictured_glb(20))
    (folder / "symbol.json").write_text(pictured_symbol(45))
    (folder / "claims.gif").write_bytes(gif[0][1])
    (folder / "photograph.jpg").write_bytes(grey_jpeg(8192, 6144))
    (folder / "gif.json").write_text(
        '{"$class": "PictureMarkerSymbol", "Size": 12, "Picture": {"$class": "Picture", "Content": "'
        f'{base64.b64encode(gif[0][1]).decode()}"}}}}')
    # Each picture of these fits in the pictures' budget of a command alone, but for the progressive JPEGs, whose
    # scans alone pass the work that one command may do.
    (folder / "gifs_within.svg").write_text(picture_svg([("image/gif", claiming_gif(5792, i)) for i in range(4)]))
    (folder / "tiffs_within.svg").write_text(picture_svg([("image/tiff", blank_tiff(5792 + i)) for i in range(4)]))
    jpeg = [("image/jpeg", many_scans(PROGRESSIVE_JPEG, 4096 + 16 * i, PROGRESSIVE_SCANS)) for i in range(2)]
    (folder / "scans_within.svg").write_text(picture_svg(jpeg))
    (folder / "rles_within.emf").write_bytes(rle8_metafile(5792, 7))
    textured_obj(folder, "within", 3, 4096)
    (folder / "within.glb").write_bytes(pictured_glb(20, 4096))
    return [
        ("SVG with a GIF of 35 bytes claiming 11,585 pixels square", "marker", "gif.svg", "g.json", "gif.svg", STOPPED),
        ("SVG with four such GIFs", "marker", "gifs.svg", "g.json", "gifs.svg", STOPPED),
        ("SVG with a TIFF claiming 11,585 pixels square", "marker", "tiff.svg", "t.json", "tiff.svg", STOPPED),
        ("SVG with 45 distinct PNGs of 4,096 pixels square", "marker", "pngs.svg", "p.json", "pngs.svg", WRITTEN),
        (f"SVG with two progressive JPEGs of {PROGRESSIVE_SCANS} scans", "marker", "scans.svg", "j.json", "scans.svg",
         STOPPED),
        ("EMF with an RLE8 bitmap claiming 1,024 pixels a byte", "marker", "rle.emf", "r.json", "rle.emf", STOPPED),
        ("EMF with seven such bitmaps", "marker", "rles.emf", "r.json", "rles.emf", STOPPED),
        ("OBJ with a PNG texture claiming 11,584 pixels square", "glb", "texture.obj", "t.glb", "texture0.png",
         WRITTEN),
        ("OBJ with three such textures", "glb", "textures.obj", "t.glb", "textures0.png", WRITTEN),
        ("OBJ with ten such textures", "glb", "textures10.obj", "t.glb", "textures100.png", WRITTEN),
        ("GLB with 20 such pictures", "describe", "pictures.glb", "d.json", "pictures.glb", WRITTEN),
        ("marker symbol with 45 distinct PNGs of 4,096 pixels square", "object", "symbol.json", "s.json",
         "symbol.json", WRITTEN),
        ("picture marker symbol with a GIF of 35 bytes claiming 11,585 pixels square", "object", "gif.json", "s.json",
         "gif.json", WRITTEN),
        ("thumbnail of a GIF of 35 bytes claiming 11,585 pixels square", "thumbnail", "claims.gif", "c.png",
         "claims.gif", STOPPED),
        ("thumbnail of a baseline JPEG of 8,192 by 6,144 pixels", "thumbnail", "photograph.jpg", "p.jpg",
         "photograph.jpg", WRITTEN),
        ("SVG with four GIFs claiming 5,792 pixels square", "marker", "gifs_within.svg", "g.json", "gifs_within.svg",
         WRITTEN),
        ("SVG with four TIFFs of 5,792 pixels square", "marker", "tiffs_within.svg", "t.json", "tiffs_within.svg",
         WRITTEN),
        (f"SVG with two progressive JPEGs of 4,096 pixels square and {PROGRESSIVE_SCANS} scans", "marker",
         "scans_within.svg", "j.json", "scans_within.svg", STOPPED),
        ("EMF with seven RLE8 bitmaps of 5,792 pixels square", "marker", "rles_within.emf", "r.json",
         "rles_within.emf", WRITTEN),
        ("OBJ with three PNG textures of 4,096 pixels square", "glb", "within.obj", "t.glb", "within.obj", WRITTEN),
        ("GLB with 20 PNG pictures of 4,096 pixels square", "describe", "within.glb", "d.json", "within.glb", WRITTEN),
    ]


def gzipped(chunk, count, head=b"", tail=b""):
    """`chunk` repeated `count` times between `head` and `tail`, packed as gzip piece by piece."""
    packer = zlib.compressobj(9, zlib.DEFLATED, 16 + zlib.MAX_WBITS)
    return packer.compress(head) + b"".join(packer.compress(chunk) for _ in range(count)) + packer.compress(
        tail) + packer.flush()


class Packed(http.server.BaseHTTPRequestHandler):
    """Answers each path, whatever its query, with a body packed as gzip, or plain."""
    bodies = {}

    def do_GET(self):
        body, packed = self.bodies.get(self.path.split("?")[0], (b"", False))
        self.send_response(200 if body else 404)
        if packed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


def write_downloads(folder):
    """A server of transfers that unpack to much more than they send, and the documents that name it."""
    located = {"locationInfo": {"longitudeFieldName": "lon", "latitudeFieldName": "lat"}}
    placemark = b"<Placemark><Point><coordinates>4,52</coordinates></Point></Placemark>\n"
    Packed.bodies = {
        "/zeros": (gzipped(bytes(2**20), 511), True),
        "/rows.csv": (gzipped(b"4,52\n" * 2**16, 1500, b"lon,lat\n"), True),
        "/plain.csv": (b"lon,lat\n" + b"".join(b"%d,%d\n" % (i % 10, i % 9) for i in range(249_000)), False),
        "/wide.csv": (b",".join(b"f%d" % i for i in range(80_000)) + b"\n" + b",".join(b"1" for _ in range(80_000)),
                      False),
        "/kml": (gzipped(placemark, (2**22 - 40) // len(placemark), b"<kml><Document>", b"</Document></kml>"), True),
    }
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Packed)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}"
    for name, links in (("linked.svg", 10), ("linked2.svg", 2)):
        images = "".join(f'<image width="16" height="16" href="{url}/zeros?{i}"/>' for i in range(links))
        (folder / name).write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">{images}</svg>')

    def webmap(name, *layers):
        (folder / name).write_text(json.dumps({"operationalLayers": list(layers)}))
    webmap("csv_bomb.json", {"type": "csv", "url": f"{url}/rows.csv", **located})
    webmap("csv_plain.json", {"type": "csv", "url": f"{url}/plain.csv", **located})
    webmap("csv_wide.json", {"type": "csv", "url": f"{url}/wide.csv",
                             "locationInfo": {"longitudeFieldName": "f0", "latitudeFieldName": "f1"}})
    webmap("kmls.json", *({"id": f"k{i}", "type": "kml", "url": f"{url}/kml?{i}"} for i in range(20)))
    webmap("kml_bomb.json", {"id": "k", "type": "kml", "url": f"{url}/zeros"})
    webmap("image_bomb.json", {"id": "i", "type": "image", "url": f"{url}/zeros"})
    runs = [
        ("SVG with ten links to 521 KB of gzip unpacking to 511 MiB", "marker", "linked.svg", "l.json", None),
        ("SVG with two such links", "marker", "linked2.svg", "l.json", None),
        ("web map of a CSV of 716 KB of gzip unpacking to 480 MiB", "webmap", "csv_bomb.json", "c.pld", WRITTEN),
        ("web map of a plain CSV of 996 KB in 249,000 rows", "webmap", "csv_plain.json", "c.pld", WRITTEN),
        ("web map of a plain CSV of 709 KB in 80,000 fields", "webmap", "csv_wide.json", "c.pld", WRITTEN),
        ("web map of 20 KML layers of 4 MiB each, sent as gzip", "webmap", "kmls.json", "k.pld", WRITTEN),
        ("web map of a KML layer of 521 KB of gzip unpacking to 511 MiB", "webmap", "kml_bomb.json", "k.pld",
         WRITTEN),
        ("web map of an image layer of such gzip", "webmap", "image_bomb.json", "i.pld", WRITTEN),
    ]
    return server, [(title, command, source, out, source, None, expected) for title, command, source, out, expected
                    in runs]


class Files(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


def lapping_face(corners):
    """One OBJ face that goes round the same three points again and again."""
    return "v 0 0 0\nv 1 0 0\nv 0 1 0\nf " + " ".join(str(1 + i % 3) for i in range(corners)) + "\n"


def near_face(corners):
    """One OBJ face of distinct corners that all lie within a billionth of a unit."""
    points = "".join(f"v {i * 7919 % 1000}e-12 {i * 104729 % 1000}e-12 0\n" for i in range(corners))
    return points + "f " + " ".join(str(i + 1) for i in range(corners)) + "\n"


def comb_face(teeth):
    """One OBJ face with the teeth of a comb."""
    corners = [(x, y) for tooth in range(teeth) for x, y in
               ((2 * tooth, 0), (2 * tooth, 9), (2 * tooth + 1, 9), (2 * tooth + 1, 1))]
    corners += [(2 * teeth, -1), (0, -1)]
    return "".join(f"v {x} {y} 0\n" for x, y in corners) + "f " + " ".join(
        str(i + 1) for i in range(len(corners))) + "\n"


def repeated_star(points, copies):
    """An SVG document that uses a star of many crossing points again and again, four copies to a group."""
    corners = " ".join(f"{150 + 100 * math.cos(2 * math.pi * (i * (points // 2) % points) / points):.1f},"
                       f"{150 + 100 * math.sin(2 * math.pi * (i * (points // 2) % points) / points):.1f}"
                       for i in range(points))
    groups, level = '<g id="g0"><use href="#s"/></g>', 0
    while 4 ** level < copies:
        level += 1
        groups += f'<g id="g{level}">' + "".join(f'<use href="#g{level - 1}" x="{k}"/>' for k in range(4)) + "</g>"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300"><defs>'
            f'<path id="s" d="M{corners}Z" fill="red"/>{groups}</defs><use href="#g{level}"/></svg>')


def hostile_sheet(kind, size=2_000_000):
    """An SVG document whose style sheet, in a selector and a value, and style attribute hold some megabytes of only
    one kind of CSS syntax: the marks of HTML comments, open brackets, escapes or a string that is never closed."""
    body = {"marks": "<!--" * (size // 4), "brackets": "([{" * (size // 3), "escapes": "\\41" * (size // 3),
            "string": "'" + "x;" * (size // 2)}[kind]
    attribute = body.replace("<", "&lt;").replace("'", "&apos;")
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><style><![CDATA[.{body}{{fill:{body}}}'
            f']]></style><rect class="a" width="8" height="8" style=\'fill:{attribute}\'/></svg>')


SHEETS = {"marks": "marks of HTML comments", "brackets": "open brackets", "escapes": "escapes",
          "string": "a string never closed"}


def tall_curves(curves):
    """An EMF path, filled by winding, of thin curves each of which rises thousands of pixels beyond the picture."""
    points = []
    for i in range(curves):
        x = 7 * i
        points += [(x + 2, i * 7919 % 24_000), (x + 4, i * 104_729 % 24_000), (x + 7, i % 2)]
    body = struct.pack(f"<4iI{2 * len(points)}h", 0, 0, 30_000, 24_000, len(points), *sum(points, ()))
    bezier = struct.pack("<2I", POLYBEZIERTO16, 8 + len(body)) + body
    return filled(record(BEGINPATH), record(MOVETOEX, 0, 0), bezier, record(ENDPATH), record(FILLPATH, 0, 0, 600, 600))


END_OF_CHAIN, FREE, FAT_SECTOR, NO_ENTRY = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF


def compound_file(stream, content, depth=0, beside=0):
    """A compound file whose root holds the stream, `beside` empty storages next to it, each the right sibling of
    the one before, and a storage `depth` deep, each inside the one before. The stream is padded to 4,096 bytes,
    so that it lies in sectors of its own rather than in the small stream."""
    content = content.ljust(4096)
    # The root, the stream, the storages beside it, then the storages inside one another.
    entries = [("Root Entry", 5, NO_ENTRY, NO_ENTRY, 1, END_OF_CHAIN, 0)]
    siblings = [(stream, 2)] + [(f"S{i}", 1) for i in range(beside)] + ([("D1", 1)] if depth else [])
    for i, (name, kind) in enumerate(siblings):
        child = len(siblings) + 1 if kind == 1 and name == "D1" else NO_ENTRY
        right = i + 2 if i + 1 < len(siblings) else NO_ENTRY
        start, size = (None, len(content)) if kind == 2 else (END_OF_CHAIN, 0)
        entries.append((name, kind, NO_ENTRY, right, child, start, size))
    for level in range(2, depth + 1):
        child = len(entries) + 1 if level < depth else NO_ENTRY
        entries.append((f"D{level}", 1, NO_ENTRY, NO_ENTRY, child, END_OF_CHAIN, 0))

    directory_sectors = (len(entries) + 3) // 4
    content_sectors = (len(content) + 511) // 512
    fat_sectors = 1
    while fat_sectors * 128 < fat_sectors + directory_sectors + content_sectors:
        fat_sectors += 1
    assert fat_sectors <= 109, "the file needs more FAT sectors than its header lists"
    first_directory = fat_sectors
    first_content = fat_sectors + directory_sectors
    fat = [FAT_SECTOR] * fat_sectors
    for first, count in ((first_directory, directory_sectors), (first_content, content_sectors)):
        fat += [first + i + 1 for i in range(count - 1)] + [END_OF_CHAIN]
    fat += [FREE] * (fat_sectors * 128 - len(fat))

    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16) +
              struct.pack("<HHHHH6xIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, 0, fat_sectors, first_directory, 0, 4096,
                          END_OF_CHAIN, 0, END_OF_CHAIN, 0) +
              struct.pack("<109I", *(list(range(fat_sectors)) + [FREE] * (109 - fat_sectors))))
    directory = b""
    for name, kind, left, right, child, start, size in entries:
        encoded = name.encode("utf-16-le")
        directory += (encoded.ljust(64, b"\0") + struct.pack("<HBBIII16sIQQIQ", len(encoded) + 2, kind, 1, left,
                                                              right, child, bytes(16), 0, 0, 0,
                                                              first_content if start is None else start, size))
    directory = directory.ljust(directory_sectors * 512, b"\0")
    return header + struct.pack(f"<{len(fat)}I", *fat) + directory + content.ljust(content_sectors * 512, b"\0")

BOX = '"Geometry": {"$class": "Polygon", "Coordinates": [1, 2, 1, 6, 7, 6, 7, 2, 1, 2]}'
BORDERED = ', "Border": {"$class": "SymbolBorder", "HorizontalGap": 1, "VerticalGap": 2}'
TEXT_ELEMENT = '{"$class": "TextElement", "Name": "Deepest", "Text": "quay", "Geometry": {"$class": "Point", "X": 3, "Y": 4}}'


def nested_groups(levels):
    """A group element that holds one group, and so on `levels` deep, around a text."""
    text = TEXT_ELEMENT
    for level in range(levels):
        text = f'{{"$class": "GroupElement", "Name": "Group {level}", {BOX}, "Elements": [{text}]}}'
    return text


def chained_groups(levels):
    """Group elements each holding the one before, shared, so that the last lies `levels` deep."""
    groups = [f'{{"$class": "GroupElement", "$id": "g0", "Name": "Group 0", {BOX}, "Elements": [{TEXT_ELEMENT}]}}']
    groups += [f'{{"$class": "GroupElement", "$id": "g{level}", "Name": "Group {level}", {BOX}, '
               f'"Elements": [{{"$ref": "g{level - 1}"}}]}}' for level in range(1, levels)]
    return groups


def deep_groups(levels, more="", shape=BOX):
    """A group element that holds one group, and so on `levels` deep, around a text, each group of that shape and with
    `more`. Written inline they would nest as deep in JSON, so each lower group is written inside a holder that
    answers no persistence, which the converters pass over, and the group above holds it by reference."""
    elements, inner = [], TEXT_ELEMENT
    for level in range(levels):
        group = (f'{{"$class": "GroupElement", "$id": "g{level}", "Name": "Group {level}", {shape}{more}, '
                 f'"Elements": [{inner}]}}')
        elements.append(group if level == levels - 1 else
                        f'{{"$class": "GroupElement", "$without": ["IPersistStream"], "Elements": [{group}]}}')
        inner = f'{{"$ref": "g{level}"}}'
    return elements


def ring(corners):
    """A polygon of that many corners."""
    points = [f"{4 + 3 * math.cos(2 * math.pi * i / corners):.3f}, {4 + 2 * math.sin(2 * math.pi * i / corners):.3f}"
              for i in range(corners + 1)]
    return f'"Geometry": {{"$class": "Polygon", "Coordinates": [{", ".join(points)}]}}'


def layout_document(elements):
    """A map document whose page layout holds the elements."""
    return ('{"$class": "MapDocument", "Maps": [{"$class": "Map", "$id": "m", "Name": "M"}], "PageLayout": '
            '{"$class": "PageLayout", "Page": {"$class": "Page", "Units": 8, "Width": 29.7, "Height": 21}, '
            f'"Elements": [{", ".join(elements)}]}}}}')


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a: Files(*a, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def silent_server():
    """Takes connections and never answers."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    return listener


def main():
    # A second argument runs only the inputs whose description holds it.
    only = sys.argv.pop(2) if len(sys.argv) > 2 else ""
    mapweave = program()
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        (folder / "groups.json").write_text(shared_groups(17))
        (folder / "groups.pld").write_text(
            f'{{"$class": "MapDocument", "Maps": [{{"$class": "Map", "Name": "M", "Layers": [{shared_groups(20)}]}}]}}')
        (folder / "pictured.json").write_text(shared_groups(17, pictured_leaf(600)))
        (folder / "modelled.json").write_text(shared_groups(17, modelled_leaf(100_000)))
        (folder / "claims.jpg").write_bytes(claims_more(PROGRESSIVE_JPEG, 11585))
        (folder / "cut.jpg").write_bytes(PROGRESSIVE_JPEG[:-40])
        (folder / "curves.emf").write_bytes(tall_curves(4_000))
        (folder / "stars.svg").write_text(repeated_star(1601, 1024))
        for kind in SHEETS:
            (folder / f"sheet_{kind}.svg").write_text(hostile_sheet(kind))
        (folder / "lapping.obj").write_text(lapping_face(31_000))
        (folder / "near.obj").write_text(near_face(31_000))
        (folder / "comb.obj").write_text(comb_face(12_000))
        harbour = (Path(__file__).parent.parent / "examples/harbour.pld").read_bytes()
        (folder / "deep_storages.pld").write_bytes(compound_file("Document", harbour, depth=8_000))
        (folder / "many_storages.pld").write_bytes(compound_file("Document", harbour, beside=8_000))
        (folder / "nested_groups.pld").write_text(layout_document([nested_groups(5_000)]))
        (folder / "nested_groups.json").write_text(nested_groups(5_000))
        chained = chained_groups(190) + ['{"$ref": "g189"}'] * 400
        (folder / "chained_groups.pld").write_text(layout_document(chained))
        (folder / "deep_groups.pld").write_text(layout_document(deep_groups(190, BORDERED, ring(360))))
        (folder / "chained_groups.json").write_text(
            f'{{"$class": "GroupElement", "Name": "All", {BOX}, "Elements": [{", ".join(chained)}]}}')
        with zipfile.ZipFile(folder / "bomb.kmz", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
            archive.writestr("doc.kml", packed_kml(250))

        files, silent = serve(name), silent_server()
        kmz = f"http://127.0.0.1:{files.server_address[1]}/bomb.kmz"
        (folder / "kmz.json").write_text(json.dumps({"operationalLayers": [{"id": "k", "type": "kml", "url": kmz}]}))
        slow = [{"id": f"s{i}", "type": "kml", "url": f"http://127.0.0.1:{silent.getsockname()[1]}/{i}.kmz"}
                for i in range(20)]
        (folder / "slow.json").write_text(json.dumps({"operationalLayers": slow}))
        (folder / "registry.json").write_text(
            json.dumps({"HKEY_CURRENT_USER\\Software\\OLVAN\\Mapweave": {"DownloadSeconds": 5}}))

        registry = {"MAPWEAVE_REGISTRY": str(folder / "registry.json")}
        runs = [
            ("object of 17 groups naming the one below twice", "object", "groups.json", "o.json", "groups.json", None,
             STOPPED),
            ("document of 20 such groups", "convert", "groups.pld", "out", "groups.pld", None, STOPPED),
            ("object of 17 such groups over a layer with a picture of 600 KB", "object", "pictured.json", "p.json",
             "pictured.json", None, STOPPED),
            ("object of 17 such groups over a layer with a 3D model of 100,000 points", "object", "modelled.json",
             "m.json", "modelled.json", None, STOPPED),
            ("document in a compound file of storages 8,000 deep", "convert", "deep_storages.pld", "out",
             "deep_storages.pld", None, STOPPED),
            ("document in a compound file beside 8,000 storages", "convert", "many_storages.pld", "out",
             "many_storages.pld", None, STOPPED),
            ("document of layout groups nested 5,000 deep", "convert", "nested_groups.pld", "out", "nested_groups.pld",
             None, STOPPED),
            ("object of groups nested 5,000 deep", "object", "nested_groups.json", "n.json", "nested_groups.json",
             None, STOPPED),
            ("document of 190 layout groups, each holding the one before, the last held 400 times more", "convert",
             "chained_groups.pld", "out", "chained_groups.pld", None, STOPPED),
            ("document of layout groups nested 190 deep, each with a border and a shape of 360 corners", "convert",
             "deep_groups.pld", "out", "deep_groups.pld", None, WRITTEN),
            ("object of a group of such groups", "object", "chained_groups.json", "c.json", "chained_groups.json",
             None, STOPPED),
            ("progressive JPEG claiming 11,585 pixels square", "thumbnail", "claims.jpg", "c.png", "claims.jpg", None,
             STOPPED),
            ("progressive JPEG cut short", "thumbnail", "cut.jpg", "t.png", "cut.jpg", None, STOPPED),
            ("EMF path of 4,000 tall curves", "marker", "curves.emf", "cu.json", "curves.emf", None, WRITTEN),
            ("SVG using a tangled star of 1,601 points 1,024 times", "marker", "stars.svg", "st.json", "stars.svg",
             None, STOPPED),
            *[(f"SVG whose style holds 2 MB of {SHEETS[kind]}", "marker", f"sheet_{kind}.svg", "sh.json",
               f"sheet_{kind}.svg", None, WRITTEN) for kind in SHEETS],
            ("OBJ face of 31,000 corners lapping 3 points", "glb", "lapping.obj", "l.glb", "lapping.obj", None,
             STOPPED),
            ("OBJ face of 31,000 nearly coincident corners", "glb", "near.obj", "n.glb", "near.obj", None, STOPPED),
            ("OBJ comb face of 48,000 corners", "glb", "comb.obj", "c.glb", "comb.obj", None, STOPPED),
            ("KMZ download of 250 MiB of KML", "webmap", "kmz.json", "k.pld", "bomb.kmz", None, WRITTEN),
            ("web map of 20 silent servers, budget of 5 s", "webmap", "slow.json", "s.pld", "slow.json", registry,
             WRITTEN),
        ]
        runs += [(*run[:-1], None, run[-1]) for run in write_pictures(folder)]
        packed, downloads = write_downloads(folder)
        runs += downloads
        for title, command, source, out, sized, environment, expected in runs:
            if only not in title:
                continue
            seconds, processor, megabytes, status, left = measured(
                [mapweave, command, folder / source, "--out", folder / out], environment)
            cost = aimed(f"{seconds:.2f} s ({processor:.2f} s of processor), {megabytes:.0f} MB",
                         f"{SECONDS_AIM} s and {MEGABYTES_AIM // 1024} GiB",
                         seconds <= SECONDS_AIM and megabytes <= MEGABYTES_AIM)
            print(f"{title} ({(folder / sized).stat().st_size / 1024:.1f} KB): {cost}, "
                  f"{aimed(f'status {status}', expected, status == expected, 'expected')}, "
                  f"{len(left)} files left in the temporary folder ({sum(left) / 2**20:.0f} MB)")
        files.shutdown()
        packed.shutdown()
        silent.close()


if __name__ == "__main__":
    sys.exit(main())
