#pragma once

#include "layers/LayerConverter.h"
#include "model/older/layers.h"

namespace mapweave {

// Converts a group and, through whichever converters the manager finds, the layers in it.
class GroupLayerConverter : public LayerConverter<IGroupLayer> {
public:
    static constexpr CLSID kClassID = CLSID_GroupLayerConverter;
    static constexpr TextView kClassName = u"GroupLayerConverter";

    GroupLayerConverter()
        : LayerConverter(kClassName, {.errorFormat = u" (Group Layer Name: %s, Error Code: %d)"}) {}

    String GetDisplayName() const override { return u"Olvan Group Layer Converter"; }

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayer(IGroupLayer* group, Ref<ICIMDefinition>& definition) override;

    HRESULT ConvertChildLayers(IGroupLayer* group, ICIMDefinition* definition);
};

}  // namespace mapweave
