#pragma once

#include "model/older/meshes.stored.h"

namespace host {

// The arrays of a multipatch without a copy; each view is valid until the multipatch next changes.
class MultiPatchData : public model::Stored<IMultiPatchGeometry> {
public:
    std::span<const double> ViewPoints() const { return ViewDoubles(kPoints); }
    std::span<const double> ViewNormals() const { return ViewDoubles(kNormals); }
    std::span<const double> ViewTexturePoints() const { return ViewDoubles(kTexturePoints); }
};

}  // namespace host
