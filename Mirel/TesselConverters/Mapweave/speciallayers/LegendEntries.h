#pragma once

#include "model/cim/renderers.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"

// The classes of raster and surface renderers.
namespace mapweave {

// A class that is missing reads as one without symbol and texts.
struct LegendEntry {
    explicit LegendEntry(IRendererLegendClass* source);

    Ref<ISymbol> symbol;
    String label;
    String description;
};

// Null when the renderer has none.
Ref<IRendererLegendGroup> FirstLegendGroup(IUnknown* renderer);

// A break with the entry's texts; null when it cannot be created.
Ref<ICIMClassBreak> CreateClassBreak(const LegendEntry& entry, double upperBound,
                                     ICIMSymbolReference* symbol);

}  // namespace mapweave
