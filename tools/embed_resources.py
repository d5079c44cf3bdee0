#!/usr/bin/env python3
"""Compiles resources/ into C++.

usage: embed_resources.py RESOURCES_FOLDER OUTPUT_FOLDER

strings/NAME.strings has a line `5527 RgbColor "RGB Color"` for each text (a JSON string) and becomes
strings/NAME.h, which names the IDs. pictures/KIND/ID[-description].EXT is found by its kind and ID.
"""
import json
import re
import sys
from pathlib import Path

ENTRY = re.compile(r'(\d+)\s+(\w+)\s+(".*")')


def read_table(path, places):
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        entry = ENTRY.fullmatch(line.strip())
        if not entry:
            sys.exit(f'{path}:{number}: expected ID Name "text"')
        for key in entry[1], entry[2]:
            if places.setdefault(key, f"{path}:{number}") != f"{path}:{number}":
                sys.exit(f"{path}:{number}: {key} is already declared at {places[key]}")
        yield int(entry[1]), entry[2], json.loads(entry[3])


def write_when_changed(path, lines):
    text = "\n".join(lines) + "\n"
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def main(resources, output):
    prologue = ['#include "framework/Resources.h"']
    source = prologue + ["TextView mapweave::FindEmbeddedText(StringID id) {", "switch (int32_t(id)) {"]
    places = {}
    for table in sorted(resources.glob("strings/*.strings")):
        entries = list(read_table(table, places))
        names = [f"inline constexpr StringID {name}{{{number}}};" for number, name, _ in entries]
        header = ["#pragma once", *prologue, "namespace mapweave::strings {", *names, "}"]
        write_when_changed(output / "strings" / f"{table.stem}.h", header)
        source += [f"case {number}: return u{json.dumps(text, ensure_ascii=False)};" for number, _, text in entries]
    source += ["}", "return {};", "}"]

    source.append("ByteView mapweave::FindPictureResource([[maybe_unused]] TextView kind, [[maybe_unused]] int32_t id) {")
    for picture in sorted(resources.glob("pictures/*/[0-9]*")):
        source.append(f'if (kind == u"{picture.parent.name}" && id == {int(picture.stem.split("-")[0])}) {{')
        source.append(f"static constexpr uint8_t content[] = {{{','.join(map(str, picture.read_bytes()))}}};")
        source += ["return content;", "}"]
    source += ["return {};", "}"]
    write_when_changed(output / "EmbeddedResources.cpp", source)


if __name__ == "__main__":
    main(*map(Path, sys.argv[1:]))
