/*
 * Reads symbol and texts out of a legend class and writes the texts into a new CIM class break,
 * whose bound and symbol the caller supplies.
 */
#include "speciallayers/LegendEntries.h"

#include "com/Creation.h"

namespace mapweave {

LegendEntry::LegendEntry(IRendererLegendClass* source) {
    if (!source) return;
    symbol = source->Symbol();
    label = source->Label();
    description = source->Description();
}

Ref<IRendererLegendGroup> FirstLegendGroup(IUnknown* renderer) {
    // Only group 0 is asked for, so classes in later groups stay out of reach here.
    const auto legend = Query<IRendererLegend>(renderer);
    return legend ? legend->LegendGroup(0) : nullptr;
}

Ref<ICIMClassBreak> CreateClassBreak(const LegendEntry& entry, double upperBound,
                                     ICIMSymbolReference* symbol) {
    const auto classBreak = Create<CIMClassBreak>();
    if (!classBreak) return nullptr;
    classBreak->SetUpperBound(upperBound);
    classBreak->SetDescription(entry.description);
    classBreak->SetLabel(entry.label);
    classBreak->SetSymbol(symbol);
    return classBreak;
}

}  // namespace mapweave
