/*
 * Fills in, once a map's layers are converted, the URI of the masking layer that a dot density
 * renderer refers to. For each layer it pairs the source renderer with the converted one, looks
 * for the masking layer among the candidates, and takes the URI of that candidate's converted
 * definition. If there is none, the referenced layer is converted on its own.
 */
#include <algorithm>

#include "framework/ConverterBase.h"
#include "framework/Persisted.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/renderers.h"

namespace mapweave {
namespace {

// What tells one layer's data from another's; a facet that the layer lacks counts as empty.
struct LayerSource {
    explicit LayerSource(IUnknown* object) {
        if (const auto layer = Query<ILayer>(object)) name = layer->Name();
        if (const auto data = Query<IDataLayer>(object)) dataSource = data->DataSourceName();
        if (const auto settings = Query<ILayerQuerySettings>(object)) query = settings->QueryText();
    }

    String name;
    Ref<IName> dataSource;
    String query;
};

Ref<ILayer> MaskingLayerOf(IUnknown* layer) {
    const auto rendered = Query<IRenderedLayer>(layer);
    const auto renderer = rendered ? Query<IDotDensityRenderer>(rendered->Renderer()) : nullptr;
    return renderer ? renderer->MaskingLayer() : nullptr;
}

Ref<ICIMDotDensityRenderer> MaskedDotsOf(IUnknown* cimLayer) {
    const auto rendered = Query<ICIMRenderedLayer>(cimLayer);
    const auto renderer = rendered ? Query<ICIMDotDensityRenderer>(rendered->Renderer()) : nullptr;
    // A converted renderer that does not use its masking layer is dropped here, so it is given no
    // URI.
    return renderer && renderer->UsesMaskingLayer() ? renderer : nullptr;
}

}  // namespace

bool CConverterBase::CompareDataConnectionNames(IUnknown* a, IUnknown* b) {
    if (!a || !b) return false;
    const LayerSource first(a), second(b);
    // All three must agree: "Lakes" and "LAKES" over the same source match, but not if one has the
    // query "AREA > 5" and the other has none.
    return EqualsNoCase(first.name, second.name) &&
           ArePersistedObjectsEqual(first.dataSource, second.dataSource) &&
           EqualsNoCase(first.query, second.query);
}

Ref<ICIMDefinition> CConverterBase::ConvertReferencedLayer(IUnknown* layer) {
    const auto definition = Query<ICIMDefinition>(ConvertWith(FindConverterFor(layer), layer));
    // Stored only while it has no URI, so that one already given, which others may refer to, is
    // not replaced.
    if (definition && definition->URI().empty()) StoreConvertedObject(definition);
    return definition;
}

HRESULT CConverterBase::ResolveDotDensityReferences(std::span<const Ref<ILayer>> layers,
                                                    std::span<const Ref<ILayer>> candidates) {
    if (!ManagerImpl() || !m_target) return S_OK;
    for (const auto& layer : layers) {
        const auto referenced = MaskingLayerOf(layer);
        const auto renderer = referenced ? MaskedDotsOf(FindConvertedObject(layer)) : nullptr;
        if (!renderer) continue;

        // A renderer that was read from a file holds its own copy of the layer.
        const auto match = std::ranges::find_if(candidates, [&](const auto& candidate) {
            // Identity is tested first, which spares the full comparison when the renderer refers
            // to the candidate itself.
            return Answers<IFeatureLayer>(candidate) &&
                   (IsSameObject(candidate, referenced) || CompareDataConnectionNames(referenced, candidate));
        });
        auto definition =
            match == candidates.end() ? nullptr : Query<ICIMDefinition>(FindConvertedObject(*match));
        // Also reached when a candidate matched but has no converted definition. If this fails
        // too, the renderer's URI is left alone and the loop goes on.
        if (!definition) definition = ConvertReferencedLayer(referenced);
        if (definition) renderer->SetMaskingLayerURI(definition->URI());
    }
    return S_OK;
}

}  // namespace mapweave
