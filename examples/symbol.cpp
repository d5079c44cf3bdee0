// One symbol, colour, ramp or renderer from its JSON form into the newer model's: symbol OBJECT.json
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "com/Stream.h"
#include "host/Library.h"
#include "model/cim/definitions.h"
#include "model/library/classes.h"
#include "model/library/converters.h"
#include "model/runtime/JsonForm.h"

int main(int argc, char** argv) try {
    if (argc != 2) {
        std::fputs("usage: symbol OBJECT.json\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "%s: the file cannot be read\n", argv[1]);
        return 1;
    }

    const host::Library library;  // loads libMapweave.so, and gives the objects that it reads their behaviour
    const auto source = model::ReadJson(text.str(), argv[1]);
    const auto converter = Create<IDocumentConverter>(CLSID_Mapweave);
    const auto repository = Create<CIMRepository>();  // what the result names by URI is stored here

    Ref<IUnknown> result;
    const String name = FromUtf8(std::filesystem::path(argv[1]).stem().string());
    const HRESULT status =
        converter->ConvertObject(source, repository, name, kCurrentDocumentVersion, result.Put());
    if (FAILED(status) || !result) {
        std::fprintf(stderr, "%s: not converted (%08X)\n", argv[1], static_cast<unsigned>(status));
        return 1;
    }
    std::puts(model::WriteJson(result).c_str());
} catch (const model::JsonError& error) {  // names the file and the place in it
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
