#pragma once

#include "model/older/layers.h"
#include "speciallayers/LayerKinds.h"

namespace mapweave {

// The converter of one specialised kind of layer. It supplies Accepts and BuildLayer.
template <class Kind, class State = CLayerConverterBase, class... OtherInterfaces>
class SpecialLayerConverter : public LayerConverter<Kind, State, OtherInterfaces...> {
public:
    String GetDisplayName() const override { return String(m_kind.displayName); }

protected:
    explicit SpecialLayerConverter(const LayerKind& kind)
        : LayerConverter<Kind, State, OtherInterfaces...>(kind.converterName, kind.frame), m_kind(kind) {}

    bool IsReusable() const override { return m_kind.reusable; }

private:
    LayerKind m_kind;
};

// One whose build has the common shape: a new CIMClass is named, filled and given its content. It supplies
// Accepts and BuildLayerContent.
template <class Kind, class CIMClass, class State = CLayerConverterBase>
class CommonShapeConverter : public SpecialLayerConverter<Kind, State> {
protected:
    using CIMLayer = typename CIMClass::Interface;

    explicit CommonShapeConverter(const LayerKind& kind) : SpecialLayerConverter<Kind, State>(kind) {}

    // The kind's own step. The layer context has been created.
    virtual HRESULT BuildLayerContent(Kind* layer, CIMLayer* cimLayer) = 0;

    virtual HRESULT FillDefinition(Kind* layer, ICIMDefinition* definition) {
        return this->FillLayerDefinition(layer, definition);
    }

    // Whether the CIM layer is given up after this answer of the fill or the content. Usually a layer whose
    // content failed is still worth having.
    virtual bool SpoilsLayer(HRESULT answer) const { return answer == E_ABORT; }

    HRESULT BuildLayer(Kind* layer, Ref<ICIMDefinition>& definition) override {
        const auto created = this->CreateNamedLayer(CIMClass::kClassID, layer);
        const auto cimLayer = Query<CIMLayer>(created);
        if (!cimLayer) return E_FAIL;
        if (const HRESULT filled = FillDefinition(layer, created); SpoilsLayer(filled)) return filled;

        RETURN_IF_FAILED(this->CreateLayerContext(Query<ILayer>(layer)));
        if (const HRESULT built = BuildLayerContent(layer, cimLayer); SpoilsLayer(built)) return built;
        this->PropagateSymbolLevels();
        definition = created;
        return S_OK;
    }
};

// As AcceptsClass, but a source that cannot be persisted may tell its class through its name. E_FAIL when it
// offers to and then does not.
HRESULT AcceptsClassOrName(IUnknown* source, std::span<const CLSID> classes);

// To the layer's dataset; to the source that the layer names when that is out of reach. Null for neither.
Ref<ICIMDataConnection> ConnectToDatasetOrName(IUnknown* dataset, IUnknown* layer, IArray* marked);

}  // namespace mapweave
