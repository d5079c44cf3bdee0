#include "framework/Manager.h"
#include "framework/Resources.h"
#include "layout/DynamicText.h"
#include "layout/FrameSymbols.h"
#include "layout/LayoutConverter.h"
#include "model/cim/graphics.h"
#include "model/cim/surrounds.h"
#include "model/cim/symbols.h"
#include "model/older/geometry.h"
#include "model/older/surrounds.h"
#include "strings/layout.h"

namespace mapweave {
namespace {

constexpr std::pair<CLSID, ResultCode> kDroppedElementCodes[] = {
    {CLSID_OleFrame, ResultCode::OleObjectsDropped},
    {CLSID_NeatlineElement, ResultCode::NeatlinesDropped},
    {CLSID_TableFrame, ResultCode::TableFramesDropped},
    {CLSID_ScaleText, ResultCode::ScaleTextConverted},
    {CLSID_TitleSurround, ResultCode::TitleElementsDropped},
    {CLSID_MapInset, ResultCode::MapInsetsDropped},
    {CLSID_SecondMapInset, ResultCode::MapInsetsDropped},
    {CLSID_ThirdMapInset, ResultCode::MapInsetsDropped},
};

enum class ElementRoute { Graphic, SurroundFrame, MapFrame, Neatline, Group, None };

// The first that fits.
ElementRoute RouteOf(IElement* element) {
    const CLSID classID = ClassIDOf(element);
    if (IsPlainGraphicElement(element) && classID != CLSID_NeatlineElement) return ElementRoute::Graphic;
    if (classID == CLSID_MapSurroundFrame || Answers<IExtendedSurroundFrame>(element)) {
        return ElementRoute::SurroundFrame;
    }
    if (classID == CLSID_MapFrame) return ElementRoute::MapFrame;
    if (classID == CLSID_NeatlineElement) return ElementRoute::Neatline;
    return classID == CLSID_GroupElement ? ElementRoute::Group : ElementRoute::None;
}

// The maps of the frames that the loop will convert, met as it meets them.
// Groups past the depth are not converted, which ConvertGroupElement says.
void CollectFramedMaps(std::span<const Ref<IElement>> elements, std::vector<Ref<IMap>>& maps) {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return;
    for (const auto& element : elements) {
        if (!Answers<IPersistStream>(element)) continue;
        const ElementRoute route = RouteOf(element);
        if (route == ElementRoute::Group) CollectFramedMaps(GroupMembersOf(element), maps);
        const auto frame = route == ElementRoute::MapFrame ? Query<IMapFrame>(element) : nullptr;
        if (frame) maps.push_back(frame->Map());
    }
}

// The class that tells best what the element was: that of its surround, or the one that it stands for.
CLSID ReportedClassOf(IElement* element) {
    const auto frame = Query<IMapSurroundFrame>(element);
    if (frame && Answers<IPersistStream>(frame->Surround())) return ClassIDOf(frame->Surround());
    const auto substitute = Query<IElementClassSource>(element);
    return substitute ? substitute->ElementClass() : ClassIDOf(element);
}

bool HasExtent(IGeometry* shape) {
    return shape && !shape->IsEmpty();
}

bool IsConvertedElementKept(ICIMElement* element) {
    if (const auto holder = Query<ICIMGraphicElement>(element)) {
        const auto graphic = Query<ICIMShapeGraphic>(holder->Graphic());
        return !graphic || HasExtent(graphic->Shape());
    }
    const auto framed = Query<ICIMFrameElement>(element);
    return framed ? HasExtent(framed->Frame()) : element != nullptr;
}

}  // namespace

bool LayoutConverter::ConvertElements(IPageLayout* layout, ICIMLayout* converted) {
    const auto target = ElementArrayOf(converted);
    if (!target) return true;
    LayoutElementState state{.layout = layout, .page = MakePageContext(layout)};
    const auto elements = ReversedElementsOf(layout);
    CollectFramedMaps(elements, state.framedMaps);
    ConvertLayoutElements(elements, target, state);
    if (state.spent) return false;
    ResolveMapFrameReferences(state, target);
    SetLegendExcludedLayers(state);
    return true;
}

void LayoutConverter::ConvertLayoutElements(std::span<const Ref<IElement>> elements,
                                            IArrayOfCIMElement* target, LayoutElementState& state) {
    for (const auto& element : elements) {
        if (!Answers<IPersistStream>(element)) continue;
        // An element held in several places, a shared group with all that it holds among them, is converted
        // again in each, and pays for each repeat as a shared layer does.
        state.spent = state.spent || !SpendConversionWork(m_manager, element, kClassID);
        if (state.spent) return;
        const size_t leftOver = state.scaleTexts.size();
        const auto converted = RouteElement(element, state);
        // Once the work is spent, an element that could not be converted was not dropped for what it is.
        state.spent = state.spent || ConversionWorkSpent(m_manager);
        if (state.spent) return;
        const bool setAside =
            state.scaleTexts.size() > leftOver && IsSameObject(state.scaleTexts.back().frame, element);
        if (IsConvertedElementKept(converted)) {
            target->Add(converted);
        } else if (!setAside || WillFindMapFrameOf(state.scaleTexts.back().frame, state)) {
            // A scale text left over becomes dynamic text once every map frame has its name, and is reported
            // here as converted; one whose map has no frame on the page is reported as dropped then.
            ReportDroppedElement(ReportedClassOf(element));
        }
    }
}

Ref<ICIMElement> LayoutConverter::RouteElement(IElement* element, LayoutElementState& state) {
    switch (RouteOf(element)) {
        case ElementRoute::Graphic:
            return ConvertGraphicElement(element, state);
        case ElementRoute::SurroundFrame:
            return ConvertMapSurroundFrame(element, state);
        case ElementRoute::MapFrame:
            return ConvertMapFrameElement(element, state);
        case ElementRoute::Neatline: {
            // Said once it is known to stay: one without a shape is reported as dropped.
            auto converted = ConvertFrameElement(element, state);
            if (IsConvertedElementKept(converted)) ReportOnLayout(ResultCode::NeatlinesConverted);
            return converted;
        }
        case ElementRoute::Group:
            return ConvertGroupElement(element, state);
        case ElementRoute::None:
            break;
    }
    return nullptr;
}

Ref<ICIMElement> LayoutConverter::ConvertGraphicElement(IElement* element, LayoutElementState& state) {
    const auto converted = m_maker.ConvertGraphicElement(state.page, element, state.names);
    const auto text = Query<ITextElement>(element);
    if (converted && text && Contains(text->Text(), kDynamicTagStart)) {
        ReportOnLayout(ResultCode::DynamicTextChanged);
    }
    return converted;
}

Ref<ICIMElement> LayoutConverter::ConvertFrameElement(IElement* element, LayoutElementState& state) {
    const auto graphic = Answers<IFrameElement>(element) ? Create<CIMPolygonGraphic>() : nullptr;
    const auto converted = graphic ? WrapGraphic(graphic) : nullptr;
    if (!converted) return nullptr;
    if (const auto shape = Query<ICIMShapeGraphic>(graphic)) shape->SetShape(CloneOf(element->Geometry()));
    graphic->SetSymbol(BuildFrameSymbol(m_maker.ConvertFrameProperties(element)));
    m_maker.NameElement(element, converted, state.names, LoadText(strings::NeatlineName));
    return converted;
}

Ref<ICIMElement> LayoutConverter::ConvertGroupElement(IElement* element, LayoutElementState& state) {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) {
        ReportTooDeep(element);
        return nullptr;
    }
    const auto group = Create<CIMGroupElement>();
    const auto members = ElementArrayOf(group);
    if (!members) return nullptr;
    m_maker.ApplyElementFrame(state.page, element, group, state.names);
    const Ref<ICIMElement> outer = std::exchange(state.group, Query<ICIMElement>(group));
    ConvertLayoutElements(GroupMembersOf(element), members, state);
    state.group = outer;
    return group;
}

void LayoutConverter::ReportDroppedElement(const CLSID& classID) {
    for (const auto& [known, code] : kDroppedElementCodes) {
        if (known == classID) return ReportOnLayout(code);
    }
    ReportOnLayout(ResultCode::UnknownElementsDropped);
}

}  // namespace mapweave
