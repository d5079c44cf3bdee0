// A layer file, a compound file that holds one layer, loaded as a host loads the layer files of a package.
#include "model/library/classes.h"
#include "model/library/files.h"
#include "model/older/layers.h"
#include "support/Commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunLibrary({{"input.znt", fuzz::AsText(data, size)}}, [](const String& path) {
        Ref<ILayer> layer;
        if (const auto converter = Create<IPackageConverter>(CLSID_PackageConverter))
            converter->LoadLayerFile(path, layer.Put());
    });
    return 0;
}
