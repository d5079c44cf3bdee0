#include "markers/BaseToVMFunctions.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "com/Limits.h"
#include "markers/MarkerGraphics.h"
#include "platform/geometry/Objects.h"

namespace mapweave {
namespace {

using Prax::kFill;
using Prax::kNoBracket;
using Prax::kStroke;

constexpr double kPrecision = 0.001;

// The types of a clipping path.
constexpr int32_t kKeepInside = 0;
constexpr int32_t kKeepOutside = 1;

// A marker's centre lies on its point. With the point at (0, 0), these offsets make both frames coincide.
void initNestedMarker(ICIMVectorMarker& nested, IEnvelope* frame, const WKSEnvelope& box) {
    nested.SetFrameOption(true);
    if (!frame) return;
    nested.SetSize(Prax::Height(box));
    nested.SetOffsetX(Prax::Width(box) / 2);
    nested.SetOffsetY(Prax::Height(box) / 2);
    nested.SetFrame(frame);
}

Ref<IPolygon> envelopeToPolygon(IEnvelope& envelope) {
    return geometry::MakeRectangle(envelope.Coords(), envelope.SpatialReference());
}

// A clipping path holds one polygon, so of a collection only the first area counts. Null when there is none.
Ref<IPolygon> geometryToPolygon(IGeometry* shape) {
    const auto area = [](IGeometry* member) -> Ref<IPolygon> {
        if (const auto envelope = Query<IEnvelope>(member)) return envelopeToPolygon(*envelope);
        return Query<IPolygon>(member);
    };
    const auto bag = Query<IGeometryBag>(shape);
    if (!bag) return area(shape);
    for (const auto& member : bag->Members()) {
        if (auto polygon = area(member)) return polygon;
    }
    return nullptr;
}

}  // namespace

BaseToVMFunctions::BaseToVMFunctions(ICIMVectorMarker* target)
    : m_level{target}, m_spatialReference(Create<EmptySpatialReference, ISpatialReference>()) {
    AllowPointsFor(0);
    if (const auto precision = Query<ISpatialReferencePrecision>(m_spatialReference)) {
        precision->SetPrecision(kPrecision);
    }
}

BaseToVMFunctions::~BaseToVMFunctions() = default;

void BaseToVMFunctions::AllowPointsFor(uint64_t pictureBytes) {
    m_points.emplace(
        std::array{limits::kMarkerPoints + uint64_t(limits::kMarkerPointsPerByte * double(pictureBytes))});
}

void BaseToVMFunctions::Init(const Vollat::DRect& output) {
    m_transform = {1, 0, 0, 0, -1, Prax::Height(output)};
}

HRESULT BaseToVMFunctions::Unsupported(TextView kind) {
    HasUnsupportedContent = true;
    const auto counted = std::ranges::find(LeftOut, kind, &std::pair<String, int32_t>::first);
    if (counted == LeftOut.end()) {
        LeftOut.emplace_back(kind, 1);
    } else {
        ++counted->second;
    }
    return S_FALSE;
}

HRESULT BaseToVMFunctions::IntBracketOpen(int32_t handle) {
    // A group looks the same without a marker of its own, so the deeper levels are left to clips.
    if (m_level.depth < limits::kMarkerNesting / 2) return OpenNestedMarker(handle, nullptr);
    m_stateStack.push_back({m_level, handle});
    return S_OK;
}

HRESULT BaseToVMFunctions::IntBracketClose(int32_t handle) {
    while (IsClippingActive() || (!m_stateStack.empty() && m_stateStack.back().handle > handle)) PopState();
    if (m_stateStack.empty() || m_stateStack.back().handle != handle) return E_UNEXPECTED;
    PopState();
    return S_OK;
}

HRESULT BaseToVMFunctions::openClipping(const IPraxCanvas& canvas, const IPraxPath& path, bool exclude) {
    if (m_level.depth >= limits::kMarkerNesting) return Unsupported(u"clip nested too deeply");
    if (IsTooTangled(path)) return Unsupported(u"clip too tangled to outline");
    const IPraxPath outline = InMarkerCoordinates(canvas, path, true).path;
    if (!outline.IsFinite()) return Unsupported(u"clip out of range");

    const auto area = pathToGeometry(outline);
    const auto clip = Create<CIMClippingPath>();
    if (!area || !clip) return E_FAIL;
    clip->SetType(exclude ? kKeepOutside : kKeepInside);
    clip->SetPath(geometryToPolygon(area));
    return OpenNestedMarker(kNoBracket, clip);
}

HRESULT BaseToVMFunctions::openRectClipping(const IPraxCanvas& canvas, const WKSEnvelope& rect,
                                            bool exclude) {
    IPraxPath path;
    path.AddRectangle(rect);
    return openClipping(canvas, path, exclude);
}

HRESULT BaseToVMFunctions::closeClipping() {
    if (!IsClippingActive()) return E_UNEXPECTED;
    PopState();
    return S_OK;
}

bool BaseToVMFunctions::IsClippingActive() const {
    return !m_stateStack.empty() && m_stateStack.back().handle == kNoBracket;
}

HRESULT BaseToVMFunctions::OpenNestedMarker(int32_t handle, ICIMClippingPath* clip) {
    const auto nested = Create<CIMVectorMarker>();
    if (!nested) return E_FAIL;
    const Framed& frame = FrameOf(m_level);
    initNestedMarker(*nested, frame.envelope, frame.box);
    if (clip) nested->SetClippingPath(clip);
    RETURN_IF_FAILED(AddMarkerAtOrigin(nested));

    m_stateStack.push_back({m_level, handle});
    m_level = {nested, m_level.depth + 1};
    return S_OK;
}

const BaseToVMFunctions::Framed& BaseToVMFunctions::FrameOf(Level& level) {
    if (!level.frame) {
        Ref<IEnvelope> envelope = level.marker->Frame();
        const WKSEnvelope box = envelope ? envelope->Coords() : WKSEnvelope{};
        level.frame = Framed{std::move(envelope), box};
    }
    return *level.frame;
}

void BaseToVMFunctions::PopState() {
    m_level = std::move(m_stateStack.back().outer);
    m_stateStack.pop_back();
}

namespace {

constexpr TextView kTangledFill = u"path too tangled to fill";

// Shapes of fewer points are judged anew each time at little cost, and are not kept.
constexpr size_t kJudgedOnce = 256;

size_t Digest(const geometry::Path& figures) {
    const auto bytes = [](const auto& values) {
        return std::string_view(reinterpret_cast<const char*>(values.data()),
                                values.size() * sizeof(values[0]));
    };
    return std::hash<std::string_view>()(bytes(figures.Points())) ^
           (std::hash<std::string_view>()(bytes(figures.Verbs())) << 1);
}

}  // namespace

// Counting the crossings of a large shape costs much, and a shape drawn again through references is judged
// once: its crossings do not change as it is moved, turned or scaled.
BaseToVMFunctions::Crossings BaseToVMFunctions::JudgeCrossings(const IPraxPath& path) {
    const geometry::Path& figures = path.Figures();
    const bool large = figures.Points().size() >= kJudgedOnce && path.IsFinite();
    if (!large) {
        const double count = path.Crossings();
        return {count, path.IsTangled(count)};
    }
    const size_t digest = Digest(figures);
    for (auto [each, end] = m_judgedBy.equal_range(digest); each != end; ++each) {
        if (m_judged[each->second].figures == figures) return m_judged[each->second].crossings;
    }
    const double count = path.Crossings();
    m_judgedBy.emplace(digest, m_judged.size());
    return m_judged.emplace_back(Judged{figures, {count, path.IsTangled(count)}}).crossings;
}

// A path refused here costs nothing, so that the drawing keeps as many of the others as it can.
bool BaseToVMFunctions::IsTooTangled(const Crossings& crossings) {
    if (!FitsCrossingWork(crossings)) return true;
    m_crossingWork += crossings.count * crossings.count;
    return false;
}

bool BaseToVMFunctions::FitsCrossingWork(const Crossings& crossings) const {
    return !crossings.tangled &&
           m_crossingWork + crossings.count * crossings.count <= limits::kDrawingCrossingWork;
}

// Curves are outlined to a tenth of a pixel, however far beyond the picture they reach, and a few bytes of a
// curve may ask for many lines. Lines up to a few for each curve cost nothing; the drawing's curves share a
// budget for the rest, and past it a path's curves are drawn more coarsely, with as many lines as are left.
double BaseToVMFunctions::CurveTolerance(const IPraxPath& path, double tolerance) {
    double lines = 0, curves = 0;
    path.Figures().ForEachSegment([&](const geometry::Segment& segment) {
        if (segment.verb != geometry::Verb::Cubic && segment.verb != geometry::Verb::Arc) return;
        ++curves;
        lines += segment.LineCount(tolerance);
    });
    const double charged = std::max(0.0, lines - limits::kFreeLinesPerCurve * curves);
    const double left = limits::kDrawingCurveLines - m_curveLines;
    if (charged <= left) {
        m_curveLines += charged;
        return tolerance;
    }
    // A curve's lines grow with the inverse square root of the tolerance.
    const double wanted = std::max(left, 0.0) + limits::kFreeLinesPerCurve * curves;
    m_curveLines = limits::kDrawingCurveLines;
    return tolerance * (lines / wanted) * (lines / wanted);
}

// A polygon has no fill rule, so an area that depends on winding is replaced by its outline. A rectangle is
// its own outline, in whichever direction it was drawn.
BaseToVMFunctions::Placed BaseToVMFunctions::InMarkerCoordinates(const IPraxCanvas& canvas, IPraxPath path,
                                                                 bool filled) {
    path.Transform(canvas.WorldTransformation());
    const bool outlined = filled && path.GetFillRule() == Prax::FillRule::NonZero && path.IsFinite();
    const bool rectangle = outlined && path.IsRectangle();
    if (outlined) path.SimplifyOutline(CurveTolerance(path, canvas.ReferenceLength() * 0.1));
    path.Transform(Placement(canvas));
    return {std::move(path), outlined && !rectangle};
}

Ref<IGeometry> BaseToVMFunctions::pathToGeometry(const IPraxPath& path) const {
    if (path.IsRectangle()) return geometry::MakeEnvelope(path.QueryEnvelope(), m_spatialReference);
    return PathGeometryConverter::ToArea(path, m_spatialReference);
}

HRESULT BaseToVMFunctions::DrawPath(const IPraxCanvas& canvas, const IPraxPath& path,
                                    Prax::DrawOperations operations) {
    // As the edge of a polygon, an open figure would gain a closing line and a flat one would vanish.
    const bool line = (operations & kStroke) && !path.HasOnlyRings();
    const bool split =
        operations == (kFill | kStroke) && (line || path.GetFillRule() != Prax::FillRule::EvenOdd);
    // The crossings of a path that gives two graphics are counted once, and charged for each.
    const Crossings crossings = split || !line ? JudgeCrossings(path) : Crossings{};
    if (!split) return AddPathGraphic(canvas, path, operations, line, crossings);
    // A ring too tangled to fill is as tangled to stroke: the path is left out whole, and counted once.
    if (!line && !FitsCrossingWork(crossings)) return Unsupported(kTangledFill);
    RETURN_IF_FAILED(AddPathGraphic(canvas, path, kFill, false, crossings));
    return AddPathGraphic(canvas, path, kStroke, line, crossings);
}

HRESULT BaseToVMFunctions::AddPathGraphic(const IPraxCanvas& canvas, const IPraxPath& path,
                                          Prax::DrawOperations kind, bool line, const Crossings& crossings) {
    // The stroke of a ring is drawn as an area, and costs as much to clean up as its fill.
    if (!line && IsTooTangled(crossings))
        return Unsupported(kind & kFill ? kTangledFill : u"stroke too tangled to draw");
    auto [placed, outlined] = InMarkerCoordinates(canvas, path, kind & kFill);
    if (!placed.IsFinite()) return Unsupported(u"path out of range");
    if (kind == kFill && !placed.HasArea()) return S_OK;
    if (!m_points->Take(placed.Figures().Points().size(), {MarkerPoints::Graphics}))
        return Unsupported(kShapeBeyondPoints);
    if (line)
        return AddGraphic(canvas, PathGeometryConverter::ToLine(placed, m_spatialReference), kind, line);

    // An outline's outer rings turn clockwise, as a simplified polygon's, until the picture is turned over.
    // The clean-up need not simplify it again, which costs as much as finding it did.
    const double turn = geometry::Determinant(Placement(canvas));
    if (outlined && turn < 0) placed = {placed.Figures().Reversed(), placed.GetFillRule()};
    const auto area = PathGeometryConverter::ToArea(placed, m_spatialReference);
    if (const auto simple = outlined && turn != 0 ? Query<IPolygonSimplify>(area) : nullptr)
        simple->SetIsKnownSimple(true);
    return AddGraphic(canvas, area, kind, line);
}

HRESULT BaseToVMFunctions::AddGraphic(const IPraxCanvas& canvas, IGeometry* geometry,
                                      Prax::DrawOperations kind, bool line) {
    const auto symbol = Create<ICIMMultiLayerSymbol>(line ? CLSID_CIMLineSymbol : CLSID_CIMPolygonSymbol);
    if (!symbol) return E_FAIL;
    if (FAILED(convertOperationsToSymbolLayers(canvas, kind, symbol->SymbolLayers(), false)))
        Unsupported(u"paint that cannot be carried over");
    return AppendGraphic(geometry, symbol);
}

HRESULT BaseToVMFunctions::AddMarkerAtOrigin(ICIMMarker* marker) {
    const auto symbol = Create<CIMPointSymbol>();
    if (!symbol) return E_FAIL;
    RETURN_IF_FAILED(symbol->SymbolLayers()->Add(marker));
    return AppendGraphic(geometry::MakePoint({0, 0}), symbol);
}

HRESULT BaseToVMFunctions::AppendGraphic(IGeometry* geometry, ICIMSymbol* symbol, TextView text) {
    if (!geometry) return E_FAIL;
    if (!m_level.graphics) m_level.graphics = m_level.marker->MarkerGraphics();
    return AddMarkerGraphic(m_level.graphics, geometry, symbol, text);
}

Dictionary LeftOutByKind(const BaseToVMFunctions& builder) {
    Dictionary counts;
    for (const auto& [kind, count] : builder.LeftOut) counts.emplace_back(kind, Variant(count));
    return counts;
}

}  // namespace mapweave
