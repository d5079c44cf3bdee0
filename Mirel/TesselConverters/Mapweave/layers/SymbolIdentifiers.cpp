/*
 * Builds the CIM list of annotation symbols by running each entry through the caller's conversion
 * and adding its ID and name.
 */
#include "layers/SymbolIdentifiers.h"

#include "com/Creation.h"

namespace mapweave {

Ref<ICIMSymbolIdentifierArray> ConvertSymbolCollection(ISymbolCollection* symbols,
                                                       const IdentifiedSymbolConversion& convert) {
    const auto list = Create<CIMSymbolIdentifierArray>();
    if (!list) return nullptr;
    for (const auto& entry : symbols->Identifiers()) {
        // An empty optional drops the entry, while an optional that holds a null symbol passes the
        // test and is listed.
        const auto symbol = entry ? convert(entry) : std::nullopt;
        const auto identifier = symbol ? Create<CIMSymbolIdentifier>() : nullptr;
        if (!identifier) continue;
        const auto named = Query<INamedSymbolIdentifier>(entry);
        identifier->SetID(entry->ID());
        identifier->SetName(named ? named->Name() : String());
        identifier->SetSymbol(*symbol);
        list->Add(identifier);
    }
    return list;
}

}  // namespace mapweave
