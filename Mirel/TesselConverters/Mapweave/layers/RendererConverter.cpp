#include "layers/RendererConverter.h"

#include "model/cim/renderers.h"
#include "model/older/renderers.h"

namespace mapweave {

HRESULT RendererConverter::Accepts(const ConversionRequest& request) {
    constexpr CLSID kAcceptedClasses[] = {CLSID_SimpleRenderer, CLSID_UniqueValueRenderer,
                                          CLSID_ClassBreaksRenderer};
    return AcceptsClass(request.source, kAcceptedClasses);
}

// A renderer that fails is no failure of the call: the prepare results tell why there is no object.
HRESULT RendererConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    if (!m_target) m_target = source;
    const auto renderer = Query<IFeatureRenderer>(source);
    if (!renderer) return E_INVALIDARG;
    m_layerContext = CreateConverterContextLayer();

    Ref<ICIMRenderer> converted;
    ConvertFeatureRenderer(nullptr, renderer, converted);
    if (converted) RegisterConvertedObject(source, converted);
    result = converted;
    return S_OK;
}

}  // namespace mapweave
