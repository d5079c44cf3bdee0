"""An installed tree works wherever it is moved to, and the examples build against it as the README shows, with CMake
and with pkg-config, and do each of the program's jobs; a host whose run path is relative moves with the tree.

install_test.py BUILD_FOLDER CMAKE CXX PKG_CONFIG GENERATOR
"""
import json
import os
import re
import shlex
import shutil
import struct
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

EXAMPLES = ["embed", "symbol", "marker", "models", "webmap_document"]


def readme_blocks(language):
    """The blocks of that language in the README's section on embedding, in order."""
    readme = (SOURCE / "README.md").read_text()
    section = readme[readme.index("## Embedding the library"):]
    section = section[:section.index("\n## ", 1)]
    return re.findall(rf"```{language}\n(.*?)```", section, re.S)


# Every installed header, so that none of them needs one that was not installed.
HEADERS_TARGET = """add_library(headers OBJECT headers.cpp)
target_link_libraries(headers PRIVATE Mapweave::Mapweave)
"""


def dynamic_entries(data):
    """Each entry of the dynamic section of a 64-bit little-endian ELF file as its offset in the file, tag and value,
    with the offset of the string table that the section names."""
    section_offset, = struct.unpack_from("<Q", data, 0x28)
    section_size, sections = struct.unpack_from("<HH", data, 0x3A)
    # Each as its type, offset in the file, size and linked section.
    headers = [struct.unpack_from("<4xI16xQQI", data, section_offset + n * section_size) for n in range(sections)]
    for kind, offset, size, strings in headers:
        if kind != 6:  # the dynamic section
            continue
        for start in range(offset, offset + size, 16):
            yield start, *struct.unpack_from("<qQ", data, start), headers[strings][1]


