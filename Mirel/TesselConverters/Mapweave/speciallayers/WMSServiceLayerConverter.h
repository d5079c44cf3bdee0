/*
 * Declares the WMS variant of the service layer converter. Its overrides are private, so callers
 * reach them through the base class.
 */
#pragma once

#include "speciallayers/ServiceLayerConverter.h"

struct IWMSServiceLayer;

namespace mapweave {

class WMSServiceLayerConverter : public ServiceLayerConverter<> {
public:
    static constexpr CLSID kClassID = CLSID_WMSServiceLayerConverter;
    static constexpr TextView kClassName = u"WMSServiceLayerConverter";

    WMSServiceLayerConverter() : ServiceLayerConverter(kWmsServiceKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayer(ILayer* layer, Ref<ICIMDefinition>& definition) override;
    HRESULT BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) override;

    // Calls ConvertBackground after the sublayers are set; a failure in either is returned to
    // BuildLayerContent.
    HRESULT ConvertServiceSide(ILayer* layer, ICIMServiceLayer* cimLayer);
    HRESULT ConvertBackground(IWMSServiceLayer* service, ICIMServiceLayer* cimLayer);
};

}  // namespace mapweave
