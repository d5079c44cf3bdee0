#pragma once

#include <functional>

#include "model/cim/layout.h"
#include "model/older/geometry.h"
#include "model/older/spatial_references.h"

// The graphics of a CIM map.

namespace MapAndSceneUtil {

// For all graphics layers of a map together.
inline constexpr int32_t c_mapGraphicsElementCountLimit = 4000;
inline constexpr double c_mapGraphicsElementStorageSizeLimit = 10 << 20;  // bytes

}  // namespace MapAndSceneUtil

namespace LayerUtil {

String GetDefaultGraphicsLayerName();

}  // namespace LayerUtil

namespace TransformUtil {

// From points on paper to the units of the spatial reference. Unknown units count as metres, and no scale
// as 1.
WKSTransformation2D GetPoint2WorldTransformation(ISpatialReference* reference, double scale);

}  // namespace TransformUtil

namespace ElementUtil {

// The length on paper of one unit of the world.
Ref<ILinearUnit> CreateWorldToPageUnit(const WKSTransformation2D& pointsToWorld);

// The members of groups too.
void ForEachElement(IArrayOfCIMElement* elements, const std::function<void(ICIMElement*)>& visit);

// The bytes that it takes when stored, without its members if it is a group.
uint64_t EstimateSize(ICIMElement* element);

}  // namespace ElementUtil

namespace GraphicUtil {

// The graphic's own objects, not copies.
std::vector<Ref<IGeometry>> GetGeometries(ICIMGraphic* graphic);

}  // namespace GraphicUtil
