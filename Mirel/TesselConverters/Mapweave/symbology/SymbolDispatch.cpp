/*
 * Sends a symbol to the builder for its kind and does the shared work around it. ConvertSymbol
 * prepares the state, then ConvertByFamily picks marker, line, fill or text; the first three have
 * an entry that checks depth and class before it tries one interface after another. Symbols inside
 * symbols come in through the nested methods, which repeat the whole path with the state saved, or
 * through the part methods, which call a family's entry directly in the current state. Reading the
 * layer's demands and handing over map levels are left to the outermost symbol, at nesting depth
 * 0.
 */
#include "com/Limits.h"
#include "com/Nesting.h"
#include "com/ScopedValue.h"
#include "model/cim/representations.h"
#include "model/library/representations.h"
#include "model/older/layers.h"
#include "model/older/renderers.h"
#include "platform/mapping/Symbols.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolFinishing.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// Unlike the other builders, this one replaces the symbol that the reference holds.
HRESULT ConvertRepresentationSymbol(IRepresentationSymbol* symbol, ICIMSymbolReference* reference) {
    const auto converter = Create<IRepresentationRuleConverter>(CLSID_RepresentationRuleConverter);
    const auto rule =
        converter ? converter->ConvertRule(symbol->Rule(), symbol->GeometryType(), u"") : nullptr;
    const auto converted = rule ? Mirel::UnwrapSymbol(rule->Symbol()) : nullptr;
    return converted ? reference->SetSymbol(converted) : E_FAIL;
}

}  // namespace

HRESULT SymbolConverter::ConvertSymbol(ISymbol* symbol, ICIMSymbolReference* reference) {
    if (!symbol || !reference) return E_INVALIDARG;
    BeginSymbol(symbol, reference);
    PrepareSymbolState(symbol);
    // The demands must be read before the builders run, since NameSymbolLayer decides by them
    // whether a layer gets a level name. Nested symbols use those of the outermost one.
    if (m_nestingDepth == 0) ReadLayerDemands();

    // When ResolveRendererSymbolSource says yes, the symbol skips the family dispatch, and with it
    // the sizing and finishing that ConvertByFamily ends with.
    const HRESULT result = ResolveRendererSymbolSource(GetContextLayer(), symbol)
                               ? ConvertNumberedMarkerText(Query<IFormattedTextSymbol>(symbol), reference)
                               : ConvertByFamily(symbol, reference);
    if (m_nestingDepth == 0) HandOverMapLevels(reference);
    return result;
}

HRESULT SymbolConverter::ConvertByFamily(ISymbol* symbol, ICIMSymbolReference* reference) {
    // Asked first, so a dot density symbol that is also a fill does not reach the fill entry. Like
    // text, it returns before the sizing and finishing below.
    if (const auto dots = Query<IDotDensityFillSymbol>(symbol))
        return ConvertDotDensityFillSymbol(dots, reference);

    HRESULT result;
    const auto marker = Query<IMarkerSymbol>(symbol);
    if (marker) {
        ReportMarkerRotationOption(marker);
        result = ConvertMarkerSymbol(marker, reference, true);
    } else if (const auto line = Query<ILineSymbol>(symbol)) {
        result = ConvertLineSymbol(line, reference, true);
    } else if (const auto fill = Query<IFillSymbol>(symbol)) {
        result = ConvertFillSymbol(fill, reference, true);
    } else {
        return ConvertTextSymbol(Query<ITextSymbol>(symbol), reference, true);
    }

    // These steps run whatever the result, so layers added before a failure are finished too.
    // Real-world sizing is left to the outermost symbol.
    if (m_nestingDepth == 0) ApplyRealWorldSizes(symbol, reference, GetContextLayer());
    if (marker) ApplyMarker3DMode(symbol, reference);
    FinishSymbolLayers(reference);
    return result;
}

// Symbols hold symbols of every family, which are converted here rather than through the manager: every
// symbol passes one of the three families, and their levels count with those of the objects around them.
HRESULT SymbolConverter::RefuseTooDeep(IUnknown* symbol) {
    ReportSymbolResult(symbol, ResultCode::ObjectNestedTooDeeply);
    return E_FAIL;
}

// The check that the family entries make before choosing a builder. A top-level symbol clears the
// marker angle in the state along with taking its own map level; a part leaves both as its owner
// set them. A refused class is reported here, so the entries just pass the failure on.
HRESULT SymbolConverter::EnterFamily(IUnknown* symbol, ICIMSymbolReference* reference, bool topLevel) {
    if (!symbol || !reference) return E_INVALIDARG;
    if (topLevel) {
        m_state.markerAngle = 0;
        m_state.mapLevel = GetSymbolMapLevel(symbol);
    }
    if (IsAcceptedClass(symbol)) return S_OK;
    ReportUnconvertedSymbol(symbol);
    return E_FAIL;
}

