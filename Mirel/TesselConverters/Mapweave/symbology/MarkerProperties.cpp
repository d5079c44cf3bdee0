/*
 * Gives a CIM marker the size, rotation, anchor and offsets of the symbol it is made from. The
 * source may be a marker, but also a hash line, a marker line or a fill, so size and angle are
 * found by asking which interfaces it answers, with the special kinds ahead of the general ones.
 * ApplyMarkerProperties sets the rotation and relative units first, since the two placing helpers
 * build on them.
 */
#include "platform/geometry/Objects.h"
#include "symbology/MarkerMeasurer.h"
#include "symbology/PictureSymbol.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// The offsets become an anchor point in the marker's own, unturned frame. Those of a character are in that
// frame already.
void PlaceMarkerOffset(IUnknown* symbol, WKSPoint offset, ICIMMarker* marker) {
    // Reads the rotation already set on the marker. An offset of (3, 2) on a marker turned by 180
    // becomes (-3, -2), and the anchor is its opposite, (3, 2).
    if (!Answers<ICharacterMarkerSymbol>(symbol)) offset = Turned(offset, -marker->Rotation());
    if (offset.X != 0 || offset.Y != 0) {
        marker->SetAnchorPoint(geometry::MakePoint(WKSPoint{0, 0} - offset));
        marker->SetAnchorPointUnits(CIMAnchorUnits::Absolute);
    }
    marker->SetOffsetZ(0);
    marker->SetAngleX(0);
    marker->SetAngleY(0);
}

void Place3DMarker(IMarker3DPlacement* placement, WKSPoint offset, ICIMMarker* marker) {
    // The CIM measures the anchor from the centre, not from a corner.
    const WKSPointZ anchor = placement->Anchor();
    // A corner at 0 becomes -0.5 and the middle at 0.5 becomes 0. The values are fractions, which
    // fits the relative units set by the caller.
    marker->SetAnchorPoint(geometry::MakePointZ({anchor.X - 0.5, anchor.Y - 0.5, anchor.Z - 0.5}));
    marker->SetOffsetX(offset.X);
    marker->SetOffsetY(offset.Y);
    marker->SetOffsetZ(placement->ZOffset());
    marker->SetAngleX(placement->Angles().X);
    marker->SetAngleY(placement->Angles().Y);
}

}  // namespace

void SymbolConverter::ApplyMarkerProperties(IUnknown* symbol, ICIMMarker* marker) {
    marker->SetAnchorPointUnits(CIMAnchorUnits::Relative);
    marker->SetSize(GetMarkerSize(symbol));
    marker->SetRotation(GetMarkerAngle(symbol));

    const auto source = Query<IMarkerSymbol>(symbol);
    // Hash lines, fills and other sources that are no markers have no offset of their own.
    const WKSPoint offset = source ? WKSPoint{source->XOffset(), source->YOffset()} : WKSPoint{0, 0};
    if (const auto placement = Query<IMarker3DPlacement>(symbol)) {
        Place3DMarker(placement, offset, marker);
    } else {
        PlaceMarkerOffset(symbol, offset, marker);
    }
}

double SymbolConverter::GetMarkerSize(IUnknown* symbol) {
    // A stack has no one size to copy, so the height of the union of its visible layers is
    // measured.
    if (Answers<IMultiLayerMarkerSymbol>(symbol)) {
        const auto outline = MarkerMeasurer(m_pictureDpi).GetMarkerOutline(symbol, m_state.haloSize);
        const auto extent = outline ? outline->Envelope() : nullptr;
        return extent ? extent->Height() : 0;
    }
    // An arrow's width lies along y, as in its geometry, so it is the height of the mark.
    if (const auto arrow = Query<IArrowMarkerSymbol>(symbol)) return arrow->Width();
    if (const auto hashes = Query<IHashLineSymbol>(symbol)) return hashes->Width();
    if (const auto marker = GetLineMarkerSymbol(symbol)) return marker->Size();
    const auto picture = GetScaledPictureSize(symbol, m_pictureDpi);
    // For pictures too the size is the height; without a picture it is 0.
    return picture ? picture->Y : 0;
}

double SymbolConverter::GetMarkerAngle(IUnknown* symbol) const {
    if (const auto hashes = Query<IHashLineSymbol>(symbol)) return hashes->Angle();
    if (const auto marker = Query<IMarkerSymbol>(symbol)) return marker->Angle();
    if (const auto picture = Query<IPictureFillSymbol>(symbol)) return picture->Angle();
    // Picture fills have been dealt with above, so the other fills take the angle held in the
    // converter's state.
    if (Answers<IFillSymbol>(symbol)) return m_state.markerAngle;
    if (Answers<IMarkerLineSymbol>(symbol)) return 0;
    const auto decoration = GetLineMarkerSymbol(symbol);
    return decoration ? decoration->Angle() : 0;
}

}  // namespace mapweave
