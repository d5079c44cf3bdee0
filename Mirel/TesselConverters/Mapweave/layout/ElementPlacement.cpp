/*
 * Measures where an old element lies and hands the anchor, rotation and position of a text to its
 * CIM element. GetElementEnvelope has two ways: on a page layout it computes the box from anchor
 * point, offset and size, elsewhere it measures the shape or outline with the display of the
 * context. PlaceTextElement builds on it through FindAnchorPoint, which turns the old text level
 * for a moment and back again. Where the display is used, the view should be held active by a
 * ScopedActivation for as long as the measuring lasts.
 */
#include "layout/ElementPlacement.h"

#include <cmath>
#include <numbers>

#include "com/Creation.h"
#include "model/cim/graphics.h"
#include "model/older/layout.h"
#include "model/older/symbols.h"
#include "platform/display/Desktop.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/ElementAnchors.h"
#include "platform/mapping/Symbols.h"
#include "platform/mapping/Units.h"

namespace mapweave {
namespace {

void ApplyDisplaySpatialReference(IScreenDisplay* display, IGeometry* shape) {
    const auto transformation = display && shape ? display->Transformation() : nullptr;
    if (transformation) shape->SetSpatialReference(transformation->SpatialReference());
}

Ref<IGeometry> GetElementShape(IElement* element, IScreenDisplay* display) {
    const auto options = Query<IElementOptions>(element);
    const bool isPlainFrame = Answers<IFrameProperties>(element) && !Answers<IMapFrame>(element);
    // A framed element other than a map frame is measured by its drawn outline, as is one whose
    // options ask for that. A map frame without that option, and an element without a frame, give
    // their plain geometry.
    if (!isPlainFrame && !(options && options->ShapeIsOutline())) return element->Geometry();

    // QueryOutline fills an object that the caller provides, so the polygon has to exist before
    // the call.
    const auto outline = Create<Polygon>();
    element->QueryOutline(display, outline);
    ApplyDisplaySpatialReference(display, outline);
    return outline;
}

Ref<IPolygon> GetElementPolygon(IElement* element, IScreenDisplay* display) {
    const auto shape = GetElementShape(element, display);
    if (const auto polygon = Query<IPolygon>(shape)) return polygon;
    const auto box = shape ? shape->Envelope() : nullptr;
    if (!box) return nullptr;

    // A point or a level or upright line has a box without area. A marker at a point, for
    // instance, is 0 by 0, so the bounds as drawn are asked for instead.
    if (box->Width() == 0 || box->Height() == 0) element->QueryBounds(display, box);
    const auto rectangle = geometry::MakeRectangle(box->Coords());
    ApplyDisplaySpatialReference(display, rectangle);
    return rectangle;
}

void SetTextAnchorFromSymbol(ICIMElement* element, ICIMTextGraphic* graphic) {
    // Paragraph text keeps the anchor that it has. Other text takes the one of its symbol's
    // alignment, with the present anchor as fallback for an unknown alignment.
    if (!graphic || Answers<ICIMParagraphTextGraphic>(graphic)) return;
    element->SetAnchor(AnchorOfTextSymbol(graphic->Symbol(), element->Anchor()));
}

// The anchor of a rotated text is on its rotated frame, not on the envelope around that.
WKSPoint FindAnchorPoint(const PageContext& context, IElement* element, ITextElement* text,
                         CIMAnchor anchor) {
    // Measured at the true angle, before the text is turned; the centre of this box is needed at
    // the end.
    const WKSEnvelope drawn = GetElementEnvelope(context, element);
    const auto symbol = text->Symbol();
    const double angle = symbol->Angle();
    if (angle == 0) return PointAtAnchor(drawn, anchor);

    // Sets the angle on the symbol and gives the symbol back to the element, so that the next
    // measurement sees the turn.
    const auto turnTo = [&](double degrees) {
        symbol->SetAngle(degrees);
        text->SetSymbol(symbol);
    };
    turnTo(0);
    const WKSEnvelope level = GetElementEnvelope(context, element);
    // The angle goes back as soon as the level box is taken, because this is the source element
    // itself and not a copy.
    turnTo(angle);

    // A turned rectangle and the envelope around it have the same centre, so the anchor is taken
    // relative to that. With a level box of 10 by 4, the bottom left lies at (-5, -2) from the
    // centre; a counterclockwise turn by 90 degrees makes that (2, -5). If the drawn box has its
    // centre at (20, 20), the anchor is at (22, 15).
    const WKSPoint fromCentre = PointAtAnchor(level, anchor) - geometry::Center(level);
    return geometry::Center(drawn) +
           geometry::Transform(fromCentre, geometry::Rotation(angle * std::numbers::pi / 180));
}

}  // namespace

Ref<ILinearUnit> GetPageUnit(IPageLayout* layout) {
    const auto page = layout ? layout->Page() : nullptr;
    return UnitUtil::CreateLinearUnit(page ? page->Units() : olvanUnits::Inches);
}

PageContext MakePageContext(IPageLayout* layout) {
    // All members are null then, the unit included; the inches of GetPageUnit are for a layout
    // without a page.
    if (!layout) return {};
    const auto view = Query<IDisplayView>(layout);
    return {Query<IGraphicsContainer>(layout), GetPageUnit(layout), view ? view->ScreenDisplay() : nullptr};
}

ScopedActivation::ScopedActivation(IUnknown* view) : m_view(Query<IDisplayView>(view)) {
    // The desktop window stands in for a window of the view. The destructor ends the activation,
    // so measurements belong inside the life of this object.
    if (m_view) m_view->Activate(display::GetDesktopWindow());
}

ScopedActivation::~ScopedActivation() {
    if (m_view) m_view->Deactivate();
}

WKSEnvelope GetElementEnvelope(const PageContext& context, IElement* element) {
    if (IGraphicsContainer* page = context.container; Answers<IPageLayout>(page)) {
        // The custom offset belongs to the anchor point, so it is added before the corner is
        // sought. An anchor point of (5, 5) at the centre of a 4 by 2 element gives the corner (3,
        // 4) and the box from (3, 4) to (7, 6). The display is not used on this path.
        const WKSPoint anchorPoint = GetAnchorPoint(page, element) + AnchorPointCustomOffset(element);
        const WKSPoint size = GetSize(page, element);
        const WKSPoint corner = AnchorToLowerLeft(GetAnchor(element), anchorPoint, size);
        return {corner.X, corner.Y, corner.X + size.X, corner.Y + size.Y};
    }

    const auto polygon = GetElementPolygon(element, context.display);
    VARIANT_BOOL empty = VARIANT_TRUE;
    // A missing polygon, a failed call and an empty polygon are treated alike and end in the empty
    // envelope.
    const auto box = polygon && SUCCEEDED(polygon->IsEmpty(&empty)) && !empty ? polygon->Envelope() : nullptr;
    if (!box) return geometry::kEmptyEnvelope;
    // The reference has to be set first, as ApplyPrecision works with the one that the box
    // carries.
    box->SetSpatialReference(GetSpatialReference(element));
    box->ApplyPrecision();
    return box->Coords();
}

CIMAnchor AnchorOfTextSymbol(ICIMSymbolReference* reference, CIMAnchor otherwise) {
    using enum CIMAnchor;
    // By vertical alignment, then by horizontal: left, right, centred, justified.
    constexpr CIMAnchor kAnchors[4][4] = {{TopLeft, TopRight, TopCenter, TopLeft},
                                          {MiddleLeft, MiddleRight, Center, MiddleLeft},
                                          {BottomLeft, BottomRight, BottomCenter, BottomLeft},
                                          {BottomLeft, BottomRight, BottomCenter, BottomLeft}};
    const auto symbol = Query<ICIMTextSymbol>(Mirel::UnwrapSymbol(reference));
    if (!symbol) return otherwise;
    // As unsigned numbers, negative values become huge, so the single test against 4 below covers
    // both ends of the table. Vertical 1 with horizontal 2 gives Center.
    const auto row = static_cast<uint32_t>(symbol->VerticalAlignment());
    const auto column = static_cast<uint32_t>(symbol->HorizontalAlignment());
    return row < 4 && column < 4 ? kAnchors[row][column] : otherwise;
}

WKSPoint PointAtAnchor(const WKSEnvelope& box, CIMAnchor anchor) {
    // Values outside the enumeration count as BottomLeft, so that the old number computed below
    // stays in range.
    if (anchor < CIMAnchor::TopLeft || anchor > CIMAnchor::BottomRight) anchor = CIMAnchor::BottomLeft;
    return ::PointAtAnchor(box, static_cast<olvanAnchorPointEnum>(static_cast<int32_t>(anchor) - 1));
}

void PlaceTextElement(const PageContext& context, IElement* element, ICIMElement* converted,
                      IUniqueNameGenerator* registry) {
    const auto holder = Query<ICIMGraphicElement>(converted);
    if (!holder) return;
    const auto graphic = Query<ICIMTextGraphic>(holder->Graphic());
    // The anchor must be settled before the registry is asked for a placement, since
    // FindAnchorPoint later works with the anchor of that placement.
    SetTextAnchorFromSymbol(converted, graphic);

    const auto text = Query<ITextElement>(element);
    const auto symbol = text ? text->Symbol() : nullptr;
    if (!symbol || !graphic) return;

    // The host is to place the text that the old element draws, not one with tags.
    const String ownText = graphic->Text();
    graphic->SetText(symbol->Text());
    converted->SetRotation(symbol->Angle());
    if (const auto placement = registry ? registry->GetPlacement(converted, context.unit) : nullptr) {
        const WKSPoint point = FindAnchorPoint(context, element, text, placement->Anchor());
        // If no position could be measured, the point is NaN; the placement then keeps the anchor
        // point it came with and is still put back.
        if (!std::isnan(point.X)) placement->SetAnchorPoint(point);
        registry->PutPlacement(converted, context.unit, placement);
    }
    // The text with its tags returns only after the placement is written, and also when there was
    // no registry or no placement.
    graphic->SetText(ownText);
}

}  // namespace mapweave
