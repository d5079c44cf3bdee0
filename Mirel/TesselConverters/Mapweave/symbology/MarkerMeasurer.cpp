/*
 * Measures markers by having them drawn on the screen's device context and converting the pixels
 * to points. There are two paths: a quick bounding rectangle in whole points, and a finer outline
 * drawn at ten times the size and scaled back. The outline path uses the rectangle first, to make
 * a drawing frame that is large enough. Both walk through multilayer markers recursively, under
 * the shared limit on conversion depth.
 */
#include "symbology/MarkerMeasurer.h"

#include <algorithm>
#include <cmath>

#include "com/Persistence.h"
#include "framework/ObjectConverter.h"
#include "framework/Settings.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/Units.h"
#include "symbology/MarkerGeometry.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// Outlines are taken this much larger, so that the device's pixels do not coarsen them.
constexpr double kMagnification = 10;

// The screen's physical resolution when the user has given the monitor's height; else its logical one.
int32_t GetDeviceDpi(int32_t deviceContext) {
    // Being static, the setting is read once and kept for the life of the process; a later change
    // of it has no effect here.
    static const double monitorHeight =
        ConvertUnits(ReadUserSetting(u"Software\\OLVAN\\Tovim\\Settings\\Monitor", u"Height", 0),
                     olvanUnits::Millimeters, olvanUnits::Inches);

    using namespace display;
    // With 1080 rows on a monitor 11.25 inches high this gives 96.
    const int32_t dpi = monitorHeight != 0
                            ? Truncate(std::round(GetDeviceCaps(deviceContext, VERTRES) / monitorHeight))
                            : GetDeviceCaps(deviceContext, LOGPIXELSY);
    // The resolution is used as a divisor later, so it must not be 0.
    return dpi != 0 ? dpi : 300;
}

bool IsRectEmpty(const DeviceRect& rect) {
    return rect.Left >= rect.Right || rect.Top >= rect.Bottom;
}

// An empty rectangle is passed over, because its zeros would pull the union to the origin: with
// all zeros and 5, 5, 9, 9 the result is 5, 5, 9, 9.
DeviceRect UnionRect(const DeviceRect& a, const DeviceRect& b) {
    if (IsRectEmpty(b)) return a;
    if (IsRectEmpty(a)) return b;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

Ref<IPolygon> CreateEmptyPolygon() {
    auto polygon = Create<Polygon>();
    SetEmptySpatialReference(polygon);
    return polygon;
}

}  // namespace

// The resolution is read from m_screen while the members are initialised, so m_screen must stay
// declared before m_dpi.
MarkerMeasurer::MarkerMeasurer(int32_t fallbackDpi)
    : m_origin(CreateOrigin()), m_dpi(GetDeviceDpi(m_screen.Handle())) {
    if (m_dpi <= 0) m_dpi = fallbackDpi;
}

