#!/usr/bin/env python3
"""`mapweave convert` on documents of 1,500 to 12,000 plain feature layers, with standard error a file and a
pseudo-terminal, on which the program draws how far it has come.

Drawing the line must cost about nothing: on a terminal the conversion should take about the processor time
that it takes off one, and both should grow as the layers do. Usage: terminal_progress.py MAPWEAVE [LAYERS...]
"""
import json
import os
import pty
import statistics
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

COUNTS = (1500, 3000, 6000, 12000)
RUNS = 3
AIM = 1.2  # the most that the time on a terminal may be, as a multiple of the time off one


def plain_layer(index):
    data = {"$class": "FeatureClass", "Name": f"Theme{index}", "ShapeType": 3,
            "WorkspaceName": {"$class": "WorkspaceName", "PathName": "survey"}}
    symbol = {"$class": "SimpleLineSymbol", "Width": 1, "Color": {"$class": "RgbColor", "Red": index % 256}}
    return {"$class": "FeatureLayer", "Name": f"Theme {index}", "FeatureClass": data,
            "Renderer": {"$class": "SimpleRenderer", "Symbol": symbol}}


def write_document(path, count):
    with path.open("w") as file:
        file.write('{"$class": "MapDocument", "Maps": [{"$class": "Map", "Name": "Atlas", "Layers": [\n')
        file.write(",\n".join(json.dumps(plain_layer(index)) for index in range(count)))
        file.write("]}]}\n")


def seconds(command, terminal):
    """The processor time of one run, with standard error a pseudo-terminal whose output is read away as it
    comes, or a pipe."""
    if terminal:
        controller, stderr = pty.openpty()
    else:
        controller, stderr = os.pipe()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=stderr, stdin=subprocess.DEVNULL)
    os.close(stderr)
    drained = threading.Thread(target=drain, args=(controller,))
    drained.start()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    drained.join()
    os.close(controller)
    if process.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} ended with status {process.returncode}")
    return usage.ru_utime + usage.ru_stime


def drain(descriptor):
    try:
        while os.read(descriptor, 65536):
            pass
    except OSError:  # a pseudo-terminal whose other side has closed
        pass


def main():
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} MAPWEAVE [LAYERS...]")
    mapweave = sys.argv[1]
    counts = [int(count) for count in sys.argv[2:]] or COUNTS
    with tempfile.TemporaryDirectory() as name:
        for count in counts:
            document = Path(name, f"atlas{count}.pld")
            write_document(document, count)
            times = []
            for terminal in (False, True):
                runs = [seconds([mapweave, "convert", document, "--out", Path(name, f"out{count}_{terminal}_{run}")],
                                terminal) for run in range(RUNS)]
                times.append(statistics.median(runs))
            off, on = times
            ratio = on / off
            print(f"{count:,} layers: {off:.2f} s off a terminal, {on:.2f} s on one, {ratio:.2f} x "
                  f"(aim {AIM} x: {'met' if ratio <= AIM else 'not met'})", flush=True)


if __name__ == "__main__":
    main()
