/*
 * Puts the renderer conversion of the feature layer base behind the object converter interface, so
 * that a renderer can be converted by itself; the private overrides first vet the class of the
 * source and then run the inherited conversion on it.
 */
#pragma once

#include "framework/ObjectConverter.h"
#include "layers/FeatureLayerConverterBase.h"

namespace mapweave {

// Converts a simple, unique-value or class-breaks renderer that comes without its layer.
class RendererConverter : public ObjectConverter<CFeatureLayerConverterBase> {
public:
    static constexpr CLSID kClassID = CLSID_RendererConverter;
    static constexpr TextView kClassName = u"RendererConverter";

    RendererConverter() : ObjectConverter(kClassName) {}

    String GetDisplayName() const override { return u"Olvan Renderer Converter"; }
    void GetErrorText(IUnknown*, HRESULT) override {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    bool IsReusable() const override { return false; }
};

}  // namespace mapweave
