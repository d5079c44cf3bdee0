#pragma once

#include "model/older/data.h"
#include "model/older/geometry.h"
#include "model/older/time.h"

struct IJSONArray;
struct IJSONObject;
struct ISQLSyntax;

// The web's JSON forms of fields, geometry types and time.

// Why a table cannot be opened as points.
inline constexpr HRESULT kCoordinateFieldMissing = MakeResult(0x80045001);
inline constexpr HRESULT kCoordinateFieldNotNumeric = MakeResult(0x80045003);

namespace JSONGeodatabaseNames {

inline constexpr TextView gFeaturesName = u"features";
inline constexpr TextView gGeometryName = u"geometry";
inline constexpr TextView gGeometryTypeName = u"geometryType";
inline constexpr TextView gAttributesName = u"attributes";
inline constexpr TextView gSpatialRefName = u"spatialReference";

}  // namespace JSONGeodatabaseNames

namespace JSONDeserializerGdbImpl {

// None for an unknown word.
olvanGeometryType ToGeometryType(TextView text);

// E_INVALIDARG when an element has no name or no known type.
HRESULT ToFields(IJSONArray* json, Ref<IFields>& fields);

}  // namespace JSONDeserializerGdbImpl

namespace GdbCoreUtil {

// They name the fields that a workspace derives from a shape, as in "Shape_Area" or "area(Shape)".
inline constexpr TextView c_shapeAttributeExtensions[] = {u"_Length", u"_Area", u"length", u"area"};

Ref<IField> CreateField(TextView name, FieldType type, int32_t length = 0);

// As the table spells it; empty when it has no such field.
String FieldNameIn(ITable* table, TextView name);

}  // namespace GdbCoreUtil

namespace DataCoreUtil {

// Without a syntax nothing is quoted.
void AddDelimitersToIdentifier(ISQLSyntax* syntax, String& identifier);

}  // namespace DataCoreUtil

namespace TesselTimeHelpers {

olvanTimeUnits ConvertXMLStringToTimeUnits(TextView text);

Ref<ITimePoint> CreateTimePoint(double date);
Ref<ITimeRange> CreateTimeRange(double start, double end);

}  // namespace TesselTimeHelpers

namespace JSONDeserializerTessel {

// A bookmark is a place on the map, so its extent has no heights.
void ClearnBookmarkExtent(IEnvelope* extent);

}  // namespace JSONDeserializerTessel
