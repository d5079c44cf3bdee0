#pragma once

#include "com/Creation.h"
#include "framework/ConverterBase.h"
#include "layout/ElementPlacement.h"

struct ICIMGraphic;
struct ICIMGraphicFrame;

namespace mapweave {

class GraphicConverter;

// The CIM elements among which names are unique.
struct NamedElementLists {
    Ref<IArrayOfCIMElement> named = Create<ArrayOfCIMElement>();
    Ref<IArrayOfCIMElement> renamed = Create<ArrayOfCIMElement>();  // those whose name was taken
};

// What the elements of a page layout and of a graphics layer both go through: graphic, name and frame. It
// works within the conversion of its owner.
class ElementMaker {
public:
    explicit ElementMaker(const CConverterBase& owner) : m_owner(owner) {}

    // Has the manager's graphic converter begin a conversion like the owner's; the operations below need
    // that.
    void JoinGraphicConverter();
    bool HasGraphicConverter() const { return m_graphicConverter; }

    // The graphic converter's; null when there is nothing to convert.
    Ref<ICIMSymbolReference> ConvertSymbol(IUnknown* symbol) const;
    Ref<ICIMGraphicFrame> ConvertFrameProperties(IUnknown* framed) const;

    // A named CIM graphic element, placed when it is a text at a point; null when the element has no graphic.
    Ref<ICIMElement> ConvertGraphicElement(const PageContext& context, IElement* element,
                                           const NamedElementLists& lists);

    // Name, anchor and flags. The element's own name serves unless one is given.
    void NameElement(IElement* element, ICIMElement* converted, const NamedElementLists& lists,
                     String name = {}) const;
    String MakeUniqueName(TextView name, const NamedElementLists& lists) const;

    // Names the CIM element, and gives it its frame and the decorations of that.
    void ApplyElementFrame(const PageContext& context, IElement* element, ICIMElement* converted,
                           const NamedElementLists& lists) const;

    // The grid as the frame is to hold it; null when the host refuses it.
    Ref<ICIMMapGrid> PlaceGrid(ICIMMapFrame* frame, ICIMMapGrid* grid) const;

private:
    Ref<ICIMGraphic> ConvertElementGraphic(IElement* element);

    // Null too when the host has registered a converter of its own for graphics.
    GraphicConverter* OwnGraphicConverter() const;

    const CConverterBase& m_owner;
    Ref<IObjectConverter> m_graphicConverter;
    Ref<IUniqueNameGenerator> m_registry = Create<ElementNameRegistry>();
};

// Its name, else its type, else its class; never empty.
String GetElementDisplayName(IElement* element);

String FormatMapFrameName(TextView name);

// Whether the element is one for ConvertGraphicElement: a graphic, and no group, substitute or surround.
bool IsPlainGraphicElement(IElement* element);

// Null when the element cannot be created.
Ref<ICIMElement> WrapGraphic(ICIMGraphic* graphic);

// The top-level elements in the order in which they are converted; none for an object that is no container.
std::vector<Ref<IElement>> ReversedElementsOf(IUnknown* container);

// The members in their own order; none for an element that is no group.
std::vector<Ref<IElement>> GroupMembersOf(IElement* group);

// Null for an object that holds no CIM elements.
Ref<IArrayOfCIMElement> ElementArrayOf(IUnknown* container);

}  // namespace mapweave
