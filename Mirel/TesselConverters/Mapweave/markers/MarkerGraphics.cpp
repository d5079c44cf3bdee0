/*
 * Builds the graphics of a vector marker and gives the marker its frame; both functions answer
 * E_FAIL for an object they could not create, before they change what they were handed.
 */
#include "markers/MarkerGraphics.h"

#include "platform/geometry/Objects.h"
#include "platform/graphics/Primitives.h"

namespace mapweave {

HRESULT AddMarkerGraphic(ICIMMarkerGraphicArray* graphics, IGeometry* geometry, ICIMSymbol* symbol,
                         TextView text) {
    const auto graphic = Create<CIMMarkerGraphic>();
    if (!graphics || !graphic) return E_FAIL;
    graphic->SetSymbol(symbol);
    graphic->SetGeometry(geometry);
    // Without text the string stays unset.
    if (!text.empty()) graphic->SetTextString(text);
    return graphics->Add(graphic);
}

HRESULT FrameMarker(ICIMVectorMarker& marker, WKSPoint size) {
    const auto frame = geometry::MakeEnvelope({0, 0, size.X, size.Y});
    if (!frame || !Prax::IsFinite(size)) return E_FAIL;
    marker.SetFrame(frame);
    marker.SetFrameOption(true);
    return S_OK;
}

}  // namespace mapweave
