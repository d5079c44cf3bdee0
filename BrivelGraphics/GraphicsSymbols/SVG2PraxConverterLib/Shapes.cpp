#include <cmath>
#include <numbers>

#include "SVG2PraxConverterLib/PathData.h"
#include "SVG2PraxConverterLib/SVGFunctions.h"

namespace Prax {

using namespace svgmodel;

namespace {

IPraxPath LinesThrough(const std::vector<NumberPair>& points) {
    IPraxPath path;
    path.MoveTo({points[0][0], points[0][1]});
    for (const auto& [x, y] : std::span(points).subspan(1)) path.LineTo({x, y});
    return path;
}

}  // namespace

void SVGFunctions::visit(const PathElement& element) {
    SpendIfReferenced(element.path.size());
    DrawShape(element, parsePathData(element));
}

void SVGFunctions::visit(const RectElement& rect) {
    const Vollat::DPoint size = Pixels(rect.width, rect.height);
    if (size.X == 0 || size.Y == 0) return;

    const Vollat::DPoint given = Pixels(rect.rx, rect.ry);
    const Vollat::DPoint radii = {std::min(rect.rx.IsGiven() ? given.X : given.Y, std::abs(size.X) / 2),
                                  std::min(rect.ry.IsGiven() ? given.Y : given.X, std::abs(size.Y) / 2)};
    const Vollat::DPoint corner = Pixels(rect.x, rect.y);
    IPraxPath path;
    path.AddRoundedRectangle(EnvelopeOf(corner, corner + size), radii);
    DrawShape(rect, std::move(path), corner);
}

void SVGFunctions::visit(const CircleElement& circle) {
    IPraxPath path;
    path.AddCircle(Pixels(circle.cx, circle.cy), PixelsX(circle.r));
    DrawShape(circle, std::move(path));
}

void SVGFunctions::visit(const EllipseElement& ellipse) {
    const auto [rx, ry] = Pixels(ellipse.rx, ellipse.ry);
    IPraxPath path;
    path.AddEllipse(Pixels(ellipse.cx, ellipse.cy), {std::max(rx, ry), std::min(rx, ry)},
                    ry > rx ? std::numbers::pi / 2 : 0);
    DrawShape(ellipse, std::move(path));
}

void SVGFunctions::visit(const LineElement& line) {
    IPraxPath path;
    path.MoveTo(Pixels(line.x1, line.y1));
    path.LineTo(Pixels(line.x2, line.y2));
    DrawShape(line, std::move(path));
}

void SVGFunctions::visit(const PolylineElement& polyline) {
    if (polyline.points.empty()) return;
    SpendIfReferenced(polyline.points.size());
    DrawShape(polyline, LinesThrough(polyline.points));
}

void SVGFunctions::visit(const PolygonElement& polygon) {
    if (polygon.points.empty()) return;
    SpendIfReferenced(polygon.points.size());
    IPraxPath path = LinesThrough(polygon.points);
    path.CloseFigure();
    DrawShape(polygon, std::move(path));
}

void SVGFunctions::DrawShape(const Shape& shape, IPraxPath path, Vollat::DPoint tileOrigin) {
    if (m_inDefinitions) return;
    DrawVisible(shape, shape.transformations, [&] {
        applyFillRule(path);
        if (m_clipRecorder) {
            path.Transform(m_canvas->Transformation());
            m_clipRecorder->push_back(std::move(path));
        } else if (m_patternRecorder) {
            m_patternRecorder->items.push_back({std::move(path), shape});
        } else {
            PaintShape(shape, path, tileOrigin);
        }
    });
}

void SVGFunctions::PaintShape(const Shape& shape, const IPraxPath& path, Vollat::DPoint tileOrigin) {
    const Paint paint = setupFillAndStroke(HasNoDefaultFill(shape));
    DrawOperations operations = paint.operations;
    if (dynamic_cast<const PathElement*>(&shape) && Height(path.QueryEnvelope()) == 0) operations &= ~kFill;

    if (operations != 0 || !paint.fill.pattern.items.empty()) {
        const ClipPathScope clip(*this);
        if (operations != 0) impDrawPath(path, operations);
        tilePattern(paint.fill.pattern, path, tileOrigin);
    }
    discardStrokePattern(paint.stroke.pattern);
    ProcessGradient(paint, path);
}

// Lines, and polylines with dashes, are not black inside unless they are told to be.
bool SVGFunctions::HasNoDefaultFill(const Shape& shape) const {
    if (!dynamic_cast<const PolylineElement*>(&shape)) return dynamic_cast<const LineElement*>(&shape);
    const StyleValue* dashes = m_styles.get(StyleProperty::StrokeDasharray);
    return dashes && !dashes->dashes.empty();
}

void SVGFunctions::applyFillRule(IPraxPath& path) const {
    const StyleValue* rule = m_styles.get(StyleProperty::FillRule);
    const bool evenOdd = rule && rule->As<svgmodel::FillRule>() == svgmodel::FillRule::EvenOdd;
    path.SetFillRule(evenOdd ? Prax::FillRule::EvenOdd : Prax::FillRule::NonZero);
}

}  // namespace Prax
