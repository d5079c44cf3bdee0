#pragma once

#include "framework/ObjectConverter.h"
#include "layers/LayerConverterBase.h"
#include "layout/ElementMaker.h"

struct ICIMGraphicsLayer;
struct ICIMGraphicsStore;

namespace mapweave {

// Converts the graphics layers of one map, which share their element names and the limits on their elements.
// It has no class factory: the map converter makes one for each map.
class GraphicsLayerConverter : public ObjectConverter<CLayerConverterBase> {
public:
    static constexpr CLSID kClassID = GUID_NULL;
    static constexpr TextView kClassName = u"GraphicsLayerConverter";

    // All geometries are projected into `reference`, unless that is null.
    explicit GraphicsLayerConverter(ISpatialReference* reference)
        : ObjectConverter(kClassName), m_layerReference(reference) {}

    void GetErrorText(IUnknown*, HRESULT) override {}
    String GetDisplayName() const override { return u"Olvan Graphics Layer Converter"; }

protected:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    bool IsReusable() const override { return false; }

private:
    // Null when a limit is passed or the target cannot store the graphics.
    Ref<ICIMGraphicsLayer> BuildGraphicsLayer(ILayer* layer);
    Ref<ICIMGraphicsStore> BuildGraphicsStore(IGraphicsContainer* container, double referenceScale);
    void MoveToFront(ICIMDefinition* definition) const;

    // False, with a result, when the elements do not fit beside those of the earlier layers.
    bool ConvertAndCheckLimits(IGraphicsContainer* container, IArrayOfCIMElement* elements);

    void ConvertElements(std::span<const Ref<IElement>> elements, IArrayOfCIMElement* target);
    Ref<ICIMElement> ConvertGraphicElement(IElement* element);
    Ref<ICIMElement> ConvertGroupElement(IElement* element);
    void AssumeMapReference(IGeometry* shape) const;
    void ProjectElementGeometries(ICIMElement* element) const;

    const Ref<ISpatialReference> m_layerReference;
    Ref<ISpatialReference> m_mapReference;
    PageContext m_page;
    ElementMaker m_maker{*this};
    NamedElementLists m_names;
    int32_t m_elementCount = 0;
    double m_estimatedSize = 0;
    bool m_droppedElements = false;  // by the layer that is being converted
    bool m_workSpent = false;        // by the layer that is being converted
};

}  // namespace mapweave
