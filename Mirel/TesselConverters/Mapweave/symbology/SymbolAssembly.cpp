/*
 * Holds steps that the symbol builders share: finding or making the CIM symbol in a reference,
 * starting and naming its layers, converting colours and describing fonts. A layer is set up by
 * InitSymbolLayer and handed to AppendLayer, which names it before adding it to the symbol. These
 * steps read the layer flags, demands and symbol state kept in the converter, so those have to be
 * in place before a builder starts.
 */
#include "model/older/colors.h"
#include "model/older/display.h"
#include "model/older/layers.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/SymbolLevels.h"
#include "platform/mapping/Symbols.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {

Ref<ICIMSymbol> SymbolConverter::GetOrCreateCIMSymbol(ICIMSymbolReference* reference, IUnknown* source,
                                                      SymbolKind kind) {
    // A symbol already in the reference is reused whatever its kind, so kind and source count only
    // for a new one.
    Ref<ICIMSymbol> symbol = Mirel::UnwrapSymbol(reference);
    if (symbol) return symbol;

    switch (kind) {
        case SymbolKind::Point: {
            const auto point = Create<CIMPointSymbol>();
            if (point) ApplyPointSymbolSettings(Query<IMarkerSymbol>(source), point);
            symbol = point;
            break;
        }
        case SymbolKind::Line:
            symbol = Create<CIMLineSymbol>();
            break;
        case SymbolKind::Polygon:
            symbol = Create<CIMPolygonSymbol>();
            break;
        case SymbolKind::Text: {
            const auto text = Create<CIMTextSymbol>();
            if (text) ConvertTextSymbolProperties(Query<ITextSymbol>(source), text);
            symbol = text;
            break;
        }
    }
    // Without a reference the symbol goes back unattached. If storing it fails, the caller gets
    // null rather than a symbol that the reference does not hold.
    if (symbol && reference && FAILED(reference->put_Symbol(symbol))) return nullptr;
    return symbol;
}

void SymbolConverter::InitSymbolLayer(ICIMSymbolLayer* layer) const {
    layer->SetLocked(m_layerFlags.locked);
    layer->SetEnable(m_layerFlags.visible);
    layer->SetPrimitiveName(u"");
}

void SymbolConverter::NameSymbolLayer(ICIMSymbolLayer* layer) {
    if (!layer) return;
    const bool levelled = m_demands.useSymbolLevels && m_state.mapLevel >= 0;
    layer->SetName(levelled ? Mirel::MapLevel2SymbolLayerName(m_state.mapLevel) : String());
    // Keyed by IUnknown because COM promises one such pointer per object, whichever interface is
    // at hand; HandOverMapLevels looks the layers up the same way.
    if (levelled && m_demands.collectMapLevels) m_layerLevels[Query<IUnknown>(layer)] = m_state.mapLevel;
}

HRESULT SymbolConverter::AppendLayer(ICIMSymbol* symbol, ICIMSymbolLayer* layer) {
    NameSymbolLayer(layer);
    return AddSymbolLayer(symbol, layer);
}

SymbolConverter::LayerFlags SymbolConverter::FlagsOfLayer(IUnknown* symbol, int32_t index) const {
    LayerFlags flags{VisibilityOfLayer(symbol, index) == VARIANT_TRUE, m_layerFlags.locked};
    // Without ILayerLock the layer inherits the current lock; with it, a failed read counts as
    // unlocked.
    if (const auto locks = Query<ILayerLock>(symbol)) {
        VARIANT_BOOL locked = VARIANT_FALSE;
        flags.locked = SUCCEEDED(locks->get_LockedFlag(index, &locked)) && locked == VARIANT_TRUE;
    }
    return flags;
}

Ref<ICIMColor> SymbolConverter::ConvertColorWithTransparency(IColor* color) {
    if (!color) return nullptr;

    // A colour converter may make nothing of a null colour, so it is shown a faint copy.
    const auto faint = m_nullColorAsTransparent && color->NullColor() ? CloneOf(color) : nullptr;
    if (faint) {
        faint->SetNullColor(false);
        faint->SetTransparency(10);
    }
    auto converted = ConvertColor(faint ? faint.Get() : color);
    if (!converted) return nullptr;
    if (faint) converted->SetAlpha(0);

    const auto context = LayerContext();
    const int32_t transparency = context ? context->GetGroupTransparency() : -1;
    // A group transparency of 30 gives alpha 70 in place of the colour's own. Alpha 0 is left
    // alone, or null colours made invisible above would show again.
    if (transparency >= 0 && transparency <= 100 && converted->Alpha() != 0)
        converted->SetAlpha(100 - transparency);
    return converted;
}

void SymbolConverter::PrepareSymbolState(IUnknown* symbol) {
    m_state.markerAngle = 0;
    m_state.haloSize = 0;
    m_state.haloMask = FindHaloMask(symbol);
    if (!m_state.haloMask) return;
    if (const double size = m_state.haloMask->MaskSize(); size > 0) m_state.haloSize = size;
    m_state.markerAngle = GetMarkerAngle(symbol);
}

Ref<ILayer> SymbolConverter::GetContextLayer() const {
    const auto context = LayerContext();
    return context ? context->GetLayer() : nullptr;
}

Ref<IFontDescription> SymbolConverter::DescribeFont(IFont* font) {
    if (!font) return nullptr;
    // Made on first use and kept until Reset.
    if (!m_fontInfoResolver) m_fontInfoResolver = Create<FontInfoResolver>();
    return m_fontInfoResolver ? m_fontInfoResolver->Resolve(font) : nullptr;
}

}  // namespace mapweave
