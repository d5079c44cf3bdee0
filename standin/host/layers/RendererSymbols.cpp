/*
 * Finds the symbol references and class groups of a renderer by walking the objects it holds,
 * whatever its class. Both searches use ObjectsHeldBy to go one level down and recurse from there,
 * so a new renderer class needs no code here as long as its members are described in its class.
 */
#include <unordered_set>

#include "com/Creation.h"
#include "model/cim/patches.h"
#include "model/cim/renderers.stored.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Graph.h"
#include "model/runtime/Object.h"

namespace host {
namespace {

std::vector<IUnknown*> ObjectsHeldBy(model::Object& object) {
    std::vector<IUnknown*> objects;
    for (const model::Member& member : object.Class().members) {
        const model::Value* value = object.Find(*member.property);
        if (!value) continue;
        // These are plain pointers without a reference of their own, valid only while the object
        // goes on holding them.
        for (IUnknown* held : model::HeldObjects(*value)) objects.push_back(held);
    }
    return objects;
}

// The classes that one object holds side by side are a group.
void CollectClassGroups(IUnknown* holder, IArray* groups) {
    model::Object* object = model::Object::From(holder);
    // Symbol references are not entered, so nothing inside a symbol is taken for a class of the
    // renderer.
    const auto classes = object && !Answers<ICIMSymbolReference>(holder) ? Create<ObjectSet>() : nullptr;
    if (!classes) return;
    for (IUnknown* held : ObjectsHeldBy(*object)) {
        if (Answers<ICIMPatchHolder>(held)) {
            // A patch holder is a class itself and is not searched further.
            classes->Add(held);
        } else {
            CollectClassGroups(held, groups);
        }
    }
    // Added after the recursion, so groups found deeper come before the group of their holder.
    // Holders without direct classes add no empty group.
    if (classes->Count() > 0) groups->Add(classes);
}

void CollectSymbols(IUnknown* holder, ICIMSymbolReferenceList* symbols,
                    std::unordered_set<model::Object*>& seen) {
    model::Object* object = model::Object::From(holder);
    // An object reached by two paths is visited once, which also ends the walk if objects refer
    // back to each other.
    if (!object || !seen.insert(object).second) return;
    if (const auto symbol = Query<ICIMSymbolReference>(holder)) {
        symbols->Add(symbol);
        return;
    }
    for (IUnknown* held : ObjectsHeldBy(*object)) CollectSymbols(held, symbols, seen);
}

class RendererContent : public model::Stored<ICIMRendererGroups> {
    HRESULT GetSymbols(ICIMSymbolReferenceList** out) override {
        const auto symbols = Create<CIMSymbolReferenceList>();
        if (!symbols) return E_FAIL;
        std::unordered_set<model::Object*> seen;
        CollectSymbols(Self(), symbols, seen);
        return HandOut(symbols, out);
    }

    HRESULT GetClassGroups(IArray** out) override {
        const auto groups = Create<ObjectSet>();
        const auto own = Create<ObjectSet>();
        if (!groups || !own) return E_FAIL;
        CollectClassGroups(Self(), groups);
        // A renderer that is itself a patch holder forms one more group with itself as the sole
        // class, after those found inside it.
        if (As<ICIMPatchHolder>()) {
            own->Add(Self());
            groups->Add(own);
        }
        return HandOut(groups, out);
    }
};

const model::Behaviour<RendererContent> kRendererContent;

}  // namespace
}  // namespace host
