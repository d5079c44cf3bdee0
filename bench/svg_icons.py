#!/usr/bin/env python3
"""Converts a sample of an icon theme, draws the markers, and compares them with `rsvg-convert` of the sources.

The aim (AIM) is that 95% of the icons that use only supported features look the same. ICONS names another theme's
folder.
"""
import os
import random
import subprocess
import sys
import tempfile
from pathlib import Path

from support.measure import aimed, program
from support.pictures import TOLERATED, differing_pixels

SAMPLE = 300
AIM = 95  # per cent of the icons with only supported features that match, at least


def sampled_icons():
    """The icons of the theme that are compared, the same in each run."""
    theme = Path(os.environ.get("ICONS", "/usr/share/icons/Adwaita"))
    icons = sorted(path for path in theme.rglob("*.svg") if not path.is_symlink())
    return random.Random(1).sample(icons, min(SAMPLE, len(icons)))


def main():
    mapweave = Path(program())
    icons = sampled_icons()
    supported = matching = 0
    with tempfile.TemporaryDirectory() as name:
        marker = Path(name, "marker.json")
        for icon in icons:
            run = subprocess.run([mapweave, "marker", icon, "--out", marker], capture_output=True, text=True)
            # An icon of which nothing can be drawn fails, and counts with those that left something out.
            if run.returncode != 0 and "nothing in it can be drawn" not in run.stderr:
                sys.exit(f"{icon}: status {run.returncode}: {run.stderr}")
            if run.stderr:
                continue
            drawn = subprocess.run([mapweave.with_name("marker2svg")], input=marker.read_bytes(), capture_output=True, check=True)
            difference = differing_pixels(icon.read_bytes(), drawn.stdout, Path(name))
            supported += 1
            if difference <= TOLERATED:
                matching += 1
            else:
                print(f"{icon}: {difference:.0f} pixels differ")
    percent = 100 * matching / supported if supported else 0
    print(f"SVG icons: {len(icons)} converted; {matching} of the {supported} with only supported features match "
          f"({aimed(f'{percent:.0f}%', f'at least {AIM}%', percent >= AIM)})")


if __name__ == "__main__":
    main()
