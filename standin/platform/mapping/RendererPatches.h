#pragma once

#include <span>

#include "model/cim/patches.h"

struct IArray;

namespace RendererUtil {

struct ClassPatch {
    int32_t groupIndex;
    int32_t classIndex;
    olvanCIMPatchShape shape;
};

// Both take a renderer's class groups, as ICIMRendererGroups gives them, which cost a walk of the renderer.
size_t CountClasses(IArray* groups);

// A patch for a class that the renderer lacks is passed over.
void UpdateRendererPatchShapes(IArray* groups, std::span<const ClassPatch> patches);

}  // namespace RendererUtil