// Layers past the depth count for nothing here; their conversion says that they are left out.
DeviceRect MarkerMeasurer::GetMarkerBounds(IUnknown* symbol) const {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return {};
    const auto drawn = Query<ISymbol>(symbol);
    if (!drawn || !Answers<IMarkerSymbol>(symbol)) return {};
    if (const auto stack = Query<IMultiLayerMarkerSymbol>(symbol)) return GetMultiLayerMarkerBounds(stack);

    const auto boundary = CreateEmptyPolygon();
    drawn->QueryBoundary(m_screen.Handle(), nullptr, m_origin, boundary);
    const WKSEnvelope pixels = geometry::BoundsOf(boundary);
    // At 96 dpi, 32 pixels are 32 / 1.333 = 24 points. The member is a double, so the division by
    // 72 keeps its fraction.
    const auto points = [&](double value) -> double { return Truncate(std::round(value / (m_dpi / 72))); };

    // The boundary of a character comes with y downwards.
    const double sign = Answers<ICharacterMarkerSymbol>(symbol) ? -1 : 1;
    const double y1 = points(sign * pixels.YMin), y2 = points(sign * pixels.YMax);
    const double x1 = points(pixels.XMin), x2 = points(pixels.XMax);
    // Changing the sign of y swaps the two ends, so they are sorted again: -10 and 2 become 10 and
    // -2, and then Top -2 and Bottom 10.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

DeviceRect MarkerMeasurer::GetMultiLayerMarkerBounds(IMultiLayerMarkerSymbol* marker) const {
    DeviceRect bounds{};
    for (const auto& layer : marker->Layers()) bounds = UnionRect(bounds, GetMarkerBounds(layer));
    return bounds;
}

// One map unit to the pixel, with room for the magnified marker.
Ref<IScreenTransformation> MarkerMeasurer::CreateMeasuringTransformation(IUnknown* symbol,
                                                                         double haloSize) const {
    const DeviceRect bounds = GetMarkerBounds(symbol);
    // A marker 10 wide with a halo of 2 gets 12 * 2 * 10 = 240 of room on either side.
    const double dx = std::trunc((bounds.Right - bounds.Left + haloSize) * 2 * kMagnification);
    const double dy = std::trunc((bounds.Bottom - bounds.Top + haloSize) * 2 * kMagnification);
    const DeviceRect frame{bounds.Left - dx, bounds.Top - dy, bounds.Right + dx, bounds.Bottom + dy};

    auto transformation = Create<ScreenTransformation>();
    if (!transformation) return nullptr;
    transformation->SetBounds(geometry::MakeEnvelope({frame.Left, frame.Top, frame.Right, frame.Bottom}));
    transformation->SetDeviceFrame(frame);
    transformation->SetResolution(m_dpi);
    return transformation;
}

void MarkerMeasurer::CollectMarkerOutline(IUnknown* symbol, IScreenTransformation* transformation,
                                          IGeometryParts* bag) const {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return;
    if (const auto stack = Query<IMultiLayerMarkerSymbol>(symbol)) {
        for (int32_t i = 0; i < stack->LayerCount(); ++i) {
            // Hidden layers are skipped here, whereas the bounding rectangle includes them.
            if (VisibilityOfLayer(stack, i)) CollectMarkerOutline(stack->Layer(i), transformation, bag);
        }
        return;
    }

    const auto marker = Query<IMarkerSymbol>(symbol);
    // The size and offsets are changed on a copy, so the source symbol stays as it was.
    const auto magnified = CloneOf(marker);
    const auto drawn = Query<IOutlineMarkerSymbol>(magnified);
    const auto outline = CreateEmptyPolygon();
    if (!drawn || !outline) return;
    magnified->SetXOffset(0);
    magnified->SetYOffset(0);
    magnified->SetSize(marker->Size() * kMagnification);
    drawn->QueryOutline(m_screen.Handle(), transformation, m_origin, outline);
    if (outline->IsEmpty()) return;

    // The offsets of a character turn with it.
    WKSPoint offset{marker->XOffset(), marker->YOffset()};
    if (Answers<ICharacterMarkerSymbol>(marker)) offset = Turned(offset, marker->Angle());
    // Undoes the magnification and turns pixels into points together. At 96 dpi the scale is
    // 0.075: a size of 8 is drawn at 80 points, about 106.7 pixels, and comes back as 8.
    const double scale = 72 / m_dpi / kMagnification;
    const auto transform = Query<IGeometryTransform>(outline);
    transform->Scale(m_origin, scale, scale);
    // The offset is already in points, so it must be applied after the scaling, or it would shrink
    // as well.
    transform->Move(offset.X, offset.Y);

    const auto simplifier = Query<IPolygonSimplify>(outline);
    // The flag is cleared so that Simplify checks the outline anew before it enters the union.
    simplifier->SetIsKnownSimple(false);
    simplifier->Simplify();
    bag->AddGeometry(outline);
}

Ref<IGeometry> MarkerMeasurer::GetMarkerOutline(IUnknown* symbol, double haloSize) const {
    const auto bag = Create<GeometryBag, IGeometryParts>();
    const auto outline = CreateEmptyPolygon();
    if (!bag || !outline) return nullptr;
    SetEmptySpatialReference(Query<IGeometry>(bag));
    // The halo size only widens the drawing frame; it is not added to the outline.
    CollectMarkerOutline(symbol, CreateMeasuringTransformation(symbol, haloSize), bag);
    Query<IGeometryOperations>(outline)->ConstructUnion(Query<IGeometryEnumeration>(bag));
    return outline;
}

}  // namespace mapweave
