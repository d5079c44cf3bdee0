#!/usr/bin/env python3
"""The texts of numbers against std::to_chars's: some 250 million numbers, the powers of two and ten with their
neighbours, the ends of the fixed form, halves, subnormals and random bits of every exponent. Ends with status 1
where any number is written otherwise or past the room that its caller gives."""
import subprocess
import sys
import tempfile
from pathlib import Path

from support.measure import program

SOURCE = Path(__file__).resolve().parent


def main():
    library = Path(program()).resolve().parent.parent / "lib"
    with tempfile.TemporaryDirectory() as name:
        checker = Path(name, "number_texts")
        subprocess.run(["c++", "-std=c++20", "-O2", "-pthread", f"-I{SOURCE.parent / 'standin'}",
                        SOURCE / "support" / "number_texts.cpp", f"-L{library}", "-lStandinCom",
                        f"-Wl,-rpath,{library}", "-o", checker], check=True)
        sys.exit(subprocess.run([checker]).returncode)


if __name__ == "__main__":
    main()
