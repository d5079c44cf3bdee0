#pragma once

#include "model/older/topologies.h"

struct ICIMRenderer;
struct ICIMSymbolReference;

namespace mapweave {

// The errors, or the exceptions, of one type of rule; of all types when that is empty.
struct TopologyClass {
    String ruleType;
    bool exceptions;
    String label;
    Ref<ICIMSymbolReference> symbol;
};

// A simple renderer for one class, else one that tells the classes apart by the fields of an error class.
Ref<ICIMRenderer> MakeTopologyRenderer(std::span<const TopologyClass> classes);

// Null for the dirty areas.
Ref<ICIMSymbolReference> DefaultTopologyErrorSymbol(TopologyRendererID id);
Ref<ICIMSymbolReference> DefaultDirtyAreaSymbol();

}  // namespace mapweave