def run_path(file):
    """The entries of the run paths (RUNPATH and RPATH) of a 64-bit little-endian ELF file."""
    data = file.read_bytes()
    entries = []
    for _, tag, value, strings in dynamic_entries(data):
        if tag in (15, 29):
            start = strings + value
            entries += data[start:data.index(b"\0", start)].decode().split(":")
    return entries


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

    def check_hosts(self, folder):
        """Runs each example that was built into the folder."""
        program = {example: folder / example for example in EXAMPLES}
        for example, path in program.items():
            wrong = subprocess.run([path], capture_output=True, text=True, env=ENVIRONMENT)
            self.assertEqual(wrong.returncode, 2, example)
            self.assertTrue(wrong.stderr.startswith(f"usage: {example} "), f"{example}: {wrong.stderr!r}")
        logs = self.folder / f"{folder.parent.name} {folder.name} logs"
        logs.mkdir()
        result = run(program["embed"], SOURCE / "examples/harbour.pld", f"{logs}/")
        self.assertEqual(result.stdout.splitlines(), HARBOUR_DEFINITIONS)
        self.assertTrue((logs / "ImportLog/harbour_Import.xml").is_file())

        symbol = json.loads(run(program["symbol"], SOURCE / "examples/lane.json").stdout)
        [stroke] = symbol["Symbol"]["SymbolLayers"]
        self.assertEqual((symbol["$class"], stroke["$class"], stroke["Width"], stroke["Color"]["Red"]),
                         ("CIMSymbolReference", "CIMSolidStroke", 1.5, 200.0))
        for picture in ["buoy.svg", "lighthouse.emf"]:
            marker = json.loads(run(program["marker"], SOURCE / "examples" / picture).stdout)
            self.assertEqual(marker["$class"], "CIMVectorMarker", picture)
            self.assertTrue(marker["MarkerGraphics"], picture)

        # A service layer is read only with the catalogue that describes its service.
        web_map = logs / "roads.json"
        web_map.write_text(
            '{"operationalLayers": [{"title": "Roads", "url": "https://maps.example/services/A/MapServer/3"}]}')
        services = logs / "services.json"
        services.write_text('{"services": [{"url": "https://maps.example/services/A/MapServer", '
                            '"layers": [{"id": 3, "name": "Roads", "geometryType": "polyline", "fields": []}]}]}')
        document = logs / "roads.pld"
        self.assertEqual(run(program["webmap_document"], web_map, document, services).stderr, "")
        self.assertIn('"Roads"', document.read_text())
        self.assertIn("Roads: Failed to create layer",
                      run(program["webmap_document"], web_map, document).stderr)
        run(program["webmap_document"], SOURCE / "examples/webmap.json", document)
        self.assertIn('"Parks"', document.read_text())

        glb = logs / "beacon.glb"
        result = run(program["models"], glb, SOURCE / "examples/beacon.obj", SOURCE / "examples/beacon_far.obj")
        self.assertEqual(result.stdout, f"{glb}, 7.5 high\n")
        self.assertEqual(glb.read_bytes()[:4], b"glTF")

    def build_cmake_host(self, project, prefix, lines="", files={}):
        """The README's CMakeLists.txt, and the lines after it, beside the examples' sources and the files."""
        project.mkdir()
        for name, content in files.items():
            (project / name).write_text(content)
        for example in EXAMPLES:
            shutil.copy(SOURCE / "examples" / f"{example}.cpp", project)
        (project / "CMakeLists.txt").write_text(readme_blocks("cmake")[0] + lines)
        build = project / "build"
        configured = run(CMAKE, "-S", project, "-B", build, "-G", GENERATOR, f"-DCMAKE_CXX_COMPILER={CXX}",
                         f"-DCMAKE_PREFIX_PATH={prefix}")
        self.assertNotIn("CMake Warning", configured.stdout + configured.stderr)
        run(CMAKE, "--build", build, "--parallel", "4")
        return build

    def pkg_config(self, prefix, *arguments):
        environment = dict(ENVIRONMENT, PKG_CONFIG_PATH=str(prefix / "lib/pkgconfig"))
        return shlex.split(run(PKG_CONFIG, *arguments, "mapweave", env=environment).stdout)

    def test_nothing_names_the_build_or_the_sources(self):
        folders = [Path(BUILD).resolve().as_posix().encode(), SOURCE.resolve().as_posix().encode()]
        for file in filter(Path.is_file, self.prefix.rglob("*")):
            content = file.read_bytes()
            for folder in folders:
                self.assertNotIn(folder, content, file)

    def test_run_paths_name_no_folder_relative_to_where_they_are_run(self):
        # The loader takes an empty or relative entry as a folder below the current one, and would load a
        # libstdc++ or a libStandinCom that lay there.
        built = [Path(BUILD, "bin", name) for name in ["mapweave", *EXAMPLES]] + list(Path(BUILD, "lib").glob("*.so"))
        installed = list((self.prefix / "bin").iterdir()) + list((self.prefix / "lib/mapweave").glob("*.so"))
        self.assertEqual(len(installed), 6)
        for file in built + installed:
            entries = run_path(file)
            self.assertTrue(entries, file)
            for entry in entries:
                self.assertTrue(entry.startswith(("/", "$ORIGIN/")) or entry == "$ORIGIN", f"{file}: {entries}")

    def test_program_shares_nothing_of_the_cxx_library_that_it_links_in(self):
        # A library that the program opens later and that is built on the shared C++ library, such as PROJ, must bind
        # to that one: with one of its symbols exported by the program, it would take some objects from each copy.
        for program in [Path(BUILD, "bin/mapweave"), self.prefix / "bin/mapweave"]:
            needed = re.findall(r"NEEDED +(\S+)", run("objdump", "-p", program).stdout)
            self.assertTrue(needed, program)
            self.assertFalse([name for name in needed if name.startswith("libstdc++")], program)
            exported = [line.split()[-1] for line in run("nm", "-D", "--defined-only", program).stdout.splitlines()]
            self.assertTrue(exported, program)
            cxx = [name for name in exported if name.startswith("_Z") or re.search("GLIBCXX|CXXABI", name)]
            self.assertFalse(cxx, program)

    def test_the_licences_of_the_outside_code_built_in_go_with_the_libraries(self):
        # Their licences ask that every copy of the tessellator and of the clipper, built into the platform library
        # and the program, carry them.
        for folder, name in [("tess", "LICENSE.tessellator"), ("clipper", "LICENSE.clipper")]:
            licence = SOURCE / "standin/third_party" / folder / "LICENSE"
            self.assertEqual((self.prefix / "share/doc/mapweave" / name).read_bytes(), licence.read_bytes(), name)

    def test_program_runs_from_the_moved_tree(self):
        program = self.prefix / "bin/mapweave"
        self.assertIn("Usage: mapweave", run(program, "--help").stdout)
        # A conversion loads the module, and a web map's pop-ups take their style from the host's own files.
        output = self.folder / "converted"
        run(program, "convert", SOURCE / "examples/harbour.pld", "--out", output)
        self.assertTrue((output / "Harbour/Harbour.json").is_file())
        run(program, "webmap", Path(__file__).with_name("popup.json"), "--out", output / "photos.pld")
        self.assertIn("xsl:stylesheet", (output / "photos.pld").read_text())

    def test_program_finds_the_host_files_where_its_run_path_leads_in_both_trees(self):
        # The program links the stand-in in itself, and takes the folder that its run path names, rewritten when it
        # is installed, for the product folder.
        for program in [Path(BUILD, "bin/mapweave"), self.prefix / "bin/mapweave"]:
            output = self.folder / f"pop-ups of {program.parts[-3]}.pld"
            run(program, "webmap", Path(__file__).with_name("popup.json"), "--out", output)
            self.assertIn("xsl:stylesheet", output.read_text(), program)

    def test_program_finds_the_host_files_where_the_loader_would_find_the_stand_in(self):
        # In a folder of its run path that is not the first, or in one of the older kind of run path (RPATH, as a
        # linker given --disable-new-dtags writes it), as the loader found libStandinCom.so when the program loaded it.
        built = Path(BUILD, "bin/mapweave").read_bytes()
        [entry] = run_path(Path(BUILD, "bin/mapweave"))
        another = f"/nowhere:{entry.rstrip('/')}".ljust(len(entry), "/")
        self.assertEqual((len(another), built.count(f"{entry}\0".encode())), (len(entry), 1))
        for case, path, tag in [("another folder first", another, 29), ("the older run path", entry, 15)]:
            tree = self.folder / case
            (tree / "bin").mkdir(parents=True)
            (tree / "lib").symlink_to(Path(BUILD, "lib").resolve())
            data = bytearray(built.replace(f"{entry}\0".encode(), f"{path}\0".encode()))
            for start, kind, value, _ in dynamic_entries(data):
                if kind == 29:
                    struct.pack_into("<q", data, start, tag)
            program = tree / "bin/mapweave"
            program.write_bytes(data)
            program.chmod(0o755)
            self.assertEqual(run_path(program), path.split(":"), case)
            run(program, "webmap", Path(__file__).with_name("popup.json"), "--out", tree / "pop-ups.pld")
            self.assertIn("xsl:stylesheet", (tree / "pop-ups.pld").read_text(), case)

    def test_hosts_built_with_the_cmake_package(self):
        headers = self.prefix / "include/mapweave"
        includes = [f'#include "{header.relative_to(headers).as_posix()}"\n' for header in headers.rglob("*.h")]
        build = self.build_cmake_host(self.folder / "cmake host", self.prefix, HEADERS_TARGET,
                                      {"headers.cpp": "".join(sorted(includes))})
        self.check_hosts(build)

    def test_hosts_built_with_pkg_config(self):
        project = self.folder / "pkg-config host"
        project.mkdir()
        self.assertEqual(self.pkg_config(self.prefix, "--modversion"), ["1.0.0"])
        flags = self.pkg_config(self.prefix, "--cflags", "--libs")
        [folder] = self.pkg_config(self.prefix, "--variable=libdir")
        for example in EXAMPLES:
            run(CXX, "-std=c++20", SOURCE / "examples" / f"{example}.cpp", *flags, f"-Wl,-rpath,{folder}", "-o",
                project / example)
        self.check_hosts(project)

    def test_a_host_whose_run_path_is_relative_moves_with_the_tree(self):
        prefix = self.folder / "own tree"
        shutil.copytree(self.prefix, prefix, symlinks=True)
        relative = readme_blocks("cmake")[1]
        build = self.build_cmake_host(self.folder / "relative host", prefix, relative)
        run(CMAKE, "--install", build, "--prefix", prefix)
        # The README's command, with DIR/bin/embed as the output.
        [command] = [line for block in readme_blocks("sh") for line in block.splitlines() if "$ORIGIN" in line]
        words = shlex.split(command.replace("$(pkg-config --cflags --libs mapweave)", ""))
        self.assertEqual(words[-2:], ["-o", "DIR/bin/embed"])
        words = [str(SOURCE / word) if word.startswith("examples/") else word for word in words[1:-2]]
        flags = self.pkg_config(prefix, "--cflags", "--libs")
        run(CXX, *words, *flags, "-o", prefix / "bin/embed_from_pkg_config")
        [folder] = self.pkg_config(prefix, "--variable=libdir")
        stranded = self.folder / "embed with the folder in full"
        run(CXX, "-std=c++20", SOURCE / "examples/embed.cpp", *flags, f"-Wl,-rpath,{folder}", "-o", stranded)

        for example in EXAMPLES:
            self.assertEqual(run_path(build / example), ["$ORIGIN/../lib/mapweave"], example)
            self.assertEqual(run_path(prefix / "bin" / example), ["$ORIGIN/../lib/mapweave"], example)

        moved = self.folder / "own tree, moved"
        prefix.rename(moved)
        self.check_hosts(moved / "bin")
        logs = self.folder / "pkg-config logs"
        logs.mkdir()
        result = run(moved / "bin/embed_from_pkg_config", SOURCE / "examples/harbour.pld", f"{logs}/")
        self.assertEqual(result.stdout.splitlines(), HARBOUR_DEFINITIONS)
        # What was built with the tree's folder in full does not move with it.
        result = subprocess.run([stranded], capture_output=True, text=True, env=ENVIRONMENT)
        self.assertIn("cannot open shared object file", result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
