#pragma once

#include "model/cim/topologies.h"
#include "model/older/topologies.h"
#include "speciallayers/SpecialLayerConverter.h"

namespace mapweave {

class ParcelFabricLayerConverter : public CommonShapeConverter<IParcelFabricLayer, CIMParcelFabricLayer> {
public:
    static constexpr CLSID kClassID = CLSID_ParcelFabricLayerConverter;
    static constexpr TextView kClassName = u"ParcelFabricLayerConverter";

    ParcelFabricLayerConverter() : CommonShapeConverter(kParcelFabricKind) {}

private:
    struct SubLayer {
        Ref<ILayer> source;
        String uri;
        bool settled = false;  // it has its URI, or has been reported as not supported
    };

    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayerContent(IParcelFabricLayer* layer, ICIMParcelFabricLayer* cimLayer) override;

    // Converts those that are not among the indexed ones.
    HRESULT ListAllLayers(ICompositeLayer* layer, std::span<const SubLayer> indexed,
                          ICIMParcelFabricLayer* cimLayer);

    // The URI stays empty for a sub-layer that cannot be converted.
    HRESULT ConvertFabricSubLayer(SubLayer& subLayer);
};

}  // namespace mapweave
