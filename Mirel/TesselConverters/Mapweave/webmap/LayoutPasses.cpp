/*
 * Fits the page of a map document to a web map: its legend, frames, scale bars, text elements and
 * document information. Page elements and map surrounds are collected by the interface they
 * answer, so a pass skips what is of another kind. The legend takes two calls around the loading
 * of the layers: PrepareTemplateLegend flags what is there before, and UpdateTemplateLegend
 * removes what has no flag afterwards. ActivateLayoutFrames gives the frames a display, and
 * DeactivateLayoutFrames takes it away again. An empty title, credit, author or scale bar label
 * leaves the value that is there.
 */
#include "webmap/LayoutPasses.h"

#include "model/core/basics.h"
#include "model/older/display.h"
#include "model/older/documents.h"
#include "model/older/elements.h"
#include "model/older/layers.h"
#include "model/older/layout.h"
#include "model/older/legends.h"
#include "model/older/maps.h"
#include "model/older/renderers.h"
#include "model/older/surrounds.h"
#include "model/older/templates.h"

namespace mapweave {
namespace {

// Keeps the order of the objects and drops those without the interface. The result is a list of
// its own, which does not change when elements are added or removed later.
template <class I, class Objects>
std::vector<Ref<I>> Those(const Objects& objects) {
    std::vector<Ref<I>> found;
    for (const auto& object : objects) {
        if (auto match = Query<I>(object)) found.push_back(std::move(match));
    }
    return found;
}

template <class I>
std::vector<Ref<I>> ElementsOf(IPageLayout* layout) {
    const auto container = Query<IGraphicsContainer>(layout);
    return container ? Those<I>(container->Elements()) : std::vector<Ref<I>>();
}

template <class I>
std::vector<Ref<I>> SurroundsOf(IMap* map) {
    const auto owner = Query<IMapSurrounds>(map);
    const auto surrounds = owner ? owner->GetSurrounds() : nullptr;
    return surrounds ? Those<I>(surrounds->Items()) : std::vector<Ref<I>>();
}

Ref<ILegend> FirstLegendOf(IMap* map) {
    const auto legends = SurroundsOf<ILegend>(map);
    return legends.empty() ? nullptr : legends.front();
}

void UpdateLegendItems(ILegend* legend) {
    const auto update = Query<ISurroundUpdate>(legend);
    if (update) update->SetUpdating(true);
    // Runs backwards because a removal shifts the items behind it: once item 1 of three is gone,
    // the old item 2 stands at 1 and has been handled already. Items whose layer has no renderer
    // legend stay as they are.
    for (int32_t i = legend->ItemCount() - 1; i >= 0; --i) {
        const auto item = legend->Item(i);
        const auto layer = Query<IRendererLegend>(item ? item->Layer() : nullptr);
        if (!layer) continue;
        const auto options = Query<ILegendItemOptions>(item);
        if (options) options->SetLayerOption(Answers<ILegendOptionLayer>(layer));
        // The first legend group speaks for the whole layer; an item whose layer has no group is
        // removed as well.
        if (const auto group = layer->LegendGroup(0); !group || !group->LegendFlag()) {
            legend->RemoveItem(i);
        } else if (options) {
            options->SetItemSetting(0);
        }
    }
    if (update) update->SetUpdating(false);
}

void DeleteFrameOf(IUnknown* surround, IPageLayout* layout) {
    const auto container = Query<IGraphicsContainer>(layout);
    // Without a container the loop starts at -1 and does nothing. It runs downwards so that a
    // removal does not move an element still to be tested.
    for (int32_t i = container ? container->ElementCount() - 1 : -1; i >= 0; --i) {
        const auto frame = Query<IMapSurroundFrame>(container->Element(i));
        if (frame && IsSameObject(frame->Surround(), surround)) container->RemoveElement(i);
    }
}

template <class Frame>
HRESULT SetDisplayOfFrames(IPageLayout* layout, IScreenDisplay* display) {
    for (const auto& frame : Those<IFrameActivation>(ElementsOf<Frame>(layout)))
        RETURN_IF_FAILED(frame->SetActiveDisplay(display));
    return S_OK;
}

const ScaleBarOptions* OptionsFor(olvanUnits units, const LayoutOptions& options) {
    switch (units) {
        case olvanUnits::Inches:
        case olvanUnits::Feet:
        case olvanUnits::Yards:
        case olvanUnits::Miles:
        case olvanUnits::NauticalMiles:
            return &options.nonMetric;
        case olvanUnits::Millimeters:
        case olvanUnits::Centimeters:
        case olvanUnits::Decimeters:
        case olvanUnits::Meters:
        case olvanUnits::Kilometers:
            return &options.metric;
        // Null makes ApplyScaleBarOptions leave a bar in other units unchanged.
        default:
            return nullptr;
    }
}

}  // namespace

// Has to run before the layers of the web map are added. Run later, it would flag the new layers
// in the legend too, and UpdateTemplateLegend could not tell them apart.
void PrepareTemplateLegend(IMap* map) {
    const auto legend = FirstLegendOf(map);
    if (!legend) return;
    for (const auto& item : legend->Items()) {
        const auto layer = Query<IRendererLegend>(item ? item->Layer() : nullptr);
        if (const auto group = layer ? layer->LegendGroup(0) : nullptr) group->SetLegendFlag(true);
    }
}

HRESULT UpdateTemplateLegend(IMap* map, IPageLayout* layout) {
    if (!map || !layout) return E_POINTER;
    const auto legend = FirstLegendOf(map);
    if (!legend) return S_FALSE;
    UpdateLegendItems(legend);
    // A legend without items would otherwise leave its frame on the page.
    if (legend->ItemCount() == 0) DeleteFrameOf(legend, layout);
    if (const auto state = Query<IMapLegendState>(map)) state->SetLegendUpdated(true);
    return S_OK;
}

HRESULT ActivateLayoutFrames(IPageLayout* layout, IScreenDisplay* display, Ref<IMapFrame>& focusFrame) {
    focusFrame = nullptr;
    const auto view = Query<IDisplayView>(layout);
    if (!view || !display) return E_POINTER;
    RETURN_IF_FAILED(SetDisplayOfFrames<IMapFrame>(layout, display));
    for (const auto& frame : ElementsOf<IMapFrame>(layout)) {
        // The first match wins. With none, the frame stays null although the call succeeds, and
        // the caller has to allow for that.
        if (!focusFrame && IsSameObject(frame->Map(), view->FocusMap())) focusFrame = frame;
    }
    return SetDisplayOfFrames<IMapSurroundFrame>(layout, display);
}

HRESULT DeactivateLayoutFrames(IPageLayout* layout) {
    // IElement covers map frames and surround frames alike; elements without a display to set are
    // dropped by the query for IFrameActivation.
    return SetDisplayOfFrames<IElement>(layout, nullptr);
}

void ApplyScaleBarOptions(IMap* map, const LayoutOptions& options) {
    for (const auto& bar : SurroundsOf<IScaleBar>(map)) {
        // The options are chosen by the unit that the bar has now: a bar in miles takes the
        // non-metric ones, a bar in kilometers the metric ones. Unit and label apply separately,
        // so a label can change while the unit stays.
        const ScaleBarOptions* wanted = OptionsFor(bar->Units(), options);
        if (wanted && wanted->unit != olvanUnits::Unknown) bar->SetUnits(wanted->unit);
        if (wanted && !wanted->label.empty()) bar->SetUnitLabel(wanted->label);
    }
}

void ApplyCustomTextElements(IPageLayout* layout, const LayoutOptions& options) {
    for (const auto& element : ElementsOf<ITextElement>(layout)) {
        const auto named = Query<INamedElement>(element);
        // The end iterator stands both for an element without a name and for a name that the
        // options do not list. Such elements keep their text, while a listed text is set even when
        // it is empty.
        const auto text = named ? options.customTexts.find(named->Name()) : options.customTexts.end();
        if (text != options.customTexts.end()) element->SetText(text->second);
    }
}

namespace {

void SetDocumentTexts(IHostDocumentInfo* info, const LayoutOptions& options) {
    if (!options.title.empty()) info->SetTitle(options.title);
    if (!options.credits.empty()) info->SetCredits(options.credits);
    if (const auto author = Query<IDocumentAuthor>(info); author && !options.author.empty())
        author->SetAuthor(options.author);
}

}  // namespace

void ApplyDocumentTexts(IHostMapDocument* document, IMap* map, IPageLayout* layout,
                        const LayoutOptions& options) {
    if (const auto own = Query<IHostDocumentInfo>(document)) SetDocumentTexts(own, options);

    // Starts from the information of the map, or from a new object where there is none, so that
    // what it holds besides these texts is passed to the page too.
    const auto mapItem = Query<IDocumentItemSource>(map);
    auto info = mapItem ? mapItem->DocumentInfo() : nullptr;
    if (!info) info = Create<DocumentInfo>();
    const auto layoutItem = Query<IDocumentItemSource>(layout);
    if (!info || !layoutItem) return;
    SetDocumentTexts(info, options);
    layoutItem->SetDocumentInfo(info);
}

}  // namespace mapweave
