#pragma once

#include "layers/LayerConverterBase.h"

struct ICIMHTMLPopupInfo;
struct IHTMLPopupInfo;

namespace mapweave {

// What the converters of anything with a feature renderer share. The base is virtual, so that a converter can
// be a raster layer converter as well and still have one state.
class CFeatureLayerConverterBase : public virtual CLayerConverterBase {
public:
    // Null without a source.
    static Ref<ICIMHTMLPopupInfo> ConvertHTMLPopupInfo(IHTMLPopupInfo* popup);

    static HRESULT ConvertTimeDefinitions(IUnknown* layer, IUnknown* definition);
    static void ConvertPageDefinition(IUnknown* layer, IUnknown* definition);
};

}  // namespace mapweave
