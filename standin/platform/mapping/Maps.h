#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct ICIMMapDefinition;
struct IFillSymbol;
struct IGeometry;
struct IMap;
struct IMELayer;

namespace Mirel {

// Gives the CIM map copies of the map's geographic transformations, if it has any.
void AssignGeoTransformations(IMap* map, ICIMMapDefinition* cimMap);

// A CIM map's background is one colour, so only a fill that is solid or hollow throughout will do.
bool IsSupportedBackgroundFillSymbol(IFillSymbol* symbol);

}  // namespace Mirel

namespace MapAndSceneUtil {

// Stores a copy of the shape and gives its URI; empty without a shape or a target that takes it.
String CreateBinaryReferenceForClipShape(IGeometry* shape, IUnknown* target);

// Gives the map a transformation from the layer's geographic system to its own, if they differ and it has
// none.
void SetDefaultGeotransform(ICIMMapDefinition* cimMap, IMELayer* layer);

// Gives every elevation source that lacks them a name and an ID, both from its data connection.
void UpdateAllElevationSourceNameAndIDs(ICIMMapDefinition* cimMap);

}  // namespace MapAndSceneUtil
