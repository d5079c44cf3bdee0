/*
 * Works out the box that a point graphic covers, in the caller's unit. Each enabled marker layer
 * gives a box in points about the marker's place, made from its size, aspect, anchor, rotation and
 * offset. The union of these boxes is then scaled to the unit and moved to the graphic's location.
 */
#include <numbers>

#include "model/cim/graphics.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/graphics/Fonts.h"
#include "platform/mapping/Symbols.h"
#include "platform/mapping/Units.h"

namespace host {
namespace {

using namespace geometry;

// Width over height. A picture counts as a square before it is stretched.
double AspectOf(ICIMMarker* marker) {
    // A marker of none of the kinds below keeps this unit square, and so the ratio 1.
    WKSEnvelope shape = {0, 0, 1, 1};
    double stretch = 1;
    if (const auto vector = Query<ICIMVectorMarker>(marker)) {
        shape = BoundsOf(vector->Frame());
    } else if (const auto picture = Query<ICIMPictureMarker>(marker)) {
        stretch = picture->ScaleX();
    } else if (const auto character = Query<ICIMCharacterMarker>(marker)) {
        const auto typeface = fonts::FindTypeface(character->FontFamilyName(), character->FontStyleName());
        if (typeface)
            shape = typeface->GlyphOf(static_cast<char32_t>(character->CharacterIndex())).outline.Bounds();
        stretch = character->ScaleX();
    }
    // A frame 20 wide and 10 high gives 2. Without a height there is nothing to divide by, and the
    // ratio counts as 1.
    return stretch * (Height(shape) > 0 ? Width(shape) / Height(shape) : 1);
}

// In points about the marker's place.
WKSEnvelope MarkerBox(ICIMMarker* marker) {
    // The marker's size is its height; the width follows from the aspect.
    const WKSPoint size{marker->Size() * AspectOf(marker), marker->Size()};
    WKSPoint anchor = marker->AnchorPoint() ? CoordinatesOf(marker->AnchorPoint()) : WKSPoint{0, 0};
    if (marker->AnchorPointUnits() == CIMAnchorUnits::Relative)
        anchor = {anchor.X * size.X, anchor.Y * size.Y};

    const double degrees = marker->RotateClockwise() ? -marker->Rotation() : marker->Rotation();
    // The anchor is taken off before the rotation, so the marker turns about its anchor. At size
    // 10 and aspect 1, a relative anchor of 0.5 in X gives a box from -10 to 0.
    return Transform(EnvelopeOf(size * -0.5 - anchor, size * 0.5 - anchor),
                     Compose(Rotation(degrees * std::numbers::pi / 180),
                             Translation(marker->OffsetX(), marker->OffsetY())));
}

class PointBounds : public model::Stored<ICIMGraphicBounds> {
    HRESULT GetBounds(ILinearUnit* unit, WKSEnvelope* bounds) override {
        ICIMPointGraphic* graphic = As<ICIMPointGraphic>();
        WKSEnvelope box = kEmptyEnvelope;
        for (const auto& layer : Mirel::GetSymbolLayers(Mirel::UnwrapSymbol(graphic->Symbol()))) {
            const auto marker = Query<ICIMMarker>(layer);
            if (marker && marker->Enable()) box = Union(box, MarkerBox(marker));
        }
        // Without an enabled marker the result shrinks to the location itself, not to an empty
        // envelope.
        if (IsEmpty(box)) box = {0, 0, 0, 0};

        const double scale = UnitUtil::ConvertUnits(1, UnitUtil::Points(), unit);
        const WKSPoint place = Center(BoundsOf(graphic->Location()));
        return HandOut(Transform(box, Compose(Scaling(scale, scale), Translation(place.X, place.Y))), bounds);
    }
};

const model::Behaviour<PointBounds, CIMPointGraphic> kPointBounds;

}  // namespace
}  // namespace host
