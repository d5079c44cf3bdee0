#!/usr/bin/env python3
"""Small inputs that ask for much: each must end within 10 s and 1 GiB, with the status that it is expected to end
with. Prints the time, the peak memory and the status of `mapweave` for each, beside those aims. Servers listen on the
loopback interface only.
"""
import base64
import http.server
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import zipfile
from pathlib import Path

from support.measure import aimed, program

SECONDS_AIM, MEGABYTES_AIM = 10, 1024  # of the clock, and peak memory
# The expected statuses: a conversion that its budget stops and a refused picture end with 1; a web map whose
# layers fail to download is still written, without them, and ends with 0.
STOPPED, WRITTEN = 1, 0

# A progressive JPEG of 16 pixels square.
PROGRESSIVE_JPEG = (Path(__file__).parent.parent / "tests/platform/progressive.jpg").read_bytes()


def measured(command, environment=None):
    """Seconds of the clock, since a slow server costs no processor time; seconds of the processor, which a busy
    machine disturbs less; and peak megabytes."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.monotonic()
        status = subprocess.run(["/usr/bin/time", "-q", "-f", "%M %U %S", "-o", peak.name, *map(str, command)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env={**os.environ, **(environment or {})}).returncode
        kilobytes, user, system = peak.read().split()[-3:]
        return time.monotonic() - start, float(user) + float(system), int(kilobytes) / 1024, status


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


class Files(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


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
            ("progressive JPEG claiming 11,585 pixels square", "thumbnail", "claims.jpg", "c.png", "claims.jpg", None,
             STOPPED),
            ("progressive JPEG cut short", "thumbnail", "cut.jpg", "t.png", "cut.jpg", None, STOPPED),
            ("KMZ download of 250 MiB of KML", "webmap", "kmz.json", "k.pld", "bomb.kmz", None, WRITTEN),
            ("web map of 20 silent servers, budget of 5 s", "webmap", "slow.json", "s.pld", "slow.json", registry,
             WRITTEN),
        ]
        for title, command, source, out, sized, environment, expected in runs:
            seconds, processor, megabytes, status = measured(
                [mapweave, command, folder / source, "--out", folder / out], environment)
            cost = aimed(f"{seconds:.2f} s ({processor:.2f} s of processor), {megabytes:.0f} MB",
                         f"{SECONDS_AIM} s and {MEGABYTES_AIM // 1024} GiB",
                         seconds <= SECONDS_AIM and megabytes <= MEGABYTES_AIM)
            print(f"{title} ({(folder / sized).stat().st_size / 1024:.1f} KB): {cost}, "
                  f"{aimed(f'status {status}', expected, status == expected, 'expected')}")
        files.shutdown()
        silent.close()


if __name__ == "__main__":
    sys.exit(main())
