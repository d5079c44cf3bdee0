/*
 * Builds the two label components of a reference grid: the labels of its squares and those in its
 * interior. Both functions create a component for one orientation, give it a text symbol and a
 * pattern, and finish with AddGridLabelEndings. They return null if the grid lacks the interface
 * they read from. The squares have a fixed interval, while the interior one depends on the width
 * of the view.
 */
#include <cmath>

#include "layout/GridComponents.h"
#include "layout/GridLabelTags.h"
#include "model/older/colors.h"
#include "model/older/geometry.h"
#include "strings/grids.h"

namespace mapweave {
namespace {

constexpr double kSquareSize = 100000;  // metres

// The greatest power of ten that leaves room for that many labels across the view, and 0.1 at least.
std::optional<double> InteriorInterval(IDisplayView* view, int32_t count) {
    if (!view || count < 0) return std::nullopt;
    const auto extent = view->Extent();
    // That many labels split the width into one more part. Adding 1.0 rather than 1 also keeps the
    // largest count from overflowing.
    double spacing = (extent ? extent->XMax() - extent->XMin() : 0) / (count + 1.0);
    // An infinite spacing would keep the loop below running for ever.
    if (!std::isfinite(spacing)) return std::nullopt;
    int digits = 0;
    for (; spacing >= 1; spacing /= 10) ++digits;
    // A width of 1000 with 4 labels gives a spacing of 200, which takes 3 divisions to fall below
    // 1, so the interval is 100. A spacing below 1 takes none and gives 0.1.
    return std::pow(10.0, digits - 1);
}

int32_t CodeOfInteriorCount(int32_t count) {
    if (count == 0 || count == 1) return 0;
    // 2 gives 1; larger counts, and negative ones, give 2.
    return count == 2 ? 1 : 2;
}

}  // namespace

Ref<ICIMMapGridComponent> ConvertReferenceGridLabels(const GridSource& source,
                                                     CIMGridOrientation orientation) {
    const auto grid = Query<IReferenceGrid>(source.grid);
    const auto component = CreateGridComponent(strings::GridSquareLabelsName, CIMGridComponentType::Labels,
                                               orientation, CLSID_CIMReferenceGridLabelComponent);
    const auto labels = Query<ICIMReferenceGridLabelComponent>(component);
    if (!grid || !labels) return nullptr;

    component->SetSymbol(CreateGridLabelTextSymbol(grid->SquareFont(), grid->SquareColor()));
    component->SetPattern(CreateGridPattern(kSquareSize));
    labels->SetDouble3(0.3);
    labels->SetDouble5(0.3);
    labels->SetLong7(grid->SquareMode() == 1 ? 2 : 1);
    AddGridLabelEndings(source, component);
    return component;
}

Ref<ICIMMapGridComponent> ConvertReferenceGridInteriorLabels(const GridSource& source,
                                                             CIMGridOrientation orientation) {
    const auto grid = Query<IReferenceGridInteriorLabels>(source.grid);
    const auto component = CreateGridComponent(strings::GridInteriorLabelsName, CIMGridComponentType::Lines,
                                               orientation, CLSID_CIMReferenceGridInteriorLabelComponent);
    const auto labels = Query<ICIMReferenceGridInteriorLabelComponent>(component);
    if (!grid || !labels) return nullptr;

    component->SetSymbol(CreateGridLabelTextSymbol(grid->InteriorFont(), grid->InteriorColor()));
    labels->SetTag(CreateGridLabelTag(source.grid, source.view));
    labels->SetDouble5(0);
    labels->SetDouble7(0);
    labels->SetLong9(CodeOfInteriorCount(grid->InteriorCount()));
    // Without a view or with a negative count no pattern is set here, but the component is still
    // returned.
    if (const auto interval = InteriorInterval(source.view, grid->InteriorCount())) {
        component->SetPattern(CreateGridPattern(*interval));
    }
    AddGridLabelEndings(source, component);
    return component;
}

}  // namespace mapweave
