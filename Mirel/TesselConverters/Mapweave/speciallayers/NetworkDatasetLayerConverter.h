#pragma once

#include "model/cim/networks.h"
#include "model/older/networks.h"
#include "speciallayers/SpecialLayerConverter.h"

namespace mapweave {

struct EdgeAttribute;

class NetworkDatasetLayerConverter : public CommonShapeConverter<INetworkLayer, CIMNetworkDatasetLayer> {
public:
    static constexpr CLSID kClassID = CLSID_NetworkDatasetLayerConverter;
    static constexpr TextView kClassName = u"NetworkDatasetLayerConverter";

    NetworkDatasetLayerConverter();

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayerContent(INetworkLayer* layer, ICIMNetworkDatasetLayer* cimLayer) override;

    // NetworkRenderers.cpp. Each gives null for a renderer that is missing or of another kind.

    void ConvertRenderers(INetworkLayer* layer, ICIMNetworkDatasetLayer* cimLayer);
    Ref<ICIMNetworkSymbolRenderer> ConvertElementRenderer(INetworkRenderer* renderer);
    Ref<ICIMNetworkAttributeRenderer> ConvertEdgeAttributeRenderer(INetworkRenderer* renderer,
                                                                   const EdgeAttribute& attribute);
    Ref<ICIMNetworkAttributeRenderer> ConvertMissingElementRenderer(bool visible) const;
    Ref<ICIMNetworkClassBreaksRenderer> ConvertClassBreaksNetworkRenderer(INetworkRenderer* renderer);
    void CopyBreaksSettings(INetworkClassBreaksSettings* settings, ICIMNetworkClassBreaksRenderer* renderer);
    Ref<ICIMSymbolReference> ConvertNetworkSymbol(ISymbol* symbol);

    Ref<IObjectConverter> m_symbolConverter;
    bool m_showCIMOnlyRenderers;
};

// The first of the layer's renderers with that ID.
Ref<INetworkRenderer> FindNetworkRenderer(INetworkLayer* layer, NetworkRendererID id);

// A dataset that is out of reach counts as supported.
bool IsSupportedNetwork(INetworkDataset* dataset);

// A copy with a solid fill that lets what lies below show through; null for any but a simple fill symbol.
Ref<ISymbol> TranslucentCopyOf(ISymbol* symbol);

}  // namespace mapweave
