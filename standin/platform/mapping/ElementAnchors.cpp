/*
 * Turns an element's drawn bounds and its anchor into points and sizes, and an anchored point back
 * into a lower-left corner. GetAnchorPoint combines the measured box, the checked anchor and the
 * custom offset; AnchorToLowerLeft reverses the box arithmetic without the offset. An element that
 * is to be measured must not be null.
 */
#include "platform/mapping/ElementAnchors.h"

#include "model/older/display.h"
#include "model/older/layout.h"
#include "model/older/surrounds.h"
#include "platform/geometry/Objects.h"

namespace {

// How far across and up a box the anchor lies, from 0 to 1.
WKSPoint FractionsOf(olvanAnchorPointEnum anchor) {
    // Anchors count from the top left in rows of three. For 5, 5 % 3 / 2.0 gives 1 across and (2 -
    // 1) / 2.0 gives 0.5 up, the middle of the right side.
    const auto index = static_cast<int32_t>(anchor);
    return {index % 3 / 2.0, (2 - index / 3) / 2.0};
}

WKSEnvelope DrawnBounds(IGraphicsContainer* container, IElement* element) {
    const auto view = Query<IDisplayView>(container);
    const auto box = Create<Envelope>();
    if (!box || FAILED(element->QueryBounds(view ? view->ScreenDisplay() : nullptr, box))) {
        return geometry::kEmptyEnvelope;
    }
    return geometry::BoundsOf(box);
}

}  // namespace

olvanAnchorPointEnum GetAnchor(IElement* element) {
    using enum olvanAnchorPointEnum;
    const auto properties = Query<IElementProperties>(element);
    const olvanAnchorPointEnum anchor = properties ? properties->Anchor() : BottomLeft;
    // Another value would lead FractionsOf outside the box: 9 gives -0.5 up.
    return anchor >= TopLeft && anchor <= BottomRight ? anchor : BottomLeft;
}

WKSPoint PointAtAnchor(const WKSEnvelope& box, olvanAnchorPointEnum anchor) {
    const WKSPoint part = FractionsOf(anchor);
    return {box.XMin + part.X * geometry::Width(box), box.YMin + part.Y * geometry::Height(box)};
}

WKSPoint GetAnchorPoint(IGraphicsContainer* container, IElement* element) {
    // With the box's anchor at (10, 5) and an offset of (2, 1), the element is held at (8, 4).
    return PointAtAnchor(DrawnBounds(container, element), GetAnchor(element)) -
           AnchorPointCustomOffset(element);
}

WKSPoint AnchorPointCustomOffset(IElement* element) {
    const auto frame = Query<IMapSurroundFrame>(element);
    const auto option = Query<IScaleBarAnchorOption>(frame ? frame->Surround() : nullptr);
    return option && option->UsesAnchorOffset() ? option->AnchorOffset() : WKSPoint{0, 0};
}

WKSPoint GetSize(IGraphicsContainer* container, IElement* element) {
    const WKSEnvelope box = DrawnBounds(container, element);
    return {geometry::Width(box), geometry::Height(box)};
}

WKSPoint AnchorToLowerLeft(olvanAnchorPointEnum anchor, WKSPoint point, WKSPoint size) {
    // A box of 4 by 2 at the origin has its top right at (4, 2), so that anchor at (10, 10) gives
    // (6, 8).
    return point - PointAtAnchor({0, 0, size.X, size.Y}, anchor);
}

Ref<ISpatialReference> GetSpatialReference(IElement* element) {
    const auto shape = element->Geometry();
    return shape ? shape->SpatialReference() : nullptr;
}
