#pragma once

#include "model/older/geometry.h"

// The marks that become vector markers, about the origin and with an empty spatial reference. Each is null
// when an object cannot be created; a length that is not positive is replaced by a default.
namespace mapweave {

void SetEmptySpatialReference(IGeometry* geometry);

Ref<IPoint> CreateOrigin();

// The circle has radius 2; the other three span 1.
Ref<IGeometry> CreateCircleGeometry();
Ref<IGeometry> CreateSquareGeometry();
Ref<IGeometry> CreateCrossGeometry(bool diagonal);
Ref<IGeometry> CreateDiamondGeometry();

// Points to +x.
Ref<IGeometry> CreateArrowGeometry(double length, double width);
Ref<IGeometry> CreateHashGeometry(double length);
Ref<IGeometry> CreateRectangleGeometry(double height, double width);

}  // namespace mapweave
