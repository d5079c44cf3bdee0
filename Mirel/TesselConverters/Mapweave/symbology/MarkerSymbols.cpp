/*
 * Converts simple, arrow, character and multilayer markers into CIM point symbols, and applies the
 * settings that belong to the whole symbol, such as the halo. Single markers become one layer on
 * the symbol for the reference. A multilayer marker hands its layers in turn to
 * ConvertMarkerSymbol with the same reference. The layer flags are shared state, replaced for one
 * layer or one nested fill at a time.
 */
#include "com/ScopedValue.h"
#include "model/older/colors.h"
#include "model/older/display.h"
#include "model/older/layers.h"
#include "model/older/renderers.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// An outline counts only if it is switched on, has a width above 0 and a colour that is drawn.
bool HasDrawnOutline(IMarkerSymbol* marker) {
    const auto simple = Query<ISimpleMarkerSymbol>(marker);
    return simple && simple->Outline() && simple->OutlineSize() > 0 && IsDrawnColor(simple->OutlineColor());
}

}  // namespace

void SymbolConverter::ApplyPointSymbolSettings(IMarkerSymbol* marker, ICIMPointSymbol* symbol) {
    symbol->SetRotateWithTransform(m_rotateWithTransform ? 1 : 0);

    const auto haloFill = m_state.haloMask ? m_state.haloMask->MaskSymbol() : nullptr;
    // The halo needs a visible mask fill that converts to a polygon symbol. Otherwise no halo
    // symbol is set and the size is 1.0.
    const auto halo =
        SymbolIsVisible(haloFill) ? Query<ICIMPolygonSymbol>(ConvertNestedSymbol(haloFill)) : nullptr;
    if (halo) symbol->SetHaloSymbol(halo);
    symbol->SetHaloSize(halo ? m_state.haloSize : 1.0);
    symbol->SetScaleX(1.0);

    if (m_state.haloMask && HasDrawnOutline(marker)) {
        AddSymbolPrepareResult(ResultCode::SimpleMarkerWithHalo, m_sourceObject);
    }
}

bool SymbolConverter::LayerVariesSize() const {
    const auto layer = Query<IRenderedLayer>(GetContextLayer());
    // A missing layer, or a renderer of another kind, counts as no variation in size.
    const auto renderer = layer ? Query<ISizeRenderer>(layer->Renderer()) : nullptr;
    return renderer && renderer->SizeFlags() != 0;
}

// Arrows come here too.
HRESULT SymbolConverter::ConvertSimpleMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, marker, SymbolKind::Point);
    // The layer is appended first, so the report on arrows is made only for a marker that was
    // converted.
    RETURN_IF_FAILED(AppendLayer(symbol, CreateVectorMarker(marker)));
    if (Answers<IArrowMarkerSymbol>(marker) && LayerVariesSize()) {
        AddSymbolPrepareResult(ResultCode::SizeRendererWithArrowMarker, marker);
    }
    return S_OK;
}

HRESULT SymbolConverter::ConvertCharacterMarkerSymbol(ICharacterMarkerSymbol* marker,
                                                      ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, marker, SymbolKind::Point);
    return AppendLayer(symbol, CreateCharacterMarker(marker, marker->Font(), marker->CharacterIndex()));
}

// Size, angle and fill come from the marker, while the font and the character index are passed
// separately and need not be its own.
Ref<ICIMCharacterMarker> SymbolConverter::CreateCharacterMarker(IMarkerSymbol* marker, IFont* font,
                                                                int32_t characterIndex) {
    auto layer = Create<CIMCharacterMarker>();
    if (!layer) return nullptr;
    InitSymbolLayer(layer);
    ApplyMarkerProperties(marker, layer);
    layer->SetFlagA(true);
    layer->SetCharacterIndex(characterIndex);

    const auto description = DescribeFont(font);
    // Without a description of the font the names are left empty, and the marker is still made.
    layer->SetFontFamilyName(description ? description->FamilyName() : String());
    layer->SetFontStyleName(description ? description->StyleName() : String());

    // The fill of the glyph starts from default flags. The marker layer has been initialised
    // before this, under the flags of its caller.
    const ScopedValue flags(m_layerFlags, {});
    const auto fill = CreateSolidFillLayer(marker);
    NameSymbolLayer(fill);
    if (const auto glyphSymbol = CreateCIMSymbolWithLayer<CIMPolygonSymbol>(fill)) {
        layer->SetSymbol(glyphSymbol);
        layer->SetMode3D(kRealWorldMarkerMode);
    }
    return layer;
}

HRESULT SymbolConverter::ConvertMultiLayerMarkerSymbol(IMultiLayerMarkerSymbol* marker,
                                                       ICIMSymbolReference* reference, bool topLevel) {
    const int32_t count = marker->LayerCount();
    // The symbol is created before the loop, so that the layers find it through the reference.
    if (count < 1 || !GetOrCreateCIMSymbol(reference, marker, SymbolKind::Point)) return E_FAIL;

    for (int32_t i = 0; i < count; ++i) {
        const auto layer = marker->Layer(i);
        // Each layer is converted under its own flags.
        const ScopedValue flags(m_layerFlags, FlagsOfLayer(marker, i));
        // An only layer without a level above 0 is drawn at the level of the whole symbol.
        const bool inheritsLevel =
            count == 1 && m_state.mapLevel >= 0 && Answers<IMapLevel>(layer) && GetSymbolMapLevel(layer) < 1;
        // The result of a layer is not passed on, so one that fails does not stop the layers after
        // it.
        ConvertMarkerSymbol(layer, reference,
                            topLevel && !inheritsLevel && !Answers<IMultiLayerMarkerSymbol>(layer));
    }
    return S_OK;
}

}  // namespace mapweave
