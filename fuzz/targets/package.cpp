// A package folder: its connection list, its schema from the first `<Schema` on, and from the first compound
// file signature on, the layer file `a.znt` that the list may name, both beside the list and in `GSLayers`,
// where the list of group layers looks for it. Its data goes into an empty workspace.
#include <algorithm>

#include "model/library/classes.h"
#include "model/library/files.h"
#include "model/older/data.h"
#include "model/older/maps.h"
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const size_t layerFile = std::min(text.find("\xD0\xCF\x11\xE0"), text.size());
    const size_t schema = std::min(text.substr(0, layerFile).find("<Schema"), layerFile);
    const std::vector<fuzz::InputFile> files = {{"Connection.lut", text.substr(0, schema)},
                                                {"DBSchema.xml", text.substr(schema, layerFile - schema)},
                                                {"a.znt", text.substr(layerFile)},
                                                {"GSLayers/a.znt", text.substr(layerFile)}};
    fuzz::RunLibrary(files, [](const String& path) {
        const auto folder = path.substr(0, path.rfind(u'/'));
        const auto workspace = Create<FileWorkspaceFactory>()->OpenFromFile(folder + u"/tmp", 0);
        Ref<IEnumLayer> layers;
        if (const auto converter = Create<IPackageConverter>(CLSID_PackageConverter))
            converter->ConvertPackage(path, workspace, nullptr, layers.Put());
    });
    return 0;
}
