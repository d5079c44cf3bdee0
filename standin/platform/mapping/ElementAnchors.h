#pragma once

#include "model/core/basics.h"
#include "model/older/elements.h"

struct ISpatialReference;

// Where an element lies in its container, whose view measures it while it is active. An element without a
// shape has NaN for its place and size.

// One of the nine: the lower-left corner for an element that names no other.
olvanAnchorPointEnum GetAnchor(IElement* element);

// The anchor must be one of the nine.
WKSPoint PointAtAnchor(const WKSEnvelope& box, olvanAnchorPointEnum anchor);

// The point that the element is held by. The custom offset leads from there to the anchor of its bounds.
WKSPoint GetAnchorPoint(IGraphicsContainer* container, IElement* element);
WKSPoint AnchorPointCustomOffset(IElement* element);

WKSPoint GetSize(IGraphicsContainer* container, IElement* element);

// The lower-left corner of a box of that size which has its anchor at the point.
WKSPoint AnchorToLowerLeft(olvanAnchorPointEnum anchor, WKSPoint point, WKSPoint size);

Ref<ISpatialReference> GetSpatialReference(IElement* element);
