/*
 * Gives converted elements what goes with their content: a unique name, an anchor, flags, a frame
 * shape and its decorations. JoinGraphicConverter comes first, since ConvertSymbol and
 * ConvertFrameProperties give null until a graphic converter is held, while ConvertElementGraphic
 * looks one up by itself. ConvertGraphicElement then runs graphic, wrapper, name and text
 * placement in that order, and ApplyElementFrame does the naming and framing for elements
 * converted elsewhere. Both share the caller's name lists, which must live as long as names are to
 * stay unique among each other. The free functions at the end read old containers and groups, and
 * answer an object of the wrong kind with an empty result.
 */
#include "layout/ElementMaker.h"

#include <algorithm>

#include "com/Format.h"
#include "framework/Resources.h"
#include "layout/GraphicConverter.h"
#include "model/cim/definitions.h"
#include "model/cim/graphics.h"
#include "model/cim/grids.h"
#include "model/cim/surrounds.h"
#include "model/cim/symbols.h"
#include "model/older/layout.h"
#include "model/older/surrounds.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/ElementAnchors.h"
#include "platform/registry/Registry.h"
#include "strings/layout.h"

namespace mapweave {
namespace {

// Reads the default value of the class's key under CLSID and cuts the library prefix off:
// "olvanCore.TextElement" becomes "TextElement". A missing key or a value that is no text gives an
// empty string, for which GetElementDisplayName has a last resort.
String RegisteredClassName(IUnknown* object) {
    constexpr TextView kPrefix = u"olvanCore.";
    const auto key = RegOpenKeyExW(HKEY_CLASSES_ROOT, Format(u"CLSID\\%s", GuidText(ClassIDOf(object))));
    const String name = key ? RegQueryValueExW(*key, {}).AsText().value_or(String()) : String();
    return name.starts_with(kPrefix) ? name.substr(kPrefix.size()) : name;
}

// Takes the border, background and shadow of an element away while it lives, and gives them back, as the
// anchor of a turned text is found on the text turned back. A copy of the element without them would copy all
// that it holds: the map of a frame, and the members of a group, so that each level of groups inside groups
// copied all the levels below it.
class Undecorated {
public:
    explicit Undecorated(IElement* element) : m_frame(Query<IFrameProperties>(element)) {
        if (!m_frame) return;
        m_border = m_frame->Border();
        m_background = m_frame->Background();
        m_shadow = m_frame->Shadow();
        // Decorations that are not set are not touched, here or in the destructor. The references
        // taken above keep the removed ones alive until they go back.
        if (m_border) m_frame->SetBorder(nullptr);
        if (m_background) m_frame->SetBackground(nullptr);
        if (m_shadow) m_frame->SetShadow(nullptr);
    }
    Undecorated(const Undecorated&) = delete;
    // Runs on an early return or an exception too, so the source element does not stay bare. A
    // decoration that is held implies a frame, so m_frame needs no test of its own.
    ~Undecorated() {
        if (m_border) m_frame->SetBorder(m_border);
        if (m_background) m_frame->SetBackground(m_background);
        if (m_shadow) m_frame->SetShadow(m_shadow);
    }

private:
    const Ref<IFrameProperties> m_frame;
    Ref<IUnknown> m_border, m_background;
    Ref<IShadow> m_shadow;
};

// Whether an offset is used is asked of the surround inside the frame, but the offset itself is
// read from the framing element. An element that is no surround frame leaves the scale bar as it
// is.
void ApplyScaleBarAnchorOffset(IElement* element, ICIMScaleBar* scaleBar) {
    const auto frame = Query<IMapSurroundFrame>(element);
    const auto option = Query<IScaleBarAnchorOption>(frame ? frame->Surround() : nullptr);
    if (!option || !option->UsesAnchorOffset()) return;
    scaleBar->SetUsesAnchorOffset(true);
    scaleBar->SetAnchorOffset(geometry::MakePoint(AnchorPointCustomOffset(element)));
}

}  // namespace

// Convert is the only way to tell a converter of the manager, target, name and code.
void ElementMaker::JoinGraphicConverter() {
    // The sample and the result of its conversion are thrown away. Its class has to be among those
    // that GraphicConverter accepts, or another converter is found and OwnGraphicConverter gives
    // null.
    const auto sample = Create<FilledShapeElement>();
    m_graphicConverter = m_owner.FindConverterFor(sample);
    m_owner.ConvertWith(m_graphicConverter, sample);
}

GraphicConverter* ElementMaker::OwnGraphicConverter() const {
    // A cast of null gives null, so this also covers the time before a converter was found.
    return dynamic_cast<GraphicConverter*>(m_graphicConverter.Get());
}

Ref<ICIMSymbolReference> ElementMaker::ConvertSymbol(IUnknown* symbol) const {
    GraphicConverter* converter = OwnGraphicConverter();
    return converter ? converter->ConvertSymbol(symbol) : nullptr;
}

Ref<ICIMGraphicFrame> ElementMaker::ConvertFrameProperties(IUnknown* framed) const {
    GraphicConverter* converter = OwnGraphicConverter();
    return converter ? converter->ConvertFrameProperties(Query<IFrameProperties>(framed)) : nullptr;
}

Ref<ICIMGraphic> ElementMaker::ConvertElementGraphic(IElement* element) {
    // The converter found for the first element serves the later ones too. The query below gives
    // null when the result is not a single graphic, and ConvertGraphicElement passes that null on.
    if (!m_graphicConverter) m_graphicConverter = m_owner.FindConverterFor(element);
    return Query<ICIMGraphic>(m_owner.ConvertWith(m_graphicConverter, element));
}

Ref<ICIMElement> ElementMaker::ConvertGraphicElement(const PageContext& context, IElement* element,
                                                     const NamedElementLists& lists) {
    const auto graphic = ConvertElementGraphic(element);
    const auto converted = graphic ? WrapGraphic(graphic) : nullptr;
    if (!converted) return nullptr;
    // Naming comes before placement: it sets the anchor that PlaceTextElement falls back on, or
    // replaces by the one that fits the alignment of the text symbol.
    NameElement(element, converted, lists);
    if (Answers<ITextElement>(element) && Answers<IPoint>(element->Geometry())) {
        PlaceTextElement(context, element, converted, m_registry);
    }
    return converted;
}

String ElementMaker::MakeUniqueName(TextView name, const NamedElementLists& lists) const {
    return m_registry ? m_registry->MakeUniqueName(name, lists.named, lists.renamed) : String(name);
}

void ElementMaker::NameElement(IElement* element, ICIMElement* converted, const NamedElementLists& lists,
                               String name) const {
    const auto properties = Query<IElementProperties>(element);
    // The name is sought in steps: the one given, the element's own, then the display name. The
    // format for map frames is applied last, so it also wraps a name that the caller gave.
    if (name.empty() && properties) name = properties->Name();
    if (name.empty()) name = GetElementDisplayName(element);
    if (Answers<IMapFrame>(element)) name = FormatMapFrameName(name);

    // The name is settled before the element joins the lists, so that it does not compete with
    // itself. If "Legend" is taken and another name comes back, the element goes into both lists;
    // without a registry the name returns unchanged and `renamed` gets nothing.
    const String unique = MakeUniqueName(name, lists);
    if (lists.named) lists.named->Add(converted);
    if (lists.renamed && unique != name) lists.renamed->Add(converted);
    converted->SetName(unique);

    if (properties) converted->SetFlag5(properties->Flag12());
    converted->SetFlag9(true);
    // The CIM anchors are numbered one higher than the old ones, so old 0 becomes 1. PointAtAnchor
    // in ElementPlacement.cpp takes the one off again, and the two must stay in step.
    converted->SetAnchor(static_cast<CIMAnchor>(static_cast<int32_t>(GetAnchor(element)) + 1));
    if (const auto options = Query<IElementOptions>(element)) converted->SetFlag15(options->Flag3());
}

void ElementMaker::ApplyElementFrame(const PageContext& context, IElement* element, ICIMElement* converted,
                                     const NamedElementLists& lists) const {
    NameElement(element, converted, lists);
    const auto framed = Query<ICIMFrameElement>(converted);
    // Elements without a frame end here, with name, anchor and flags set.
    if (!framed) return;
    if (!framed->Frame()) {
        // Lives only to the end of this block. The decorations must be back on the element before
        // ConvertFrameProperties reads them below, or the graphic frame would come out null.
        const Undecorated bare(element);
        framed->SetFrame(geometry::MakeRectangle(GetElementEnvelope(context, element)));
    }
    if (const auto scaleBar = Query<ICIMScaleBar>(converted)) ApplyScaleBarAnchorOffset(element, scaleBar);
    framed->SetGraphicFrame(ConvertFrameProperties(element));
}

Ref<ICIMMapGrid> ElementMaker::PlaceGrid(ICIMMapFrame* frame, ICIMMapGrid* grid) const {
    // Without a registry the grid goes into the frame unchanged.
    return m_registry ? m_registry->PlaceGrid(m_owner.Repository(), frame, grid) : Ref(grid);
}

String GetElementDisplayName(IElement* element) {
    const auto named = Query<INamedElement>(element);
    String name = named ? named->Name() : String();
    if (name.empty() && named) name = named->TypeText();
    if (name.empty()) name = RegisteredClassName(element);
    // The class name is empty too when the class is not registered; this text keeps the promise
    // that the result is not.
    return name.empty() ? u"<element>" : name;
}

String FormatMapFrameName(TextView name) {
    return Format(LoadText(strings::MapFrameNameFormat), name);
}

bool IsPlainGraphicElement(IElement* element) {
    // A group has to stay out because GraphicConverter turns it into a set of graphics, while
    // WrapGraphic holds a single one.
    return Answers<IGraphicElement>(element) && !Answers<IGroupElement>(element) &&
           !Answers<ISubstituteElement>(element) && !Answers<IExtendedSurroundFrame>(element);
}

Ref<ICIMElement> WrapGraphic(ICIMGraphic* graphic) {
    const auto element = Create<CIMGraphicElement, ICIMGraphicElement>();
    if (element) element->SetGraphic(graphic);
    return Query<ICIMElement>(element);
}

std::vector<Ref<IElement>> ReversedElementsOf(IUnknown* container) {
    const auto graphics = Query<IGraphicsContainer>(container);
    auto elements = graphics ? graphics->Elements() : std::vector<Ref<IElement>>();
    // Turns round a vector of its own, so the container keeps its order: a, b, c is given as c, b,
    // a. GroupMembersOf does not do this.
    std::ranges::reverse(elements);
    return elements;
}

std::vector<Ref<IElement>> GroupMembersOf(IElement* group) {
    const auto members = Query<IGroupElement>(group);
    return members ? members->Elements() : std::vector<Ref<IElement>>();
}

Ref<IArrayOfCIMElement> ElementArrayOf(IUnknown* container) {
    const auto elements = Query<ICIMElementContainer>(container);
    return elements ? elements->Elements() : nullptr;
}

}  // namespace mapweave
