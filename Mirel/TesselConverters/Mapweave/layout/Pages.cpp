/*
 * Fills in the page and the map series of a converted layout from the older page layout.
 * ConvertPage copies size, units, ruler and guides to the page. ConvertPageSeries searches the
 * converted elements for the frame that shows the series' map and copies the settings of the
 * series. It therefore needs the map frames to be in the layout already, with their names and map
 * URIs.
 */
#include <cmath>

#include "com/Numbers.h"
#include "layout/LayoutConverter.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "platform/mapping/Units.h"

namespace mapweave {
namespace {

// The rounding passes through a 32-bit integer, so larger values stay as they are. The count of steps comes
// from dividing by the step, which rounds the stored double itself (2.00005 is stored just below it and gives
// 2.0), where multiplying by 10,000 would round half a step up first. Dividing the whole count by 10,000 then
// gives the double nearest to the rounded value, which multiplying by the step does not (A4 stays 29.7).
double RoundToFourDecimals(double value) {
    // Divided by the step, this limit gives 2,147,480,000, just under the 32-bit maximum of
    // 2,147,483,647.
    constexpr double kLargest = 214748.0;
    constexpr double kStep = 1e-4;
    constexpr double kStepsPerUnit = 10000.0;
    // Written as a negation so that NaN, for which every comparison is false, also returns here
    // unchanged.
    if (!(std::abs(value) <= kLargest)) return value;
    // The half carries the sign of the value because truncation goes towards zero: 29.70004 gives
    // 297000.9, then 297000 and 29.7, while -1.23456 gives -12346.1, then -12346 and -1.2346.
    return Truncate(value / kStep + (value < 0 ? -0.5 : 0.5)) / kStepsPerUnit;
}

// Either collection can switch the page's guides on and neither switches them off, so the caller
// must clear the flag before the first call. Positions are copied without rounding.
void AddPageGuides(IGuideCollection* guides, ICIMPage* page, int32_t orientation) {
    if (!guides) return;
    if (guides->Visible()) page->SetShowGuides(true);
    const auto list = page->Guides();
    for (const double position : guides->Positions()) {
        const auto guide = Create<CIMGuide>();
        if (!guide || !list) return;
        guide->SetOrientation(orientation);
        guide->SetPosition(position);
        list->Add(guide);
    }
}

// Depth first.
Ref<ICIMElement> FindMapFrameByMapURI(IArrayOfCIMElement* elements, TextView uri) {
    // Counts the nested calls while it lives. Groups nested beyond the limit are treated as
    // holding no match.
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (!elements || level.TooDeep()) return nullptr;
    for (const auto& element : elements->Items()) {
        if (Answers<ICIMGroupKind>(element)) {
            if (auto found = FindMapFrameByMapURI(ElementArrayOf(element), uri)) return found;
        }
        // The element is returned rather than the frame interface, since the caller needs its
        // name.
        if (const auto frame = Query<ICIMMapFrame>(element); frame && frame->MapURI() == uri) return element;
    }
    return nullptr;
}

void CopySeriesFields(IPageSeriesSettings* pages, ICIMSpatialMapSeries* series) {
    using Series = ICIMSpatialMapSeries;
    // The place in this table is the index of the older field: field 0 goes to Field5, field 1 to
    // Field13, field 2 to Field7. Reordering the entries would mix up the fields.
    constexpr HRESULT (Series::*kSetters[])(TextView) = {&Series::put_Field5,  &Series::put_Field13,
                                                         &Series::put_Field7,  &Series::put_Field11,
                                                         &Series::put_Field15, &Series::put_Field17};
    for (int32_t i = 0; i < std::ssize(kSetters); ++i) {
        const auto put = kSetters[i];
        if (const auto field = pages->Field(i)) (series->*put)(field->Name());
    }
}

CIMMarginKind ConvertMarginKind(PageSeriesMarginKind kind) {
    switch (kind) {
        case PageSeriesMarginKind::First:
            return CIMMarginKind::First;
        case PageSeriesMarginKind::Second:
            return CIMMarginKind::Second;
        default:
            // Ratio ends up here too, which is why CopySeriesSettings turns its value into a
            // percentage.
            return CIMMarginKind::Percent;
    }
}

void CopySeriesSettings(IPageSeriesSettings* pages, ICIMSpatialMapSeries* series) {
    series->SetFlag19(pages->Flag9());
    series->SetDouble21(pages->Double11());
    // 0 and 1 keep their value; anything else, negative numbers included, becomes 2.
    series->SetLong23(pages->Long15() == 0 || pages->Long15() == 1 ? pages->Long15() : 2);
    series->SetMarginKind(ConvertMarginKind(pages->MarginKind()));
    series->SetMarginUnit(UnitUtil::CreateLinearUnit(pages->MarginUnits()));
    const double margin = pages->Margin();
    const bool isRatio = margin > 0 && pages->MarginKind() == PageSeriesMarginKind::Ratio;
    // A ratio counts the whole and the percentage just what is added: 1.25 becomes 25, and 0.8
    // becomes -20. A ratio of zero or less is copied as it is.
    series->SetMargin(isRatio ? (margin - 1) * 100 : margin);
}

}  // namespace

void LayoutConverter::ConvertPage(IPageLayout* layout, ICIMLayout* converted) {
    const auto page = converted->Page();
    if (!page) return;
    if (const auto source = layout->Page()) {
        page->SetWidth(RoundToFourDecimals(source->Width()));
        page->SetHeight(RoundToFourDecimals(source->Height()));
        page->SetUnits(UnitUtil::CreateLinearUnit(source->Units()));
        page->SetFlag5(source->Flag12());
    }
    if (const auto view = Query<IDisplayView>(layout)) page->SetRulerSetting(view->RulerSetting());
    // Cleared before the guides are added, as AddPageGuides can only set it.
    page->SetShowGuides(false);
    AddPageGuides(layout->FirstGuides(), page, 0);
    AddPageGuides(layout->SecondGuides(), page, 1);
    converted->SetPage(page);
}

void LayoutConverter::ConvertPageSeries(IPageLayout* layout, ICIMLayout* converted) {
    const auto holder = Query<IPageSeries>(layout);
    const auto pages = holder ? holder->PageSeries() : nullptr;
    const auto series = pages ? Create<CIMMapSeries>() : nullptr;
    if (!series) return;
    series->SetLong3(-1);
    // Attached before the frame is looked for, so a layout whose frame is not found still has a
    // series, with nothing but Long3 set.
    converted->SetMapSeries(series);

    const auto driven = pages->MapFrame();
    const auto map = driven ? driven->Map() : nullptr;
    const auto frame = FindMapFrameByMapURI(ElementArrayOf(converted), FindMapKey(map));
    if (!frame) return;
    series->SetMapFrameName(frame->Name());
    series->SetLong7(pages->Long27());
    series->SetLong9(pages->Long39());

    const auto spatial = Query<ICIMSpatialMapSeries>(series);
    if (!spatial) return;
    // The index layer is looked up in the older map that drives the series, and without one the
    // URI stays unset.
    if (const auto index = pages->IndexLayer()) spatial->SetIndexLayerURI(FindLayerURI(map, index));
    CopySeriesFields(pages, spatial);
    CopySeriesSettings(pages, spatial);
    if (const auto clip = Query<IMapClipOptions>(map)) {
        spatial->SetClipsToPageShape(clip->ClipType() == MapClipType::PageShape);
    }
}

}  // namespace mapweave
