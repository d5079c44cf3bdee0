#pragma once

#include "model/cim/colors.h"
#include "model/cim/markers3d.h"
#include "model/older/meshes.h"

namespace mapweave {

// The index of a material with the two colours mixed, which is added unless the list has one like it; -1 when
// it cannot be created. Without an external colour the own one stays as it is.
int32_t AddMixedMaterial(IMultiPatchMaterialList* list, ICIMColor* externalColor, ICIMColor* ownColor,
                         TextView texturePath, ColorMixMode mixMode);

}  // namespace mapweave
