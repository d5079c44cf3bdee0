#include <algorithm>
#include <cmath>
#include <set>

#include "com/Format.h"
#include "framework/Resources.h"
#include "layout/LayoutConverter.h"
#include "model/cim/graphics.h"
#include "model/cim/legends.h"
#include "model/cim/live.h"
#include "model/cim/surrounds.h"
#include "model/cim/symbols.h"
#include "model/older/surrounds.h"
#include "model/older/symbols.h"
#include "platform/geometry/Objects.h"
#include "strings/results.h"

// A CIM surround names its map frame, which has its final name only once the whole page is converted.
namespace mapweave {
namespace {

constexpr TextView kScaleTextFormat =
    u"<dyn type=\"mapFrame\" name=\"%s\" property=\"scale\" preStr=\"1:\"/>";

// A layout converted by itself has no converted maps to name, so its frames are known by the maps they show.
bool ShowsMap(TextView shownURI, IMap* shown, TextView uri, IMap* map) {
    return uri.empty() ? IsSameObject(shown, map) : EqualsNoCase(shownURI, uri);
}

// Its own name in quotes, else its place on the page, else the name of its kind.
String NameForMessage(IElement* element) {
    if (!element) return {};
    const auto named = Query<INamedElement>(element);
    const auto bounds = geometry::BoundsOf(element->Geometry());
    if ((named && !named->Name().empty()) || std::isnan(bounds.XMin) || std::isnan(bounds.YMin))
        return u'"' + GetElementDisplayName(element) + u'"';
    return Format(LoadText(strings::ResultUnnamedElement), NumberText(bounds.XMin), NumberText(bounds.YMin));
}

std::set<String> CollectLegendItemLayerURIs(ICIMLegend* legend) {
    const auto items = legend ? legend->Items() : nullptr;
    if (!items) return {};
    std::set<String> uris;
    for (const auto& item : items->Items()) {
        if (!item->LayerURI().empty()) uris.insert(item->LayerURI());
    }
    return uris;
}

}  // namespace

void LayoutConverter::ResolveMapFrameReferences(const LayoutElementState& state, IArrayOfCIMElement* target) {
    for (const auto& [surround, map] : state.surrounds) {
        if (const auto frame = FindMapFrameOf(map, state)) surround->SetMapFrameName(frame->Name());
    }
    // The text is made once every frame is named, after the groups, so it joins the page's own elements.
    for (const auto& [frame, group] : state.scaleTexts) {
        if (const auto text = ConvertScaleText(frame, state)) {
            target->Add(text);
            if (group) {
                ReportOnLayout(ResultCode::ScaleTextOutOfGroup,
                               Format(u"\"%s\" (%s)", text->Name(),
                                      Format(LoadText(strings::ResultOfGroup), group->Name())));
            }
        } else {
            ReportOnLayout(ResultCode::ScaleTextDropped, NameForMessage(Query<IElement>(frame)));
        }
    }
}

Ref<ICIMElement> LayoutConverter::FindMapFrameOf(IMap* map, const LayoutElementState& state) const {
    if (!map) return nullptr;
    const String key = FindMapKey(map);
    for (const auto& [frame, shown] : state.mapFrames) {
        if (ShowsMap(frame->MapURI(), shown, key, map)) return Query<ICIMElement>(frame);
    }
    return nullptr;
}

// Before the loop has met every map frame: whether the pass after it will find one for the scale text's map.
bool LayoutConverter::WillFindMapFrameOf(IMapSurroundFrame* scaleText,
                                         const LayoutElementState& state) const {
    const auto map = MapOfSurround(scaleText->Surround());
    if (!map) return false;
    const String key = FindMapKey(map);
    return std::ranges::any_of(state.framedMaps,
                               [&](IMap* shown) { return ShowsMap(FindMapKey(shown), shown, key, map); });
}

Ref<ICIMElement> LayoutConverter::ConvertScaleText(IMapSurroundFrame* frame,
                                                   const LayoutElementState& state) const {
    const auto element = Query<IElement>(frame);
    const auto scaleText = Query<IScaleText>(frame->Surround());
    const auto mapFrame = FindMapFrameOf(MapOfSurround(scaleText), state);
    const auto graphic = mapFrame ? Create<CIMTextGraphic>() : nullptr;
    const auto converted = graphic ? WrapGraphic(graphic) : nullptr;
    if (!converted) return nullptr;

    // The text hangs from the point of its former frame that its alignment asks for.
    const auto symbol = m_maker.ConvertSymbol(scaleText->Symbol());
    const CIMAnchor anchor = AnchorOfTextSymbol(symbol, CIMAnchor::BottomLeft);
    graphic->SetShape(geometry::MakePoint(PointAtAnchor(geometry::BoundsOf(element->Geometry()), anchor)));
    graphic->SetSymbol(symbol);
    graphic->SetText(Format(kScaleTextFormat, mapFrame->Name()));

    converted->SetName(m_maker.MakeUniqueName(GetElementDisplayName(element), state.names));
    if (state.names.named) state.names.named->Add(converted);
    return converted;
}

void LayoutConverter::SetLegendExcludedLayers(const LayoutElementState& state) const {
    for (const auto& [surround, map] : state.surrounds) {
        const auto legend = Query<ICIMLegend>(surround);
        const auto shown = CollectLegendItemLayerURIs(legend);
        const auto convertedMap = shown.empty() ? nullptr : FindConvertedMap(map);
        const auto layers = convertedMap ? convertedMap->GetLayers(true) : nullptr;
        const auto excluded = layers ? Create<CIMStringList>() : nullptr;
        if (!excluded) continue;
        for (const auto& layer : layers->Items()) {
            if (!shown.contains(layer->URI())) excluded->Add(layer->URI());
        }
        legend->SetExcludedLayers(excluded);
    }
}

}  // namespace mapweave
