#pragma once

#include "model/cim/layers.h"
#include "model/older/services.h"
#include "speciallayers/SpecialLayerConverter.h"

namespace mapweave {

// Makes an ordinary CIM group of the layers of a globe service.
class GlobeServerGroupLayerConverter : public CommonShapeConverter<IGlobeServerGroupLayer, CIMGroupLayer> {
public:
    static constexpr CLSID kClassID = CLSID_GlobeServerGroupLayerConverter;
    static constexpr TextView kClassName = u"GlobeServerGroupLayerConverter";

    GlobeServerGroupLayerConverter() : CommonShapeConverter(kGlobeServerGroupKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT FillDefinition(IGlobeServerGroupLayer* group, ICIMDefinition* definition) override;
    HRESULT BuildLayerContent(IGlobeServerGroupLayer* group, CIMLayer* cimLayer) override;
};

}  // namespace mapweave
