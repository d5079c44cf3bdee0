#pragma once

#include "model/cim/layout.h"
#include "model/core/basics.h"
#include "model/older/display.h"
#include "model/older/elements.h"
#include "model/older/spatial_references.h"

struct ICIMSymbolReference;
struct IPageLayout;

namespace mapweave {

// Where elements lie: on a page layout, or in a graphics layer of a map. Any member may be null.
struct PageContext {
    Ref<IGraphicsContainer> container;
    Ref<ILinearUnit> unit;  // the length on paper of one unit of the coordinates
    Ref<IScreenDisplay> display;
};

// Inches without a page.
Ref<ILinearUnit> GetPageUnit(IPageLayout* layout);
PageContext MakePageContext(IPageLayout* layout);

// Only an active view measures its elements. Any object will do; one that is no view is left alone.
class ScopedActivation {
public:
    explicit ScopedActivation(IUnknown* view);
    ScopedActivation(const ScopedActivation&) = delete;
    ~ScopedActivation();

private:
    Ref<IDisplayView> m_view;
};

// Empty when the element has no shape.
WKSEnvelope GetElementEnvelope(const PageContext& context, IElement* element);

// The anchor that matches the alignment of a text symbol; `otherwise` for an unknown alignment or symbol.
CIMAnchor AnchorOfTextSymbol(ICIMSymbolReference* symbol, CIMAnchor otherwise);

WKSPoint PointAtAnchor(const WKSEnvelope& box, CIMAnchor anchor);

// Gives the CIM element of a text at a point its anchor, its rotation and the place of that anchor.
void PlaceTextElement(const PageContext& context, IElement* element, ICIMElement* converted,
                      IUniqueNameGenerator* registry);

}  // namespace mapweave
