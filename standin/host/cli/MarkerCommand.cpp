#include "com/Stream.h"
#include "host/cli/Command.h"
#include "model/cim/symbols.h"
#include "model/library/classes.h"
#include "model/library/pictures.h"
#include "model/library/svg.h"
#include "platform/graphics/Metafile.h"

namespace cli {
namespace {

// True when something was left out.
bool ConvertEmf(const String& path, ICIMVectorMarker* marker) {
    const Metafile metafile(ReadInput(path));
    if (metafile.Handle() == 0) throw Failure(path, u"not an enhanced metafile");

    const auto converter = Create<IEMFToMarkerConverter>(CLSID_EMFToMarkerConverter);
    const HRESULT result = converter->ConvertToMarker(metafile.Handle(), false, marker);
    if (FAILED(result)) throw Failure(path, result == E_FAIL ? u"the metafile is damaged" : Describe(result));
    return converter->get_HasUnsupportedContent(nullptr) == S_OK;
}

bool ConvertSvg(const String& path, ICIMVectorMarker* marker) {
    const auto converter = Create<ISVGToMarkerConverter>(CLSID_SVGToMarkerConverter);
    const HRESULT result = converter->ConvertToMarker({}, OpenInput(path), nullptr, marker);
    if (result == E_FAIL) throw Failure(path, u"not a well-formed SVG document");
    if (result == E_BOUNDS) throw Failure(path, u"the SVG document nests or repeats too much");
    if (FAILED(result)) throw Failure(path, Describe(result));
    return converter->get_HasUnsupportedContent(nullptr) == S_OK;
}

void Run(const Invocation& invocation) {
    const String& path = invocation.inputs.front();
    const bool svg = EndsWithNoCase(path, u".svg");
    if (!svg && !EndsWithNoCase(path, u".emf")) throw Failure(path, u"neither an .emf nor an .svg file");

    const auto marker = Create<CIMVectorMarker>();
    if ((svg ? ConvertSvg : ConvertEmf)(path, marker)) Report(path + u": unsupported content was left out");
    WriteObject(invocation.out, marker);
}

const Registration kMarker({
    .name = "marker",
    .description = "Turn a picture into a vector marker",
    .input = {"PICTURE", "An .emf or .svg file"},
    .outDescription = "The JSON file to write",
    .run = Run,
});

}  // namespace
}  // namespace cli
