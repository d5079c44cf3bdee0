#include <unordered_set>

#include "com/Creation.h"
#include "model/cim/renderers.stored.h"
#include "model/cim/symbols.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Graph.h"
#include "model/runtime/Object.h"

namespace host {
namespace {

void CollectSymbols(IUnknown* holder, ICIMSymbolReferenceList* symbols,
                    std::unordered_set<model::Object*>& seen) {
    model::Object* object = model::Object::From(holder);
    if (!object || !seen.insert(object).second) return;
    if (const auto symbol = Query<ICIMSymbolReference>(holder)) {
        symbols->Add(symbol);
        return;
    }
    for (const model::Member& member : object->Class().members) {
        const model::Value* value = object->Find(*member.property);
        if (!value) continue;
        for (IUnknown* held : model::HeldObjects(*value)) CollectSymbols(held, symbols, seen);
    }
}

class RendererContent : public model::Stored<ICIMRendererGroups> {
    HRESULT GetSymbols(ICIMSymbolReferenceList** out) override {
        const auto symbols = Create<CIMSymbolReferenceList>();
        if (!symbols) return E_FAIL;
        std::unordered_set<model::Object*> seen;
        CollectSymbols(Self(), symbols, seen);
        return HandOut(symbols, out);
    }
};

const model::Behaviour<RendererContent> kRendererContent;

}  // namespace
}  // namespace host
