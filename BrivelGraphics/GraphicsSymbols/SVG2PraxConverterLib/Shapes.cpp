/*
 * Turns SVG shape elements into paths and sends each path to the place the current pass needs.
 * Each visit overload hands DrawShape a callback that builds the geometry in the shape's own
 * coordinates and returns false when there is nothing to draw. DrawShape then sets the fill rule
 * and picks one of three ways: the clip recorder if there is one, else the pattern recorder, else
 * PaintShape. Those recorders, the canvas and the style stack m_styles are state shared by the
 * methods. Painting first sets the fill and stroke on the canvas, then settles opacity, clips, and
 * draws tiles below the path's own operations.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "SVG2PraxConverterLib/PathData.h"
#include "SVG2PraxConverterLib/SVGFunctions.h"

namespace Prax {

using namespace svgmodel;

namespace {

// Needs at least one point, since the first is read unchecked; the polyline and polygon visitors
// return early on an empty list. A single point gives a path with a move and no line.
IPraxPath LinesThrough(const std::vector<NumberPair>& points) {
    IPraxPath path;
    path.MoveTo({points[0][0], points[0][1]});
    for (const auto& [x, y] : std::span(points).subspan(1)) path.LineTo({x, y});
    return path;
}

// A radius that is not given, or negative, is the other one; neither exceeds half the side when there is one.
Vollat::DPoint RadiiOf(bool hasX, bool hasY, Vollat::DPoint given, Vollat::DPoint limit) {
    // A negative radius counts as not given, so it takes the other's value. The copy is made
    // before the limits apply: with only rx = 30 and limits of 20 and 10, both start at 30 and the
    // result is 20 by 10.
    hasX = hasX && given.X >= 0;
    hasY = hasY && given.Y >= 0;
    const double rx = hasX ? given.X : hasY ? given.Y : 0;
    const double ry = hasY ? given.Y : rx;
    return {std::min(rx, limit.X), std::min(ry, limit.Y)};
}

// Dashes begin where the standard begins a shape: at the right of an oval, at the top left of a rectangle,
// and run clockwise on the screen.
void AddOval(IPraxPath& path, Vollat::DPoint centre, Vollat::DPoint radii) {
    const Vollat::DPoint quarters[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    path.MoveTo(centre + Vollat::DPoint{radii.X, 0});
    // The first entry is the starting point already moved to, so the four arcs end at the bottom,
    // left, top and right again, with y growing downwards.
    for (const Vollat::DPoint& quarter : std::span(quarters).subspan(1))
        path.ArcTo(centre + Vollat::DPoint{quarter.X * radii.X, quarter.Y * radii.Y}, radii, centre, 0, true);
    path.CloseFigure();
}

void AddOutline(IPraxPath& path, const Vollat::DRect& box, Vollat::DPoint radii) {
    // Rounding needs both radii, so if either is zero both become zero and the corners are square.
    // For a box from (0, 0) to (100, 40) with radii 10 and 5, the first side runs from (10, 0) to
    // (90, 0) and its arc goes round (90, 5) to (100, 5).
    const auto [rx, ry] = radii.X > 0 && radii.Y > 0 ? radii : Vollat::DPoint{0, 0};
    // Each side from its start to the corner that follows it, whose centre is given.
    const struct {
        Vollat::DPoint from, to, centre, corner;
    } sides[] = {
        {{box.XMin + rx, box.YMin},
         {box.XMax - rx, box.YMin},
         {box.XMax - rx, box.YMin + ry},
         {box.XMax, box.YMin + ry}},
        {{box.XMax, box.YMin + ry},
         {box.XMax, box.YMax - ry},
         {box.XMax - rx, box.YMax - ry},
         {box.XMax - rx, box.YMax}},
        {{box.XMax - rx, box.YMax},
         {box.XMin + rx, box.YMax},
         {box.XMin + rx, box.YMax - ry},
         {box.XMin, box.YMax - ry}},
        {{box.XMin, box.YMax - ry},
         {box.XMin, box.YMin + ry},
         {box.XMin + rx, box.YMin + ry},
         {box.XMin + rx, box.YMin}},
    };
    path.MoveTo(sides[0].from);
    for (const auto& side : sides) {
        // A radius of half the side leaves no straight part, and a line of no length is then left
        // out between the two arcs.
        if (side.to != side.from) path.LineTo(side.to);
        if (rx > 0) path.ArcTo(side.corner, {rx, ry}, side.centre, 0, true);
    }
    path.CloseFigure();
}

// As a limit for RadiiOf this leaves the radii as they are; an ellipse has no side to bound them.
constexpr double kUnlimited = std::numeric_limits<double>::infinity();

}  // namespace

// An error in the data ends the path where it stands.
void SVGFunctions::visit(const PathElement& element) {
    // Counted outside the callback, so it happens even where DrawShape returns at once within
    // definitions, while the parsing itself waits until the geometry is asked for.
    SpendIfReferenced(element.path.size());
    DrawShape(element, [&](IPraxPath& path) {
        path = parsePathData(element);
        return true;
    });
}

// A negative or zero size is an error that draws nothing.
void SVGFunctions::visit(const RectElement& rect) {
    DrawShape(rect, [&](IPraxPath& path) {
        const Vollat::DPoint size = Pixels(rect.width, rect.height);
        // Written as a negated test so that a size that is not a number is refused too.
        if (!(size.X > 0 && size.Y > 0)) return false;
        const Vollat::DPoint corner = Pixels(rect.x, rect.y);
        const Vollat::DPoint radii =
            RadiiOf(rect.rx.IsGiven(), rect.ry.IsGiven(), Pixels(rect.rx, rect.ry), size * 0.5);
        AddOutline(path, EnvelopeOf(corner, corner + size), radii);
        return true;
    });
}

void SVGFunctions::visit(const CircleElement& circle) {
    DrawShape(circle, [&](IPraxPath& path) {
        // A circle's radius belongs to neither axis, so it is resolved against the diagonal of the
        // viewport instead of its width or height.
        const double radius = Pixels(circle.r, normalisedDiagonal(m_viewport));
        if (!(radius > 0)) return false;
        AddOval(path, Pixels(circle.cx, circle.cy), {radius, radius});
        return true;
    });
}

void SVGFunctions::visit(const EllipseElement& ellipse) {
    DrawShape(ellipse, [&](IPraxPath& path) {
        const auto [rx, ry] = RadiiOf(ellipse.rx.IsGiven(), ellipse.ry.IsGiven(),
                                      Pixels(ellipse.rx, ellipse.ry), {kUnlimited, kUnlimited});
        // With neither radius usable both are zero and nothing is drawn; with one, the ellipse
        // becomes a circle.
        if (!(rx > 0 && ry > 0)) return false;
        AddOval(path, Pixels(ellipse.cx, ellipse.cy), {rx, ry});
        return true;
    });
}

void SVGFunctions::visit(const LineElement& line) {
    DrawShape(line, [&](IPraxPath& path) {
        path.MoveTo(Pixels(line.x1, line.y1));
        path.LineTo(Pixels(line.x2, line.y2));
        return true;
    });
}

void SVGFunctions::visit(const PolylineElement& polyline) {
    if (polyline.points.empty()) return;
    SpendIfReferenced(polyline.points.size());
    DrawShape(polyline, [&](IPraxPath& path) {
        path = LinesThrough(polyline.points);
        return true;
    });
}

void SVGFunctions::visit(const PolygonElement& polygon) {
    if (polygon.points.empty()) return;
    SpendIfReferenced(polygon.points.size());
    DrawShape(polygon, [&](IPraxPath& path) {
        path = LinesThrough(polygon.points);
        path.CloseFigure();
        return true;
    });
}

// The callback runs only inside DrawVisible, and a false result leaves before anything is recorded
// or painted.
void SVGFunctions::DrawShape(const Shape& shape, const Geometry& geometry) {
    if (m_inDefinitions) return;
    DrawVisible(
        shape, shape.transformations,
        [&] {
            IPraxPath path;
            if (!geometry(path)) return;
            // Must follow the geometry, because some callbacks assign a whole new path, which
            // would replace a rule set earlier.
            applyFillRule(path, m_clipRecorder ? StyleProperty::ClipRule : StyleProperty::FillRule);
            if (m_clipRecorder) {
                // Taken before the path is transformed and moved away, so the clip path below gets
                // the box in the shape's own coordinates and without the stroke.
                const Vollat::DRect box = path.QueryEnvelope();
                IPraxMultiPath outline;
                // The stroke is widened from the untransformed path, so its width is scaled along
                // with the shape by the transformation below. It also has to come before the path
                // is moved into the list.
                if (m_measuringBox && m_strokeBox) {
                    if (auto stroke = StrokeOutline(path)) outline.push_back(std::move(*stroke));
                }
                outline.push_back(std::move(path));
                for (IPraxPath& part : outline) part.Transform(m_canvas->Transformation());
                // While a box is being measured, the shape's own clip path does not cut the
                // outline.
                if (!m_measuringBox)
                    CutByClipPath(
                        outline, OwnClipPathId(), [&] { return box; }, false);
                for (IPraxPath& part : outline) m_clipRecorder->push_back(std::move(part));
            } else if (m_patternRecorder) {
                // The second callback gives the path away, so the envelope can only be asked for
                // before it runs.
                RecordClipped([&] { return path.QueryEnvelope(); },
                              [&] { RecordPatternItem(shape, std::move(path)); });
            } else {
                PaintShape(shape, path);
            }
        },
        false, true);
}

// What the shape's stroke covers, where it has one, as if it had no dashes.
std::optional<IPraxPath> SVGFunctions::StrokeOutline(const IPraxPath& path) {
    const StyleValue* paint = m_styles.get(StyleProperty::Stroke);
    if (!paint || paint->kind == StyleValueKind::None || paint->kind == StyleValueKind::Unspecified)
        return std::nullopt;
    // The colour is a placeholder, as only the area covered is used.
    IPraxStroke stroke = CreateSimpleStrokeOp8({kBlack});
    if (!setupStrokeOperation(m_styles, stroke)) return std::nullopt;
    stroke.dashes = {};
    IPraxPath outline = path;
    // The second argument follows the stroke's width, 0.05 for a width of 5, so the detail stays
    // in proportion to it.
    outline.Widen(stroke, stroke.width / 100);
    return outline;
}

// The opacity of a shape's own, where it paints one plain colour and no element around it has an opacity, is
// that colour's; a fill under a stroke, tiles, a gradient or a group's opacity need a group of that opacity,
// which the marker cannot have.
void SVGFunctions::PaintShape(const Shape& shape, const IPraxPath& path) {
    Paint paint = setupFillAndStroke(HasNoDefaultFill(shape));
    DrawOperations operations = paint.operations;
    if ((operations & kStroke) && !StrokeWithoutBox(paint, path)) operations &= ~kStroke;
    // A path element whose envelope has no height, such as a single horizontal line, loses its
    // fill but keeps its stroke.
    if (dynamic_cast<const PathElement*>(&shape) && Height(path.QueryEnvelope()) == 0) operations &= ~kFill;

    if ((operations & kStroke) && shape.hasPathLength && !m_canvas->Stroke().dashes.lengths.empty())
        impReportUnsupported(
            u"dasharray of a shape with a pathLength: laid out along the shape's own length");

    const StyleValue* opacity = Opacity();
    // Declared outside the condition so that it lives until the method returns, which keeps all
    // the drawing below within its lifetime, the early return included.
    Bracket group(*this);
    if (opacity && opacity->number != 1) {
        const bool plain = !paint.fill.gradient && !paint.stroke.gradient &&
                           paint.fill.pattern.items.empty() && !paint.fill.pattern.image &&
                           !paint.stroke.pattern.image;
        // Values are compared by address, so a surrounding element with an equal opacity still
        // counts as another one: 0.5 within 0.5 takes the group, not the colour.
        const bool alone = OwnStyle(StyleProperty::Opacity) == opacity &&
                           std::ranges::none_of(m_styles.entries, [&](const Styleable* entry) {
                               const StyleValue* other = entry->Find(StyleProperty::Opacity);
                               return other && other != opacity && other->number != 1;
                           });
        // Exactly one operation may remain. With both, the fill would show through the inner half
        // of a faded stroke.
        if (alone && plain && (operations == kFill || operations == kStroke)) {
            // Changes the pattern that setupFillAndStroke left on the canvas, so it has to stand
            // between that call and impDrawPath.
            FadePaint(operations == kFill ? m_canvas->Fill().pattern : m_canvas->Stroke().pattern,
                      opacity->number);
        } else {
            impBracketOpenIsolatedGroup(opacity->number, olvanPraxGroupBlendingMode::Normal, group.handle);
        }
    }

    if (operations != 0 || !paint.fill.pattern.items.empty()) {
        const ClipPathScope clip(*this, [&] { return path.QueryEnvelope(); });
        if (clip.clipsAll) return;
        // A fill of tiles has no fill operation, and lies below the stroke.
        tilePattern(paint.fill.pattern, path);
        if (operations != 0) impDrawPath(path, operations);
    }
    discardStrokePattern(paint.stroke.pattern);
    ProcessGradient(paint, path);
}

void SVGFunctions::FadePaint(Pattern& pattern, double opacity) {
    // Multiplies the alpha the colour already has and rounds to the nearest: 255 at 0.5 gives 128.
    // Patterns of other kinds stay unchanged.
    if (auto* solid = std::get_if<IPraxSolidPattern>(&pattern))
        solid->color.alpha = Truncate<uint8_t>(solid->color.alpha * opacity + 0.5);
}

// Lines, and polylines with dashes, are not black inside unless they are told to be.
bool SVGFunctions::HasNoDefaultFill(const Shape& shape) const {
    if (!dynamic_cast<const PolylineElement*>(&shape)) return dynamic_cast<const LineElement*>(&shape);
    const StyleValue* dashes = m_styles.get(StyleProperty::StrokeDasharray);
    return dashes && !dashes->dashes.empty();
}

void SVGFunctions::applyFillRule(IPraxPath& path, StyleProperty property) const {
    const StyleValue* rule = m_styles.get(property);
    // A missing rule means nonzero. The value is read as the SVG model's enumeration and
    // translated to the path's own, which has the same name.
    const bool evenOdd = rule && rule->As<svgmodel::FillRule>() == svgmodel::FillRule::EvenOdd;
    path.SetFillRule(evenOdd ? Prax::FillRule::EvenOdd : Prax::FillRule::NonZero);
}

}  // namespace Prax
