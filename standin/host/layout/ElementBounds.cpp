/*
 * Measures the box an element covers on a display. DrawnBounds takes the geometry's box in the
 * display's spatial reference, joins in the members of a group, widens it by the reach of the
 * symbol and lastly adds background, border and shadow. Symbol sizes, gaps and offsets are in
 * points and are scaled by the display's units per point. QueryBounds hands out the result, and
 * QueryOutline turns it into a rectangle.
 */
#include <algorithm>
#include <numbers>

#include "com/Persistence.h"
#include "host/display/ActiveTransformation.h"
#include "model/older/display.h"
#include "model/older/elements.stored.h"
#include "model/older/symbols.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/graphics/Text.h"
#include "platform/mapping/Fonts.h"

// What an element covers when it is drawn.
namespace host {
namespace {

using namespace geometry;

WKSEnvelope Grown(const WKSEnvelope& box, WKSPoint margin) {
    return {box.XMin - margin.X, box.YMin - margin.Y, box.XMax + margin.X, box.YMax + margin.Y};
}

double HalfWidthOf(ILineSymbol* line) {
    return line ? line->Width() / 2 : 0;
}

// In ems. Each line is measured as it stands, tags and all, and as its font shapes it: kerned where the
// symbol kerns, its joined letters joined and a character beyond the first plane one character.
double WidestLine(const std::vector<String>& lines, const fonts::TypefacePtr& typeface, bool kerning) {
    // With a size of 1 the measured width is in ems, which TextBox multiplies by the symbol's
    // size.
    IPraxFont font{.embedded = typeface, .size = 1, .kerning = kerning};
    double widest = 0;
    for (const String& line : lines) {
        // Lines are split at \n alone, so text with \r\n endings would otherwise carry a \r into
        // the measurement.
        widest = std::max(widest, Width(Prax::Text{String(Trim(line, u"\r")), font}.Extent().box));
    }
    return widest;
}

// In points about the text's place, before it is rotated.
WKSEnvelope TextBox(TextView text, ITextSymbol* symbol) {
    const auto typeface =
        symbol->Font() ? Mirel::FindTypeface(symbol->Font()) : fonts::FindTypeface(u"Arial");
    // With no typeface there is nothing to measure, and the text takes no room.
    if (!typeface) return {0, 0, 0, 0};
    const auto lines = Split(text, u"\n");
    const auto formatted = Query<IFormattedTextSymbol>(symbol);
    const double width = WidestLine(lines, typeface, formatted && formatted->Kerning()) * symbol->Size();
    // Line height is ascent plus descent, without extra leading. With 0.9 and 0.2 ems, size 10 and
    // two lines, the height is 22 points.
    const double height = (typeface->Ascent() + typeface->Descent()) * symbol->Size() * double(lines.size());

    // The lower left corner of the box relative to the text's place, with Y pointing up. It stays
    // at 0, 0 for left and bottom alignment. Text 40 wide and 22 high, aligned right and top,
    // starts at -40, -22.
    WKSPoint corner{0, 0};
    if (symbol->HorizontalAlignment() == TextAlignment::Center) corner.X = -width / 2;
    if (symbol->HorizontalAlignment() == TextAlignment::Right) corner.X = -width;
    switch (symbol->VerticalAlignment()) {
        case VerticalTextAlignment::Top:
            corner.Y = -height;
            break;
        case VerticalTextAlignment::Center:
            corner.Y = -height / 2;
            break;
        case VerticalTextAlignment::Baseline:
            // The box begins one descent below the place, so the baseline of the last line runs
            // through it.
            corner.Y = -typeface->Descent() * symbol->Size();
            break;
        case VerticalTextAlignment::Bottom:
            break;
    }
    if (const auto simple = Query<ISimpleTextSymbol>(symbol)) {
        // The offset is added before SymbolReach rotates the box, so it turns along with the text.
        corner = corner + WKSPoint{simple->XOffset(), simple->YOffset()};
    }
    return EnvelopeOf(corner, corner + WKSPoint{width, height});
}

// How far the symbol reaches from every point of the element's geometry, in points.
WKSEnvelope SymbolReach(IElement* element) {
    const auto text = Query<ITextElement>(element);
    // Only text placed at a point is measured; with other geometry the text itself adds nothing to
    // the reach.
    if (text && text->Symbol() && Answers<IPoint>(element->Geometry())) {
        const Matrix turn = Rotation(text->Symbol()->Angle() * std::numbers::pi / 180);
        return Transform(TextBox(text->Text(), text->Symbol()), turn);
    }
    double reach = 0;
    if (const auto marker = Query<IMarkerElement>(element); marker && marker->Symbol()) {
        // A marker is centred on its point, so it reaches half its size to each side.
        reach = marker->Symbol()->Size() / 2;
    } else if (const auto line = Query<ILineElement>(element)) {
        reach = HalfWidthOf(line->Symbol());
    } else if (const auto shape = Query<IFillShapeElement>(element); shape && shape->Symbol()) {
        // A fill stays within its shape; only the outer half of the outline reaches beyond it.
        reach = HalfWidthOf(shape->Symbol()->Outline());
    }
    return {-reach, -reach, reach, reach};
}

WKSPoint GapsOf(IUnknown* decoration) {
    const auto gaps = Query<IFrameDecorationGaps>(decoration);
    return gaps ? WKSPoint{gaps->HorizontalGap(), gaps->VerticalGap()} : WKSPoint{0, 0};
}

WKSEnvelope WithDecorations(const WKSEnvelope& box, IFrameProperties* frame, double unitsPerPoint) {
    if (!frame) return box;
    const WKSEnvelope background = Grown(box, GapsOf(frame->Background()) * unitsPerPoint);
    // The union keeps the element's own box covered even when a negative gap makes the background
    // smaller.
    WKSEnvelope all = Union(box, background);
    if (const auto border = Query<ISymbolBorder>(frame->Border())) {
        const double pen = HalfWidthOf(border->LineSymbol());
        // The border runs at its gap from the element, and half the pen lies outside that line: a
        // gap of 4 and a width of 2 reach 5 points.
        all = Union(all, Grown(box, (GapsOf(border) + WKSPoint{pen, pen}) * unitsPerPoint));
    }
    if (const auto shadow = frame->Shadow()) {
        const WKSPoint offset =
            WKSPoint{shadow->HorizontalOffset(), shadow->VerticalOffset()} * unitsPerPoint;
        // The shadow is the background's box moved by the offset, so the border does not enlarge
        // it.
        all = Union(all, Transform(background, Translation(offset.X, offset.Y)));
    }
    return all;
}

WKSEnvelope BoundsIn(IGeometry* shape, ISpatialReference* reference) {
    const auto box = shape ? shape->Envelope() : nullptr;
    if (box && reference) box->Project(reference);
    return BoundsOf(box);
}

// Declared ahead because HeldBounds and DrawnBounds call each other for nested groups.
WKSEnvelope DrawnBounds(IElement* element, IScreenTransformation* transformation,
                        ActiveTransformation* active);

// What the members of a group cover, measured once while the display is active.
WKSEnvelope HeldBounds(IGroupElement* group, IScreenTransformation* transformation,
                       ActiveTransformation* active) {
    // Without an active transformation there is nowhere to keep the box, and the members are
    // measured on each call.
    if (const WKSEnvelope* known = active ? active->FindHeldBounds(group) : nullptr) return *known;
    WKSEnvelope box = kEmptyEnvelope;
    for (const auto& member : group->Elements()) {
        if (member) box = Union(box, DrawnBounds(member, transformation, active));
    }
    if (active) active->KeepHeldBounds(group, box);
    return box;
}

// In the display's spatial reference. Symbols and decorations take no room unless the display is active.
WKSEnvelope DrawnBounds(IElement* element, IScreenTransformation* transformation,
                        ActiveTransformation* active) {
    // A unit of 0 shrinks the reach and the decorations to nothing, so no separate branch is
    // needed for a missing display.
    const double unit = transformation ? transformation->UnitsPerPoint() : 0;
    WKSEnvelope box =
        BoundsIn(element->Geometry(), transformation ? transformation->SpatialReference() : nullptr);
    if (const auto group = Query<IGroupElement>(element))
        box = Union(box, HeldBounds(group, transformation, active));
    const WKSEnvelope reach = Transform(SymbolReach(element), Scaling(unit, unit));
    // The minimums of a reach are usually negative, so adding them moves the lower corner
    // outwards. A box from 0 to 100 with a reach of 3 points at 2 units per point becomes -6 to
    // 106.
    box = {box.XMin + reach.XMin, box.YMin + reach.YMin, box.XMax + reach.XMax, box.YMax + reach.YMax};
    // Comes last, since gaps are measured from the box with its symbol and, for a group, around
    // its members.
    return WithDecorations(box, Query<IFrameProperties>(element), unit);
}

class DrawnElement : public model::Stored<IElement> {
    HRESULT QueryBounds(IScreenDisplay* display, IEnvelope* bounds) override {
        if (!bounds) return E_POINTER;
        const auto transformation = display ? display->Transformation() : nullptr;
        // The cast gives null for a transformation of another kind, which turns off the keeping of
        // group boxes but not the measuring.
        const WKSEnvelope box =
            DrawnBounds(this, transformation, dynamic_cast<ActiveTransformation*>(transformation.Get()));
        return IsEmpty(box) ? bounds->SetEmpty() : bounds->put_Coords(box);
    }

    HRESULT QueryOutline(IScreenDisplay* display, IPolygon* outline) override {
        const auto segments = Query<ISegmentCollection>(outline);
        const auto bounds = Create<Envelope>();
        // Also catches a null outline, for which the query finds no segments.
        if (!segments) return E_POINTER;
        RETURN_IF_FAILED(QueryBounds(display, bounds));
        // An element that covers nothing empties the outline, so no shape from an earlier call
        // remains in it.
        return bounds->IsEmpty() ? outline->SetEmpty() : segments->SetRectangle(bounds);
    }
};

const model::Behaviour<DrawnElement> kDrawnElement;

}  // namespace
}  // namespace host
