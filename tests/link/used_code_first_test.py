"""A program linked with its used code first is laid out as the linker lays it out itself, but for the order of its
code, whatever options of the linker the build is given: each section and segment in its place, with the same flags,
and what the loader makes read-only after relocation the same.

used_code_first_test.py CMAKE CXX GENERATOR
"""
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).parents[2]
CMAKE, CXX, GENERATOR = sys.argv[1:4]

PROJECT = f"""cmake_minimum_required(VERSION 3.25)
project(used_code_first CXX)
add_compile_options(-ffunction-sections)
add_executable(as_linked main.cpp)
add_executable(used_first main.cpp)
include({SOURCE}/cmake/UsedCodeFirst.cmake)
mapweave_used_code_first(used_first ${{CMAKE_CURRENT_SOURCE_DIR}}/Used.ld)
"""

# Calls through the table of functions' addresses, which -z now makes read-only with the rest of the relocated data.
MAIN = """#include <cstdio>
#include <cstdlib>
#include <string>
int late(int n) { return std::atoi(std::to_string(n).c_str()); }
int used(int n) { std::printf("%d\\n", n); return n + 1; }
int main(int count, char**) { return count > 5 ? late(count) : used(count) - count - 1; }
"""

# Link options that choose another of the linker's layouts, and none; and whether the linker shows its layout.
OPTIONS = {"": True, "-Wl,-z,relro,-z,now": True, "-Wl,-z,noseparate-code": True, "-Wl,-z,norelro": True}
# A linker that shows none links the program as it comes, and the build says so (mold refused GNU ld's layout).
OPTIONS.update({f"-fuse-ld={linker}": False for linker in ["lld", "mold"] if shutil.which(f"ld.{linker}")})


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} ended with {result.returncode}:\n{result.stdout}"
                             f"{result.stderr}")
    return result.stdout


def layout(program):
    """The sections in order with their types and flags, and the sections of each segment with its flags."""
    sections = []
    for line in run("readelf", "-SW", program).splitlines():
        header = re.match(r"\s*\[\s*\d+\]\s(.*)$", line)
        if header:
            # Name, type, address, offset, size, entry size, flags if any, link, information and alignment.
            fields = header[1].split()
            sections.append((fields[0], fields[1], fields[6] if len(fields) == 10 else ""))
    shown = run("readelf", "-lW", program)
    segments = re.findall(r"^ +([A-Z_]+) +0x\S+ +0x\S+ +0x\S+ +0x\S+ +0x\S+ +([RWE ]+?) +\w+$", shown, re.M)
    mapping = re.findall(r"^ +\d\d +(.*?) *$", shown.split("Section to Segment mapping:")[1], re.M)
    return sections, list(zip(segments, mapping, strict=True))


def address(program, symbol):
    [value] = re.findall(rf"^([0-9a-f]+) \S {re.escape(symbol)}$", run("nm", program), re.M)
    return int(value, 16)


class UsedCodeFirstTest(unittest.TestCase):
    def test_only_the_order_of_the_code_changes(self):
        for options, shown in OPTIONS.items():
            with self.subTest(options or "none"), tempfile.TemporaryDirectory() as folder:
                Path(folder, "CMakeLists.txt").write_text(PROJECT)
                Path(folder, "main.cpp").write_text(MAIN)
                Path(folder, "Used.ld").write_text("*(.text._Z4usedi)\n")
                build = Path(folder, "build")
                configured = run(CMAKE, "-S", folder, "-B", build, "-G", GENERATOR, f"-DCMAKE_CXX_COMPILER={CXX}",
                                 "-DCMAKE_BUILD_TYPE=Release", f"-DCMAKE_EXE_LINKER_FLAGS={options}")
                self.assertEqual("no layout of its own" in configured, not shown)
                run(CMAKE, "--build", build)
                as_linked, used_first = build / "as_linked", build / "used_first"
                self.assertEqual(layout(used_first), layout(as_linked))
                if not shown:
                    continue
                # The list is followed: the used function now comes before the one that is not named.
                self.assertGreater(address(as_linked, "_Z4usedi"), address(as_linked, "_Z4latei"))
                self.assertLess(address(used_first, "_Z4usedi"), address(used_first, "_Z4latei"))
                self.assertEqual(subprocess.run([used_first], capture_output=True, text=True).stdout, "1\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
