#pragma once

#include "model/cim/symbols.h"

// The steps that follow the builder of a marker, line or fill.
namespace mapweave {

// Gives the symbol the real-world sizes and the scale that a 3D layer asks for.
void ApplyRealWorldSizes(IUnknown* source, ICIMSymbolReference* reference, IUnknown* layer);

void ApplyMarker3DMode(IUnknown* source, ICIMSymbolReference* reference);

// Leaves at least one layer in the symbol, and drops the others that draw nothing.
void FinishSymbolLayers(ICIMSymbolReference* reference);

}  // namespace mapweave
