/*
 * Finds the CIM patch shape for the classes of a legend item and hands the shapes to the converted
 * layer's renderer. UpdatePatchShapes walks the older legend's groups through CollectClassPatches,
 * which looks up each patch by name or, for a nameless one, by the vertices of a sample drawing.
 * Shape::Default stands for "not known" on the whole way, so that a later source can fill it in:
 * first the item's own format, then the legend's.
 */
#include "layout/PatchShapes.h"

#include <algorithm>

#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/renderers.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/legends.h"
#include "model/older/renderers.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/RendererPatches.h"

namespace mapweave {
namespace {

using Shape = olvanCIMPatchShape;

// A patch that has lost its name is known by the number of its vertices, where one is given.
struct KnownPatch {
    TextView name;
    Shape shape;
    // The default of -1 equals no point count, so such a patch can be found by name alone.
    int32_t vertices = -1;
};

// The vertex counts within a table differ from one another. If two were equal, the search would
// always stop at the first.
constexpr KnownPatch kAreaPatches[] = {
    {u"Rectangle", Shape::Rectangle, 5},       {u"Rounded Rectangle", Shape::RoundedRectangle, 39},
    {u"Ellipse", Shape::Ellipse, 2},           {u"Diamond", Shape::Rectangle},
    {u"Park or Preserve", Shape::Boundary, 7}, {u"Urbanized Area", Shape::Boundary, 13},
    {u"Water Body", Shape::WaterBody, 50},     {u"Natural Area", Shape::NaturalArea, 49},
};

// Incline and Decline have no count because a straight line of 2 points matches Horizontal first;
// GetPatchShape then tells them apart by the height of the first point.
constexpr KnownPatch kLinePatches[] = {
    {u"Horizontal", Shape::Horizontal, 2},
    {u"Flowing Water", Shape::FlowingWater, 33},
    {u"Incline", Shape::Incline},
    {u"Decline", Shape::Incline},
    {u"ZigZag", Shape::ZigZag, 4},
    {u"S Curve", Shape::SCurve, 202},
    {u"Chevron Down", Shape::ZigZag},
    {u"Chevron Up", Shape::ZigZag, 3},
    {u"Arc", Shape::Arc, 30},
};

constexpr double kSampleSize = 100;

Shape GetPatchShape(IPatch* patch, std::span<const KnownPatch> patches) {
    if (!patch) return Shape::Default;
    // A name decides alone: an unknown one gives Default, and the vertices are not tried.
    if (const String name = patch->Name(); !name.empty()) {
        const auto known = std::ranges::find(patches, TextView(name), &KnownPatch::name);
        return known == patches.end() ? Shape::Default : known->shape;
    }

    const auto box = geometry::MakeEnvelope({0, 0, kSampleSize, kSampleSize});
    const auto points = Query<IPointCollection>(patch->GetGeometry(box));
    const auto known =
        points ? std::ranges::find(patches, points->PointCount(), &KnownPatch::vertices) : patches.end();
    if (known == patches.end()) return Shape::Default;
    // In the sample box of 100 by 100 a horizontal line runs at Y = 50. A line of 2 points that
    // starts at any other height, such as 0 or 100, is an incline.
    const bool slopes =
        known->shape == Shape::Horizontal && geometry::CoordinatesOf(points->Point(0)).Y != kSampleSize / 2;
    return slopes ? Shape::Incline : known->shape;
}

Shape GetAreaPatchShape(IPatch* patch) {
    return GetPatchShape(patch, kAreaPatches);
}

Shape GetLinePatchShape(IPatch* patch) {
    return GetPatchShape(patch, kLinePatches);
}

Shape ShapeOfClass(ILegendClassFormat* format, bool areas) {
    if (!format) return Shape::Default;
    return areas ? GetAreaPatchShape(format->AreaPatch()) : GetLinePatchShape(format->LinePatch());
}

// The item's own format goes first; the legend's default is asked only if that gives Default.
Shape FallbackShape(ILegendItem* item, ILegendFormat* format, bool areas) {
    const Shape own = ShapeOfClass(item->ClassFormat(), areas);
    if (own != Shape::Default || !format) return own;
    return areas ? GetAreaPatchShape(format->DefaultAreaPatch())
                 : GetLinePatchShape(format->DefaultLinePatch());
}

// The group that comes first in the old legend comes last in the CIM's.
std::vector<RendererUtil::ClassPatch> CollectClassPatches(IRendererLegend* legend, bool areas) {
    std::vector<RendererUtil::ClassPatch> patches;
    const int32_t groupCount = legend->LegendGroupCount();
    for (int32_t g = 0; g < groupCount; ++g) {
        const auto group = legend->LegendGroup(g);
        for (int32_t c = 0; group && c < group->ClassCount(); ++c) {
            const auto legendClass = group->Class(c);
            // With 3 groups, group 0 moves to 2, group 1 to 0 and group 2 to 1; a single group
            // stays at 0. The entries themselves stay in the old order, and a null group adds
            // none.
            patches.push_back({g == 0 ? groupCount - 1 : g - 1, c,
                               ShapeOfClass(legendClass ? legendClass->Format() : nullptr, areas)});
        }
    }
    return patches;
}

}  // namespace

void UpdatePatchShapes(ILegendItem* item, ILegendFormat* format, IUnknown* convertedLayer) {
    const auto rendered =
        Answers<IMELayer>(convertedLayer) ? Query<ICIMRenderedLayer>(convertedLayer) : nullptr;
    const auto renderer = Query<ICIMRendererGroups>(rendered ? rendered->Renderer() : nullptr);
    const auto layer = Query<IRenderedLayer>(item->Layer());
    const auto legend = Query<IRendererLegend>(layer);
    const auto features = legend ? layer->FeatureClass() : nullptr;
    // Reached with null for a layer that is not an IMELayer, has no renderer with groups or has no
    // feature class. The renderer then keeps its shapes.
    if (!renderer || !features) return;
    const bool areas = features->ShapeType() == olvanGeometryType::Polygon;
    // The tables cover areas and lines, so layers of other geometry, such as points, are left
    // alone.
    if (!areas && features->ShapeType() != olvanGeometryType::Polyline) return;

    auto patches = CollectClassPatches(legend, areas);
    const Shape fallback = FallbackShape(item, format, areas);
    const auto groups = renderer->GetClassGroups();
    const size_t classCount = RendererUtil::CountClasses(groups);
    // The fallback goes to no more entries than the renderer has classes: with 3 classes and 5
    // patches, the last 2 keep what they have.
    for (size_t i = 0; i < std::min(classCount, patches.size()); ++i) {
        if (patches[i].shape == Shape::Default) patches[i].shape = fallback;
    }
    RendererUtil::UpdateRendererPatchShapes(groups, patches);
}

}  // namespace mapweave
