#pragma once

#include "model/cim/markers3d.h"

namespace Mirel {

// An object marker with the marker's properties and meshes, whose streams and textures stay where they were
// stored. Null when it cannot be created.
Ref<ICIMObjectMarker3D> Marker3D2ObjectMarker3D(ICIM3DMarker* marker);

}  // namespace Mirel
