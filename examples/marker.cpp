// A picture into a vector marker: marker PICTURE.svg or marker PICTURE.emf
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/Library.h"
#include "model/cim/symbols.h"
#include "model/library/classes.h"
#include "model/library/pictures.h"
#include "model/library/svg.h"
#include "model/runtime/JsonForm.h"
#include "platform/graphics/Metafile.h"

namespace {

Bytes ReadBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: marker PICTURE.svg|PICTURE.emf\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const host::Library library;
    const auto marker = Create<CIMVectorMarker>();

    HRESULT result = E_FAIL;
    Ref<IMarkerLeftOutContent> leftOut;
    if (path.ends_with(".emf")) {
        // The converter plays a metafile that the host has opened, by its handle, valid while it is open.
        const Metafile metafile(ReadBytes(argv[1]));
        if (metafile.Handle() == 0) {
            std::fprintf(stderr, "%s: not an enhanced metafile\n", argv[1]);
            return 1;
        }
        const auto converter = Create<IEMFToMarkerConverter>(CLSID_EMFToMarkerConverter);
        result = converter->ConvertToMarker(metafile.Handle(), false, marker);
        leftOut = Query<IMarkerLeftOutContent>(converter);
    } else {
        // Given its path, the converter reads the document itself and finds the pictures that it links to.
        const auto converter = Create<ISVGToMarkerConverter>(CLSID_SVGToMarkerConverter);
        result = converter->ConvertToMarker(FromUtf8(path), nullptr, nullptr, marker);
        leftOut = Query<IMarkerLeftOutContent>(converter);
    }
    if (FAILED(result)) {
        std::fprintf(stderr, "%s: not converted (%08X)\n", argv[1], static_cast<unsigned>(result));
        return 1;
    }

    for (const auto& [kind, count] : leftOut->GetLeftOutContent())
        std::fprintf(stderr, "left out: %d x %s\n", count.AsLong().value_or(0), ToUtf8(kind).c_str());
    std::puts(model::WriteJson(marker).c_str());
}