HRESULT SymbolConverter::ConvertMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference,
                                             bool topLevel) {
    // Lives to the end of the method, so that symbols converted by the builders below count as
    // deeper than this one.
    const Nesting nesting(ConversionDepth(), limits::kConversionDepth);
    if (nesting.TooDeep()) return RefuseTooDeep(marker);
    RETURN_IF_FAILED(EnterFamily(marker, reference, topLevel));
    // The first interface that answers wins, so the order matters for a marker of several kinds:
    // one that is both multi-layer and character is built as multi-layer.
    if (Answers<ISimpleMarkerSymbol>(marker)) return ConvertSimpleMarkerSymbol(marker, reference);
    if (const auto kind = Query<IRepresentationSymbol>(marker))
        return ConvertRepresentationSymbol(kind, reference);
    if (const auto kind = Query<IMultiLayerMarkerSymbol>(marker)) {
        return ConvertMultiLayerMarkerSymbol(kind, reference, topLevel);
    }
    if (const auto kind = Query<ICharacterMarkerSymbol>(marker))
        return ConvertCharacterMarkerSymbol(kind, reference);
    if (Answers<IArrowMarkerSymbol>(marker)) return ConvertSimpleMarkerSymbol(marker, reference);
    if (Answers<IPictureMarkerSymbol>(marker)) return ConvertPictureMarkerSymbol(marker, reference);
    if (Answers<IChartSymbol>(marker)) return ConvertChartSymbol(marker, reference);
    if (const auto kind = Query<ICharacterMarker3DSymbol>(marker))
        return ConvertCharacterMarker3DSymbol(kind, reference);
    if (Answers<ISimpleMarker3DSymbol>(marker) || Answers<IMarker3DSymbol>(marker))
        return Convert3DMarkerSymbol(marker, reference);
    return ReportUnknownKind(marker);
}

HRESULT SymbolConverter::ConvertLineSymbol(ILineSymbol* line, ICIMSymbolReference* reference, bool topLevel) {
    const Nesting nesting(ConversionDepth(), limits::kConversionDepth);
    if (nesting.TooDeep()) return RefuseTooDeep(line);
    RETURN_IF_FAILED(EnterFamily(line, reference, topLevel));
    // Stays empty until a builder has run, which tells a line of unknown kind from one whose
    // builder failed.
    std::optional<HRESULT> result;
    if (const auto simple = Query<ISimpleLineSymbol>(line)) {
        result = ConvertSimpleLineSymbol(simple, reference);
    } else if (const auto drawn = Query<IRepresentationSymbol>(line)) {
        result = ConvertRepresentationSymbol(drawn, reference);
    } else if (const auto stack = Query<IMultiLayerLineSymbol>(line)) {
        result = ConvertMultiLayerLineSymbol(stack, reference, topLevel);
    } else if (const auto hashes = Query<IHashLineSymbol>(line)) {
        result = ConvertHashLineSymbol(hashes, reference);
    } else if (const auto markers = Query<IMarkerLineSymbol>(line)) {
        result = ConvertMarkerLineSymbol(markers, reference);
    } else if (const auto cartographic = Query<ICartographicLineSymbol>(line)) {
        result = ConvertCartographicLineSymbol(cartographic, reference);
    } else if (const auto pictures = Query<IPictureLineSymbol>(line)) {
        result = ConvertPictureLineSymbol(pictures, reference);
    }

    // The 3D kinds add their layers even to a line that has been built as another kind.
    if (Answers<ISimpleLine3DSymbol>(line)) result = ConvertSimpleLine3DSymbol(line, reference);
    if (Answers<ITextureLineSymbol>(line)) result = ConvertTextureLineSymbol(line, reference);
    return result ? *result : ReportUnknownKind(line);
}

HRESULT SymbolConverter::ConvertFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference, bool topLevel) {
    const Nesting nesting(ConversionDepth(), limits::kConversionDepth);
    if (nesting.TooDeep()) return RefuseTooDeep(fill);
    RETURN_IF_FAILED(EnterFamily(fill, reference, topLevel));
    if (const auto kind = Query<ISimpleFillSymbol>(fill)) return ConvertSimpleFillSymbol(kind, reference);
    if (const auto kind = Query<IGradientFillSymbol>(fill)) return ConvertGradientFillSymbol(kind, reference);
    if (const auto kind = Query<ILineFillSymbol>(fill)) return ConvertLineFillSymbol(kind, reference);
    if (Answers<IMarkerFillSymbol>(fill)) return ConvertMarkerFillSymbol(fill, reference);
    if (Answers<IPictureFillSymbol>(fill)) return ConvertPictureFillSymbol(fill, reference);
    if (const auto kind = Query<IRepresentationSymbol>(fill))
        return ConvertRepresentationSymbol(kind, reference);
    if (const auto kind = Query<IMultiLayerFillSymbol>(fill)) {
        return ConvertMultiLayerFillSymbol(kind, reference, topLevel);
    }
    if (Answers<ITextureFillSymbol>(fill)) return ConvertTextureFillSymbol(fill, reference);
    if (Answers<IColorSymbol>(fill)) return ConvertColorSymbol(fill, reference);

    // Without a layer context the failure is returned but not reported.
    if (LayerContext()) ReportSymbolResult(fill, ResultCode::SymbolNotSupported);
    return E_FAIL;
}

