#pragma once

#include "model/older/spatial_references.h"
#include "platform/projection/Projections.h"

namespace projection {

inline constexpr int32_t kWgs84 = 4326;
inline constexpr int32_t kWebMercator = 3857;

// A geographic or a projected coordinate system, as in MakeSpatialReference({kWgs84}) or ({.text = wkt});
// null for an unknown one.
Ref<ISpatialReference> MakeSpatialReference(const System& system);

// Nothing for no spatial reference, or one that names no system.
std::optional<System> SystemOf(ISpatialReference* reference);

}  // namespace projection
