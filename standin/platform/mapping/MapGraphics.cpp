/*
 * Works out how graphics measured in points on paper sit in a map's world units, and takes CIM
 * graphics apart for callers that limit or move them. A transformation and its page unit come from
 * the same length of a point, so CreateWorldToPageUnit undoes what GetPoint2WorldTransformation
 * scaled. The element functions walk nested groups and estimate stored sizes by serializing the
 * graphic.
 */
#include "platform/mapping/MapGraphics.h"

#include "com/Persistence.h"
#include "model/cim/graphics.h"
#include "platform/mapping/Units.h"

namespace {

constexpr double kMetersPerEquatorialDegree = 111319.49079327357;

double MetersPerPoint() {
    return ConvertUnits(1, olvanUnits::Points, olvanUnits::Meters);
}

// The result is above zero in every branch, since callers divide by it.
double MetersPerUnitOf(ISpatialReference* reference) {
    if (Answers<IGeographicCoordinateSystem>(reference)) return kMetersPerEquatorialDegree;
    const auto projected = Query<IProjectedCoordinateSystem>(reference);
    const auto unit = projected ? projected->LinearUnit() : nullptr;
    return unit && unit->ConversionFactor() > 0 ? unit->ConversionFactor() : 1;
}

}  // namespace

String LayerUtil::GetDefaultGraphicsLayerName() {
    return u"Graphics Layer";
}

WKSTransformation2D TransformUtil::GetPoint2WorldTransformation(ISpatialReference* reference, double scale) {
    // For scale 1000 and metres, a point of 1/72 inch (0.000353 m) covers 0.353 m of the world, so
    // the factor is 0.353.
    const double factor = (scale > 0 ? scale : 1) * MetersPerPoint() / MetersPerUnitOf(reference);
    return {factor, 0, 0, 0, factor, 0};
}

Ref<ILinearUnit> ElementUtil::CreateWorldToPageUnit(const WKSTransformation2D& pointsToWorld) {
    // With the factor 0.353 from scale 1000, this gives 0.001 m: a metre of the world takes a
    // millimetre of paper. A must not be zero.
    return UnitUtil::CreateCustomUnit(MetersPerPoint() / pointsToWorld.A);
}

void ElementUtil::ForEachElement(IArrayOfCIMElement* elements,
                                 const std::function<void(ICIMElement*)>& visit) {
    if (!elements) return;
    for (const auto& element : elements->Items()) {
        visit(element);
        if (const auto group = Query<ICIMElementContainer>(element)) ForEachElement(group->Elements(), visit);
    }
}

uint64_t ElementUtil::EstimateSize(ICIMElement* element) {
    // Counted for every element, so one that is neither a graphic nor a frame, such as a group,
    // still has a size.
    constexpr uint64_t kNameAndPlace = 256;
    Bytes content;
    if (const auto holder = Query<ICIMGraphicElement>(element)) {
        SaveObjectToBytes(holder->Graphic(), content);
    } else if (const auto framed = Query<ICIMFrameElement>(element)) {
        SaveObjectToBytes(framed->GraphicFrame(), content);
    }
    return kNameAndPlace + content.size();
}

std::vector<Ref<IGeometry>> GraphicUtil::GetGeometries(ICIMGraphic* graphic) {
    std::vector<Ref<IGeometry>> shapes;
    if (const auto shape = Query<ICIMShapeGraphic>(graphic)) shapes.push_back(shape->Shape());
    if (const auto picture = Query<ICIMPictureGraphic>(graphic)) shapes.push_back(picture->Box());
    if (const auto text = Query<ICIMTextGraphic>(graphic)) {
        shapes.push_back(text->Shape());
        const auto point = Query<ICIMLeaderPoint>(text->Leader() ? text->Leader()->LeaderPoint() : nullptr);
        if (point) shapes.push_back(point->Geometry());
    }
    // The shapes above are added without a test for null, so callers rely on this step.
    std::erase(shapes, nullptr);
    return shapes;
}
