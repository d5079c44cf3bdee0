"""An installed tree works wherever it is moved to, and a host builds against it with CMake and with pkg-config.

install_test.py BUILD_FOLDER CMAKE CXX PKG_CONFIG GENERATOR
"""
import os
import shlex
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).parents[2]
BUILD, CMAKE, CXX, PKG_CONFIG, GENERATOR = sys.argv[1:6]

# What examples/embed.cpp prints for the harbour document: the URI of each definition that came out.
HARBOUR_DEFINITIONS = [
    "Layout/harbour.json",
    "Harbour/Harbour.json",
    "Harbour/Navigation_lights.json",
    "Harbour/Fairways.json",
    "Harbour/Navigation.json",
    "Harbour/Berths.json",
    "Harbour/Nautical_chart.json",
    "Harbour/Depths.json",
    "Harbour/Tide_times.json",
    "Estuary/Coastline.json",
    "Estuary/Estuary.json",
]

# Nothing may find the libraries but the paths written into the files themselves.
ENVIRONMENT = {name: value for name, value in os.environ.items() if name != "LD_LIBRARY_PATH"}

HOST_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(host LANGUAGES CXX)
find_package(Mapweave 1.0 REQUIRED)
add_executable(embed {source})
target_link_libraries(embed PRIVATE Mapweave::Mapweave)
# Every installed header, so that none of them needs one that was not installed.
add_library(headers OBJECT headers.cpp)
target_link_libraries(headers PRIVATE Mapweave::Mapweave)
"""


def run(*command, **options):
    result = subprocess.run(command, capture_output=True, text=True, env=options.pop("env", ENVIRONMENT), **options)
    if result.returncode != 0:
        shown = " ".join(map(str, command))
        raise AssertionError(f"{shown} ended with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.folder = Path(cls.scratch.name)
        staged = cls.folder / "staged"
        run(CMAKE, "--install", BUILD, "--prefix", staged)
        # Moved as a whole, and the first place gone, so that no path into it or into the build can serve.
        cls.prefix = cls.folder / "moved here"
        staged.rename(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def check_host(self, program):
        logs = self.folder / f"{program.parent.name} logs"
        logs.mkdir()
        result = run(program, SOURCE / "examples/harbour.pld", f"{logs}/")
        self.assertEqual(result.stdout.splitlines(), HARBOUR_DEFINITIONS)
        self.assertTrue((logs / "ImportLog/harbour_Import.xml").is_file())

    def test_nothing_names_the_build_or_the_sources(self):
        folders = [Path(BUILD).resolve().as_posix().encode(), SOURCE.resolve().as_posix().encode()]
        for file in filter(Path.is_file, self.prefix.rglob("*")):
            content = file.read_bytes()
            for folder in folders:
                self.assertNotIn(folder, content, file)

    def test_program_runs_from_the_moved_tree(self):
        program = self.prefix / "bin/mapweave"
        self.assertIn("Usage: mapweave", run(program, "--help").stdout)
        # A conversion loads the module, and a web map's pop-ups take their style from the host's own files.
        output = self.folder / "converted"
        run(program, "convert", SOURCE / "examples/harbour.pld", "--out", output)
        self.assertTrue((output / "Harbour/Harbour.json").is_file())
        run(program, "webmap", Path(__file__).with_name("popup.json"), "--out", output / "photos.pld")
        self.assertIn("xsl:stylesheet", (output / "photos.pld").read_text())

    def test_host_built_with_the_cmake_package(self):
        project = self.folder / "cmake host"
        project.mkdir()
        (project / "CMakeLists.txt").write_text(HOST_PROJECT.format(source=(SOURCE / "examples/embed.cpp").as_posix()))
        headers = self.prefix / "include/mapweave"
        includes = [f'#include "{header.relative_to(headers).as_posix()}"\n' for header in headers.rglob("*.h")]
        (project / "headers.cpp").write_text("".join(sorted(includes)))
        build = project / "build"
        run(CMAKE, "-S", project, "-B", build, "-G", GENERATOR, f"-DCMAKE_CXX_COMPILER={CXX}",
            f"-DCMAKE_PREFIX_PATH={self.prefix}")
        run(CMAKE, "--build", build)
        self.check_host(build / "embed")

    def test_host_built_with_pkg_config(self):
        project = self.folder / "pkg-config host"
        project.mkdir()
        environment = dict(ENVIRONMENT, PKG_CONFIG_PATH=str(self.prefix / "lib/pkgconfig"))
        self.assertEqual(run(PKG_CONFIG, "--modversion", "mapweave", env=environment).stdout.strip(), "1.0.0")
        flags = shlex.split(run(PKG_CONFIG, "--cflags", "--libs", "mapweave", env=environment).stdout)
        [folder] = shlex.split(run(PKG_CONFIG, "--variable=libdir", "mapweave", env=environment).stdout)
        program = project / "embed"
        run(CXX, "-std=c++20", SOURCE / "examples/embed.cpp", *flags, f"-Wl,-rpath,{folder}", "-o", program)
        self.check_host(program)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
