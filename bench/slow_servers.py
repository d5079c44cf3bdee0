#!/usr/bin/env python3
"""Web maps whose KML layers come from servers that are slow in each of the ways that a download meets: one that
trickles a byte every half second, one that sends the start of its answer at once and then stalls, one that takes the
connection and says nothing, one that thinks for 8 s and then answers at once, and redirects to the first and the
third. Each map holds three such layers and one that comes at once. Prints the time of the clock, the peak memory and
the status of `mapweave webmap` for each, with the default settings, and how many layers ended with each message. A map of 20 silent layers shows the bound that the time of all the downloads of a run puts on them. Servers listen on
the loopback interface only.
"""
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
from collections import Counter
from pathlib import Path

from support.measure import aimed, program

# The settings of the run are the defaults.
DEFAULTS = {name: value for name, value in os.environ.items() if name != "MAPWEAVE_REGISTRY"}
KML = b"<kml><Document><Placemark><Point><coordinates>4,52</coordinates></Point></Placemark></Document></kml>"


def head(length, status="200 OK", more=""):
    return f"HTTP/1.1 {status}\r\nConnection: close\r\n{more}Content-Length: {length}\r\n\r\n".encode()


def answer(connection, path):
    """What a server of the kind that the path's first part names sends."""
    kind = path.split("/")[1]
    if kind == "trickles":
        for byte in head(len(KML)) + KML:
            connection.sendall(bytes([byte]))
            time.sleep(0.5)
    elif kind == "stalls":
        connection.sendall(head(100 * len(KML)) + KML)
        time.sleep(120)
    elif kind == "silent":
        time.sleep(120)
    elif kind == "thinks":
        time.sleep(8)
        connection.sendall(head(len(KML)) + KML)
    elif kind == "to":
        connection.sendall(head(0, "302 Found", f"Location: /{path.split('/', 2)[2]}\r\n"))
    else:
        connection.sendall(head(len(KML)) + KML)


def serve(connection):
    with connection:
        request = b""
        while b"\r\n\r\n" not in request:
            data = connection.recv(4096)
            if not data:
                return
            request += data
        try:
            answer(connection, request.split(b" ")[1].decode())
        except OSError:
            pass


def start_server():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)

    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=serve, args=(connection,), daemon=True).start()
    threading.Thread(target=accept, daemon=True).start()
    return f"http://127.0.0.1:{listener.getsockname()[1]}"


def messages(errors):
    """How many layers ended with each kind of message."""
    kinds = Counter()
    for line in errors.splitlines():
        if found := re.search(r"were left out: (.*)\.$", line):
            kinds[found.group(1)] += 1
        elif "Bad url" in line:
            kinds["bad url"] += 1
    return ", ".join(f"{count} '{text}'" for text, count in sorted(kinds.items())) or "no message"


def main():
    mapweave = program()
    url = start_server()
    # Three silent servers take the whole minute of the downloads, so that the quick layer after them is not tried.
    slow = "3 'the server sent them too slowly'"
    silent = "3 'the server did not answer', 1 'the time that downloads may take was spent'"
    # Each kind of server, and the messages that its layers are expected to end with.
    kinds = {"trickles": ("trickles", slow), "stalls": ("stalls after a fast start", slow),
             "silent": ("says nothing", silent), "thinks": ("thinks for 8 s", "no message"),
             "to/trickles": ("redirects to one that trickles", slow),
             "to/silent": ("redirects to one that says nothing", silent)}
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        runs = [(f"three layers from a server that {what}", [f"{url}/{kind}/{i}.kml" for i in range(3)], expected)
                for kind, (what, expected) in kinds.items()]
        runs.append(("20 layers from a server that says nothing", [f"{url}/silent/{i}.kml" for i in range(20)],
                     "3 'the server did not answer', 18 'the time that downloads may take was spent'"))
        for title, urls, expected in runs:
            layers = [{"type": "kml", "id": f"k{i}", "url": address} for i, address in enumerate(urls)]
            layers.append({"type": "kml", "id": "quick", "url": f"{url}/quick.kml"})
            source = folder / "map.json"
            source.write_text(json.dumps({"operationalLayers": layers}))
            with tempfile.NamedTemporaryFile("r") as peak:
                start = time.monotonic()
                run = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, mapweave, "webmap",
                                      source, "--out", folder / "map.pld"], capture_output=True, text=True,
                                     env=DEFAULTS)
                seconds = time.monotonic() - start
                megabytes = int(peak.read()) / 1024
            written = "quick" in (folder / "map.pld").read_text() if run.returncode == 0 else False
            said = messages(run.stderr)
            print(f"{title}: {seconds:.1f} s, {megabytes:.0f} MB, status {run.returncode}, "
                  f"{aimed(said, expected, said == expected, 'expected')}, "
                  f"the quick layer {'written' if written else 'missing'}")


if __name__ == "__main__":
    sys.exit(main())
