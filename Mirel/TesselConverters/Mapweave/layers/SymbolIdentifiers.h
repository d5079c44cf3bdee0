#pragma once

#include <functional>
#include <optional>

#include "model/cim/annotation.h"
#include "model/cim/symbols.h"
#include "model/older/annotation.h"

namespace mapweave {

// Gives nothing for an entry that is to be left out; a symbol that draws nothing may be null.
using IdentifiedSymbolConversion = std::function<std::optional<Ref<ICIMSymbol>>(ISymbolIdentifier*)>;

// The numbered symbols of annotation, with their IDs and names. Null when the list cannot be created.
Ref<ICIMSymbolIdentifierArray> ConvertSymbolCollection(ISymbolCollection* symbols,
                                                       const IdentifiedSymbolConversion& convert);

}  // namespace mapweave