Ref<ICIMSymbolReference> SymbolConverter::ConvertNestedReference(IUnknown* symbol) {
    const auto source = Query<ISymbol>(symbol);
    if (!source) return nullptr;

    // These values are put back on return. The state starts as the owner's, so its map level is
    // there to inherit until EnterFamily sets another, while the layer flags start afresh as
    // visible and unlocked. The raised depth keeps the outermost symbol's work from running again.
    const ScopedValue state(m_state);
    const ScopedValue flags(m_layerFlags, {});
    const ScopedValue depth(m_nestingDepth, m_nestingDepth + 1);
    auto reference = CreateSymbolReference();
    // The result code is dropped, so a failure shows only in what the reference holds.
    ConvertSymbol(source, reference);
    return reference;
}

Ref<ICIMSymbol> SymbolConverter::ConvertNestedSymbol(IUnknown* symbol) {
    const auto reference = ConvertNestedReference(symbol);
    return reference ? reference->Symbol() : nullptr;
}

// The marker gets a reference of its own, so its layers stay apart from those of the symbol being
// built. With topLevel true, EnterFamily changes the map level and marker angle in the shared
// state; they are not put back here, so a caller that needs the old ones must keep them.
Ref<ICIMPointSymbol> SymbolConverter::ConvertMarkerPart(IMarkerSymbol* marker, bool topLevel) {
    const auto reference = CreateSymbolReference();
    ConvertMarkerSymbol(marker, reference, topLevel);
    return Query<ICIMPointSymbol>(Mirel::UnwrapSymbol(reference));
}

Ref<ICIMLineSymbol> SymbolConverter::ConvertLinePart(ILineSymbol* line) {
    const auto reference = CreateSymbolReference();
    ConvertLineSymbol(line, reference, false);
    // Query gives null for a symbol of another kind, so the caller has one case to check.
    return Query<ICIMLineSymbol>(Mirel::UnwrapSymbol(reference));
}

Ref<ICIMPolygonSymbol> SymbolConverter::ConvertFillPart(IFillSymbol* fill) {
    const auto reference = CreateSymbolReference();
    ConvertFillSymbol(fill, reference, false);
    return Query<ICIMPolygonSymbol>(Mirel::UnwrapSymbol(reference));
}

void SymbolConverter::BeginSymbol(ISymbol* symbol, ICIMSymbolReference* reference) {
    RegisterConvertedObject(symbol, reference);
    // A map context is enough to ask for snapping. The mark then left on the layer is what
    // IsLayerMarkedForSnapping looks for with later symbols.
    m_snapContext = GetMapContextObject() || IsLayerMarkedForSnapping();
    if (m_snapContext) MarkObjectOption(GetContextLayer(), OptionKind::Snapping);
}

bool SymbolConverter::IsLayerMarkedForSnapping() const {
    const auto layer = GetContextLayer();
    return layer && HasObjectOption(layer, OptionKind::Snapping);
}

void SymbolConverter::ReadLayerDemands() {
    const auto context = LayerContext();
    // Without a layer context the demands stay as ForgetLastSymbol left them, all false.
    if (!context) return;
    m_demands.useSymbolLevels = context->GetUseSymbolLevels();
    m_demands.collectMapLevels = context->GetAuxiliarySwitch();
    ReadRendererAxisFlags(context->GetLayer());
}

void SymbolConverter::ReadRendererAxisFlags(ILayer* layer) {
    const auto rendered = Query<IRenderedLayer>(layer);
    const auto renderer = rendered ? Query<IRotationRenderer>(rendered->Renderer()) : nullptr;
    if (!renderer) return;
    const auto axes = renderer->AxisValues();
    // Values {0, 1} set only the second flag. A single value leaves the second false, since the
    // size is checked before the entry is read.
    m_demands.rendererAxisFlag1 = axes.size() > 0 && axes[0] != 0;
    m_demands.rendererAxisFlag2 = axes.size() > 1 && axes[1] != 0;
}

// Only the layers that made it into the finished symbol count.
void SymbolConverter::HandOverMapLevels(ICIMSymbolReference* reference) {
    const auto levels = std::exchange(m_layerLevels, {});
    if (levels.empty()) return;
    // The context needs no null check: NameSymbolLayer records levels only while collectMapLevels
    // is set, and ReadLayerDemands sets that only from a context.
    const auto context = LayerContext();
    for (const auto& layer : Mirel::GetSymbolLayers(reference->Symbol())) {
        const auto found = levels.find(Query<IUnknown>(layer));
        if (found != levels.end()) context->AddMapLevel(found->second);
    }
}

}  // namespace mapweave
