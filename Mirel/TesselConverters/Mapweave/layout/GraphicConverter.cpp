/*
 * Converts old graphic elements into CIM graphics: a single element into one graphic, a group into
 * a flat set of graphics. ConvertAccepted parts the two cases, and both reach ConvertElement,
 * which chooses the CIM class by the interfaces that the element answers. Groups are walked under
 * a depth limit and a budget of work held with the manager. Symbols go through ConvertSymbol,
 * which keeps its converter until Reset. ElementMaker calls ConvertSymbol and
 * ConvertFrameProperties directly, outside a request to convert an element.
 */
#include "layout/GraphicConverter.h"

#include "com/Format.h"
#include "framework/Manager.h"
#include "model/cim/graphics.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/elements.h"
#include "model/older/geometry.h"
#include "model/older/symbols.h"

namespace mapweave {
namespace {

// The classes that Accepts lets through. ElementMaker finds this converter by a sample
// FilledShapeElement, so that entry is needed for more than the shapes themselves.
constexpr CLSID kElementClasses[] = {
    CLSID_GroupElement,
    CLSID_TextElement,
    CLSID_ParagraphTextElement,
    CLSID_LineElement,
    CLSID_ObjectElement,
    CLSID_SecondFilledShapeElement,
    CLSID_ThirdFilledShapeElement,
    CLSID_FourthFilledShapeElement,
    CLSID_FilledShapeElement,
    CLSID_MarkerElement,
    CLSID_PictureElement,
    CLSID_FurtherElement1,
    CLSID_FurtherElement2,
    CLSID_FurtherElement3,
    CLSID_FurtherElement4,
    CLSID_FurtherElement5,
    CLSID_FurtherElement6,
    CLSID_FurtherElement7,
};

bool IsFilledShape(IElement* element) {
    // Tests for the four kinds of shape and not for IFillShapeElement, so an element that merely
    // has a fill symbol goes on to the picture and marker tests in ConvertDrawnElement.
    return Answers<IFilledShapeKind>(element) || Answers<ISecondFilledShapeKind>(element) ||
           Answers<IThirdFilledShapeKind>(element) || Answers<IFourthFilledShapeKind>(element);
}

}  // namespace

HRESULT GraphicConverter::Reset() {
    // The next conversion must look for its symbol converter afresh, and not go on with one from
    // the conversion that ended.
    m_symbolConverter = nullptr;
    return ObjectConverter::Reset();
}

void GraphicConverter::GetErrorText(IUnknown* object, HRESULT error) {
    // An object without INamedElement leaves m_errorText as it was.
    if (const auto element = Query<INamedElement>(object)) {
        m_errorText =
            Format(u" (Element: %s (%s), Error Code: %d)", element->Name(), element->TypeText(), error);
    }
}

HRESULT GraphicConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kElementClasses);
}

HRESULT GraphicConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    // The first source stays; later calls do not replace it.
    if (!m_sourceObject) m_sourceObject = source;
    const auto element = Query<IElement>(source);
    if (!element) return E_INVALIDARG;

    if (const auto group = Query<IGroupElement>(element)) {
        const auto graphics = Create<ObjectSet>();
        if (!graphics) return E_FAIL;
        // The work is used up. The graphics gathered so far are dropped, since `result` has not
        // been set.
        if (!ConvertGroupGraphics(group, graphics)) return E_ABORT;
        result = graphics;
    } else {
        Ref<ICIMGraphic> graphic;
        // Tests the graphic and not the answer: an object element can succeed without giving a
        // graphic, and then S_OK goes back with no result and nothing is registered.
        if (const HRESULT answer = ConvertElement(element, graphic); !graphic) return answer;
        result = graphic;
    }
    RegisterConvertedObject(source, result);
    return S_OK;
}

bool GraphicConverter::ConvertGroupGraphics(IGroupElement* group, IArray* graphics) {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) {
        // A group nested too deep, such as one that contains itself, is reported and left out, but
        // true lets its siblings go on. False is kept for a spent budget and ends the whole walk.
        ReportTooDeep(group);
        return true;
    }
    for (const auto& member : group->Elements()) {
        // A member held in several places, a shared group with all that it holds among them, is converted
        // and written again in each, and pays for each repeat as a shared element of a page does.
        if (member && !SpendConversionWork(m_manager, member, kClassID)) return false;
        // A member that fails or gives no graphic is left out without failing the group. Inner
        // groups add to the same set, so a group of 1, (2, 3), 4 gives 1, 2, 3, 4.
        Ref<ICIMGraphic> graphic;
        if (const auto inner = Query<IGroupElement>(member)) {
            if (!ConvertGroupGraphics(inner, graphics)) return false;
        } else if (member && ConvertElement(member, graphic) == S_OK && graphic) {
            graphics->Add(graphic);
        }
        // Converting the member may itself have used up the budget, so this is asked again before
        // the next one.
        if (ConversionWorkSpent(m_manager)) return false;
    }
    return true;
}

