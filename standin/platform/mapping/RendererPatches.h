#pragma once

#include <span>

#include "model/cim/patches.h"

struct ICIMRendererGroups;

namespace RendererUtil {

struct ClassPatch {
    int32_t groupIndex;
    int32_t classIndex;
    olvanCIMPatchShape shape;
};

// In all of the renderer's groups.
size_t CountClasses(ICIMRendererGroups* renderer);

// A patch for a class that the renderer lacks is passed over.
void UpdateRendererPatchShapes(ICIMRendererGroups* renderer, std::span<const ClassPatch> patches);

}  // namespace RendererUtil
