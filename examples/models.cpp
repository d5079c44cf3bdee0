// OBJ models, or multipatches in their JSON form, into one GLB file, each as a level of detail:
// models OUT.glb MODEL...
#include <cstdio>

#include "host/Library.h"
#include "model/cim/markers3d.h"
#include "model/core/basics.h"
#include "model/library/classes.h"
#include "model/library/meshes.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: models OUT.glb MODEL...\n", stderr);
        return 2;
    }
    const host::Library library;
    const auto paths = Create<CIMStringList>();
    for (int i = 2; i < argc; ++i) paths->Add(FromUtf8(argv[i]));  // a model not named .obj is a multipatch
    const auto options = Create<PropertySet>();
    options->SetProperty(u"glTFMetallicFactor", Variant(0.5));  // the export options, by name

    Ref<ICIMglTFMarker3D> marker;
    const auto converter = Create<IMultiPatchConverter>(CLSID_ConvertMultiPatch);
    const HRESULT result = converter->ExportModelsToGLB(paths, FromUtf8(argv[1]), options, marker.Put());
    if (FAILED(result)) {
        std::fprintf(stderr, "%s: not written (%08X)\n", argv[1], static_cast<unsigned>(result));
        return 1;
    }
    if (result == S_FALSE)
        std::fputs("warning: faces that would take too long to cut were left out\n", stderr);
    // The 3D marker that shows the file, of the model's height in its units.
    std::printf("%s, %g high\n", ToUtf8(marker->ResourceURL()).c_str(), marker->Size());
}
