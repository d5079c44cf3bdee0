#pragma once

#include "framework/ObjectConverter.h"

struct ICIMGraphic;
struct ICIMGraphicFrame;
struct ICIMParagraphTextGraphic;
struct IElement;
struct IFrameProperties;
struct IGroupElement;
struct IObjectElement;
struct ITextElement;

namespace mapweave {

// Turns a graphic element into a CIM graphic, and a group into a flat array of them. The graphics have copies
// of the geometries, since a graphics layer goes on to project them.
class GraphicConverter : public ObjectConverter<> {
public:
    static constexpr CLSID kClassID = CLSID_GraphicConverter;
    static constexpr TextView kClassName = u"GraphicConverter";

    GraphicConverter() : ObjectConverter(kClassName) {}

    HRESULT Reset() override;
    void GetErrorText(IUnknown* object, HRESULT error) override;
    String GetDisplayName() const override { return u"Olvan Graphic Converter"; }

    // Both work under the manager, target, name and code of the latest Convert, and give null for null.
    Ref<ICIMSymbolReference> ConvertSymbol(IUnknown* symbol);
    Ref<ICIMGraphicFrame> ConvertFrameProperties(IFrameProperties* properties);  // null without decorations

protected:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;

private:
    // S_OK without a graphic for an embedded object of an unknown kind.
    HRESULT ConvertElement(IElement* element, Ref<ICIMGraphic>& graphic);
    Ref<ICIMGraphic> ConvertDrawnElement(IElement* element);
    // False once the conversion's work is spent, after which nothing more is converted.
    bool ConvertGroupGraphics(IGroupElement* group, IArray* graphics);
    Ref<ICIMGraphic> FillShapeGraphic(Ref<ICIMGraphic> graphic, IElement* element, IUnknown* symbol);

    // TextGraphics.cpp
    Ref<ICIMGraphic> ConvertTextElement(IElement* element, ITextElement* text);
    void ConvertParagraphTextSettings(ITextElement* text, ICIMParagraphTextGraphic* graphic);

    // PictureGraphics.cpp
    Ref<ICIMGraphic> ConvertPictureElement(IElement* element);
    static HRESULT ConvertObjectElement(IObjectElement* element, Ref<ICIMGraphic>& graphic);

    Ref<IObjectConverter> m_symbolConverter;
};

}  // namespace mapweave
