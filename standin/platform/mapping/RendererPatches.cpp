#include "platform/mapping/RendererPatches.h"

#include "model/cim/renderers.h"
#include "model/core/basics.h"

namespace RendererUtil {

size_t CountClasses(IArray* groups) {
    size_t count = 0;
    for (int32_t i = 0; groups && i < groups->Count(); ++i) count += Query<IArray>(groups->Item(i))->Count();
    return count;
}

void UpdateRendererPatchShapes(IArray* groups, std::span<const ClassPatch> patches) {
    if (!groups) return;
    for (const ClassPatch& patch : patches) {
        const auto classes = Query<IArray>(groups->Item(patch.groupIndex));
        const auto holder = Query<ICIMPatchHolder>(classes ? classes->Item(patch.classIndex) : nullptr);
        if (holder) holder->SetPatchShape(patch.shape);
    }
}

}  // namespace RendererUtil
