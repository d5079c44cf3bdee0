/*
 * Converts the label of an index grid into a component that draws tabs or a background band along
 * the map frame. The style name of the label is tried first, and the background interface only if
 * no name matches. ConvertIndexGridTabs then gives either kind the same size, name, orientation,
 * symbol and visible sides. The result is null when the label is of another sort or fits neither
 * kind.
 */
#include "layout/GridComponents.h"
#include "model/cim/colors.h"
#include "model/older/colors.h"
#include "platform/mapping/Symbols.h"
#include "strings/grids.h"

namespace mapweave {
namespace {

constexpr std::pair<TextView, CIMTabShape> kTabShapes[] = {
    {u"Button Tabs", CIMTabShape::Button},
    {u"Rounded Tabs", CIMTabShape::Rounded},
    {u"Continuous Tabs", CIMTabShape::Continuous},
};

constexpr int32_t kBackgroundKindCount = 3;
constexpr double kTabOutlineWidth = 2;

// Null for a label that has neither tabs of a known shape nor a background.
Ref<ICIMMapGridTabBase> CreateTabsOfStyle(IGridLabel* label, double size) {
    // A matching name settles the kind: even if the tabs cannot be created, the label is not tried
    // as a background.
    for (const auto& [name, shape] : kTabShapes) {
        if (label->StyleName() != name) continue;
        const auto tabs = Create<CIMMapGridTabComponent, ICIMMapGridTabs>();
        if (tabs) tabs->SetShape(shape);
        return Query<ICIMMapGridTabBase>(tabs);
    }
    const auto background = Query<IBackgroundGridLabel>(label);
    const auto band = background ? Create<CIMMapGridBackgroundComponent, ICIMMapGridBackground>() : nullptr;
    if (!band) return nullptr;
    const int32_t kind = background->BackgroundKind();
    // Kinds 0 to 2 are passed on. With any other, such as 3, the band is still returned and keeps
    // the kind it was created with.
    if (kind >= 0 && kind < kBackgroundKindCount) band->SetBackgroundKind(kind);
    band->SetBackgroundSize(size);
    return Query<ICIMMapGridTabBase>(band);
}

// A colour that is missing or marked as null leaves its layer out, so a tab may have a fill alone,
// an outline alone or neither.
Ref<ICIMPolygonSymbol> CreateGridTabSymbol(IColor* fill, IColor* outline, double width) {
    const auto isDrawn = [](IColor* color) { return color && !color->NullColor(); };
    return Mirel::CreateMultiLayerPolygonSymbol(
        isDrawn(fill) ? Mirel::CreateSolidFillSymbolLayer(CreateGridColor(fill)) : nullptr,
        isDrawn(outline) ? Mirel::CreateSolidStrokeSymbolLayer(CreateGridColor(outline), width) : nullptr);
}

}  // namespace

Ref<ICIMMapGridComponent> ConvertIndexGridTabs(const GridSource& source, CIMGridOrientation orientation) {
    const auto label = Query<IIndexGridLabel>(source.grid->Label());
    if (!label) return nullptr;
    const double size = source.ToPageUnits(label->TabSize());
    const auto tabs = CreateTabsOfStyle(source.grid->Label(), size);
    // Tabs and band both reach the caller through their base, so the general component is queried
    // here; it is null too when no tabs were made.
    const auto component = Query<ICIMMapGridComponent>(tabs);
    if (!component || !CreateGridEndings(component)) return nullptr;

    tabs->SetTabSize(size);
    component->SetName(LoadText(strings::GridTabsName));
    component->SetOrientation(orientation);
    component->SetSymbol(
        Mirel::WrapSymbol(CreateGridTabSymbol(label->FillColor(), label->OutlineColor(), kTabOutlineWidth)));

    // Tabs lie on the sides that ticks and labels of the other orientation have.
    const auto across = orientation == CIMGridOrientation::Y ? CIMGridOrientation::X : CIMGridOrientation::Y;
    const SideFlags sides(source.grid->LabelSides());
    // For orientation Y the start and end are therefore those of X, read from the label sides and
    // not from the tick sides.
    component->StartEnding()->SetVisible(sides.AtStart(across));
    component->EndEnding()->SetVisible(sides.AtEnd(across));
    return component;
}

}  // namespace mapweave
