#pragma once

#include "model/cim/symbols.h"
#include "model/core/basics.h"

namespace mapweave {

// Appends a new graphic to the list.
HRESULT AddMarkerGraphic(ICIMMarkerGraphicArray* graphics, IGeometry* geometry, ICIMSymbol* symbol,
                         TextView text = {});

// Readies a marker to be played into: the frame runs from (0, 0) to `size`. E_FAIL when that is not finite.
HRESULT FrameMarker(ICIMVectorMarker& marker, WKSPoint size);

// Makes a played marker smaller without changing how it draws: lifts the content of a lone nested marker,
// drops what draws nothing, and merges consecutive graphics that share a symbol or a geometry. Gives the
// number of areas of one colour whose graphics were left apart, since uniting them would pass the budget of
// work.
int32_t CleanUpMarker(ICIMVectorMarker& marker);

// What the converters say of those areas.
inline constexpr TextView kAreasLeftApart = u"union of shapes of one colour beyond the budget of work";

// The body of a getter that answers S_OK for true and S_FALSE for false, and does without its out parameter.
inline HRESULT AnswerFlag(bool flag, VARIANT_BOOL* out) {
    if (out) *out = ToFlag(flag);
    return flag ? S_OK : S_FALSE;
}

}  // namespace mapweave
