#!/usr/bin/env python3
"""Fails when a source includes a header of a folder that comes after its own."""
import re
import sys
from pathlib import Path

LIBRARY = "Mirel/TesselConverters/Mapweave/"
PLAYERS = "BrivelGraphics/GraphicsSymbols"

# (folder, the first components of its includes), earliest first. The host is a branch of its own.
STANDIN = [("standin/" + name, [name]) for name in ("com", "model", "platform")]
HOST = [("standin/host", ["host"])]
MODULE = (
    [(LIBRARY + name, [name]) for name in ("framework", "document", "symbology", "layers", "layout", "speciallayers")]
    + [("svgmodel", ["svgmodel"]), (PLAYERS, ["GDIConverters", "SVG2PraxConverterLib"])]
    + [(LIBRARY + name, [name]) for name in ("markers", "model3d", "webmap")]
)
INCLUDE = re.compile(r'^#include "(\w+)/.*"', re.M)


def violations(root):
    known = {prefix for _, prefixes in STANDIN + HOST + MODULE for prefix in prefixes}
    for chain in (STANDIN + HOST, STANDIN + MODULE):
        allowed = set()
        for folder, prefixes in chain:
            allowed.update(prefixes)
            for source in (root / folder).rglob("*"):
                if source.suffix not in (".h", ".cpp"):
                    continue
                for include in INCLUDE.finditer(source.read_text()):
                    if include[1] in known - allowed:
                        yield f"{source.relative_to(root)}: {include[0]} points against the order of the folders"


if __name__ == "__main__":
    sys.exit("\n".join(sorted(set(violations(Path(sys.argv[1]))))) or 0)
