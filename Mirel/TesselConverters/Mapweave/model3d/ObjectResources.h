#pragma once

#include "model/cim/colors.h"
#include "model/cim/markers3d.h"
#include "model/core/xml.h"
#include "model/older/meshes.h"

namespace mapweave {

// The model of an object marker as a multipatch, which with `geometryOnly` has no materials. The colour and
// the spatial reference may be null.
HRESULT ConvertQELMResourceToMultiPatch(IMemoryBlobStream* resource, ICIMObjectMarker3D* marker,
                                        ICIMColor* externalColor, ISpatialReference* reference,
                                        bool geometryOnly, IMultiPatch** multipatch);

}  // namespace mapweave
