#pragma once

#include "model/older/geometry.h"
#include "model/older/time.h"

struct IFeatureRenderer;
struct IJSONObject;
struct ITrackingRenderer;

namespace mapweave {

// Whether its drawing information has more to say about tracks than the renderer of the events.
bool IsTrackingLayerDefinition(IJSONObject* definition);

// Gives the renderer the age classes of an "observationAger". The map's time step stands in for what that
// leaves out.
void ApplyObservationAger(olvanGeometryType type, ITrackingRenderer* renderer, IJSONObject* ager,
                          double timeStepInterval, olvanTimeUnits timeStepUnits,
                          IFeatureRenderer* eventRenderer);

}  // namespace mapweave
