/*
 * Rebuilds a character marker as a vector marker holding the glyph's outline as one graphic. The
 * glyph is drawn at a fixed working size, and a frame is computed around it from its bounds and
 * the source's size. The anchor is then recomputed as a share of that frame, and the remaining
 * marker properties are copied over. The target is not touched until both glyph and frame envelope
 * exist.
 */
#include "markers/EMFToMarkerConverter.h"
#include "markers/MarkerGraphics.h"
#include "model/cim/effects.h"
#include "platform/geometry/Objects.h"
#include "platform/graphics/CIMPraxConverter.h"

namespace mapweave {
namespace {

using geometry::Height;
using geometry::Width;

// The size that the glyph is drawn at, and the height of the frame.
constexpr double kWorkingSize = 600;
constexpr double kTolerance = 0.1;

// Works on a copy, so that setting the working size leaves the source as it was. Null when the
// copy or its outline cannot be made.
Ref<IGeometry> GlyphGeometry(ICIMCharacterMarker& source) {
    const auto copy = Create<CIMCharacterMarker>();
    if (!copy) return nullptr;
    copy->SetFontFamilyName(source.FontFamilyName());
    copy->SetFontStyleName(source.FontStyleName());
    copy->SetCharacterIndex(source.CharacterIndex());
    copy->SetFontType(source.FontType());
    copy->SetScaleX(source.ScaleX());
    copy->SetUpright(source.Upright());
    copy->SetSize(kWorkingSize);

    auto outline = CIMPraxConverter::ConvertCharacterMarker(*copy);
    if (!outline) return nullptr;
    outline->SimplifyOutline(kTolerance);
    return PathGeometryConverter::ToArea(*outline, nullptr);
}

double ShareOf(double part, double whole, double otherwise) {
    return whole > 0 ? part / whole : otherwise;
}

// The glyph's envelope with a margin of one point, scaled to the working size. The glyph itself is not scaled
// with it, so it keeps its share of the marker's size.
struct GlyphFrame {
    // For a marker of size 10, one point is 600 / 10 = 60 units. A glyph from (0, 0) to (280, 380)
    // is padded to 400 by 500, so onePoint is (0.15, 0.12) and scale is 600 / 500 = 1.2. The box
    // runs from (-72, -72) to (408, 528), its middle is (168, 228), and centre is (0.35, 0.38). A
    // size of zero gives no margin.
    GlyphFrame(WKSEnvelope glyph, double markerSize) {
        if (geometry::IsEmpty(glyph)) glyph = {0, 0, 0, 0};
        const double margin = ShareOf(kWorkingSize, markerSize, 0);
        const WKSEnvelope padded = {glyph.XMin - margin, glyph.YMin - margin, glyph.XMax + margin,
                                    glyph.YMax + margin};
        onePoint = {ShareOf(margin, Width(padded), 1), ShareOf(margin, Height(padded), 1)};
        scale = ShareOf(kWorkingSize, Height(padded), 1);
        box = geometry::Transform(padded, geometry::Scaling(scale, scale));
        const WKSPoint middle = geometry::Center(box);
        centre = {ShareOf(middle.X, Width(box), 0), ShareOf(middle.Y, Height(box), 0)};
    }

    WKSEnvelope box;
    double scale;

    // As shares of the frame's width and height.
    WKSPoint onePoint;
    WKSPoint centre;
};

// Relative to the frame, whatever the source's units.
Ref<IPoint> AnchorFor(ICIMCharacterMarker& source, const GlyphFrame& frame) {
    const auto given = source.AnchorPoint();
    // With no anchor given and the frame centred on the origin there is nothing to correct.
    if (!given && frame.centre == WKSPoint{0, 0}) return nullptr;

    WKSPoint anchor = given ? geometry::CoordinatesOf(given) : WKSPoint{0, 0};
    if (source.Size() > 0 && source.AnchorPointUnits() == CIMAnchorUnits::Absolute) {
        anchor = {anchor.X * frame.onePoint.X, anchor.Y * frame.onePoint.Y};
    }
    // Dividing by the scale undoes the enlargement of the frame, and subtracting the centre
    // measures from the frame's middle. In the example above, an absolute anchor of (2, 1) becomes
    // (0.3, 0.12), then (0.25, 0.1), and ends as (-0.1, -0.28).
    return geometry::MakePoint(anchor * (1 / frame.scale) - frame.centre);
}

// Leaves out the anchor and its units, which the caller sets from the new frame.
void CopyMarkerProperties(ICIMCharacterMarker& source, ICIMVectorMarker& target) {
    target.SetAngleX(source.AngleX());
    target.SetAngleY(source.AngleY());
    target.SetOffsetX(source.OffsetX());
    target.SetOffsetY(source.OffsetY());
    target.SetOffsetZ(source.OffsetZ());
    target.SetRotateClockwise(source.RotateClockwise());
    target.SetRotation(source.Rotation());
    target.SetSize(source.Size());
    target.SetPlacement(source.Placement());
    target.SetDepth(source.Depth());
    target.SetUpright(source.Upright());
    target.SetFrameOption(source.FlagA());
}

}  // namespace

HRESULT EMFToMarkerConverter::ConvertCharacterMarkerToVectorMarker(ICIMCharacterMarker* source,
                                                                   ICIMVectorMarker* target) {
    if (!source || !target) return E_POINTER;
    return Guarded([&] {
        const auto glyph = GlyphGeometry(*source);
        const GlyphFrame frame(geometry::BoundsOf(glyph), source->Size());
        const auto envelope = geometry::MakeEnvelope(frame.box);
        if (!glyph || !envelope) return E_FAIL;
        RETURN_IF_FAILED(AddMarkerGraphic(target->MarkerGraphics(), glyph, source->Symbol()));

        target->SetFrame(envelope);
        // Fixed to relative whatever the source uses, because AnchorFor answers in shares of the
        // frame.
        target->SetAnchorPointUnits(CIMAnchorUnits::Relative);
        target->SetAnchorPoint(AnchorFor(*source, frame));
        CopyMarkerProperties(*source, *target);
        return S_OK;
    });
}

}  // namespace mapweave
