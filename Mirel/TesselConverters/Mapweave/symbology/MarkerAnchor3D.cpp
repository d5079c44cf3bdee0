/*
 * Rewrites a marker's offsets as a shift of its anchor point, so that the marker stays in place
 * with offsets of 0. The extents of the marker along its axes are found first, because they turn
 * distances into fractions or fractions into distances. The incoming anchor is read as a fraction
 * of those extents; the outcome is either relative or absolute, and the units are set to match.
 */
#include "symbology/MarkerAnchor3D.h"

#include <cmath>

#include "model/cim/markers3d.h"
#include "platform/geometry/Objects.h"

namespace mapweave {
namespace {

constexpr double kFlat = 1e-6;

// A marker's size is its extent along z when it stands upright, and along y when it lies flat.
struct Extents {
    double width;
    double depth;
    bool upright = true;
    bool absolute = false;
};

template <class FlatMarker>
Extents ExtentsOfFlat(const FlatMarker& marker) {
    return {marker->ScaleX() * marker->Size(), marker->Depth(), marker->Upright(), marker->Upright()};
}

Extents ExtentsOf(ICIMMarker* marker) {
    if (const auto model = Query<ICIM3DMarker>(marker)) return {model->Width(), model->Depth()};
    if (const auto picture = Query<ICIMPictureMarker>(marker)) return ExtentsOfFlat(picture);
    if (const auto character = Query<ICIMCharacterMarker>(marker)) return ExtentsOfFlat(character);
    // Any other marker counts as being as wide and as deep as its size.
    return {marker->Size(), marker->Size()};
}

}  // namespace

void FoldMarkerOffsetsIntoAnchor(ICIMMarker* marker) {
    const WKSPointZ offset{marker->OffsetX(), marker->OffsetY(), marker->OffsetZ()};
    if (offset.X == 0 && offset.Y == 0 && offset.Z == 0) return;

    auto [width, depth, upright, absolute] = ExtentsOf(marker);
    // An offset cannot be told as a fraction of no depth.
    if (depth < kFlat && std::abs(upright ? offset.Y : offset.Z) > kFlat) absolute = true;
    // The offset along the depth is negligible here, so an extent of 1 avoids dividing by almost
    // nothing.
    if (depth < kFlat && !absolute) depth = 1;
    const auto fold = [inPoints = absolute](double anchor, double shift, double extent) {
        // With an extent of 20 and a shift of 5, an anchor of 0.5 becomes 10 - 5 = 5 in points, or
        // 0.5 - 0.25 = 0.25 as a fraction.
        return inPoints ? extent * anchor - shift : anchor - shift / (extent != 0 ? extent : 1);
    };

    const auto given = marker->AnchorPoint();
    const WKSPointZ anchor = given ? WKSPointZ{given->X(), given->Y(), given->Z()} : WKSPointZ{0, 0, 0};
    const auto folded = geometry::MakePointZ({fold(anchor.X, offset.X, width),
                                              fold(anchor.Y, offset.Y, upright ? depth : marker->Size()),
                                              fold(anchor.Z, offset.Z, upright ? marker->Size() : depth)});
    // Until the new anchor exists the marker is left untouched, since clearing the offsets without
    // it would move the marker.
    if (!folded) return;
    marker->SetAnchorPoint(folded);
    marker->SetAnchorPointUnits(absolute ? CIMAnchorUnits::Absolute : CIMAnchorUnits::Relative);
    marker->SetOffsetX(0);
    marker->SetOffsetY(0);
    marker->SetOffsetZ(0);
}

}  // namespace mapweave
