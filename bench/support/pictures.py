"""How the SVG benchmarks compare a marker's drawing with its source."""
import subprocess

SIDE = 96  # pixels
VISIBLE = "25%"  # a difference in colour
TOLERATED = SIDE * SIDE // 500  # pixels that differ visibly


def differing_pixels(source, drawn, folder):
    """The pixels that differ visibly between two SVG documents, given as bytes, drawn by `rsvg-convert`."""
    pictures = [folder / "source.png", folder / "drawn.png"]
    for svg, picture in zip((source, drawn), pictures):
        subprocess.run(["rsvg-convert", "-w", str(SIDE), "-h", str(SIDE), "-b", "#88aacc", "-o", picture], input=svg,
                       check=True)
    return float(subprocess.run(["compare", "-metric", "AE", "-fuzz", VISIBLE, *pictures, "null:"],
                                capture_output=True).stderr)
