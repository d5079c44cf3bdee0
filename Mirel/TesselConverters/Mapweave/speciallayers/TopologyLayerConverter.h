#pragma once

#include "model/cim/topologies.h"
#include "model/older/topologies.h"
#include "speciallayers/SpecialLayerConverter.h"

namespace mapweave {

struct TopologyClass;
struct TopologyRow;

// A topology layer's seven renderers become up to four feature layers over its error classes.
class TopologyLayerConverter : public CommonShapeConverter<ITopologyLayer, CIMTopologyLayer> {
public:
    static constexpr CLSID kClassID = CLSID_TopologyLayerConverter;
    static constexpr TextView kClassName = u"TopologyLayerConverter";

    TopologyLayerConverter() : CommonShapeConverter(kTopologyKind) {}

private:
    using Classes = std::vector<TopologyClass>;

    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayerContent(ITopologyLayer* layer, ICIMTopologyLayer* cimLayer) override;

    Classes ClassesOf(ITopologyLayer* layer, const TopologyRow& row);
    void AddDirtyAreaClass(IFeatureRenderer* renderer, Classes& classes);
    void AddErrorClasses(ITopologyLayer* layer, TopologyRendererID id, bool exceptions, Classes& classes);

    // Nothing when no converter takes the symbol; null when its conversion fails.
    std::optional<Ref<ICIMSymbolReference>> ConvertSymbol(IUnknown* symbol);
};

}  // namespace mapweave
