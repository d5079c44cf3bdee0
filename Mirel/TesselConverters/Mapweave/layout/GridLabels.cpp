/*
 * Makes the label components of a map grid, for plain and for corner labels. Each component gets
 * the grid's interval and two endings, and each ending a label style with a text symbol, an offset
 * and a format that depends on the kind of label and grid. Index labels list their texts, overlay
 * grids name their label source, and all others use the tag from CreateGridLabelTag. Which sides
 * show labels, and which have them aligned, is read from the grid and its label and applied to the
 * ending on that side.
 */
#include <algorithm>

#include "layout/GridComponents.h"
#include "layout/GridLabelTags.h"
#include "model/cim/colors.h"
#include "model/older/colors.h"
#include "platform/graphics/Fonts.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/Symbols.h"
#include "strings/grids.h"

namespace mapweave {
namespace {

constexpr double kRotatedLabelAngle = 90;

// The older corner that stands at each place of the CIM's list.
constexpr int32_t kCornerOrder[] = {3, 1, 0, 2};

Ref<ILongArray> CreateCornerList(ICornerGridLabel* label) {
    const auto list = Create<LongArray>();
    const auto isSet = [&](int32_t corner) { return label->Corner(corner); };
    // With all four corners set the list stays empty. Otherwise it has a 0 or 1 for each corner in
    // the order above: if only the older corner 1 is set, it reads 0, 1, 0, 0.
    if (!list || std::ranges::all_of(kCornerOrder, isSet)) return list;
    for (const int32_t corner : kCornerOrder) list->Add(isSet(corner) ? 1 : 0);
    return list;
}

bool HasAsciiLetter(TextView text) {
    return std::ranges::any_of(
        text, [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

Ref<ICIMMapGridLabelFormat> CreateIndexLabelFormat(IIndexGrid* grid, CIMGridOrientation orientation,
                                                   ICIMSymbolReference* symbol) {
    const auto format = Create<CIMMapGridIndexLabelFormat>();
    if (!grid || !format) return nullptr;
    const auto texts = orientation == CIMGridOrientation::Y ? grid->RowLabels() : grid->ColumnLabels();
    // The first label alone decides: a list that starts with A gets the letters, one that starts
    // with 1 the digits, as does an empty list.
    const bool lettered = !texts.empty() && HasAsciiLetter(texts.front());
    format->SetAlphabet(LoadText(lettered ? strings::GridLetterAlphabet : strings::GridDigitAlphabet));
    format->SetTexts(Mirel::CreateStringList(texts));
    format->SetSeparator(u",");
    format->SetSymbol(symbol);
    return format;
}

Ref<ICIMMapGridLabelFormat> CreateOverlayLabelFormat(IOverlayGrid* grid, ICIMSymbolReference* symbol) {
    const auto format = Create<CIMMapGridOverlayLabelFormat>();
    const auto text = Create<CIMOverlayLabelText>();
    if (!format || !text) return nullptr;
    text->SetText(grid->LabelSource());
    format->SetLabelText(text);
    format->SetSymbol(symbol);
    return format;
}

Ref<ICIMMapGridLabelFormat> CreateLabelFormat(const GridSource& source, CIMGridOrientation orientation,
                                              ICIMSymbolReference* symbol) {
    // The index case is recognised by the label and not by the grid. If the grid then turns out
    // not to be an index grid, there is no format.
    if (Answers<IIndexGridLabel>(source.grid->Label())) {
        return CreateIndexLabelFormat(Query<IIndexGrid>(source.grid), orientation, symbol);
    }
    if (const auto overlay = Query<IOverlayGrid>(source.grid))
        return CreateOverlayLabelFormat(overlay, symbol);

    const auto format = Create<CIMMapGridTagLabelFormat>();
    if (!format) return nullptr;
    // The tag is empty for a label of unknown kind, but the format is still made and keeps the
    // symbol.
    format->SetTag(CreateGridLabelTag(source.grid, source.view));
    format->SetSymbol(symbol);
    return format;
}

// An ending of an overlay grid may lie on any side, so it tells of all four.
void ApplyOverlayGridLabelSides(ICIMMapGridEnding* ending, const SideFlags& shown, const SideFlags& aligned) {
    // If all sides agree, left speaks for them all, so the ending is hidden only when every side
    // is off. The list of sides is needed only when they differ.
    ending->SetVisible(!shown.AreAllAlike() || shown.left);
    if (!shown.AreAllAlike()) ending->SetSides(shown.CreateSideList());

    const auto format = Query<ICIMMapGridOverlayLabelFormat>(ending->LabelStyle()->Format());
    // When all sides are aligned alike, the angle already set on the text symbol is right for each
    // of them, and no angles per side are needed.
    if (!format || aligned.AreAllAlike()) return;
    const auto angle = [](bool isAligned) { return isAligned ? 0 : kRotatedLabelAngle; };
    // Always four values, in the order bottom, left, top, right. With only bottom and top aligned
    // they are 0, 90, 0, 90.
    const double angles[] = {angle(aligned.bottom), angle(aligned.left), angle(aligned.top),
                             angle(aligned.right)};
    format->SetSideAngles(Mirel::CreateDoubleArray(angles));
}

void ConvertGridLabelEnding(const GridSource& source, CIMGridOrientation orientation, bool first,
                            ICIMMapGridEnding* ending) {
    const auto style = Create<CIMMapGridLabelStyle>();
    if (!style) return;
    ending->SetLabelStyle(style);

    const auto label = source.grid->Label();
    const SideFlags shown(source.grid->LabelSides()), aligned(label ? label->AlignedSides() : nullptr);
    // Picks the side this ending lies on: left and right for the first and second ending of a Y
    // component, bottom and top for those of an X component.
    const auto here = [&](const SideFlags& sides) {
        return first ? sides.AtStart(orientation) : sides.AtEnd(orientation);
    };
    const auto symbol = label ? CreateGridLabelTextSymbol(label->Font(), label->Color()) : nullptr;
    // Labels not aligned on this side are turned. This is done before the symbol goes into the
    // format below.
    if (const auto text = Query<ICIMTextSymbol>(Mirel::UnwrapSymbol(symbol)); text && !here(aligned)) {
        text->SetAngle(kRotatedLabelAngle);
    }

    const bool overlay = Answers<IOverlayGrid>(source.grid);
    style->SetOffset(source.ToPageUnits(label ? label->Offset() : 0));
    style->SetFormat(CreateLabelFormat(source, orientation, symbol));
    style->SetLong7(2);
    // For an overlay grid the style always shows its labels, and the ending's own visibility and
    // sides decide instead.
    style->SetDisplay(overlay || here(shown) ? CIMGridLabelDisplay::Shown : CIMGridLabelDisplay::Hidden);
    // Comes last because it reads the format back from the style that was attached to the ending
    // above.
    if (overlay) ApplyOverlayGridLabelSides(ending, shown, aligned);
}

Ref<ICIMMapGridComponent> CreateLabelComponent(const GridSource& source, StringID name,
                                               CIMGridComponentType type, CIMGridOrientation orientation) {
    const auto component = CreateGridComponent(name, type, orientation);
    if (!component) return nullptr;
    SetGridPatternInterval(source, component);
    // Needs the component's orientation, which CreateGridComponent has set. If the endings cannot
    // be created, the component is returned without them.
    AddGridLabelEndings(source, component);
    return component;
}

}  // namespace

Ref<ICIMMapGridComponent> ConvertGridLabels(const GridSource& source, CIMGridOrientation orientation) {
    return CreateLabelComponent(source, strings::GridLabelsName, CIMGridComponentType::Labels, orientation);
}

Ref<ICIMMapGridComponent> ConvertGridCornerLabels(const GridSource& source, CIMGridOrientation orientation) {
    const auto label = Query<ICornerGridLabel>(source.grid->Label());
    // Without a corner label there is no component, and AddGridComponents skips the null.
    if (!label) return nullptr;
    const auto component = CreateLabelComponent(source, strings::GridCornerLabelsName,
                                                CIMGridComponentType::CornerLabels, orientation);
    if (component) component->SetCorners(CreateCornerList(label));
    return component;
}

void AddGridLabelEndings(const GridSource& source, ICIMMapGridComponent* component) {
    if (!CreateGridEndings(component)) return;
    for (const bool first : {true, false}) {
        const auto ending = first ? component->StartEnding() : component->EndEnding();
        ending->SetLength(source.ToPageUnits(source.grid->TickLength()));
        // Set before the conversion of the ending, which turns it on again for overlay grids where
        // a side has labels. For other grids it stays off, and the display value of the label
        // style tells whether labels show.
        ending->SetVisible(false);
        ConvertGridLabelEnding(source, component->Orientation(), first, ending);
    }
}

Ref<ICIMSymbolReference> CreateGridLabelTextSymbol(IFont* font, IColor* color) {
    const auto text = font ? Create<CIMTextSymbol>() : nullptr;
    if (!text) return nullptr;
    // If the font cannot be resolved, underline, family and height keep the new symbol's own
    // values; the style name below comes from the font itself and is set either way.
    if (const auto description = DescribeFont(font)) {
        text->SetUnderline(description->Underline());
        text->SetFontFamilyName(description->FamilyName());
        text->SetHeight(description->Size());
    }
    text->SetFontStyleName(fonts::StyleName(font->Bold(), font->Italic()));
    text->SetSymbol(Mirel::CreateSimpleCIMPaintSymbol(CreateGridColor(color)));
    return Mirel::WrapSymbol(text);
}

}  // namespace mapweave
