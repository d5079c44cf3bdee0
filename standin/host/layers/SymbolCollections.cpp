/*
 * Adds symbols to a collection under consecutive IDs. The next ID is kept with the collection
 * itself, and each added symbol advances it by one.
 */
#include "com/Creation.h"
#include "model/older/annotation.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class NumberingOfSymbols : public model::Stored<ISymbolCollectionEditor> {
    HRESULT AddSymbol(ISymbol* symbol, TextView name, ISymbolIdentifier** out) override {
        ISymbolIDSource* ids = As<ISymbolIDSource>();
        const int32_t id = ids->NextSymbolID();
        // INT32_MAX is refused because id + 1 below would overflow.
        const auto identifier = id < INT32_MAX ? Create<SymbolIdentifier>() : nullptr;
        if (!identifier) return E_FAIL;
        identifier->SetSymbol(symbol);
        identifier->SetID(id);
        Query<INamedSymbolIdentifier>(identifier)->SetName(name);
        // Advanced only once the identifier exists, so a failed creation uses up no ID.
        ids->SetNextSymbolID(id + 1);
        As<ISymbolCollection>()->AddIdentifier(identifier);
        return HandOut(identifier, out);
    }
};

const model::Behaviour<NumberingOfSymbols> kNumberingOfSymbols;

}  // namespace
}  // namespace host
