#pragma once

#include "model/older/display.h"
#include "model/older/geometry.h"
#include "model/older/symbols.h"
#include "platform/display/DeviceContext.h"

namespace mapweave {

// The older model tells a marker's extent only by drawing it. This has it drawn at the origin of the screen's
// device context, and gives the results in points.
class MarkerMeasurer {
public:
    // `fallbackDpi` serves when the screen has no positive resolution.
    explicit MarkerMeasurer(int32_t fallbackDpi);

    // In whole points, with Left <= Right and Top <= Bottom; hidden layers count. All 0 for what is no
    // marker.
    DeviceRect GetMarkerBounds(IUnknown* symbol) const;

    // The union of the outlines of the visible layers; null when no polygon can be created.
    Ref<IGeometry> GetMarkerOutline(IUnknown* symbol, double haloSize) const;

private:
    DeviceRect GetMultiLayerMarkerBounds(IMultiLayerMarkerSymbol* marker) const;
    Ref<IScreenTransformation> CreateMeasuringTransformation(IUnknown* symbol, double haloSize) const;
    void CollectMarkerOutline(IUnknown* symbol, IScreenTransformation* transformation,
                              IGeometryParts* bag) const;

    display::ScreenDC m_screen;
    Ref<IPoint> m_origin;
    double m_dpi;
};

}  // namespace mapweave
