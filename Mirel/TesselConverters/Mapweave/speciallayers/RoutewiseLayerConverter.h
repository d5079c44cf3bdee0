#pragma once

#include "model/cim/networks.h"
#include "model/older/network_analysis.h"
#include "speciallayers/SpecialLayerConverter.h"

namespace mapweave {

class AnalysisSubLayers;
struct NetworkBinding;

// Converts a network analysis layer. Its solve context is copied into the target's workspace, and the CIM
// layer's sub-layers and tables read from that copy.
class RoutewiseLayerConverter : public SpecialLayerConverter<IRWLayer> {
public:
    static constexpr CLSID kClassID = CLSID_RoutewiseLayerConverter;
    static constexpr TextView kClassName = u"RoutewiseLayerConverter";

    RoutewiseLayerConverter() : SpecialLayerConverter(kRoutewiseKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    HRESULT BuildLayer(IRWLayer* layer, Ref<ICIMDefinition>& definition) override;

    HRESULT BindNetwork(IRWSolveContext* context, NetworkBinding& binding) const;

    // RoutewiseContent.cpp. `copy` is the copied solve context.

    HRESULT BuildLayerContent(IRWLayer* layer, IRWSolveContext* copy, ICIMRWLayer* cimLayer);
    HRESULT ConvertSubLayers(IRWLayerItems* items, IRWSolveContextEdit* copy, AnalysisSubLayers& subLayers);
    HRESULT ConvertTables(IRWLayerItems* items, IRWSolveContextEdit* copy, IStringArray* uris);

    // `definition` stays null for a sub-layer or table that gives nothing.
    HRESULT ConvertItem(IUnknown* item, Ref<ICIMDefinition>& definition);

    // Null when the layer has such a sub-layer of its own.
    Ref<ICIMDefinition> MakeMissingBarriers(IRWLayer* layer, IRWSolveContextEdit* copy, TextView className);
};

}  // namespace mapweave
