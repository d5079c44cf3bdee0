/*
 * Turns one feature renderer into its CIM counterpart. ConvertFeatureRenderer settles on the
 * renderer or its substitute, lets ConvertByKind try the kinds in turn, and deals with the chart
 * renderer itself. The symbol in m_symbolUnderTest is cleared at the start, can be set through
 * SetSymbolUnderTest, and is held against the layer's geometry type at the end. Trouble is told
 * twice, as a prepare result and in the returned code.
 */
#include "com/Stream.h"
#include "framework/ObjectConverter.h"
#include "layers/FeatureLayerConverterBase.h"
#include "layers/ShapeFamilies.h"
#include "model/cim/renderers.h"
#include "model/core/versions.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"

namespace mapweave {
namespace {

constexpr CLSID kSupportedClasses[] = {
    CLSID_SimpleRenderer,         CLSID_UniqueValueRenderer,
    CLSID_ClassBreaksRenderer,    CLSID_ProportionalSymbolRenderer,
    CLSID_RepresentationRenderer, CLSID_DotDensityRenderer,
    CLSID_ChartRenderer,          CLSID_TrackingRenderer,
};

bool IsSupportedRenderer(IFeatureRenderer* renderer) {
    return AcceptsClass(renderer, kSupportedClasses) == S_OK;
}

// An unsupported renderer gives way to what would be saved in its place, if there is such a thing.
Ref<IFeatureRenderer> RendererOrSubstitute(IFeatureRenderer* renderer) {
    // A supported renderer leaves versions null, so no substitute is asked for and the renderer
    // itself comes back.
    const auto versions = IsSupportedRenderer(renderer) ? nullptr : Query<IDocumentVersionSupport>(renderer);
    const auto substitute = versions ? versions->ObjectForDocumentVersion(kCurrentDocumentVersion) : nullptr;
    return substitute ? Query<IFeatureRenderer>(substitute) : Ref(renderer);
}

}  // namespace

HRESULT CFeatureLayerConverterBase::ConvertFeatureRenderer(IFeatureLayer* layer, IFeatureRenderer* given,
                                                           Ref<ICIMRenderer>& result) {
    result = nullptr;
    if (!given) return E_INVALIDARG;
    // A symbol left over from an earlier renderer must not be judged against this layer.
    m_symbolUnderTest = nullptr;
    const auto renderer = RendererOrSubstitute(given);
    const auto report = [&](ResultCode code) { AddPrepareResult(code, nullptr, layer, renderer); };

    // Tested again on the chosen object, since a substitute can itself be of an unsupported class.
    bool refused = !IsSupportedRenderer(renderer);
    if (!refused) result = ConvertByKind(layer, renderer);
    if (const auto chart = Query<IChartRenderer>(renderer); chart && !refused && !result) {
        // A chart refused here ends with E_INVALIDARG; one that was tried and gave nothing ends
        // with E_FAIL.
        refused = GetMapContextObject();
        if (!refused) result = ConvertChartRenderer(layer, chart);
    }

    if (!result) report(ResultCode::SymbologyNotSupported);
    if (refused) return E_INVALIDARG;
    // A mismatch alone does not fail the call: the converted renderer is still handed out with
    // S_OK.
    if (!SymbolMatchesGeometry(layer)) report(ResultCode::SymbolGeometryMismatch);
    return result ? S_OK : E_FAIL;
}

// All kinds but the chart, which not every target takes.
Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertByKind(IFeatureLayer* layer,
                                                            IFeatureRenderer* renderer) {
    // Query gives null for an interface that the renderer lacks, and the first converter to return
    // an object ends the search.
    auto result = ConvertSimpleRenderer(layer, Query<ISimpleRenderer>(renderer));
    if (!result) result = ConvertUniqueValueRenderer(layer, Query<IUniqueValueRenderer>(renderer));
    if (!result) result = ConvertClassBreaksRenderer(layer, Query<IClassBreaksRenderer>(renderer));
    if (!result)
        result = ConvertProportionalSymbolRenderer(layer, Query<IProportionalSymbolRenderer>(renderer));
    if (!result) result = ConvertRepresentationRenderer(Query<IRepresentationRenderer>(renderer));
    if (!result) result = ConvertDotDensityRenderer(Query<IDotDensityRenderer>(renderer));
    return result;
}

void CFeatureLayerConverterBase::SetSymbolUnderTest(IFeatureLayer* layer, ISymbol* symbol) {
    m_symbolUnderTest = symbol;
    if (ResolveRendererSymbolSource(layer, symbol)) {
        // A sequence number is drawn as the marker behind it.
        const auto background =
            Query<IMarkerTextBackground>(Query<IFormattedTextSymbol>(symbol)->Background());
        m_symbolUnderTest = background->MarkerSymbol();
    }
    // Comes last so that it overrides both assignments above: without a symbol
    // SymbolMatchesGeometry has nothing to object to, which exempts tracking layers from the
    // check.
    if (Answers<ITrackingLayer>(layer)) m_symbolUnderTest = nullptr;
}

bool CFeatureLayerConverterBase::SymbolMatchesGeometry(IFeatureLayer* layer) const {
    const auto features = m_symbolUnderTest && layer ? layer->FeatureClass() : nullptr;
    // With no symbol, layer or feature class there is nothing to compare, and that counts as a
    // match.
    if (!features) return true;
    switch (ShapeFamilyOf(features->ShapeType())) {
        case ShapeFamily::Point:
            return Answers<IMarkerSymbol>(m_symbolUnderTest);
        case ShapeFamily::Line:
            return Answers<ILineSymbol>(m_symbolUnderTest);
        case ShapeFamily::Area:
            return Answers<IFillSymbol>(m_symbolUnderTest);
        // No symbol suits these types, so the answer does not depend on the symbol.
        case ShapeFamily::Undrawable:
            return false;
        default:
            return true;
    }
}

}  // namespace mapweave