HRESULT GraphicConverter::ConvertElement(IElement* element, Ref<ICIMGraphic>& graphic) {
    // Object elements have a conversion of their own, whose error code is passed on. For the
    // others a missing graphic is the failure, and becomes E_FAIL.
    if (const auto object = Query<IObjectElement>(element)) {
        RETURN_IF_FAILED(ConvertObjectElement(object, graphic));
    } else {
        graphic = ConvertDrawnElement(element);
        if (!graphic) return E_FAIL;
    }
    const auto settings = Query<IElementSettings>(element);
    if (graphic && settings) graphic->SetDouble11(settings->Double12());
    return S_OK;
}

Ref<ICIMGraphic> GraphicConverter::ConvertDrawnElement(IElement* element) {
    // The first interface that answers decides, so the order of these tests matters for an element
    // that answers several. An element that fits none gives null.
    if (const auto text = Query<ITextElement>(element)) return ConvertTextElement(element, text);
    if (const auto line = Query<ILineElement>(element)) {
        return FillShapeGraphic(Create<CIMLineGraphic>(), element, line->Symbol());
    }
    if (IsFilledShape(element)) {
        const auto shape = Query<IFillShapeElement>(element);
        return shape ? FillShapeGraphic(Create<CIMPolygonGraphic>(), element, shape->Symbol()) : nullptr;
    }
    if (Answers<IPictureElement>(element)) return ConvertPictureElement(element);
    const auto marker = Query<IMarkerElement>(element);
    return marker ? FillShapeGraphic(Create<CIMPointGraphic>(), element, marker->Symbol()) : nullptr;
}

Ref<ICIMGraphic> GraphicConverter::FillShapeGraphic(Ref<ICIMGraphic> graphic, IElement* element,
                                                    IUnknown* symbol) {
    if (!graphic) return nullptr;
    // The shape is cloned, so that the CIM graphic and the old element do not share one geometry.
    if (const auto shape = Query<ICIMShapeGraphic>(graphic)) shape->SetShape(CloneOf(element->Geometry()));
    // A symbol that cannot be converted does not cost the graphic; it keeps what it was created
    // with.
    if (const auto converted = ConvertSymbol(symbol)) graphic->SetSymbol(converted);
    return graphic;
}

Ref<ICIMSymbolReference> GraphicConverter::ConvertSymbol(IUnknown* symbol) {
    // An object that is no ISymbol reaches ConvertSubObject as null. The converter is held in the
    // member, for use by later symbols.
    return ConvertSubObject(Query<ISymbol>(symbol), m_symbolConverter);
}

Ref<ICIMGraphicFrame> GraphicConverter::ConvertFrameProperties(IFrameProperties* properties) {
    if (!properties) return nullptr;
    const auto background = Query<IFrameDecoration>(properties->Background());
    const auto border = Query<ISymbolBorder>(properties->Border());
    const auto shadow = Query<ISymbolShadow>(properties->Shadow());
    // One decoration of a known kind is enough for a frame. Without any, the caller gets null and
    // not an empty frame.
    const auto frame = background || border || shadow ? Create<CIMGraphicFrame>() : nullptr;
    if (!frame) return nullptr;

    if (background) {
        frame->SetBackgroundSymbol(ConvertSymbol(background->FillSymbol()));
        frame->SetBackgroundRounding(background->CornerRounding());
    }
    // Gaps are on an interface of their own that a decoration may lack; the frame then keeps its
    // initial gaps. The query of a null background gives null, so this can stand outside the block
    // above.
    if (const auto gaps = Query<IFrameDecorationGaps>(background)) {
        frame->SetBackgroundGapX(gaps->HorizontalGap());
        frame->SetBackgroundGapY(gaps->VerticalGap());
    }
    if (border) {
        frame->SetBorderSymbol(ConvertSymbol(border->LineSymbol()));
        frame->SetBorderRounding(border->CornerRounding());
    }
    if (const auto gaps = Query<IFrameDecorationGaps>(border)) {
        frame->SetBorderGapX(gaps->HorizontalGap());
        frame->SetBorderGapY(gaps->VerticalGap());
    }
    // No gaps are read for the shadow: BuildFrameSymbol gives it those of the background.
    if (shadow) {
        frame->SetShadowSymbol(ConvertSymbol(shadow->FillSymbol()));
        frame->SetShadowRounding(shadow->CornerRounding());
        frame->SetShadowOffsetX(shadow->HorizontalOffset());
        frame->SetShadowOffsetY(shadow->VerticalOffset());
    }
    return frame;
}

}  // namespace mapweave
